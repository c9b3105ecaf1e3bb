#include "Orin/TableModel/tables/switchers/LogicalInputTable.h"

#include "Orin/TableModel/core/DescribedRow.h"
#include "Orin/TableModel/core/Trace.h"
#include "Orin/TableModel/core/ValueHelpers.h"

namespace orin::model {
namespace {

std::string Trim(const std::string& text) {
  const auto first = text.find_first_not_of(' ');
  if (first == std::string::npos)
    return {};
  return text.substr(first, text.find_last_not_of(' ') - first + 1);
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
  return trace::Guard("LogicalInputTable", "Property (Get) LogicalInput", RowPtr(), [&]() -> RowPtr {
    name = Trim(name);
    for (const auto& row : inputs->Rows()) {
      if (row->Name() == name)
        return row;
    }
    if (!create)
      return nullptr;
    auto row = inputs->CreateRow();
    row->SetValue(LOGINP_PROP_NAME, name);
    inputs->AddRow(row, EVENTSOURCE_TABLEMODEL);
    return row;
  });
}

void Detach(const RowPtr& row) {
  trace::Guard("LogicalInputRow", "Sub Detach", [&] {
    auto described = std::dynamic_pointer_cast<DescribedRow>(row);
    if (!described || described->IsUsed())
      return;
    if (auto table = row->GetTable())
      table->DeleteRow(row, EVENTSOURCE_TABLEMODEL);
  });
}

}  // namespace orin::model
