#include "Orin/TableModel/tables/switchers/LogicalTables.h"

#include <stdexcept>

#include "Orin/TableModel/core/document/Document.h"
#include "Orin/TableModel/core/document/Trace.h"
#include "Orin/TableModel/core/tables/DescribedRow.h"
#include "Orin/TableModel/core/tables/DescribedTable.h"
#include "Orin/TableModel/core/values/ValueHelpers.h"
#include "Orin/TableModel/enums/EnumerationMaps.h"
#include "Orin/TableModel/tables/network/NetworkDescriptionTable.h"
#include "Orin/TableModel/tables/switchers/EntryMaps.h"
#include "Orin/TableModel/tables/switchers/NumberText.h"

namespace orin::model {
namespace {

std::string Trim(const std::string& text) {
  const auto first = text.find_first_not_of(' ');
  if (first == std::string::npos)
    return {};
  return text.substr(first, text.find_last_not_of(' ') - first + 1);
}

RowPtr NamedRow(const TablePtr& table, int32_t nameProperty, std::string& name, bool create) {
  name = Trim(name);
  if (auto described = std::dynamic_pointer_cast<DescribedTable>(table)) {
    if (auto row = described->NamedRow(name))
      return row;
  } else {
    for (const auto& row : table->Rows()) {
      if (row->Name() == name)
        return row;
    }
  }
  if (!create)
    return nullptr;
  auto row = table->CreateRow();
  row->SetValue(nameProperty, name);
  table->AddRow(row, EVENTSOURCE_TABLEMODEL);
  return row;
}

}  // namespace

const TableDescription& LogicalInputTableDescription() {
  static const TableDescription d{
      .type = TABLE_LOGICALINPUT,
      .tableClass = "LogicalInputTable",
      .rowClass = "LogicalInputRow",
      .columns = {{LOGINP_PROP_NAME, "Name", ColumnKind::Text}},
      // No validation of its own. Holders hear of a change after the Document does.
      .hooks = {.updateRaises = UpdateRaises::OnUpdated},
  };
  return d;
}

RowPtr LogicalInput(const TablePtr& inputs, std::string& name, bool create) {
  return trace::Guard("LogicalInputTable", "Property (Get) LogicalInput", RowPtr(),
                      [&] { return NamedRow(inputs, LOGINP_PROP_NAME, name, create); });
}

// The security board is cleared silently when the board is deleted; its other
// changes are not followed.
const TableDescription& LogicalOutputTableDescription() {
  static const TableDescription d{
      .type = TABLE_LOGICALOUTPUT,
      .tableClass = "LogicalOutputTable",
      .rowClass = "LogicalOutputRow",
      .columns = {{LOGOUT_PROP_NAME, "Name", ColumnKind::Text},
                  {LOGOUT_PROP_BOARD, "Board", ColumnKind::Row, {}, BoardOnly, {.onDeleted = OnReferenceDeleted::Clear},
                   {}, false, {.target = TABLE_NETWORKDESCRIPTION, .namingProperty = NETDESC_PROP_NAME}},
                  {LOGOUT_PROP_SECURITYTYPE, "SecurityType", ColumnKind::Long, int32_t{NETDESC_TYPE_NONE}, nullptr, {},
                   {}, false, {.enumerationMap = ENUM_SWITOUT_SECURITYTYPE}},
                  {LOGOUT_PROP_PASSWORD, "Password", ColumnKind::Integer, int16_t{-1}, nullptr, {},
                   NumberAsText<int16_t>()}},
      .hooks = {.updateRaises = UpdateRaises::OnUpdated},
  };
  return d;
}

RowPtr LogicalOutput(const TablePtr& outputs, std::string& name, bool create) {
  return trace::Guard("LogicalOutputTable", "Property (Get) LogicalOutput", RowPtr(),
                      [&] { return NamedRow(outputs, LOGOUT_PROP_NAME, name, create); });
}

void DeletePathFindingGroup(const RowPtr& logicalInput, const RowPtr& group) {
  trace::Guard("LogicalInputRow", "Sub DeletePathFindingGroup", [&] {
    auto described = std::dynamic_pointer_cast<DescribedRow>(logicalInput);
    auto doc = described ? described->GetDocument() : nullptr;
    auto* manager = doc ? InputManagerOf(*doc) : nullptr;
    if (!manager)
      throw std::runtime_error("The logical input has no switcher input manager");
    if (manager->DeleteTieLineGroup(logicalInput->Id(), group))
      logicalInput->Update(EVENTSOURCE_TABLEMODEL);
  });
}

void Detach(const RowPtr& row) {
  auto described = std::dynamic_pointer_cast<DescribedRow>(row);
  if (!described)
    return;
  trace::Guard(described->Description().rowClass, "Sub Detach", [&] {
    if (described->IsUsed())
      return;
    if (auto table = row->GetTable())
      table->DeleteRow(row, EVENTSOURCE_TABLEMODEL);
  });
}

}  // namespace orin::model
