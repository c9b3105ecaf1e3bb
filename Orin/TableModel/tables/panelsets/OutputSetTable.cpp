#include "Orin/TableModel/tables/panelsets/OutputSetTable.h"

#include <stdexcept>
#include <string>

#include "Orin/TableModel/core/document/Document.h"
#include "Orin/TableModel/core/tables/DescribedRow.h"
#include "Orin/TableModel/core/tables/ITable.h"
#include "Orin/TableModel/core/values/ValueHelpers.h"
#include "Orin/TableModel/enums/EnumerationMap.h"
#include "Orin/TableModel/enums/EnumerationMaps.h"
#include "Orin/TableModel/global/PanelSetLimits.h"
#include "Orin/TableModel/rules/Rules.h"
#include "Orin/TableModel/tables/panelsets/PanelSetColumns.h"
#include "Orin/TableModel/tables/switchers/LogicalTables.h"
#include "Orin/TableModel/tables/switchers/NumberText.h"

namespace orin::model {
namespace {

// The button rule of the set's type: a range for types with buttons, blank
// buttons only for the others. Its text names the type as the Document's map does.
void ExecuteButtonRule(const TablePtr& table, std::vector<ErrorInfo>& findings) {
  const int32_t setType = CLong(table->GetValue(OutputSET_TPROP_CPSETTYPE));
  auto document = table->GetDocument();
  if (!document)
    throw std::runtime_error("The output set has no Document");
  auto map = document->EnumerationMap(ENUM_OUTSET_CPTYPES);
  auto item = map ? map->Item(Value(std::to_string(setType))) : nullptr;
  if (!item)
    throw std::runtime_error("The set type " + std::to_string(setType) + " has no name");
  const int16_t highest = HighestButton(setType);
  ValidationStep rule =
      highest <= 0 ? CreateRequiredValueRule(OUTPUTSET_PROP_BUTTON, Value(std::string()),
                                             "The button column is not applicable for output sets of type " +
                                                 item->TableText + ". All values in the button column should be blank.")
                   : CreateNumericRangeRule(OUTPUTSET_PROP_BUTTON, 1, highest,
                                            "The button numbers for output sets of type " + item->TableText +
                                                " should range from 1 to " + std::to_string(highest) + ".",
                                            {.canBeBlank = true, .blank = Value(std::string())});
  rule.run(table, findings);
}

}  // namespace

int16_t HighestButton(int32_t cpSetType) {
  switch (cpSetType) {
    case CPOUTSETTYPE_6100:
    case CPOUTSETTYPE_6108:
    case CPOUTSETTYPE_7100:
      return 160;
    case CPOUTSETTYPE_ESXTND:
      return 512;
    case CPOUTSETTYPE_7108:
    case CPOUTSETTYPE_7130:
    case CPOUTSETTYPE_7132:
      return 80;
    default:
      return -1;
  }
}

const TableDescription& OutputSetTableDescription() {
  static const TableDescription d{
      .type = TABLE_OUTPUTSET,
      .tableClass = "OutputSetTable",
      .rowClass = "OutputSetRow",
      .columns =
          {RowReferenceColumn(OUTPUTSET_PROP_CATEGORY, "Category", TABLE_CATEGORYSET,
                              {.onDeleted = OnReferenceDeleted::Clear}),
           {OUTPUTSET_PROP_ENTRY, "Entry", ColumnKind::Integer},
           AutoMnemonicNameColumn(OUTPUTSET_PROP_NAME, OUTPUTSET_PROP_LOGICALOUTPUT, OutputSET_TPROP_CPSETTYPE,
                                  GetOutputSetMnemonicLength),
           // Leaves its set with its logical output; announces itself when the output changes.
           RowReferenceColumn(OUTPUTSET_PROP_LOGICALOUTPUT, "LogicalOutput", TABLE_LOGICALOUTPUT,
                              {.onDeleted = OnReferenceDeleted::DeleteSelf, .onChanged = OnReferenceChanged::Announce},
                              LOGOUT_PROP_NAME),
           SetReferenceColumn(OUTPUTSET_PROP_LEVELSET, "LevelSet", TABLE_LEVELSET),
           {OUTPUTSET_PROP_BUTTON, "Button", ColumnKind::Integer, int16_t{-1}, nullptr, {}, NumberAsText<int16_t>()}},
      .criteria = {{OUTPUTSET_CRIT_BUTTON_IS_NOT_BLANK,
                    [](const DescribedRow& r) { return r.Integer(OUTPUTSET_PROP_BUTTON) != -1; }}},
      .steps = {CreateIllegalValueRule(OUTPUTSET_PROP_CATEGORY, Value(Value::RowRef()), std::string(kNoCategory)),
                WhenSetType(CreateUseCountRule(OUTPUTSET_PROP_ENTRY, OUTPUTSET_CRIT_NONE, 1,
                                               "There is another row with the same entry number."),
                            OutputSET_TPROP_CPSETTYPE, CPOUTSETTYPE_SERIAL, true),
                WhenSetType(
                    CreateUniqueCombinationRule(OUTPUTSET_PROP_CATEGORY, OUTPUTSET_PROP_ENTRY, OUTPUTSET_CRIT_NONE,
                                                "There is another row with the same category and entry "
                                                "number."),
                    OutputSET_TPROP_CPSETTYPE, CPOUTSETTYPE_SERIAL, false),
                WhenSetType(
                    CreateIllegalValueRule(OUTPUTSET_PROP_NAME, Value(std::string()), std::string(kBlankMnemonic)),
                    OutputSET_TPROP_CPSETTYPE, CPOUTSETTYPE_SERIAL, false),
                WhenSetType(CreateUseCountRule(OUTPUTSET_PROP_BUTTON, OUTPUTSET_CRIT_BUTTON_IS_NOT_BLANK, 1,
                                               "There is another row with the same button number."),
                            OutputSET_TPROP_CPSETTYPE, CPOUTSETTYPE_SERIAL, false),
                WhenSetType({"ButtonRule 5", ExecuteButtonRule}, OutputSET_TPROP_CPSETTYPE, CPOUTSETTYPE_SERIAL, false),
                CreateIllegalValueRule(OUTPUTSET_PROP_LOGICALOUTPUT, Value(Value::RowRef()), std::string(kNoOutput))},
      .hooks = {.name = [](const DescribedRow& r) { return ToText(r.GetValue(OUTPUTSET_PROP_NAME)); },
                .onAdd = SerialSetTakesFirstCategory(OutputSET_TPROP_CPSETTYPE, CPOUTSETTYPE_SERIAL,
                                                     OutputSET_TPROP_CATEGORYSET, OUTPUTSET_PROP_CATEGORY)},
      .extra = AutoMnemonicFlag(OUTPUTSET_PROP_AUTOMNEMONIC, OUTPUTSET_PROP_NAME),
      .namedSet = NamedSetDescription{
          .properties = {SetNameProperty(OutputSET_TPROP_NAME),
                         SetTypeProperty(OutputSET_TPROP_CPSETTYPE, ENUM_OUTSET_CPTYPES),
                         SetReferenceColumn(OutputSET_TPROP_CATEGORYSET, "CategorySet", TABLE_CATEGORYSET)},
          .setTypeProperty = OutputSET_TPROP_CPSETTYPE,
          .categorySetProperty = OutputSET_TPROP_CATEGORYSET,
          .copy = {.mnemonicProperty = OUTPUTSET_PROP_NAME,
                   .mnemonicLength = GetOutputSetMnemonicLength,
                   .zeroLengthEmpties = true,
                   .keepsMnemonic = [](const DescribedRow& r) { return r.Text(OUTPUTSET_PROP_NAME) == kAutoMnemonic; },
                   .categoryProperty = OUTPUTSET_PROP_CATEGORY,
                   .moveCategory = GetTransformedCategory},
      }};
  return d;
}

}  // namespace orin::model
