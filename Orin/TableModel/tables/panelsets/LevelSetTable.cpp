#include "Orin/TableModel/tables/panelsets/LevelSetTable.h"

#include "Orin/TableModel/enums/EnumerationMaps.h"
#include "Orin/TableModel/global/PanelSetLimits.h"
#include "Orin/TableModel/rules/Rules.h"
#include "Orin/TableModel/tables/panelsets/PanelSetColumns.h"

namespace orin::model {

const TableDescription& LevelSetTableDescription() {
  static const TableDescription d{
      .type = TABLE_LEVELSET,
      .tableClass = "LevelSetTable",
      .rowClass = "LevelSetRow",
      .columns = {MnemonicColumn(LEVELSET_PROP_NAME, GetLevelSetMnemonicLength),
                  RowReferenceColumn(LEVELSET_PROP_SWITCHERDESCRIPTION, "SwitcherDescription",
                                     TABLE_SWITCHERDESCRIPTION, {.onDeleted = OnReferenceDeleted::Clear}),
                  {LEVELSET_PROP_BREAK, "Break", ColumnKind::Boolean},
                  {LEVELSET_PROP_SWITCH, "Switch", ColumnKind::Boolean}},
      .steps = {CreateIllegalValueRule(LEVELSET_PROP_NAME, Value(std::string()), std::string(kBlankMnemonic)),
                CreateIllegalValueRule(LEVELSET_PROP_SWITCHERDESCRIPTION, Value(Value::RowRef()),
                                       "A level must be chosen.")},
      .namedSet = NamedSetDescription{
          .properties = {SetNameProperty(LEVELSET_TPROP_NAME),
                         SetTypeProperty(LEVELSET_TPROP_CPSETTYPE, ENUM_LEVSET_CPTYPES)},
          .setTypeProperty = LEVELSET_TPROP_CPSETTYPE,
          .copy = {.mnemonicProperty = LEVELSET_PROP_NAME, .mnemonicLength = GetLevelSetMnemonicLength},
      }};
  return d;
}

}  // namespace orin::model
