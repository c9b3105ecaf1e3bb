#pragma once
// An executed switch list as the switch log queues and stores it (little-endian): u32 record
// length (24 + 8 per entry), submit and execute times (seconds since 1970 and frame, u32
// each), u16 cpid of the requesting panel, u16 entry count (at most 200), then per switch
// u16 response code, input, output and level. At most 1624 bytes.

#include <cstdint>
#include <optional>
#include <span>
#include <vector>

#include "RouterControl/core/coreServices.h"

namespace rc {

struct SwitchEntry {
  std::uint16_t response = 0;
  std::uint16_t input = 0;
  std::uint16_t output = 0;
  std::uint16_t level = 0;

  bool operator==(const SwitchEntry&) const = default;
};

// A finished switch list as the routing engine's feedback hands it over.
struct SwitchList {
  VideoStamp submitted;
  VideoStamp executed;
  std::uint16_t cpid = 0;
  std::vector<SwitchEntry> entries;
};

class SwitchMessage {
 public:
  static constexpr std::size_t kHeaderBytes = 24;
  static constexpr std::size_t kMaxEntries = 200;
  static constexpr std::size_t kMaxBytes = kHeaderBytes + 8 * kMaxEntries;

  // The records of a list: one per 200 switches, each with the list's times and cpid, so a
  // longer list is stored whole over several records. A list without switches gives one
  // empty record.
  static std::vector<std::vector<std::uint8_t>> Encode(const SwitchList& list);

  // The list of one record; nullopt when the length word is not 24 + 8 × count, the count is
  // above 200 or the bytes are fewer than the length.
  static std::optional<SwitchList> Decode(std::span<const std::uint8_t> record);
};

}  // namespace rc
