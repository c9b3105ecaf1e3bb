#include "Orin/TableModel/tables/machines/ProtoDependDevicesTable.h"

#include "Orin/TableModel/core/tables/DescribedRow.h"
#include "Orin/TableModel/enums/EnumerationMaps.h"
#include "Orin/TableModel/global/SerialPortTypes.h"
#include "Orin/TableModel/rules/Rules.h"
#include "Orin/TableModel/tables/machines/MachineControlTable.h"
#include "Orin/TableModel/tables/machines/MachinesTable.h"
#include "Orin/TableModel/tables/machines/PortDeviceColumns.h"
#include "Orin/TableModel/tables/network/NetworkDescriptionTable.h"
#include "Orin/TableModel/tables/panels/KPDDevicesTable.h"

namespace orin::model {
namespace {

const PortDeviceLayout kProtoDependDevicesTableLayout{.name = PROTODEPENDDEVICES_PROP_NAME,
                               .deviceType = PROTODEPENDDEVICES_PROP_DEVICETYPE,
                               .board = PROTODEPENDDEVICES_PROP_BOARD,
                               .port = PROTODEPENDDEVICES_PROP_PORT,
                               .address = PROTODEPENDDEVICES_PROP_ADDRESS,
                               .link = PROTODEPENDDEVICES_HIDDEN_MACHINECONTROLROW,
                               .deviceTypeEnd = PROTODEPENDDEVICE_TYPE_END,
                               .typeAssertion = "eDeviceType=",
                               .enumerationMap = ENUM_PROTODEP_DEVICETYPES,
                               .boardCriterion = NETDESC_CRIT_IS_PL_S_SI_LX_A,
                               .entryDeviceProperty = MACHINECONTROL_PROP_PROTODEPENDDEVICE};

// The kinds from `low` to `high`.
std::function<bool(const DescribedRow&)> Kinds(int32_t low, int32_t high) {
  return [low, high](const DescribedRow& r) {
    const int32_t t = r.Integer(PROTODEPENDDEVICES_PROP_DEVICETYPE);
    return t >= low && t <= high;
  };
}

std::vector<Criterion> ProtoDependDevicesCriteria() {
  return {
      {PRODEPND_CRIT_IS_ALAMAR, Kinds(PROTODEPENDDEVICE_TYPE_ALAMAR, PROTODEPENDDEVICE_TYPE_ALAMAR)},
      {PRODEPND_CRIT_NOTALAMAR,
       [](const DescribedRow& r) {
         return r.Integer(PROTODEPENDDEVICES_PROP_DEVICETYPE) != PROTODEPENDDEVICE_TYPE_ALAMAR;
       }},
      {PRODEPND_CRIT_IS_ESMACHINE_ESPANEL, Kinds(PROTODEPENDDEVICE_TYPE_ESVTR_MCH, PROTODEPENDDEVICE_TYPE_ESVTR_PNL)},
      {PRODEPND_CRIT_IS_DXC1CP_DXC2CP_DXC1MI, Kinds(PROTODEPENDDEVICE_TYPE_DXC1_CP, PROTODEPENDDEVICE_TYPE_DXC2_CP)},
      {PROTODEPEND_CRIT_ISDXC1CP, Kinds(PROTODEPENDDEVICE_TYPE_DXC1_CP, PROTODEPENDDEVICE_TYPE_DXC1_CP)},
      {PRODEPND_CRIT_IS_ALAMAR_ESMACHINE_ESPANEL,
       Kinds(PROTODEPENDDEVICE_TYPE_ALAMAR, PROTODEPENDDEVICE_TYPE_ESVTR_PNL)},
      {PRODEPND_CRIT_IS_DXC1CP_DXC1MI, Kinds(PROTODEPENDDEVICE_TYPE_DXC1_CP, PROTODEPENDDEVICE_TYPE_DXC1_MI)},
      {PRODEPND_CRIT_IS_DXC2CP, Kinds(PROTODEPENDDEVICE_TYPE_DXC2_CP, PROTODEPENDDEVICE_TYPE_DXC2_CP)},
  };
}

std::vector<ValidationStep> ProtoDependDevicesSteps() {
  const std::string blank;
  return {
      CreateIllegalValueRule(PROTODEPENDDEVICES_PROP_NAME, Value(blank), "The name cannot be left blank."),
      CreateUseCountAcrossPropertiesRule(
          {ThisTable(), TableOf(TABLE_MACHINE), TableOf(TABLE_KPDDEVICES)},
          {PROTODEPENDDEVICES_PROP_NAME, MACHINES_PROP_NAME, KPDDEVICES_PROP_NAME}, PRODEPND_CRIT_NOTALAMAR, 1,
          "There is another device in this table, the Machines table, or the KPD Devices table with the same name.",
          {.caseSensitive = true}),
      CreateIllegalValueRule(PROTODEPENDDEVICES_PROP_DEVICETYPE, Value(int32_t{PROTODEPENDDEVICE_TYPE_NONE}),
                             "A device type must be chosen."),
      CreateAppropriateBoardRule(PROTODEPENDDEVICES_PROP_BOARD, PRODEPND_CRIT_IS_ALAMAR, {NETDESC_TYPE_A},
                                 "An Alamar device must be connected to an A board."),
      CreateAppropriateBoardRule(PROTODEPENDDEVICES_PROP_BOARD, PRODEPND_CRIT_IS_ESMACHINE_ESPANEL,
                                 {NETDESC_TYPE_LX, NETDESC_TYPE_SI, NETDESC_TYPE_S},
                                 "An ES-Panel or ES-Machine must be connected to a LX, SI or S board."),
      CreateAppropriateBoardRule(PROTODEPENDDEVICES_PROP_BOARD, PRODEPND_CRIT_IS_DXC1CP_DXC2CP_DXC1MI,
                                 {NETDESC_TYPE_LX, NETDESC_TYPE_SI, NETDESC_TYPE_S, NETDESC_TYPE_PL},
                                 "A DXC device must be connected to a LX, SI, S or PL board."),
      CreateAppropriateProtocolRule(PROTODEPENDDEVICES_PROP_BOARD, PROTODEPENDDEVICES_PROP_PORT,
                                    PRODEPND_CRIT_IS_ALAMAR_ESMACHINE_ESPANEL, {SERPROT_PROTOCOL_ES},
                                    "This device must be connected to a port that supports ES protocol."),
      CreateAppropriateProtocolRule(PROTODEPENDDEVICES_PROP_BOARD, PROTODEPENDDEVICES_PROP_PORT,
                                    PRODEPND_CRIT_IS_DXC1CP_DXC1MI, {SERPROT_PROTOCOL_DXC},
                                    "This device must be connected to a port that supports DXC protocol."),
      CreateAppropriateProtocolRule(PROTODEPENDDEVICES_PROP_BOARD, PROTODEPENDDEVICES_PROP_PORT,
                                    PRODEPND_CRIT_IS_DXC2CP, {SERPROT_PROTOCOL_DX2},
                                    "This device must be connected to a port that supports DX2 protocol."),
      CreateHexNumberRule(PROTODEPENDDEVICES_PROP_ADDRESS, PRODEPND_CRIT_NONE, 1, 4,
                          "The address must be a hexadecimal number.", {.optionalAddress = true}),
      CreateRequiredValueRule(PROTODEPENDDEVICES_PROP_ADDRESS, Value(blank),
                              "An Alamar device does not use an address.", PRODEPND_CRIT_IS_ALAMAR),
      CreateHexRangeRule(PROTODEPENDDEVICES_PROP_ADDRESS, "8000", "FFFE",
                         "An ES-Machine or ES-Panel requires an even address between 8000 and FFFE.",
                         {.mustBeEven = true, .blankValue = Value(blank)}, PRODEPND_CRIT_IS_ESMACHINE_ESPANEL),
      CreateHexRangeRule(PROTODEPENDDEVICES_PROP_ADDRESS, "0", "63",
                         "A DXC device requires a hexadecimal address between 0 and 63.", {.blankValue = Value(blank)},
                         PRODEPND_CRIT_IS_DXC1CP_DXC2CP_DXC1MI),
  };
}

}  // namespace

const TableDescription& ProtoDependDevicesTableDescription() {
  static const TableDescription d{
      .type = TABLE_PROTODEPENDDEVICES,
      .tableClass = "ProtoDependDevicesTable",
      .rowClass = "ProtoDependDevicesRow",
      .columns = PortDeviceColumns(kProtoDependDevicesTableLayout),
      .criteria = ProtoDependDevicesCriteria(),
      // Ids the criteria do not name are not met, without a word.
      .otherCriteria = [](const DescribedRow&, int32_t) { return false; },
      .steps = ProtoDependDevicesSteps(),
      .hooks = PortDeviceHooks(kProtoDependDevicesTableLayout),
  };
  return d;
}

}  // namespace orin::model
