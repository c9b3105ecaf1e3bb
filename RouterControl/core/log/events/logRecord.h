#pragma once
// The stored event record of the log files: u32 length (header and trailer included), the
// event message as queued (seconds, frame, event word, argument words, copied strings) and
// the length again as trailer, so a file can also be walked backwards. At most 300 bytes.

#include <array>
#include <cstdint>
#include <optional>
#include <span>
#include <vector>

#include "RouterControl/core/log/events/logEvent.h"

namespace rc {

class LogRecord {
 public:
  static constexpr std::size_t kMaxBytes = 300;
  static constexpr std::size_t kMinBytes = 4 + LogEvent::kHeaderBytes + 4;
  static constexpr std::uint16_t kMaxMessage = 127;

  static std::vector<std::uint8_t> Encode(const LogEvent& event);

  // The event of a stored record; nullopt when the record fails the check: a length outside
  // kMinBytes..kMaxBytes or unlike its trailer, or a message number above 127.
  static std::optional<LogEvent> Decode(std::span<const std::uint8_t> record);

  // A record as the log read-back hands it out: the stored bytes at the start of a 300-byte
  // slot. The argument words stay byte distances; the event of the slot resolves its texts.
  using Slot = std::array<std::uint8_t, kMaxBytes>;
  // The event of the record in `slot` (its length word tells how much of the slot it fills);
  // nullopt when the record fails the check.
  static std::optional<LogEvent> FromSlot(const Slot& slot);
};

}  // namespace rc
