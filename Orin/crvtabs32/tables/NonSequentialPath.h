#pragma once
// The list "nseqpath": tie lines that do not follow their group's sequence.

#include <array>

#include "Orin/crvtabs32/io/KVRTable.h"
#include "Orin/crvtabs32/tables/PathData.h"

namespace suite::crvtabs {

struct NonSequentialPathLayout {
  static constexpr std::size_t kSize = 12;
  static constexpr std::array<Word, 1> kWords{{{0, u16, 6, 2}}};
  enum : std::size_t {
    kGroup = 0,
    kLine = 2,
    kPhysicalInput = 4,
    kLogicalInput = 6,
    kPhysicalOutput = 8,
    kLogicalOutput = 10,
  };
};

class NonSequentialPath : public KVRTable<NonSequentialPathLayout> {
 public:
  using Layout = NonSequentialPathLayout;
  explicit NonSequentialPath(CompositeFile& file) : KVRTable(file, "nseqpath") {}

  std::uint16_t GetGroupNumber(int index) const { return U16(index, Layout::kGroup); }
  std::uint16_t GetLineNumber(int index) const { return U16(index, Layout::kLine); }
  std::uint16_t GetPhysicalInput(int index) const { return U16(index, Layout::kPhysicalInput); }
  std::uint16_t GetLogicalInput(int index) const { return U16(index, Layout::kLogicalInput); }
  std::uint16_t GetPhysicalOutput(int index) const { return U16(index, Layout::kPhysicalOutput); }
  std::uint16_t GetLogicalOutput(int index) const { return U16(index, Layout::kLogicalOutput); }

  // When the record's group and line are listed, takes that line's two ends into the
  // record and returns 1; otherwise 0.
  int CheckPathInfo(path_info& info) const {
    for (int i = 0; i < GetNumElements(); ++i) {
      if (GetGroupNumber(i) == info.group && GetLineNumber(i) == info.line) {
        info.physicalInput = GetPhysicalInput(i);
        info.physicalOutput = GetPhysicalOutput(i);
        return 1;
      }
    }
    return 0;
  }
};

}  // namespace suite::crvtabs
