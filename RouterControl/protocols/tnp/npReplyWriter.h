#pragma once
// Writes TNP replies, one whole message (SOH through EOT) at a time: acknowledgements,
// background values, error definitions, name lists and destination status. Long answers
// are split over several messages as the reply layouts give them; each message goes to
// the sink as soon as it is complete. The writer keeps no state between calls.

#include <cstdint>
#include <functional>
#include <span>
#include <string>
#include <string_view>

#include "formats/tnp/npProtocol.h"

namespace rc {

class NpReplyWriter {
 public:
  // Receives each finished message.
  using Sink = std::function<void(std::string_view message)>;

  // Status word bits of a destination's entry.
  static constexpr std::uint16_t kLocked = 1u << 1;
  static constexpr std::uint16_t kProtected = 1u << 2;
  static constexpr std::uint16_t kNotConfirmed = 1u << 7;
  // The source index an unconfirmed entry shows in the index forms that mark it.
  static constexpr std::uint16_t kNoCrosspoint = 0xFFFE;

  // One item of a name list: its list index, level mask and 8-character configured name.
  struct NameItem {
    std::uint16_t index;
    std::uint32_t mask;
    std::string_view name;
  };
  // One entry of a destination's status: the levels that show one source.
  struct StatusEntry {
    std::uint16_t status;
    std::uint32_t mask;
    std::uint16_t source;         // set index
    std::string_view sourceName;  // 8 characters
    std::string_view protector;   // the protecting panel's name
  };

  explicit NpReplyWriter(Sink sink) : sink(std::move(sink)) {}

  // ER with a 2-digit code and the answered command word.
  void Error(int code, const char* word);
  // KB with the keyword letter and its value.
  void Background(char keyword, std::string_view value);
  // EQ for one error code, or for every code when `code` is 0xFFFF; nothing for a code the
  // table does not have.
  void ErrorDefinitions(std::int32_t code);
  // NQ messages (keyword of `NpQNArgs`) for `items` of a list whose items from the first of them number `remaining`:
  // at most the keyword's count per message, continuation 1 while items remain after it.
  void NameList(std::int32_t keyword, std::span<const NameItem> items, int remaining);
  // The status of one destination by name, answering `word` (QC, QD, Qd) or, when `update`,
  // as an NY DS update in the form of `word`: at most 2 entries per message; `final` gives
  // the last message continuation 0.
  void StatusByName(const char* word, bool update, std::string_view destination, std::uint32_t destinationMask,
                    std::span<const StatusEntry> entries, bool final);
  // The status of one destination by index, answering `word` (QJ, Qj) or as an NY DJ update.
  void StatusByIndex(const char* word, bool update, std::uint16_t destination, std::span<const StatusEntry> entries,
                     bool final);
  // IQ or iQ: one level of one destination.
  void StatusOnLevel(const char* word, std::uint16_t destination, std::uint16_t level, const StatusEntry& entry);

  // A name as it is written: the configured name without trailing blanks.
  static std::string_view Trimmed(std::string_view name);

 private:
  // Starts a reply message to `word` with its letters swapped.
  void Begin(const char* word, int continuation);
  void Field(std::string_view text);
  void Letter(char letter);
  void Number(std::uint32_t value, int width);
  // Appends the last TAB, the checksum and EOT, and hands the message on.
  void Finish();

  Sink sink;
  std::string message;
};

}  // namespace rc
