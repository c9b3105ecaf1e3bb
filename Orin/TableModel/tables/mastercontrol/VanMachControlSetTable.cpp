#include "Orin/TableModel/tables/mastercontrol/VanMachControlSetTable.h"

#include <string>

#include "Orin/TableModel/core/document/Trace.h"
#include "Orin/TableModel/core/tables/DescribedRow.h"
#include "Orin/TableModel/core/tables/ObjectCasts.h"
#include "Orin/TableModel/rules/Rules.h"
#include "Orin/TableModel/tables/RowHelpers.h"

namespace orin::model {

const TableDescription& VanMachControlSetTableDescription() {
  static const TableDescription d{
      .type = TABLE_VANMACHCONTROLSET,
      .tableClass = "VanMachControlSetTable",
      .rowClass = "VanMachControlSetRow",
      .columns =
          {
              {VANMACHCONTROLSET_PROP_ABORTSTOPPREROLL, "AbortStopPreRoll", ColumnKind::Boolean, false},
              {VANMACHCONTROLSET_PROP_ROLLONHOTTAKE, "RollOnHotTake", ColumnKind::Boolean, false},
              {VANMACHCONTROLSET_PROP_MACHINECONTROLROW,
               "MachineControlRow",
               ColumnKind::Row,
               {},
               [](const Value& v) { return RowOfTypeOrNone(v, TABLE_MACHINECONTROL, "MachineControlRow"); },
               {.onDeleted = OnReferenceDeleted::Clear},
               {},
               false,
               {.target = TABLE_MACHINECONTROL, .namingProperty = 0}},
          },
      .otherCriteria = [](const DescribedRow&, int32_t) { return true; },
      .steps = {CreateIllegalValueRule(VANMACHCONTROLSET_PROP_MACHINECONTROLROW, Value(Value::RowRef()),
                                       "The Machine field cannot be left blank."),
                CreateUseCountRule(VANMACHCONTROLSET_PROP_MACHINECONTROLROW, CRIT_NONE, 1,
                                   "This Machine is already being used.", {.caseSensitive = true})},
      .hooks = {.name =
                    [](const DescribedRow& r) {
                      return NameOfReferenced(r, VANMACHCONTROLSET_PROP_MACHINECONTROLROW);
                    }},
      .namedSet =
          NamedSetDescription{
              .properties = {{VANMACHCONTROLSET_TPROP_NAME, "Name", ColumnKind::Text}},
              // Every row is copied; a set type or a category set is only recorded.
              .copy = {.refuse =
                           [](const DescribedMultiTable&, int32_t cpSetType) {
                             trace::Assert(cpSetType == 0, "eCPSetType=" + std::to_string(cpSetType));
                             return std::string();
                           },
                       .noCategorySet = "oCategorySet is not Nothing"},
          },
  };
  return d;
}

}  // namespace orin::model
