#include "Orin/TableModel/tables/status/StatusTables.h"

#include "Orin/TableModel/core/tables/ObjectCasts.h"
#include "Orin/TableModel/core/values/ValueHelpers.h"
#include "Orin/TableModel/rules/Rules.h"
#include "Orin/TableModel/tables/RowHelpers.h"
#include "Orin/TableModel/tables/network/NetworkDescriptionTable.h"
#include "Orin/TableModel/tables/switchers/LogicalTables.h"
#include "Orin/TableModel/tables/switchers/SwitcherDescriptionTable.h"
#include "Orin/TableModel/tables/switchers/SwitcherTable.h"

namespace orin::model {
namespace {

// A reference to a row of `type`, cleared silently when that row is deleted.
Column Reference(int32_t id, std::string_view name, TableTypes type, std::string what, int32_t namingProperty) {
  return {id,
          name,
          ColumnKind::Row,
          {},
          [type, what](const Value& v) { return RowOfTypeOrNone(v, type, what); },
          {.onDeleted = OnReferenceDeleted::Clear},
          {},
          false,
          {.target = type, .namingProperty = namingProperty, .blankAllowed = false}};
}

}  // namespace

const TableDescription& StatusDisplayHeaderTableDescription() {
  static const TableDescription d{
      .type = TABLE_STATUSDISPLAYHEADER,
      .tableClass = "StatusDisplayHeaderTable",
      .rowClass = "StatusDisplayHeaderRow",
      .columns = {{STATUSDISPLAY_PROP_HEADER, "Header", ColumnKind::Text}},
      .steps = {CreateConditionalMinRowsRule(TableOf(TABLE_NETWORKDESCRIPTION), ThisTable(), NETDESC_CRIT_ISV,
                                             CRIT_NONE, 10,
                                             "The Status Display Header table should have ten entries because there "
                                             "is a V board in the Network Description table.  Having ten entries is "
                                             "not mandatory.")},
  };
  return d;
}

const TableDescription& StatusLevelTableDescription() {
  static const TableDescription d{
      .type = TABLE_STATUSLEVEL,
      .tableClass = "StatusLevelTable",
      .rowClass = "StatusLevelRow",
      .columns = {Reference(STATUSLEVEL_PROP_SWITCHERLEVEL, "SwitcherLevel", TABLE_SWITCHERDESCRIPTION,
                            "a switcher description row", PROP_NONE)},
      .steps = {CreateIllegalValueRule(STATUSLEVEL_PROP_SWITCHERLEVEL, Value(Value::RowRef()),
                                       "A level must be chosen."),
                CreateUseCountRule(STATUSLEVEL_PROP_SWITCHERLEVEL, CRIT_NONE, 1,
                                   "There is another row that is using the same level.", {.caseSensitive = true})},
      // "<switcher> <level>", untrimmed.
      .hooks = {.name =
                    [](const DescribedRow& r) {
                      auto level = r.RowRef(STATUSLEVEL_PROP_SWITCHERLEVEL);
                      if (!level)
                        return std::string();
                      return ToText(level->GetValue(SWITDESC_PROP_SWITCHER)) + " " +
                             ToText(level->GetValue(SWITDESC_PROP_LEVEL));
                    }},
      .extra = ReadOnlyName(STATUSLEVEL_PROP_NAME),
  };
  return d;
}

const TableDescription& StatusOutputTableDescription() {
  static const TableDescription d{
      .type = TABLE_STATUSOUTPUT,
      .tableClass = "StatusOutputTable",
      .rowClass = "StatusOutputRow",
      .columns = {Reference(STATUSOUTPUT_PROP_SWITCHER, "Switcher", TABLE_SWITCHER, "a switcher row",
                            SWITCHER_PROP_NAME),
                  Reference(STATUSOUTPUT_PROP_LOGICALOUTPUT, "LogicalOutput", TABLE_LOGICALOUTPUT,
                            "a logical output row", LOGOUT_PROP_NAME)},
      .steps = {CreateIllegalValueRule(STATUSOUTPUT_PROP_SWITCHER, Value(Value::RowRef()),
                                       "A switcher must be chosen."),
                CreateIllegalValueRule(STATUSOUTPUT_PROP_LOGICALOUTPUT, Value(Value::RowRef()),
                                       "An output must be chosen."),
                CreateUniqueCombinationRule(STATUSOUTPUT_PROP_SWITCHER, STATUSOUTPUT_PROP_LOGICALOUTPUT, CRIT_NONE,
                                            "There is another row that is using the same switcher and output.",
                                            {.caseSensitive = true})},
      // The switcher's name; the output takes no part in it.
      .hooks = {.name = [](const DescribedRow& r) { return NameOfReferenced(r, STATUSOUTPUT_PROP_SWITCHER); }},
      .extra = ReadOnlyName(STATUSOUTPUT_PROP_NAME),
  };
  return d;
}

}  // namespace orin::model
