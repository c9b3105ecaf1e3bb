#include "Orin/TableModel/tables/mastercontrol/VantorSystemTable.h"

#include <string>

#include "Orin/TableModel/core/tables/DescribedRow.h"
#include "Orin/TableModel/core/tables/ObjectCasts.h"
#include "Orin/TableModel/rules/Rules.h"
#include "Orin/TableModel/tables/RowHelpers.h"
#include "Orin/TableModel/tables/mastercontrol/MasterControlDescTable.h"

namespace orin::model {
namespace {

// A set of `type` the channel works with: in use while named, dropped when deleted.
Column UsedSet(int32_t id, std::string_view name, TableTypes type, std::string_view expected) {
  return {id,
          name,
          ColumnKind::Table,
          {},
          [type, expected](const Value& v) { return TableOfTypeOrNone(v, type, expected); },
          {.onDeleted = OnReferenceDeleted::Clear, .claimsInUse = true},
          {},
          false,
          {.target = type, .namingProperty = 0}};
}

}  // namespace

const TableDescription& VantorSystemTableDescription() {
  static const TableDescription d{
      .type = TABLE_VANTORSYSTEM,
      .tableClass = "VantorSystemTable",
      .rowClass = "VantorSystemRow",
      .columns =
          {
              {VANTORSYSTEM_PROP_MASTERCONTROLROW,
               "MasterControlRow",
               ColumnKind::Row,
               {},
               ChannelOnly,
               {.onDeleted = OnReferenceDeleted::Clear},
               {},
               false,
               {.target = TABLE_MASTERCONTROLDESC, .namingProperty = MASTERCONTROLDESC_PROP_NAME, .readOnly = true}},
              UsedSet(VANTORSYSTEM_PROP_VANMACHINE, "VanMachine", TABLE_VANMACHCONTROLSET, "VanMachControlSetTable"),
              UsedSet(VANTORSYSTEM_PROP_VANINPUT, "VanInput", TABLE_VANTORINPUTSET, "VantorInputSetTable"),
              UsedSet(VANTORSYSTEM_PROP_VANOUTPUT, "VanOutput", TABLE_VANTOROUTPUTSET, "VantorOutputSetTable"),
              UsedSet(VANTORSYSTEM_PROP_VANLEVEL, "VanLevel", TABLE_VANTORLEVELSET, "VantorLevelSetTable"),
              UsedSet(VANTORSYSTEM_PROP_VANQUICK, "VanQuick", TABLE_QUICKPICKSET, "QuickPickSetTable"),
          },
      .otherCriteria = [](const DescribedRow&, int32_t) { return true; },
      .steps = {CreateIllegalValueRule(VANTORSYSTEM_PROP_VANINPUT, Value(Value::TableRef()),
                                       "The Vantor Input Set field cannot be left blank."),
                CreateIllegalValueRule(VANTORSYSTEM_PROP_VANOUTPUT, Value(Value::TableRef()),
                                       "The Vantor Output Set field cannot be left blank."),
                CreateIllegalValueRule(VANTORSYSTEM_PROP_VANLEVEL, Value(Value::TableRef()),
                                       "The Vantor Level Set field cannot be left blank.")},
      .hooks = {.name = [](const DescribedRow& r) { return NameOfReferenced(r, VANTORSYSTEM_PROP_MASTERCONTROLROW); }},
      .extra = ReadOnlyName(VANTORSYSTEM_PROP_NAME, "Non-existent property"),
  };
  return d;
}

}  // namespace orin::model
