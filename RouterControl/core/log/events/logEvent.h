#pragma once
// The event message that travels from a posting task to the logger: 12 header bytes
// (video seconds, frame, event word), the N argument words, then the texts of the string
// arguments copied in, all little-endian and back to back. A string argument's word is the
// byte distance from that word to its copied text, as in the stored log record, so the log
// writer can keep the bytes as they are. An event without strings is 12 + 4·N bytes long.
//
// Texts are copied while at most 250 characters have been copied before each one (251 at
// most across the event), each followed by a zero byte.

#include <array>
#include <cstdint>
#include <optional>
#include <span>
#include <string>

#include "RouterControl/core/coreServices.h"
#include "RouterControl/core/log/events/eventArg.h"
#include "RouterControl/core/log/events/eventWord.h"

namespace rc {

class LogEvent {
 public:
  static constexpr std::size_t kHeaderBytes = 12;
  static constexpr std::size_t kMaxArgs = 7;
  static constexpr std::size_t kMaxTextChars = 251;
  static constexpr std::size_t kMaxStringBytes = kMaxTextChars + kMaxArgs;
  static constexpr std::size_t kMaxBytes = kHeaderBytes + 4 * kMaxArgs + kMaxStringBytes;

  // The event `word` posted at `stamp` with `args` (the source file and line included).
  // The catalogue record of the word's message number decides which arguments are strings;
  // beyond the catalogue every argument is a value. At most kMaxArgs arguments are kept.
  static LogEvent Make(VideoStamp stamp, EventWord word, std::span<const EventArg> args);

  // A message as received from a queue; nullopt when shorter than the header or longer
  // than any event.
  static std::optional<LogEvent> FromBytes(const void* bytes, std::size_t length);

  const std::uint8_t* Data() const { return bytes_.data(); }
  std::size_t Length() const { return length_; }

  std::uint32_t Seconds() const { return Word32(0); }
  std::uint32_t Frame() const { return Word32(4); }
  EventWord Word() const { return EventWord(Word32(8)); }
  // Argument word `i`; 0 past the end of the message.
  std::uint32_t Arg(std::size_t i) const;
  // The copied text of argument `i`, or null when the word does not lead to a terminated
  // text inside the message.
  const char* String(std::size_t i) const;
  // The catalogue text with its arguments; empty beyond the catalogue.
  std::string Text() const;

 private:
  std::uint32_t Word32(std::size_t offset) const;
  void Put32(std::size_t offset, std::uint32_t value);

  std::array<std::uint8_t, kMaxBytes> bytes_{};
  std::size_t length_ = kHeaderBytes;
};

}  // namespace rc
