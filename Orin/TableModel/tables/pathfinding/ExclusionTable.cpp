#include "Orin/TableModel/tables/pathfinding/ExclusionTable.h"

#include <string>

#include "Orin/TableModel/core/tables/DescribedRow.h"
#include "Orin/TableModel/core/tables/ObjectCasts.h"
#include "Orin/TableModel/rules/Rules.h"
#include "Orin/TableModel/tables/RowHelpers.h"
#include "Orin/TableModel/tables/pathfinding/References.h"
#include "Orin/TableModel/tables/switchers/LogicalTables.h"

namespace orin::model {
namespace {

std::string InputName(const DescribedRow& row) {
  return NameOfReferenced(row, EXCLUSION_PROP_SWITCHERINPUT);
}

}  // namespace

const TableDescription& ExclusionTableDescription() {
  static const TableDescription d{
      .type = TABLE_EXCLUSION,
      .tableClass = "ExclusionTable",
      .rowClass = "ExclusionRow",
      .columns = {{EXCLUSION_PROP_SWITCHERINPUT,
                   "SwitcherInput",
                   ColumnKind::Row,
                   {},
                   LogicalInputOnly,
                   {},
                   {},
                   false,
                   {.target = TABLE_LOGICALINPUT, .namingProperty = LOGINP_PROP_NAME, .blankAllowed = false}},
                  {EXCLUSION_PROP_SWITCHEROUTPUT,
                   "SwitcherOutput",
                   ColumnKind::Row,
                   {},
                   LogicalOutputOnly,
                   {},
                   {},
                   false,
                   {.target = TABLE_LOGICALOUTPUT, .namingProperty = LOGOUT_PROP_NAME, .blankAllowed = false}}},
      .steps = {CreateIllegalValueRule(EXCLUSION_PROP_SWITCHERINPUT, Value(Value::RowRef()),
                                       "An input must be chosen."),
                CreateIllegalValueRule(EXCLUSION_PROP_SWITCHEROUTPUT, Value(Value::RowRef()),
                                       "An output must be chosen."),
                CreateUniqueCombinationRule(EXCLUSION_PROP_SWITCHERINPUT, EXCLUSION_PROP_SWITCHEROUTPUT, CRIT_NONE,
                                            "There is another row with the same input and output.")},
      .hooks = {.name = InputName},
      .extra = ReadOnlyName(EXCLUSION_PROP_NAME),
  };
  return d;
}

}  // namespace orin::model
