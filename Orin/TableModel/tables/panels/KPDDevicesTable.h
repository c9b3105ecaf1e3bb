#pragma once

// The control-panel device table: one row per control panel or panel-like
// device, with its model, expansion flag, password, board, port and address and
// the sets (or other panels) it works with; its validation judges every device
// against its model.

#include <cstdint>
#include <string>
#include <vector>

#include "Orin/TableModel/core/tables/ITable.h"
#include "Orin/TableModel/core/tables/TableDescription.h"
#include "Orin/TableModel/global/DeviceTypes.h"

namespace orin::model {

enum KPDDevicesRowProperties : int32_t {
  KPDDEVICES_PROP_NAME = 0,
  KPDDEVICES_PROP_PANELTYPE = 1,  // a PanelTypes value
  KPDDEVICES_PROP_EXPANSION = 2,
  KPDDEVICES_PROP_PASSWORD = 3,  // text outside, a number inside; blank (-1) for none or a non-number
  KPDDEVICES_PROP_BOARD = 4,
  KPDDEVICES_PROP_PORT = 5,     // as the password
  KPDDEVICES_PROP_ADDRESS = 6,  // the model's form (see AddressForExport / AddressFromImport)
  // The input side: one of an input set of three kinds or an in panel.
  KPDDEVICES_PROP_INPUTSETFIELD = 7,
  KPDDEVICES_PROP_INPUTSETFIELDPART1 = 8,
  KPDDEVICES_PROP_INPUTSET = 9,
  KPDDEVICES_PROP_INPUTSET6120L = 10,
  KPDDEVICES_PROP_INPUTSET6350 = 11,
  KPDDEVICES_PROP_INPUTSETFIELDPART2 = 12,
  KPDDEVICES_PROP_INPUTKPDDEVICE = 13,
  // The output side: one of an output set of four kinds, a logical output or an out panel.
  KPDDEVICES_PROP_OUTPUTSETFIELD = 14,
  KPDDEVICES_PROP_OUTPUTSETFIELDPART1 = 15,
  KPDDEVICES_PROP_OUTPUTSET = 16,
  KPDDEVICES_PROP_OUTPUTSET6120D = 17,
  KPDDEVICES_PROP_OUTPUTSET6120L = 18,
  KPDDEVICES_PROP_OUTPUTSET6350 = 19,
  KPDDEVICES_PROP_LOGICALOUTPUT = 20,
  KPDDEVICES_PROP_OUTPUTSETFIELDPART2 = 21,
  KPDDEVICES_PROP_OUTPUTKPDDEVICE = 22,
  KPDDEVICES_PROP_LEVELSET = 23,
  KPDDEVICES_PROP_OVERRIDESET = 24,
  KPDDEVICES_PROP_SEQUENCESET = 25,
  // Library only: the model at the last add or update.
  KPDDEVICES_HIDDEN_LASTPANELTYPE = 100,
};

enum KPDDEVICESRowCriteria : int32_t {
  KPDDEVICES_CRIT_NONE = 0,
  KPDDEVICES_CRIT_ISMACHINECONTROL = 1,
  KPDDEVICES_CRIT_ISMACHINECONTROLENTRYREQUIRED = 2,
  KPDDEVICES_CRIT_CAN_BE_MACHINECONTROL_ASSOCFIELD = 3,
  KPDDEVICES_CRIT_ISMI6140T = 4,
  KPDDEVICES_CRIT_ISMI6140T_OR_MCS_TALY_OR_TALLYEX = 5,
  KPDDEVICES_CRIT_IS_MI6140T_TSLUMD_UMD7C_TALLYEX = 6,
  KPDDEVICES_CRIT_IS_REZIDED = 7,
  KPDDEVICES_CRIT_IS_SERIAL = 8,
  KPDDEVICES_CRIT_REQUIRES_KPD = 9,
  KPDDEVICES_CRIT_IS_VCP6100_VMC6100 = 10,
  KPDDEVICES_CRIT_IS_VC6120 = 11,
  KPDDEVICES_CRIT_IS_MI6140IO = 12,
  KPDDEVICES_CRIT_OTHERS_VALIDATION_RULE_7_6 = 13,
  KPDDEVICES_CRIT_ADDRESS_BLANK = 14,
  KPDDEVICES_CRIT_IS_TWG740 = 15,
  KPDDEVICES_CRIT_ADDRESS_REQUIRED = 16,
  KPDDEVICES_CRIT_PASSWORD_BLANK = 17,
  KPDDEVICES_CRIT_EXPANSION_FALSE = 18,
  KPDDEVICES_CRIT_IS_VANTORUMD_NO_SETS = 19,
  KPDDEVICES_CRIT_ESLAN_ESTRIB = 20,
  KPDDEVICES_CRIT_PORT_BLANK = 21,
  KPDDEVICES_CRIT_PORT_REQUIRED = 22,
  KPDDEVICES_CRIT_IS_ESTRIB = 23,
  KPDDEVICES_CRIT_IS_ESLAN = 24,
  KPDDEVICES_CRIT_IS_CP_ESLAN = 25,
  KPDDEVICES_CRIT_IS_CPESXTND = 26,
  KPDDEVICES_CRIT_IS_CPES_SER = 27,
  KPDDEVICES_CRIT_USING_ESCP_PROTOCOL = 28,
  KPDDEVICES_CRIT_TALLY_NOTCONNECT_PROCESSOR = 29,
  KPDDEVICES_CRIT_TALLY_CONNECT_PROCESSOR = 30,
  KPDDEVICES_CRIT_VALID_IN_OUT = 31,
  KPDDEVICES_CRIT_BOARD_REQUIRED = 32,
  KPDDEVICES_CRIT_BOARD_BLANK = 33,
  KPDDEVICES_CRIT_IS_SD3X = 34,
  KPDDEVICES_CRIT_IS_TSLUMD = 35,
  KPDDEVICES_CRIT_IS_UMD7C = 36,
  KPDDEVICES_CRIT_SUPPORTED_ON_AA_CP_DA_PC_SB_SI_LX_ETC = 37,
  KPDDEVICES_CRIT_SUPPORTED_ON_AV_DV_HD_PL_S_SI_LX = 38,
  KPDDEVICES_CRIT_SUPPORTED_ON_AV_DV_HD_S_SB_SI_LX = 39,
  KPDDEVICES_CRIT_SUPPORTED_ON_AV_DV_HD_S_SI_LX = 40,
  KPDDEVICES_CRIT_SUPPORTED_ON_PC_SB = 41,
  KPDDEVICES_CRIT_SUPPORTED_ON_SB_SI_LX = 42,
  KPDDEVICES_CRIT_SUPPORTED_ON_SI_LX = 43,
  KPDDEVICES_CRIT_MNF = 44,
  KPDDEVICES_CRIT_NPL = 45,
  KPDDEVICES_CRIT_OSD = 46,
  KPDDEVICES_CRIT_IS_ES_RMTR = 47,
  KPDDEVICES_CRIT_IS_CPESSERIAL = 48,
  KPDDEVICES_CRIT_IS_TALLY_EX = 49,
  KPDDEVICES_CRIT_END = 50,};

const TableDescription& KPDDevicesTableDescription();

// The noun phrase that findings put after "A " for a model.
std::string DeviceLabel(int32_t panelType);
// The address in set-file form: hexadecimal for devices of the ES address form.
std::string AddressForExport(const RowPtr& device);
// Stores an address given in set-file form.
void AddressFromImport(const RowPtr& device, const std::string& address);
// Whether a model needs a machine-control entry, and whether it is machine-controlled.
bool IsMachineControl(int32_t panelType, bool expansion);
bool IsMachineControlEntryRequired(int32_t panelType);

// A sequence set, by its name, used by a device on an RV or MX board and by one on a board of
// another type. The RV and MX boards read a sequence list in 1610-byte elements, every other
// board in 410-byte ones, so no one list serves both: the device table marks `device`, the
// one on the other board, and the set compiler refuses it. A device without a board reads no
// list and clashes with none.
struct SequenceSetClash {
  RowPtr device;    // on a board of another type
  RowPtr remote;    // on the RV or MX board
  std::string set;  // the name both sets bear
};
// Every clash of the table: by its RV and MX devices in table order, each with the other
// devices in table order, so a device clashes once with each RV or MX device.
std::vector<SequenceSetClash> SequenceSetClashes(const ITable& devices);

}  // namespace orin::model
