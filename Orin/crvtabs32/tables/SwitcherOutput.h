#pragma once
// The list "sw_outpu": one element per logical output (its index), with its security
// board and password level and the physical output on each of the 96 levels.

#include <array>
#include <string_view>

#include "Orin/crvtabs32/tables/SwitcherIoTable.h"

namespace suite::crvtabs {

struct SwitcherOutputLayout {
  static constexpr std::size_t kSize = 208;
  static constexpr std::array<Word, 2> kWords{{{12, u16}, {16, u16, kMaxLevels, 2}}};
  static constexpr bool kHasKind = false;
  enum : std::size_t {
    kName = 0,
    kSecurityBoard = 12,
    kSecurityBoardType = 14,
    kPasswordLevel = 15,
    kPhysical = 16,
    kPhysicalStride = 2,
  };
};

class SwitcherOutput : public SwitcherIoTable<SwitcherOutputLayout> {
 public:
  using Layout = SwitcherOutputLayout;
  explicit SwitcherOutput(CompositeFile& file) : SwitcherIoTable(file, "sw_outpu") {}

  const char* GetOutputName(int index) const { return GetName(index); }
  const std::uint8_t* GetOutput(std::string_view name) const {
    const int index = GetLogical(name);
    return index < 0 ? nullptr : At(index);
  }
  int GetLogicalOutput(std::string_view name) const { return GetLogical(name); }

  std::uint16_t GetSecurityBoard(std::uint16_t index) const { return U16(index, Layout::kSecurityBoard); }
  char GetSecurityBoardType(std::uint16_t index) const { return Char(index, Layout::kSecurityBoardType); }
  int PasswordLevel(int index) const { return Byte(index, Layout::kPasswordLevel); }
  // The password level of the first output of that name, or -1 when there is none.
  int PasswordLevel(std::string_view output) const {
    const int index = GetLogical(output);
    return index < 0 ? -1 : PasswordLevel(index);
  }
};

}  // namespace suite::crvtabs
