#include "Orin/TableModel/tables/machines/TallyRelayTable.h"

#include "Orin/TableModel/core/tables/DescribedRow.h"
#include "Orin/TableModel/core/document/Trace.h"
#include "Orin/TableModel/core/tables/ObjectCasts.h"
#include "Orin/TableModel/core/values/ValueHelpers.h"
#include "Orin/TableModel/rules/Rules.h"
#include "Orin/TableModel/tables/RowHelpers.h"
#include "Orin/TableModel/tables/panels/KPDDevicesTable.h"

namespace orin::model {
namespace {

int32_t DeviceModel(const DescribedRow& r) {
  auto device = r.RowRef(TALLYRELAY_PROP_TALLYDEVICE);
  return device ? CLong(device->GetValue(KPDDEVICES_PROP_PANELTYPE)) : -1;
}

std::function<bool(const DescribedRow&)> Models(std::initializer_list<int32_t> models) {
  return [models = std::vector<int32_t>(models)](const DescribedRow& r) {
    const int32_t m = DeviceModel(r);
    for (int32_t model : models)
      if (m == model)
        return true;
    return false;
  };
}

std::string NameAndRelayNumber(const DescribedRow& r) {
  return NameOfReferenced(r, TALLYRELAY_PROP_TALLYDEVICE) + " / " +
         std::to_string(r.Integer(TALLYRELAY_PROP_RELAYNUMBER));
}

// A device of another kind is traced and stored all the same.
Value TallyDevice(const Value& given) {
  Value device = RowOfTypeOrNone(given, TABLE_KPDDEVICES, "KPDDevicesRow");
  if (auto row = device.Row()) {
    const int32_t model = CLong(row->GetValue(KPDDEVICES_PROP_PANELTYPE));
    trace::Assert(model == KPDDEVICES_TYPE_TALLY_EX || model == KPDDEVICES_TYPE_UMD7C ||
                      model == KPDDEVICES_TYPE_TSLUMD || model == KPDDEVICES_TYPE_MI6140T,
                  "PanelType=" + std::to_string(model));
  }
  return device;
}

// Every change of the device reaches the relay's own referrers; a device
// retyped to a kind without relays is dropped first.
void TallyRelayDeviceChanged(ReferenceOwner& owner, const Column&) {
  auto& r = dynamic_cast<DescribedRow&>(owner);
  auto device = r.RowRef(TALLYRELAY_PROP_TALLYDEVICE);
  if (device && !device->MeetsCriteria(KPDDEVICES_CRIT_IS_MI6140T_TSLUMD_UMD7C_TALLYEX))
    r.SetCell(TALLYRELAY_PROP_TALLYDEVICE, Value(Value::RowRef()));
  r.Update(EVENTSOURCE_TABLEMODEL);
}

ExtraProperties Derived() {
  return {.read = [](const DescribedRow& r, int32_t id) -> std::optional<Value> {
            if (id == TALLYRELAY_PROP_NAME)
              return Value(NameOfReferenced(r, TALLYRELAY_PROP_TALLYDEVICE));
            if (id == TALLYRELAY_PROP_NAMEANDRELAYNUMBER)
              return Value(NameAndRelayNumber(r));
            return std::nullopt;
          },
          .write =
              [](DescribedRow&, int32_t id, const Value&) {
                if (id != TALLYRELAY_PROP_NAME && id != TALLYRELAY_PROP_NAMEANDRELAYNUMBER)
                  return false;
                trace::Assert(false, "Read-only property");
                return true;
              }};
}

}  // namespace

RowPtr FindTallyRelay(const ITable& relays, const std::string& deviceName, int16_t relay) {
  for (const auto& row : relays.Rows()) {
    auto device = row->GetValue(TALLYRELAY_PROP_TALLYDEVICE).Row();
    if (device && device->Name() == deviceName && CLong(row->GetValue(TALLYRELAY_PROP_RELAYNUMBER)) == relay)
      return row;
  }
  return nullptr;
}

const TableDescription& TallyRelayTableDescription() {
  static const TableDescription d{
      .type = TABLE_TALLYRELAY,
      .tableClass = "TallyRelayTable",
      .rowClass = "TallyRelayRow",
      .columns = {{TALLYRELAY_PROP_TALLYDEVICE,
                   "TallyDevice",
                   ColumnKind::Row,
                   {},
                   TallyDevice,
                   {.onDeleted = OnReferenceDeleted::Clear,
                    .onChanged = OnReferenceChanged::Custom,
                    .changed = TallyRelayDeviceChanged},
                   {},
                   false,
                   // Set files name the device; any device of that name is taken (and traced).
                   {.target = TABLE_KPDDEVICES, .namingProperty = KPDDEVICES_PROP_NAME, .blankAllowed = false}},
                  {TALLYRELAY_PROP_RELAYNUMBER, "RelayNumber", ColumnKind::Integer},
                  {TALLYRELAY_PROP_LOGICALINPUT,
                   "LogicalInput",
                   ColumnKind::Row,
                   {},
                   [](const Value& v) { return RowOfTypeOrNone(v, TABLE_LOGICALINPUT, "LogicalInputRow"); },
                   {.onDeleted = OnReferenceDeleted::Clear},
                   {},
                   false,
                   {.target = TABLE_LOGICALINPUT, .namingProperty = 0, .blankAllowed = false}}},
      .criteria = {{TALLYRELAY_CRIT_MI6140T, Models({KPDDEVICES_TYPE_MI6140T})},
                   {TALLYRELAY_CRIT_TSLUMD, Models({KPDDEVICES_TYPE_TSLUMD})},
                   {TALLYRELAY_CRIT_UMD7C, Models({KPDDEVICES_TYPE_UMD7C})},
                   {TALLYRELAY_CRIT_TALLY_EX, Models({KPDDEVICES_TYPE_TALLY_EX})},
                   {TALLYRELAY_CRIT_MI6140T_OR_TALLYEX, Models({KPDDEVICES_TYPE_TALLY_EX, KPDDEVICES_TYPE_MI6140T})}},
      .steps = {CreateIllegalValueRule(TALLYRELAY_PROP_TALLYDEVICE, Value(Value::RowRef()), "A device must be chosen."),
                CreateNumericRangeRule(TALLYRELAY_PROP_RELAYNUMBER, 0, 39,
                                       "An MI-6140/T device requires relay between 0 and 39.",
                                       {.blank = Value(std::string())}, TALLYRELAY_CRIT_MI6140T),
                CreateRequiredValueRule(TALLYRELAY_PROP_RELAYNUMBER, Value(int16_t{1}),
                                        "A TSL-UMD device requires a relay of 1.", TALLYRELAY_CRIT_TSLUMD),
                CreateRequiredValueRule(TALLYRELAY_PROP_RELAYNUMBER, Value(int16_t{1}),
                                        "A UMD7C device requires a relay of 1.", TALLYRELAY_CRIT_UMD7C),
                CreateNumericRangeRule(TALLYRELAY_PROP_RELAYNUMBER, 0, 3,
                                       "A TALLY_EX device requires relay between 0 and 3.",
                                       {.blank = Value(std::string())}, TALLYRELAY_CRIT_TALLY_EX),
                CreateIllegalValueRule(TALLYRELAY_PROP_LOGICALINPUT, Value(Value::RowRef()),
                                       "An input must be chosen.")},
      .hooks = {.name = NameAndRelayNumber},
      .extra = Derived(),
  };
  return d;
}

}  // namespace orin::model
