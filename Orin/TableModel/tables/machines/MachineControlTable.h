#pragma once

// The machine-control table: one entry per controllable device (a machine-control
// panel or interface, a machine, the master-control switcher or a
// protocol-dependent device) with its mnemonic, its direction (In, Out, Def), an
// optional association, delegation group and preroll. An entry follows its
// device: it takes a machine's or device's name as mnemonic, deletes itself with
// its panel, and deleting it deletes its machine or device (and its panel when no
// other entry refers to that panel).

#include <cstdint>
#include <string>

#include "Orin/TableModel/core/tables/ITable.h"
#include "Orin/TableModel/core/tables/TableDescription.h"
#include "Orin/TableModel/global/DeviceTypes.h"

namespace orin::model {

class DescribedRow;

enum MachineControlRowProperties : int32_t {
  MACHINECONTROL_PROP_NAME = 0,  // the device's name, read-only
  MACHINECONTROL_PROP_MNEMONIC = 1,
  // The device: one of four references, read and written whole through the field.
  MACHINECONTROL_PROP_DEVICEFIELD = 2,
  MACHINECONTROL_PROP_KPDDEVICE = 3,
  MACHINECONTROL_PROP_MACHINE = 4,
  MACHINECONTROL_PROP_MCS = 5,
  MACHINECONTROL_PROP_PROTODEPENDDEVICE = 6,
  MACHINECONTROL_PROP_DEVICETYPE = 7,  // derived from the device, read-only
  MACHINECONTROL_PROP_DELEGATIONGROUP = 8,
  MACHINECONTROL_PROP_INOUT = 9,  // a MachineControlInOutTypes value
  // The association: one of four references, read and written whole through the field.
  MACHINECONTROL_PROP_ASSOCFIELD = 10,
  MACHINECONTROL_PROP_ASSOCLOGICALINPUT = 11,
  MACHINECONTROL_PROP_ASSOCLOGICALOutput = 12,
  MACHINECONTROL_PROP_ASSOCMACHINE = 13,
  MACHINECONTROL_PROP_ASSOCKPDDEVICE = 14,
  MACHINECONTROL_PROP_PREROLL = 15,  // "ss:ff", at most 59 seconds
};

enum MachineControlInOutTypes : int32_t {
  MCINOUT_NONE = 0,
  MCINOUT_IN = 1,
  MCINOUT_OUT = 2,
  MCINOUT_DEF = 3,
  MCINOUT_END = 4,
};

enum MACHINECONTROLRowCriteria : int32_t {
  MACHINECONTROL_CRIT_NONE = 0,
  MACHINECONTROL_CRIT_INDEVICE = 1,
  MACHINECONTROL_CRIT_OUTDEVICE = 2,
  MACHINECONTROL_CRIT_DEFDEVICE = 3,
  MACHINECONTROL_CRIT_OUTORDEF = 4,
  MACHINECONTROL_CRIT_ASSOCIATED_NOTNOTHING = 5,
  MACHINECONTROL_CRIT_ASSOCIATED_LOGOUTORNOTHING = 6,
  MACHINECONTROL_CRIT_ASSOCIATED_LOGINORNOTHING = 7,
  MACHINECONTROL_CRIT_ASSOCIATED_DEFDEVICE = 8,
  MACHINECONTROL_CRIT_ASSOCIATED_NOTHING = 9,
  MACHINECONTROL_CRIT_CAN_HAVE_PREROLL = 10,
  MACHINECONTROL_CRIT_CAN_HAVE_INOUT_SET_TO_DEF = 11,
  MACHINECONTROL_CRIT_END = 12,
};

const TableDescription& MachineControlTableDescription();

// The device type an entry stands for (MC_TYPE_NONE without a device).
int32_t MachineControlDeviceType(const IRow& entry);

// The name of the device an entry stands for; empty without an entry or device.
std::string MachineControlName(const RowPtr& entry);

// Whether any entry of the machine-control table refers to `panel`. A walk of
// the table, once per call.
bool IsKPDDeviceUsed(const ITable& machineControl, const RowPtr& panel);

// For the machines and the protocol-dependent devices, which own their entry:
// makes the entry of `owner` (its device set through `deviceProperty`), appends it
// to the machine-control table and keeps it in the hidden `linkProperty`. A
// Document without that table records the failure and makes none.
void AddOwnedMachineControlRow(DescribedRow& owner, int32_t deviceProperty, int32_t linkProperty);
// Deletes the entry `owner` keeps, when its table still holds it, and drops it.
void DeleteOwnedMachineControlRow(DescribedRow& owner, int32_t linkProperty);
// Deletes `row` from its table when it is alive (Id not 0) and the table still
// holds it; a row deleted already is left alone, so paired deletions end.
void DeleteRowIfHeld(const RowPtr& row);

}  // namespace orin::model
