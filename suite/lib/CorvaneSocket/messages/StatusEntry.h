#pragma once
// The twelve-byte entry of status requests and replies: response code, status flag,
// logical level, logical output, logical input, control panel, each a big-endian word.
// The offsets are those of the legacy link's status entry.

#include <cstddef>
#include <cstdint>

#include "formats/legacyMessages.h"

namespace suite::socket {

struct StatusEntry {
  using Layout = formats::legacy::StatusEntry;
  static constexpr std::size_t kSize = formats::legacy::kStatusEntrySize;
  // Word offsets within the entry.
  static constexpr std::size_t kResponseCode = Layout::kResponse, kStatusFlag = Layout::kStatus,
                               kLevel = Layout::kLevel, kOutput = Layout::kOutput, kInput = Layout::kInput,
                               kPanel = Layout::kPanel;

  std::uint16_t responseCode = 0;
  std::uint16_t statusFlag = 0;
  std::uint16_t level = 0;
  std::uint16_t output = 0;
  std::uint16_t input = 0;
  std::uint16_t panel = 0;
};

}  // namespace suite::socket
