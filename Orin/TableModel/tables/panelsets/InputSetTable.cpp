#include "Orin/TableModel/tables/panelsets/InputSetTable.h"

#include "Orin/TableModel/core/tables/DescribedRow.h"
#include "Orin/TableModel/core/tables/ObjectCasts.h"
#include "Orin/TableModel/core/values/ValueHelpers.h"
#include "Orin/TableModel/enums/EnumerationMaps.h"
#include "Orin/TableModel/global/PanelSetLimits.h"
#include "Orin/TableModel/rules/Rules.h"
#include "Orin/TableModel/tables/panelsets/OutputSetTable.h"
#include "Orin/TableModel/tables/panelsets/PanelSetColumns.h"
#include "Orin/TableModel/tables/switchers/LogicalTables.h"

namespace orin::model {

const TableDescription& InputSetTableDescription() {
  static const TableDescription d{
      .type = TABLE_INPUTSET,
      .tableClass = "InputSetTable",
      .rowClass = "InputSetRow",
      .columns = {AutoMnemonicNameColumn(INPUTSET_PROP_NAME, INPUTSET_PROP_LOGICALINPUT, INPUTSET_TPROP_CPSETTYPE,
                                         GetInputSetMnemonicLength),
                  RowReferenceColumn(INPUTSET_PROP_CATEGORY, "Category", TABLE_CATEGORYSET,
                                     {.onDeleted = OnReferenceDeleted::Clear}),
                  {INPUTSET_PROP_ENTRY, "Entry", ColumnKind::Integer},
                  // Leaves its set with its logical input; announces itself when the input changes.
                  RowReferenceColumn(
                      INPUTSET_PROP_LOGICALINPUT, "LogicalInput", TABLE_LOGICALINPUT,
                      {.onDeleted = OnReferenceDeleted::DeleteSelf, .onChanged = OnReferenceChanged::Announce},
                      LOGINP_PROP_NAME)},
      .steps = {CreateIllegalValueRule(INPUTSET_PROP_CATEGORY, Value(Value::RowRef()), std::string(kNoCategory)),
                WhenSetType(CreateUniqueCombinationRule(INPUTSET_PROP_CATEGORY, INPUTSET_PROP_ENTRY, CRIT_NONE,
                                                        "There is another row with the same category and entry "
                                                        "number."),
                            INPUTSET_TPROP_CPSETTYPE, CPINPSETTYPE_SERIAL, false),
                WhenSetType(
                    CreateIllegalValueRule(INPUTSET_PROP_NAME, Value(std::string()), std::string(kBlankMnemonic)),
                    INPUTSET_TPROP_CPSETTYPE, CPINPSETTYPE_SERIAL, false),
                WhenSetType(CreateUseCountRule(INPUTSET_PROP_ENTRY, CRIT_NONE, 1,
                                               "There is another row with the same entry number."),
                            INPUTSET_TPROP_CPSETTYPE, CPINPSETTYPE_SERIAL, true),
                CreateIllegalValueRule(INPUTSET_PROP_LOGICALINPUT, Value(Value::RowRef()), std::string(kNoInput))},
      .hooks = {.name = [](const DescribedRow& r) { return ToText(r.GetValue(INPUTSET_PROP_NAME)); },
                .onAdd = SerialSetTakesFirstCategory(INPUTSET_TPROP_CPSETTYPE, CPINPSETTYPE_SERIAL,
                                                     INPUTSET_TPROP_CATEGORYSET, INPUTSET_PROP_CATEGORY)},
      .extra = AutoMnemonicFlag(INPUTSET_PROP_AUTOMNEMONIC, INPUTSET_PROP_NAME),
      .namedSet = NamedSetDescription{
          .properties = {SetNameProperty(INPUTSET_TPROP_NAME),
                         SetTypeProperty(INPUTSET_TPROP_CPSETTYPE, ENUM_INPSET_CPTYPES),
                         SetReferenceColumn(INPUTSET_TPROP_CATEGORYSET, "CategorySet", TABLE_CATEGORYSET)},
          .setTypeProperty = INPUTSET_TPROP_CPSETTYPE,
          .categorySetProperty = INPUTSET_TPROP_CATEGORYSET,
          .copy = {.mnemonicProperty = INPUTSET_PROP_NAME,
                   .mnemonicLength = GetInputSetMnemonicLength,
                   .zeroLengthEmpties = true,
                   .keepsMnemonic = [](const DescribedRow& r) { return r.Text(INPUTSET_PROP_NAME) == kAutoMnemonic; },
                   .categoryProperty = INPUTSET_PROP_CATEGORY,
                   .moveCategory = GetTransformedCategory},
      }};
  return d;
}

std::string RawName(const RowPtr& row) {
  if (auto r = AsRow(row, TABLE_INPUTSET))
    return r->Text(INPUTSET_PROP_NAME);
  if (auto r = AsRow(row, TABLE_OUTPUTSET))
    return r->Text(OUTPUTSET_PROP_NAME);
  return {};
}

}  // namespace orin::model
