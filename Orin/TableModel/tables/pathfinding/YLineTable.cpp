#include "Orin/TableModel/tables/pathfinding/YLineTable.h"

#include <string>

#include "Orin/TableModel/core/document/Document.h"
#include "Orin/TableModel/core/document/ErrorInfo.h"
#include "Orin/TableModel/core/document/Trace.h"
#include "Orin/TableModel/core/tables/DescribedRow.h"
#include "Orin/TableModel/core/tables/ObjectCasts.h"
#include "Orin/TableModel/core/values/ValueHelpers.h"
#include "Orin/TableModel/rules/Rules.h"
#include "Orin/TableModel/tables/RowHelpers.h"
#include "Orin/TableModel/tables/pathfinding/References.h"
#include "Orin/TableModel/tables/switchers/LogicalTables.h"
#include "Orin/TableModel/tables/switchers/SwitcherDescriptionTable.h"

namespace orin::model {
namespace {

std::string SwitcherName(const DescribedRow& row) {
  auto level = row.RowRef(YLINE_PROP_SWITCHERANDLEVEL);
  return level ? ToText(level->GetValue(SWITDESC_PROP_SWITCHER)) : std::string();
}

// Whether a row of the switcher's input (output) table has exactly that name.
bool Named(Document& doc, int32_t tableType, const std::string& switcher, const std::string& name) {
  auto table = doc.Table(tableType, Value(switcher));
  if (!table)
    throw std::runtime_error("The switcher \"" + switcher + "\" has no " +
                             (tableType == TABLE_SWITCHERINPUT ? "Switcher Input" : "Switcher Output") + " table");
  for (const auto& row : table->Rows()) {
    if (row->Name() == name)
      return true;
  }
  return false;
}

// The input and output of each complete row belong to the switcher of its level.
// A switcher without its input or output table skips that row (traced).
void SameLine(const TablePtr& table, std::vector<ErrorInfo>& findings) {
  auto doc = table->GetDocument();
  if (!doc)
    throw std::runtime_error("Object variable not set: the table belongs to no Document");
  for (const auto& row : table->Rows()) {
    const auto& line = static_cast<const DescribedRow&>(*row);
    const std::string switcher = SwitcherName(line);
    auto input = line.RowRef(YLINE_PROP_SWITCHERINPUT);
    auto output = line.RowRef(YLINE_PROP_SWITCHEROUTPUT);
    if (switcher.empty() || !input || !output)
      continue;
    trace::Guard("YLineTable", "Sub ExecuteSameLineRule", [&] {
      const bool inputFound = Named(*doc, TABLE_SWITCHERINPUT, switcher, input->Name());
      const bool outputFound = Named(*doc, TABLE_SWITCHEROUTPUT, switcher, output->Name());
      if (!inputFound)
        findings.push_back(CreateErrorInfo(
            "The input must appear in the Switcher Input table for the Switcher specified in the Level field.", table,
            row, YLINE_PROP_SWITCHERINPUT, ERROR_TYPE_SWITCHERMISMATCH));
      if (!outputFound)
        findings.push_back(CreateErrorInfo(
            "The output must appear in the Switcher Output table for the Switcher specified in the Level field.",
            table, row, YLINE_PROP_SWITCHEROUTPUT, ERROR_TYPE_SWITCHERMISMATCH));
    });
  }
}

}  // namespace

const TableDescription& YLineTableDescription() {
  static const TableDescription d{
      .type = TABLE_YLINE,
      .tableClass = "YLineTable",
      .rowClass = "YLineRow",
      .columns = {{YLINE_PROP_SWITCHERANDLEVEL, "SwitcherAndLevel", ColumnKind::Row, {}, LevelOnly, {}, {}, false,
                   {.target = TABLE_SWITCHERDESCRIPTION, .blankAllowed = false}},
                  {YLINE_PROP_SWITCHERINPUT, "SwitcherInput", ColumnKind::Row, {}, LogicalInputOnly, {}, {}, false,
                   {.target = TABLE_LOGICALINPUT, .namingProperty = LOGINP_PROP_NAME, .blankAllowed = false}},
                  {YLINE_PROP_SWITCHEROUTPUT, "SwitcherOutput", ColumnKind::Row, {}, LogicalOutputOnly, {}, {}, false,
                   {.target = TABLE_LOGICALOUTPUT, .namingProperty = LOGOUT_PROP_NAME, .blankAllowed = false}}},
      .steps = {CreateIllegalValueRule(YLINE_PROP_SWITCHERANDLEVEL, Value(Value::RowRef()), "A level must be chosen."),
                CreateIllegalValueRule(YLINE_PROP_SWITCHERINPUT, Value(Value::RowRef()), "An input must be chosen."),
                CreateIllegalValueRule(YLINE_PROP_SWITCHEROUTPUT, Value(Value::RowRef()),
                                       "An output must be chosen."),
                {"ExecuteSameLineRule", SameLine}},
      .hooks = {.name = SwitcherName},
      .extra = ReadOnlyName(YLINE_PROP_NAME),
  };
  return d;
}

}  // namespace orin::model
