#include "Orin/TableModel/tables/panelsets/OverrideSetTable.h"

#include "Orin/TableModel/enums/EnumerationMaps.h"
#include "Orin/TableModel/global/PanelSetLimits.h"
#include "Orin/TableModel/rules/Rules.h"
#include "Orin/TableModel/tables/panelsets/LevelYNString.h"
#include "Orin/TableModel/tables/panelsets/PanelSetColumns.h"
#include "Orin/TableModel/tables/switchers/LogicalTables.h"

namespace orin::model {

const TableDescription& OverrideSetTableDescription() {
  static const TableDescription d{
      .type = TABLE_OVERRIDESET,
      .tableClass = "OverrideSetTable",
      .rowClass = "OverrideSetRow",
      .columns = {MnemonicColumn(OVERRIDESET_PROP_NAME, GetOverrideSetMnemonicLength),
                  RowReferenceColumn(OVERRIDESET_PROP_LOGICALINPUT, "LogicalInput", TABLE_LOGICALINPUT,
                                     {.onDeleted = OnReferenceDeleted::DeleteSelf}, LOGINP_PROP_NAME),
                  {OVERRIDESET_PROP_EDIT, "Edit", ColumnKind::Boolean},
                  LevelsColumn(OVERRIDESET_PROP_LEVELS)},
      // The override set's mnemonic text has no final period.
      .steps = {CreateIllegalValueRule(OVERRIDESET_PROP_NAME, Value(std::string()),
                                       "The mnemonic cannot be left blank"),
                CreateIllegalValueRule(OVERRIDESET_PROP_LOGICALINPUT, Value(Value::RowRef()), std::string(kNoInput))},
      .namedSet = NamedSetDescription{
          .properties = {SetNameProperty(OVERRIDESET_TPROP_NAME),
                         SetTypeProperty(OVERRIDESET_TPROP_CPSETTYPE, ENUM_OVERSET_CPTYPES)},
          .setTypeProperty = OVERRIDESET_TPROP_CPSETTYPE,
          .copy = {.mnemonicProperty = OVERRIDESET_PROP_NAME, .mnemonicLength = GetOverrideSetMnemonicLength},
      }};
  return d;
}

}  // namespace orin::model
