#include "Orin/crvtabs32/tables/MachineControlTable.h"

#include "Orin/crvtabs32/tables/DeviceTypeTable.h"

namespace suite::crvtabs {

MachineControlTable::MachineControlTable(CompositeFile& file) : KVRTable(file, "dev_spec") {
  const DeviceTypeTable types(file);
  machine_.resize(static_cast<std::size_t>(GetNumElements()));
  for (int i = 0; i < GetNumElements(); ++i) {
    for (int t = 0; t < types.GetNumElements(); ++t) {
      if (types.GetDeviceType(t) == GetDeviceType(i)) {
        machine_[static_cast<std::size_t>(i)] = types.IsMachine(t) ? 1 : 0;
        break;
      }
    }
  }
}

bool MachineControlTable::IsMachine(int index) const {
  Check(index >= 0 && index < GetNumElements(), "(index >=0) && (index < GetNumElements())");
  return machine_[static_cast<std::size_t>(index)] != 0;
}

}  // namespace suite::crvtabs
