#include "Orin/TableModel/tables/panelsets/PanelSets6350.h"

#include <string>

#include "Orin/TableModel/core/document/Trace.h"
#include "Orin/TableModel/core/tables/DescribedMultiTable.h"
#include "Orin/TableModel/core/tables/ObjectCasts.h"
#include "Orin/TableModel/core/values/ValueHelpers.h"
#include "Orin/TableModel/enums/EnumerationMaps.h"
#include "Orin/TableModel/global/PanelSetTypes.h"
#include "Orin/TableModel/rules/Rules.h"
#include "Orin/TableModel/tables/panelsets/PanelSetColumns.h"
#include "Orin/TableModel/tables/switchers/LogicalTables.h"

namespace orin::model {
namespace {

// The union cell: none stores the command NONE, a logical row of `target`
// stores the row (command LOGICAL), anything else must be a whole number and
// stores that command. A value that is neither is refused before anything
// changes, so the cell keeps its command and row together.
Column EntryColumn(int32_t id, std::string_view name, TableTypes target, std::string_view rowClass) {
  return {id,
          name,
          ColumnKind::Variant,
          Value(int32_t{CP6350COMMAND_NONE}),
          [target, rowClass](const Value& given) -> Value {
            if (given.IsObject()) {
              Value row = RowOfTypeOrNone(given, target, rowClass);
              return row.Row() ? row : Value(int32_t{CP6350COMMAND_NONE});
            }
            if (given.IsEmpty())
              return Value(int32_t{CP6350COMMAND_NONE});
            return Value(ToLong(given));  // throws ConversionError for a non-number
          },
          {.onDeleted = OnReferenceDeleted::DeleteSelf},
          // A command code 2 stored as a number names no row: it reads as none.
          {.read = [](const Value& stored) {
            if (!stored.IsObject() && CLong(stored) == CP6350COMMAND_LOGICAL)
              return Value(Value::RowRef());
            return stored;
          }},
          false,
          {.enumerationMap = ENUM_CP6350_COMMANDS, .target = target, .namingProperty = 0}};
}

CopyRecipe CopyAs6350(int32_t setType) {
  return {.refuse =
              [setType](const DescribedMultiTable&, int32_t cpSetType) {
                trace::Assert(cpSetType == setType, "eCPSetType must be 6350");
                return std::string();  // the copy is made whatever the type
              },
          .noCategorySet = "There is no CategorySet for this table"};
}

std::vector<ValidationStep> Steps6350(int32_t entryId, std::string_view noEntry, int32_t aliasId) {
  return {CreateIllegalValueRule(entryId, Value(int32_t{CP6350COMMAND_NONE}), std::string(noEntry)),
          CreateIllegalValueRule(aliasId, Value(std::string()), "The alias cannot be left blank.")};
}

}  // namespace

const TableDescription& InputSet6350TableDescription() {
  static const TableDescription d{
      .type = TABLE_INPUTSET6350,
      .tableClass = "InputSet6350Table",
      .rowClass = "InputSet6350Row",
      .columns = {{INPUTSET6350_PROP_GROUPNAME, "GroupName", ColumnKind::Text},
                  {INPUTSET6350_PROP_ALIASNAME, "AliasName", ColumnKind::Text},
                  EntryColumn(INPUTSET6350_PROP_INPUT, "InputField", TABLE_LOGICALINPUT, "LogicalInputRow")},
      .steps = Steps6350(INPUTSET6350_PROP_INPUT, kNoInput, INPUTSET6350_PROP_ALIASNAME),
      .namedSet = NamedSetDescription{.properties = {SetNameProperty(INPUTSET6350_TPROP_NAME)},
                                      .copy = CopyAs6350(CPINPSETTYPE_6350)}};
  return d;
}

const TableDescription& OutputSet6350TableDescription() {
  static const TableDescription d{
      .type = TABLE_OUTPUTSET6350,
      .tableClass = "OutputSet6350Table",
      .rowClass = "OutputSet6350Row",
      .columns = {{OUTPUTSET6350_PROP_GROUPNAME, "GroupName", ColumnKind::Text},
                  {OUTPUTSET6350_PROP_ALIASNAME, "AliasName", ColumnKind::Text},
                  EntryColumn(OUTPUTSET6350_PROP_OUTPUT, "OutputField", TABLE_LOGICALOUTPUT, "LogicalOutputRow")},
      .steps = Steps6350(OUTPUTSET6350_PROP_OUTPUT, kNoOutput, OUTPUTSET6350_PROP_ALIASNAME),
      .namedSet = NamedSetDescription{.properties = {SetNameProperty(OutputSET6350_TPROP_NAME)},
                                      .copy = CopyAs6350(CPOUTSETTYPE_6350)}};
  return d;
}

}  // namespace orin::model
