#include "Orin/TableModel/tables/machines/MachinesTable.h"

#include "Orin/TableModel/core/tables/DescribedRow.h"
#include "Orin/TableModel/core/tables/ObjectCasts.h"
#include "Orin/TableModel/core/values/ValueHelpers.h"
#include "Orin/TableModel/enums/EnumerationMaps.h"
#include "Orin/TableModel/global/SerialPortTypes.h"
#include "Orin/TableModel/rules/Rules.h"
#include "Orin/TableModel/tables/machines/MachineControlTable.h"
#include "Orin/TableModel/tables/machines/PortDeviceColumns.h"
#include "Orin/TableModel/tables/machines/ProtoDependDevicesTable.h"
#include "Orin/TableModel/tables/network/NetworkDescriptionTable.h"
#include "Orin/TableModel/tables/panels/KPDDevicesTable.h"

namespace orin::model {
namespace {

const PortDeviceLayout kLayout{.name = MACHINES_PROP_NAME,
                               .deviceType = MACHINES_PROP_DEVICETYPE,
                               .board = MACHINES_PROP_BOARD,
                               .port = MACHINES_PROP_PORT,
                               .address = MACHINES_PROP_ADDRESS,
                               .link = MACHINES_HIDDEN_MACHINECONTROLROW,
                               .deviceTypeEnd = MACHINE_TYPE_END,
                               .typeAssertion = "Invalid eDeviceType",
                               .enumerationMap = ENUM_MACHINE_DEVICETYPES,
                               .boardCriterion = NETDESC_CRIT_IS_S_SI_LX_SB,
                               .entryDeviceProperty = MACHINECONTROL_PROP_MACHINE};

bool IsType(const DescribedRow& r, int32_t type) {
  return r.Integer(MACHINES_PROP_DEVICETYPE) == type;
}

std::vector<Criterion> MachinesCriteria() {
  return {
      {MACHINE_CRIT_AMPX_MCH, [](const DescribedRow& r) { return IsType(r, MACHINE_TYPE_AMPX_MCH); }},
      {MACHINE_CRIT_SONY_MCH, [](const DescribedRow& r) { return IsType(r, MACHINE_TYPE_SONY_MCH); }},
      {MACHINE_CRIT_NOTOUTORDEF_MCHCNTRL,
       [](const DescribedRow& r) {
         auto entry = r.RowRef(MACHINES_HIDDEN_MACHINECONTROLROW);
         if (!entry)
           return false;
         const int32_t inOut = CLong(entry->GetValue(MACHINECONTROL_PROP_INOUT));
         return inOut != MCINOUT_OUT && inOut != MCINOUT_DEF;
       }},
      {MACHINE_CRIT_SB_BOARD,
       [](const DescribedRow& r) {
         auto board = r.RowRef(MACHINES_PROP_BOARD);
         return board && BoardType(*board) == NETDESC_TYPE_SB;
       }},
  };
}

std::vector<ValidationStep> MachinesSteps() {
  const std::string ampex = "An Ampex machine must have an even hexadecimal address from 80A2 to 8FFE.";
  return {
      CreateIllegalValueRule(MACHINES_PROP_NAME, Value(std::string()), "The name cannot be left blank."),
      CreateUseCountAcrossPropertiesRule(
          {ThisTable(), TableOf(TABLE_KPDDEVICES), TableOf(TABLE_PROTODEPENDDEVICES)},
          {MACHINES_PROP_NAME, KPDDEVICES_PROP_NAME, PROTODEPENDDEVICES_PROP_NAME}, MACHINE_CRIT_NONE, 1,
          "There is another device in this table, the KPD Devices table, or the Protocol Dependent Devices table "
          "with the same name.",
          {.caseSensitive = true}),
      CreateIllegalValueRule(MACHINES_PROP_DEVICETYPE, Value(int32_t{MACHINE_TYPE_NONE}),
                             "A device type must be chosen."),
      CreateAppropriateProtocolRule(MACHINES_PROP_BOARD, MACHINES_PROP_PORT, MACHINE_CRIT_AMPX_MCH,
                                    {SERPROT_PROTOCOL_AMP},
                                    "An Ampex machine must be connected to a port that supports Ampex (AMP) protocol."),
      CreateAppropriateProtocolRule(MACHINES_PROP_BOARD, MACHINES_PROP_PORT, MACHINE_CRIT_SONY_MCH,
                                    {SERPROT_PROTOCOL_SNY},
                                    "A Sony machine must be connected to a port that supports Sony (SNY) protocol."),
      CreateRequiredValueRule(MACHINES_PROP_ADDRESS, Value(std::string()), "A Sony machine does not use an address.",
                              MACHINE_CRIT_SONY_MCH),
      CreateHexNumberRule(MACHINES_PROP_ADDRESS, MACHINE_CRIT_AMPX_MCH, 4, 4, ampex),
      CreateHexRangeRule(MACHINES_PROP_ADDRESS, "80A2", "8FFE", ampex,
                         {.mustBeEven = true, .blankValue = Value(std::string())}, MACHINE_CRIT_AMPX_MCH),
      CreateDependentCriteriaRule(MACHINE_CRIT_SB_BOARD, MACHINE_CRIT_SONY_MCH,
                                  {MACHINES_PROP_BOARD, MACHINES_PROP_DEVICETYPE},
                                  "If an SB board is referenced, machine type can only be sony."),
  };
}

}  // namespace

RowPtr MachineControlRowOf(const RowPtr& row) {
  if (auto machine = AsRow(row, TABLE_MACHINE))
    return machine->RowRef(MACHINES_HIDDEN_MACHINECONTROLROW);
  if (auto device = AsRow(row, TABLE_PROTODEPENDDEVICES))
    return device->RowRef(PROTODEPENDDEVICES_HIDDEN_MACHINECONTROLROW);
  return nullptr;
}

const TableDescription& MachinesTableDescription() {
  static const TableDescription d{
      .type = TABLE_MACHINE,
      .tableClass = "MachinesTable",
      .rowClass = "MachinesRow",
      .columns = PortDeviceColumns(kLayout),
      .criteria = MachinesCriteria(),
      .steps = MachinesSteps(),
      .hooks = PortDeviceHooks(kLayout),
  };
  return d;
}

}  // namespace orin::model
