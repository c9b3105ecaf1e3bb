#pragma once

// The protocol-dependent devices table: an Alamar device, ES machines and panels
// and DXC devices on a serial port of a board. Like a machine, every device owns
// one machine-control entry, made and deleted with it, and its name shares the
// machines' name space.

#include <cstdint>

#include "Orin/TableModel/core/tables/TableDescription.h"
#include "Orin/TableModel/global/DeviceTypes.h"

namespace orin::model {

enum ProtoDependDevicesRowProperties : int32_t {
  PROTODEPENDDEVICES_PROP_NAME = 0,
  PROTODEPENDDEVICES_PROP_DEVICETYPE = 1,  // a ProtoDependDeviceTypes value
  PROTODEPENDDEVICES_PROP_BOARD = 2,
  PROTODEPENDDEVICES_PROP_PORT = 3,
  PROTODEPENDDEVICES_PROP_ADDRESS = 4,  // hexadecimal text, stored as given
  // Library only: the device's own machine-control entry.
  PROTODEPENDDEVICES_HIDDEN_MACHINECONTROLROW = 100,
};

enum ProtoDependRowCriteria : int32_t {
  PRODEPND_CRIT_NONE = 0,
  PRODEPND_CRIT_IS_ALAMAR = 1,
  PRODEPND_CRIT_NOTALAMAR = 2,
  PRODEPND_CRIT_IS_ESMACHINE_ESPANEL = 3,
  PRODEPND_CRIT_IS_DXC1CP_DXC2CP_DXC1MI = 4,
  PROTODEPEND_CRIT_ISDXC1CP = 5,
  PRODEPND_CRIT_IS_ALAMAR_ESMACHINE_ESPANEL = 6,
  PRODEPND_CRIT_IS_DXC1CP_DXC1MI = 7,
  PRODEPND_CRIT_IS_DXC2CP = 8,
};

const TableDescription& ProtoDependDevicesTableDescription();

}  // namespace orin::model
