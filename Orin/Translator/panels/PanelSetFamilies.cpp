// The category and level sets of the control panels.
#include "Orin/ClassicSet/table/Text.h"
#include "Orin/TableModel/core/tables/IRow.h"
#include "Orin/TableModel/core/values/ValueHelpers.h"
#include "Orin/TableModel/enums/EnumerationMaps.h"
#include "Orin/TableModel/global/PanelSetLimits.h"
#include "Orin/TableModel/tables/panelsets/CategorySetTable.h"
#include "Orin/TableModel/tables/panelsets/LevelSetTable.h"
#include "Orin/TableModel/tables/panelsets/OverrideSetTable.h"
#include "Orin/TableModel/tables/panelsets/SequenceSetTable.h"
#include "Orin/TableModel/tables/switchers/LogicalTables.h"
#include "Orin/Translator/TranslatorTypes.h"
#include "Orin/Translator/ValueBridge.h"
#include "Orin/Translator/panels/PanelDescriptions.h"
#include "Orin/Translator/router/RouterFields.h"

namespace orin::translator::panels {

using namespace orin::model;
using describe::FamilyDescription;
using orin::classic::LegacyTables;
using orin::classic::Record;

namespace {

// A category's mnemonic; an empty one is written as two blanks, so that its line keeps the
// category's place in the file.
class MnemonicField final : public describe::CodeField {
 public:
  void Import(TranslationRun& run, const Record& record, const RowPtr& row) override {
    run.Store(row, CATEGORYSET_PROP_NAME, Value(record.field("Mnemonic").toText()));
  }
  void Export(TranslationRun&, Record& record, const RowPtr& row) override {
    const std::string name = ToText(row->GetValue(CATEGORYSET_PROP_NAME));
    record.setField("Mnemonic", name.find_first_not_of(' ') == std::string::npos ? std::string("  ") : name);
  }
};

}  // namespace

const FamilyDescription& CategorySetTranslator() {
  static const FamilyDescription d{
      .rows = {.type = TRANSLATOR_CATEGORYSETS,
               .className = "CategorySetTranslator",
               .table = TABLE_CATEGORYSET,
               .fields = {{.field = "Mnemonic",
                           .column = CATEGORYSET_PROP_NAME,
                           .code = [](const Document&) { return std::make_shared<MnemonicField>(); }}},
               .checkpoints = describe::Checkpoints::Never},
      .family = LegacyTables::CategorySets,
      .nameProperty = CATEGORYSET_TPROP_NAME,
      .typeProperty = CATEGORYSET_TPROP_CPSETTYPE,
      .typeMap = ENUM_CATSET_CPTYPES,
      .typeText = [](orin::classic::Table& t) { return t.trait("InOut").toText() + t.trait("Set type").toText(); },
      .writeType =
          [](orin::classic::Table& t, int32_t, const std::string& text) {
            // The map's text is the direction and the set type together ("Icp6100").
            t.setTrait("Set type", text.substr(1));
            t.setTrait("InOut", text[0] == 'I' || text[0] == 'i' ? "I" : "O");
          },
      .skipped = {"Category Set \"", "\" does not have a valid set type and will not be imported."},
      .fixedRows = [](int32_t type) -> std::optional<int32_t> { return GetCategoryLimit(type); },
  };
  return d;
}

const FamilyDescription& LevelSetTranslator() {
  static const FamilyDescription d{
      .rows = {.type = TRANSLATOR_LEVELSETS,
               .className = "LevelSetTranslator",
               .table = TABLE_LEVELSET,
               .fields = {{.field = "Mnemonic", .column = LEVELSET_PROP_NAME, .converter = describe::Plain()},
                          {.field = "Switcher",
                           .column = LEVELSET_PROP_SWITCHERDESCRIPTION,
                           .code = router::LevelPairField(
                               {"Switcher", "Name", LEVELSET_PROP_SWITCHERDESCRIPTION, "Level Set ", false, true})},
                          {.field = "Break", .column = LEVELSET_PROP_BREAK, .converter = describe::Plain()},
                          {.field = "Switch", .column = LEVELSET_PROP_SWITCH, .converter = describe::Plain()}}},
      .family = LegacyTables::LevelSets,
      .nameProperty = LEVELSET_TPROP_NAME,
      .typeProperty = LEVELSET_TPROP_CPSETTYPE,
      .typeMap = ENUM_LEVSET_CPTYPES,
      .skipped = {"Level Set \"", "\" doesn't have a valid set type, so it won't be imported."},
  };
  return d;
}

namespace {

// A logical row by its exact name, through the converter the column's facts give.
describe::FieldSpec Reference(std::string_view field, int32_t column, std::string_view set, std::string_view before,
                              std::string_view after, int order) {
  return {.field = field,
          .column = column,
          .importOrder = order,
          .warn = describe::WarnWhen::NonEmptyText,
          .warningCarriesRow = false,
          .warning = describe::WarningText{before, after, set}};
}

}  // namespace

// "Levels" crosses unchanged: the row's column reads it as one Y or N per switcher level.
const FamilyDescription& OverrideSetTranslator() {
  static const FamilyDescription d{
      .rows = {.type = TRANSLATOR_OVERRIDESETS,
               .className = "OverrideSetTranslator",
               .table = TABLE_OVERRIDESET,
               .fields = {{.field = "Mnemonic",
                           .column = OVERRIDESET_PROP_NAME,
                           .converter = describe::Plain(),
                           .importOrder = 2},
                          {.field = "Edit",
                           .column = OVERRIDESET_PROP_EDIT,
                           .converter = describe::Plain(),
                           .importOrder = 0},
                          {.field = "Levels",
                           .column = OVERRIDESET_PROP_LEVELS,
                           .converter = describe::Plain(),
                           .importOrder = 1},
                          Reference("Input", OVERRIDESET_PROP_LOGICALINPUT, "Override Set ", ": The Input ",
                                    " could not be found in any Switcher Input table.", 3)}},
      .family = LegacyTables::OverrideSets,
      .nameProperty = OVERRIDESET_TPROP_NAME,
      .typeProperty = OVERRIDESET_TPROP_CPSETTYPE,
      .typeMap = ENUM_OVERSET_CPTYPES,
      .skipped = {"Override Set \"", "\" doesn't have a valid set type, so it won't be imported."},
  };
  return d;
}

const FamilyDescription& SequenceSetTranslator() {
  static const FamilyDescription d{
      .rows = {.type = TRANSLATOR_SEQUENCESETS,
               .className = "SequenceSetTranslator",
               .table = TABLE_SEQUENCESET,
               .fields = {{.field = "Mnemonic",
                           .column = SEQUENCESET_PROP_NAME,
                           .converter = describe::Plain(),
                           .importOrder = 2},
                          Reference("Output", SEQUENCESET_PROP_LOGICALOUTPUT, "Sequence Set ", ": The Output ",
                                    " could not be found in any Switcher Output table.", 0),
                          {.field = "Levels",
                           .column = SEQUENCESET_PROP_LEVELS,
                           .converter = describe::Plain(),
                           .importOrder = 1},
                          Reference("Input", SEQUENCESET_PROP_LOGICALINPUT, "Sequence Set ", ": The Input ",
                                    " could not be found in any Switcher Input table.", 3)}},
      .family = LegacyTables::SequenceSets,
      .nameProperty = SEQUENCESET_TPROP_NAME,
      .typeProperty = SEQUENCESET_TPROP_CPSETTYPE,
      .typeMap = ENUM_SEQSET_CPTYPES,
      .skipped = {"Sequence Set \"", "\" doesn't have a valid set type, so it won't be imported."},
  };
  return d;
}

std::vector<const FamilyDescription*> PanelFamilies() {
  return {&CategorySetTranslator(),    &LevelSetTranslator(),      &OverrideSetTranslator(),
          &SequenceSetTranslator(),    &InputSetTranslator(),      &OutputSetTranslator(),
          &InputSet6350Translator(),   &OutputSet6350Translator(), &InputSet6120LTranslator(),
          &OutputSet6120DTranslator(), &OutputSet6120LTranslator()};
}

}  // namespace orin::translator::panels
