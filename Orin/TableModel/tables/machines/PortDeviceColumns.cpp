#include "Orin/TableModel/tables/machines/PortDeviceColumns.h"

#include <string>

#include "Orin/TableModel/core/document/Trace.h"
#include "Orin/TableModel/core/tables/DescribedRow.h"
#include "Orin/TableModel/core/tables/ObjectCasts.h"
#include "Orin/TableModel/core/values/ValueHelpers.h"
#include "Orin/TableModel/tables/machines/MachineControlTable.h"
#include "Orin/TableModel/tables/network/NetworkDescriptionTable.h"

namespace orin::model {

std::vector<Column> PortDeviceColumns(const PortDeviceLayout& l) {
  const int32_t end = l.deviceTypeEnd;
  const std::string text(l.typeAssertion);
  return {
      {l.name, "Name", ColumnKind::Text},
      {l.deviceType,
       "DeviceType",
       ColumnKind::Long,
       {},
       [end, text](const Value& v) {
         const int32_t type = ToLong(v);
         trace::Assert(type < end, text.ends_with('=') ? text + std::to_string(type) : text);
         return v;
       },
       {},
       {},
       false,
       {.enumerationMap = l.enumerationMap}},
      {l.board,
       "Board",
       ColumnKind::Row,
       {},
       [](const Value& v) { return RowOfTypeOrNone(v, TABLE_NETWORKDESCRIPTION, "NetworkDescriptionRow"); },
       {.onDeleted = OnReferenceDeleted::Clear,
        .onChanged = OnReferenceChanged::Recheck,
        .criterion = l.boardCriterion,
        .recheck = RecheckOutcome::ClearAndAnnounce},
       {},
       false,
       {.target = TABLE_NETWORKDESCRIPTION, .namingProperty = NETDESC_PROP_NAME}},
      {l.port, "Port", ColumnKind::Integer},
      {l.address, "Address", ColumnKind::Text},
      // The device's own entry: kept while the entry lives, not followed.
      {l.link, "MachineControlRow", ColumnKind::Row, {}, nullptr, {.onDeleted = OnReferenceDeleted::Keep}, {}, true},
  };
}

RowHooks PortDeviceHooks(const PortDeviceLayout& l) {
  const int32_t device = l.entryDeviceProperty, link = l.link;
  return {.onAdd = [device, link](DescribedRow& r) { AddOwnedMachineControlRow(r, device, link); },
          .afterDelete = [link](DescribedRow& r) { DeleteOwnedMachineControlRow(r, link); }};
}

}  // namespace orin::model
