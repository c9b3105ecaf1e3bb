#pragma once
// The list "sw_input": one element per logical input (its index), with the physical
// input and its kind on each of the 96 levels.

#include <array>
#include <string_view>

#include "Orin/crvtabs32/tables/SwitcherIoTable.h"

namespace suite::crvtabs {

struct SwitcherInputLayout {
  static constexpr std::size_t kSize = 396;
  static constexpr std::array<Word, 1> kWords{{{12, u16, kMaxLevels, 4}}};
  static constexpr bool kHasKind = true;
  enum : std::size_t { kName = 0, kPhysical = 12, kPhysicalStride = 4 };
};

class SwitcherInput : public SwitcherIoTable<SwitcherInputLayout> {
 public:
  explicit SwitcherInput(CompositeFile& file) : SwitcherIoTable(file, "sw_input") {}

  const char* GetInputName(int index) const { return GetName(index); }
  const std::uint8_t* GetInput(std::string_view name) const {
    const int index = GetLogical(name);
    return index < 0 ? nullptr : At(index);
  }
  int GetLogicalInput(std::string_view name) const { return GetLogical(name); }
};

}  // namespace suite::crvtabs
