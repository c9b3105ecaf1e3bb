#pragma once
// Tie-line paths: the list "pathdata" (one element per sequential group of tie lines,
// its index the group number) and the request record of a path lookup.

#include <array>

#include "Orin/crvtabs32/io/KVRTable.h"

namespace suite::crvtabs {

inline constexpr std::uint16_t kUnset = 0xFFFF;

// One end of a tie line asked for, the other end answered; 0xFFFF marks a field unset.
struct path_info {
  std::uint16_t group = kUnset;
  std::uint16_t line = kUnset;
  std::uint16_t physicalInput = kUnset;  // on the destination level
  std::uint16_t destinationLevel = kUnset;
  std::uint16_t physicalOutput = kUnset;  // on the source level
  std::uint16_t sourceLevel = kUnset;

  bool InputSideGiven() const { return physicalInput != kUnset && destinationLevel != kUnset; }
  bool OutputSideGiven() const { return physicalOutput != kUnset && sourceLevel != kUnset; }
  bool operator==(const path_info&) const = default;
};

struct PathDataLayout {
  static constexpr std::size_t kSize = 16;
  static constexpr std::array<Word, 1> kWords{{{0, u16, 8, 2}}};
  enum : std::size_t {
    kCount = 0,
    kPhysicalInput = 2,
    kLogicalInput = 4,
    kPhysicalOutput = 6,
    kLogicalOutput = 8,
    kInputLevel = 10,
    kOutputLevel = 12,
    kSafeInput = 14,
  };
};

class PathData : public KVRTable<PathDataLayout> {
 public:
  using Layout = PathDataLayout;
  explicit PathData(CompositeFile& file) : KVRTable(file, "pathdata") {}

  std::uint16_t GetCount(int index) const { return U16(index, Layout::kCount); }
  std::uint16_t GetPhysicalInput(int index) const { return U16(index, Layout::kPhysicalInput); }
  std::uint16_t GetLogicalInput(int index) const { return U16(index, Layout::kLogicalInput); }
  std::uint16_t GetPhysicalOutput(int index) const { return U16(index, Layout::kPhysicalOutput); }
  std::uint16_t GetLogicalOutput(int index) const { return U16(index, Layout::kLogicalOutput); }
  // The level of the physical outputs (the source level).
  std::uint16_t GetInputLevel(int index) const { return U16(index, Layout::kInputLevel); }
  // The level of the physical inputs (the destination level).
  std::uint16_t GetOutputLevel(int index) const { return U16(index, Layout::kOutputLevel); }
  std::uint16_t GetSafeInput(int index) const { return U16(index, Layout::kSafeInput); }

  // The sequential lookup: fills the other end of the first group that holds the given
  // end and returns 1; 0 (the record unchanged) when none does.
  int GetPathInfo(path_info& info) const;
};

}  // namespace suite::crvtabs
