#pragma once
// The list "dev_type": device types and whether each is a machine.

#include <array>
#include <string_view>

#include "Orin/crvtabs32/io/KVRTable.h"

namespace suite::crvtabs {

struct DeviceTypeLayout {
  static constexpr std::size_t kSize = 12;
  static constexpr std::array<Word, 1> kWords{{{8, u16, 2, 2}}};
  enum : std::size_t { kName = 0, kDeviceType = 8, kMachine = 10 };
};

class DeviceTypeTable : public KVRTable<DeviceTypeLayout> {
 public:
  using Layout = DeviceTypeLayout;
  explicit DeviceTypeTable(CompositeFile& file) : KVRTable(file, "dev_type") {}

  std::uint16_t GetDeviceType(int index) const { return U16(index, Layout::kDeviceType); }
  // The 8-character name field, up to its first zero byte: the field need not end in one.
  std::string_view GetDeviceTypeName(int index) const { return Name(index, Layout::kName); }
  bool IsMachine(int index) const { return U16(index, Layout::kMachine) != 0; }
};

}  // namespace suite::crvtabs
