#pragma once
// The list "dev_spec": one element per controlled device, with whether its type is a
// machine (from "dev_type", read once at construction).

#include <array>
#include <string_view>
#include <vector>

#include "Orin/crvtabs32/io/KVRTable.h"

namespace suite::crvtabs {

struct DeviceSpecLayout {
  static constexpr std::size_t kSize = 34;
  static constexpr std::array<Word, 5> kWords{{{8, u16, 5, 2}, {18, u32}, {22, u16}, {24, u32}, {28, u16, 3, 2}}};
  enum : std::size_t {
    kName = 0,
    kBoard = 8,
    kPort = 10,
    kDriverType = 12,
    kDeviceType = 14,
    kExpansionType = 16,
    kAddress = 18,
    kLocalDevNum = 22,
    kDelegGrp = 24,
    kInputNum = 28,
    kOutputNum = 30,
    kPreRoll = 32,
  };
};

class MachineControlTable : public KVRTable<DeviceSpecLayout> {
 public:
  using Layout = DeviceSpecLayout;
  explicit MachineControlTable(CompositeFile& file);

  std::uint16_t GetBoard(int index) const { return U16(index, Layout::kBoard); }
  std::uint16_t GetPort(int index) const { return U16(index, Layout::kPort); }
  std::uint16_t GetDriverType(int index) const { return U16(index, Layout::kDriverType); }
  std::uint16_t GetDeviceType(int index) const { return U16(index, Layout::kDeviceType); }
  std::uint16_t GetExpansionType(int index) const { return U16(index, Layout::kExpansionType); }
  std::uint32_t GetAddress(int index) const { return U32(index, Layout::kAddress); }
  std::uint16_t GetLocalDevNum(int index) const { return U16(index, Layout::kLocalDevNum); }
  // The low 16 bits of the delegation group.
  std::uint16_t GetDelegGrp(int index) const { return static_cast<std::uint16_t>(U32(index, Layout::kDelegGrp)); }
  std::uint16_t GetInputNum(int index) const { return U16(index, Layout::kInputNum); }
  std::uint16_t GetOutputNum(int index) const { return U16(index, Layout::kOutputNum); }
  std::uint16_t GetPreRoll(int index) const { return U16(index, Layout::kPreRoll); }
  // The 8-character name field, up to its first zero byte: the field need not end in one.
  std::string_view GetDeviceName(int index) const { return Name(index, Layout::kName); }
  bool IsMachine(int index) const;

 private:
  std::vector<std::uint8_t> machine_;
};

}  // namespace suite::crvtabs
