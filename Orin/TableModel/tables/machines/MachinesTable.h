#pragma once

// The machines table: Ampex and Sony machines on a serial port of a board. Every
// machine owns one machine-control entry, made when the machine joins its table
// and deleted with it (deleting the entry deletes the machine in turn). Machine
// names share one name space with the control-panel devices and the
// protocol-dependent devices.

#include <cstdint>

#include "Orin/TableModel/core/tables/ITable.h"
#include "Orin/TableModel/core/tables/TableDescription.h"
#include "Orin/TableModel/global/DeviceTypes.h"

namespace orin::model {

enum MachinesRowProperties : int32_t {
  MACHINES_PROP_NAME = 0,
  MACHINES_PROP_DEVICETYPE = 1,  // a MachineDeviceTypes value
  MACHINES_PROP_BOARD = 2,
  MACHINES_PROP_PORT = 3,
  MACHINES_PROP_ADDRESS = 4,  // hexadecimal text, stored as given
  // Library only: the machine's own machine-control entry.
  MACHINES_HIDDEN_MACHINECONTROLROW = 100,
};

enum MachineRowCriteria : int32_t {
  MACHINE_CRIT_NONE = 0,
  MACHINE_CRIT_AMPX_MCH = 1,
  MACHINE_CRIT_SONY_MCH = 2,
  MACHINE_CRIT_NOTOUTORDEF_MCHCNTRL = 3,
  MACHINE_CRIT_SB_BOARD = 4,
  MACHINE_CRIT_END = 5,
};

const TableDescription& MachinesTableDescription();

// The machine-control entry a machine or protocol-dependent device made when it
// joined its table; nullptr before that and after its deletion.
RowPtr MachineControlRowOf(const RowPtr& machineOrDevice);

}  // namespace orin::model
