#pragma once

// Translations between the joint machine-control device type and the type each
// kind of device carries in its own table. Every value outside the maps gives
// the NONE constant (0) of the result; nothing is refused.

#include <cstdint>

#include "Orin/TableModel/core/tables/TableTypes.h"
#include "Orin/TableModel/global/DeviceTypes.h"

namespace orin::model {

// The table that holds devices of the joint type (TABLE_NONE for none).
TableTypes GetTableTypeFromMCType(int32_t eMachineControlDeviceType);
// `bExpansion`: the panel is an expansion unit.
MachineControlDeviceTypes KPDTypeToMCType(int32_t ePanelType, bool bExpansion);
PanelTypes MCTypeToKPDType(int32_t eMachineControlDeviceType);
MachineControlDeviceTypes MachineTypeToMCType(int32_t eMachineDeviceType);
MachineDeviceTypes MCTypeToMachineType(int32_t eMachineControlDeviceType);
MachineControlDeviceTypes ProtoDependTypeToMCType(int32_t eProtoDependDeviceType);
ProtoDependDeviceTypes MCTypeToProtoDependType(int32_t eMachineControlDeviceType);

}  // namespace orin::model
