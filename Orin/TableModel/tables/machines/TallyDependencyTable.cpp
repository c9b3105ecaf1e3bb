#include "Orin/TableModel/tables/machines/TallyDependencyTable.h"

#include <stdexcept>

#include "Orin/TableModel/core/document/Trace.h"
#include "Orin/TableModel/core/tables/DescribedRow.h"
#include "Orin/TableModel/core/tables/ObjectCasts.h"
#include "Orin/TableModel/core/values/ValueHelpers.h"
#include "Orin/TableModel/rules/Rules.h"
#include "Orin/TableModel/tables/RowHelpers.h"
#include "Orin/TableModel/tables/machines/TallyRelayTable.h"
#include "Orin/TableModel/tables/panels/KPDDevicesTable.h"
#include "Orin/TableModel/tables/switchers/NumberText.h"

namespace orin::model {
namespace {

int32_t ModelOf(const RowPtr& device) {
  return CLong(device->GetValue(KPDDEVICES_PROP_PANELTYPE));
}

int32_t OptoModel(const DescribedRow& r) {
  auto device = r.RowRef(TALLYDEPENDENCY_PROP_OPTODEVICE);
  return device ? ModelOf(device) : -1;
}

std::function<bool(const DescribedRow&)> OptoModels(std::initializer_list<int32_t> models) {
  return [models = std::vector<int32_t>(models)](const DescribedRow& r) {
    const int32_t m = OptoModel(r);
    for (int32_t model : models)
      if (m == model)
        return true;
    return false;
  };
}

// Devices of another kind are traced and stored all the same.
Value OptoDevice(const Value& given) {
  Value device = RowOfTypeOrNone(given, TABLE_KPDDEVICES, "KPDDevicesRow");
  if (auto row = device.Row()) {
    const int32_t model = ModelOf(row);
    trace::Assert(
        model == KPDDEVICES_TYPE_TALLY_EX || model == KPDDEVICES_TYPE_MCSTALY || model == KPDDEVICES_TYPE_MI6140T,
        "PanelType=" + std::to_string(model));
  }
  return device;
}

Value TallyRelay(const Value& given) {
  Value relay = RowOfTypeOrNone(given, TABLE_TALLYRELAY, "TallyRelayRow");
  if (auto row = relay.Row()) {
    if (auto device = row->GetValue(TALLYRELAY_PROP_TALLYDEVICE).Row()) {
      const int32_t model = ModelOf(device);
      trace::Assert(model == KPDDEVICES_TYPE_MI6140T, "PanelType=" + std::to_string(model));
    }
  }
  return relay;
}

// A relay whose device no longer drives relays the editor offers (an MI-6140/T
// or a TALLY_EX device) is dropped with an announcement; an update of the relay
// alone keeps it. Without a device the question cannot be asked: the failure is
// reported and the relay stays.
void RelayChanged(ReferenceOwner& owner, const Column&) {
  auto& r = dynamic_cast<DescribedRow&>(owner);
  auto relay = r.RowRef(TALLYDEPENDENCY_PROP_TALLYRELAY);
  if (!relay)
    return;
  if (!relay->GetValue(TALLYRELAY_PROP_TALLYDEVICE).Row())
    throw std::runtime_error("Object variable not set: the tally relay has no tally device");
  if (relay->MeetsCriteria(TALLYRELAY_CRIT_MI6140T_OR_TALLYEX))
    return;
  r.SetCell(TALLYDEPENDENCY_PROP_TALLYRELAY, Value(Value::RowRef()));
  r.Update(EVENTSOURCE_TABLEMODEL);
}

}  // namespace

const TableDescription& TallyDependencyTableDescription() {
  static const TableDescription d{
      .type = TABLE_TALLYDEPENDENCY,
      .tableClass = "TallyDependencyTable",
      .rowClass = "TallyDependencyRow",
      .columns =
          {{TALLYDEPENDENCY_PROP_OPTODEVICE,
            "OptoDevice",
            ColumnKind::Row,
            {},
            OptoDevice,
            {.onDeleted = OnReferenceDeleted::Clear,
             .onChanged = OnReferenceChanged::Recheck,
             .criterion = KPDDEVICES_CRIT_ISMI6140T_OR_MCS_TALY_OR_TALLYEX,
             .recheck = RecheckOutcome::ClearAndAnnounce},
            {},
            false,
            {.target = TABLE_KPDDEVICES,
             .namingProperty = KPDDEVICES_PROP_NAME,
             .criterion = KPDDEVICES_CRIT_ISMI6140T_OR_MCS_TALY_OR_TALLYEX}},
           {TALLYDEPENDENCY_PROP_OPTONUMBER,
            "OptoNumber",
            ColumnKind::Integer,
            int16_t{-1},
            nullptr,
            {},
            NumberAsText<int16_t>()},
           {TALLYDEPENDENCY_PROP_LOGICALOUTPUT,
            "LogicalOutput",
            ColumnKind::Row,
            {},
            [](const Value& v) { return RowOfTypeOrNone(v, TABLE_LOGICALOUTPUT, "LogicalOutputRow"); },
            {.onDeleted = OnReferenceDeleted::Clear},
            {},
            false,
            {.target = TABLE_LOGICALOUTPUT, .namingProperty = 0}},
           {TALLYDEPENDENCY_PROP_TALLYRELAY,
            "TallyRelay",
            ColumnKind::Row,
            {},
            TallyRelay,
            {.onDeleted = OnReferenceDeleted::Clear, .onChanged = OnReferenceChanged::Custom, .changed = RelayChanged},
            {},
            false,
            {.target = TABLE_TALLYRELAY,
             .namingProperty = TALLYRELAY_PROP_NAMEANDRELAYNUMBER,
             .criterion = TALLYRELAY_CRIT_MI6140T_OR_TALLYEX}}},
      .criteria = {{TALLYDEPEND_CRIT_MI6140T, OptoModels({KPDDEVICES_TYPE_MI6140T})},
                   {TALLYDEPEND_CRIT_MCSTALY, OptoModels({KPDDEVICES_TYPE_MCSTALY})},
                   {TALLYDEPEND_CRIT_MI6140T_OR_MCSTALY, OptoModels({KPDDEVICES_TYPE_MI6140T, KPDDEVICES_TYPE_MCSTALY})},
                   {TALLYDEPEND_CRIT_TALLYDEVICENOTHING,
                    [](const DescribedRow& r) { return r.RowRef(TALLYDEPENDENCY_PROP_TALLYRELAY) == nullptr; }},
                   {TALLYDEPEND_CRIT_OPTODEVICENOTHING,
                    [](const DescribedRow& r) { return r.RowRef(TALLYDEPENDENCY_PROP_OPTODEVICE) == nullptr; }},
                   {TALLYDEPEND_CRIT_TALLY_EX, OptoModels({KPDDEVICES_TYPE_TALLY_EX})}},
      .steps = {CreateNumericRangeRule(TALLYDEPENDENCY_PROP_OPTONUMBER, 0, 39,
                                       "An MI-6140/T device requires an opto between 0 and 39.",
                                       {.blank = Value(std::string())}, TALLYDEPEND_CRIT_MI6140T),
                CreateNumericRangeRule(TALLYDEPENDENCY_PROP_OPTONUMBER, 0, 6,
                                       "An MCS_TALY device requires an opto between 0 and 6.",
                                       {.blank = Value(std::string())}, TALLYDEPEND_CRIT_MCSTALY),
                CreateRequiredValueRule(TALLYDEPENDENCY_PROP_OPTONUMBER, Value(std::string()),
                                        "An opto cannot be used for unqualified outputs.",
                                        TALLYDEPEND_CRIT_OPTODEVICENOTHING),
                CreateNumericRangeRule(TALLYDEPENDENCY_PROP_OPTONUMBER, 0, 23,
                                       "A TALLY_EX device requires an opto between 0 and 23.",
                                       {.blank = Value(std::string())}, TALLYDEPEND_CRIT_TALLY_EX),
                CreateIllegalValueRule(TALLYDEPENDENCY_PROP_LOGICALOUTPUT, Value(Value::RowRef()),
                                       "An output must be chosen.")},
      .hooks = {.name = [](const DescribedRow& r) { return NameOfReferenced(r, TALLYDEPENDENCY_PROP_OPTODEVICE); }},
      .extra = ReadOnlyName(TALLYDEPENDENCY_PROP_NAME),
  };
  return d;
}

}  // namespace orin::model
