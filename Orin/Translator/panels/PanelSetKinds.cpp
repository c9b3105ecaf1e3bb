// The input and output sets of the control panels: the standard sets, whose set type picks
// their kind, and the 6350 and 6120 panel-model sets in tables the standard translator makes.
#include "Orin/ClassicSet/table/Text.h"
#include "Orin/TableModel/core/tables/IRow.h"
#include "Orin/TableModel/core/tables/ITable.h"
#include "Orin/TableModel/core/values/ValueHelpers.h"
#include "Orin/TableModel/enums/EnumerationMaps.h"
#include "Orin/TableModel/global/PanelSetTypes.h"
#include "Orin/TableModel/tables/machines/MachineControlTable.h"
#include "Orin/TableModel/tables/panelsets/CategorySetTable.h"
#include "Orin/TableModel/tables/panelsets/InputSetTable.h"
#include "Orin/TableModel/tables/panelsets/LevelSetTable.h"
#include "Orin/TableModel/tables/panelsets/OutputSetTable.h"
#include "Orin/TableModel/tables/panelsets/PanelSets6120.h"
#include "Orin/TableModel/tables/panelsets/PanelSets6350.h"
#include "Orin/TableModel/tables/switchers/LogicalTables.h"
#include "Orin/Translator/RowConverter.h"
#include "Orin/Translator/RowLookup.h"
#include "Orin/Translator/TranslatorTypes.h"
#include "Orin/Translator/ValueBridge.h"
#include "Orin/Translator/modConverters.h"
#include "Orin/Translator/panels/PanelDescriptions.h"
#include "Orin/Translator/router/RouterFields.h"

namespace orin::translator::panels {

using namespace orin::model;
using describe::FamilyDescription;
using describe::FieldSpec;
using describe::WarningText;
using describe::WarnWhen;
using orin::classic::LegacyTables;
using orin::classic::Record;

namespace {

template <class T, class... A>
std::function<std::shared_ptr<describe::CodeField>(const Document&)> Code(A... args) {
  return [=](const Document& document) -> std::shared_ptr<describe::CodeField> {
    if constexpr (std::is_constructible_v<T, const Document&, A...>)
      return std::make_shared<T>(document, args...);
    else
      return std::make_shared<T>(args...);
  };
}

TablePtr TableOf(const Value& v) {
  return v.IsTable() ? v.Table() : nullptr;
}

// The mnemonic as stored, "set=" (a mnemonic that follows its logical row) included.
class RawMnemonic final : public describe::CodeField {
 public:
  explicit RawMnemonic(int32_t property) : property_(property) {}
  void Import(TranslationRun& run, const Record& record, const RowPtr& row) override {
    run.Store(row, property_, Value(record.field("Mnemonic").toText()));
  }
  void Export(TranslationRun&, Record& record, const RowPtr& row) override {
    record.setField("Mnemonic", RawName(row));
  }

 private:
  int32_t property_;
};

// A category by its position (from 0 in the file) in the set's own category set.
class CategoryField final : public describe::CodeField {
 public:
  CategoryField(int32_t property, int32_t categorySet) : property_(property), categorySet_(categorySet) {}
  void Import(TranslationRun& run, const Record& record, const RowPtr& row) override {
    const int32_t position = record.field("Category").toNumber().value_or(0);
    auto set = row->GetTable() ? TableOf(row->GetTable()->GetValue(categorySet_)) : nullptr;
    if (!set)
      return;
    const auto rows = set->Rows();
    if (position >= 0 && static_cast<size_t>(position) < rows.size())
      run.Store(row, property_, Value(rows[static_cast<size_t>(position)]));
  }
  void Export(TranslationRun&, Record& record, const RowPtr& row) override {
    const RowPtr category = router::RowOf(*row, property_);
    if (!category || !category->GetTable())
      return;
    const auto rows = category->GetTable()->Rows();
    for (size_t i = 0; i < rows.size(); ++i)
      if (rows[i] == category) {
        record.setField("Category", static_cast<int32_t>(i));
        return;
      }
  }

 private:
  int32_t property_;
  int32_t categorySet_;
};

// The category set a standard set names (any type, case ignored), else its type's default.
void ResolveCategorySet(TranslationRun& run, orin::classic::Table& source, const TablePtr& set, bool input) {
  const int32_t type = CLong(set->GetValue(1));
  const int32_t property = input ? int32_t{INPUTSET_TPROP_CATEGORYSET} : int32_t{OutputSET_TPROP_CATEGORYSET};
  auto fallback = input ? run.Document().DefaultInputCategorySet(type) : run.Document().DefaultOutputCategorySet(type);
  const std::string name = source.trait("Category set").toText();
  TablePtr chosen = fallback;
  if (!name.empty()) {
    TableLookup sets;
    sets.Populate(run.Document().TableNames(TABLE_CATEGORYSET).value_or(std::vector<std::string>{}), TABLE_CATEGORYSET,
                  run.Document());
    if (TablePtr found = sets.Lookup(name))
      chosen = found;
    else
      run.Message(std::string(input ? "Input Set \"" : "Output Set \"") + source.name() +
                      "\" was using a bad Category Set. It will be assigned the Default Cat Set.",
                  Message_Warning);
  }
  set->SetValue(property, Value(chosen));
}

void WriteCategorySet(orin::classic::Table& out, const TablePtr& set, bool input) {
  auto categories =
      TableOf(set->GetValue(input ? int32_t{INPUTSET_TPROP_CATEGORYSET} : int32_t{OutputSET_TPROP_CATEGORYSET}));
  out.setTrait("Category set", categories ? ToText(categories->GetValue(CATEGORYSET_TPROP_NAME)) : std::string());
}

// A level set by its name, case ignored.
class LevelSetField final : public describe::CodeField {
 public:
  explicit LevelSetField(const Document& document) {
    auto& doc = const_cast<Document&>(document);
    sets_.Populate(doc.TableNames(TABLE_LEVELSET).value_or(std::vector<std::string>{}), TABLE_LEVELSET, doc);
  }
  void Import(TranslationRun& run, const Record& record, const RowPtr& row) override {
    const std::string name = record.field("Level set").toText();
    if (name.empty())
      return;
    if (TablePtr set = sets_.Lookup(name))
      run.Store(row, OUTPUTSET_PROP_LEVELSET, Value(set));
    else
      run.Message("No valid record found for Output Set \"" + record.table()->name() + "\" Level Set \"" + name +
                      "\" in Level Set table",
                  Message_Warning);
  }
  void Export(TranslationRun&, Record& record, const RowPtr& row) override {
    if (TablePtr set = TableOf(row->GetValue(OUTPUTSET_PROP_LEVELSET)))
      record.setField("Level set", ToLegacy(set->GetValue(LEVELSET_TPROP_NAME)));
  }

 private:
  TableLookup sets_;
};

// A button number, a text in the row; blank for none.
class ButtonField final : public describe::CodeField {
 public:
  void Import(TranslationRun& run, const Record& record, const RowPtr& row) override {
    const auto button = record.field("Button");
    run.Store(row, OUTPUTSET_PROP_BUTTON, Value(button.isEmpty() ? std::string() : button.toText()));
  }
  void Export(TranslationRun&, Record& record, const RowPtr& row) override {
    const std::string text = ToText(row->GetValue(OUTPUTSET_PROP_BUTTON));
    if (!text.empty())
      record.setField("Button", text);
  }
};

// The 6350 field: the "#" command first, then a logical row of that name, else 0.
class CommandOrRowField final : public describe::CodeField {
 public:
  CommandOrRowField(const Document& document, bool input)
      : input_(input), commands_(CreateEnumerationConverter(document, ENUM_CP6350_COMMANDS, false)) {
    if (auto rows = const_cast<Document&>(document).Table(input ? TABLE_LOGICALINPUT : TABLE_LOGICALOUTPUT))
      rows_.Populate(*rows, input ? int32_t{LOGINP_PROP_NAME} : int32_t{LOGOUT_PROP_NAME});
  }
  void Import(TranslationRun& run, const Record& record, const RowPtr& row) override {
    const std::string text = record.field(Field()).toText();
    bool error = false;
    const int32_t command = commands_ ? CLong(commands_->Import(Value(text), error)) : 0;
    if (command != 0) {
      run.Store(row, Property(), Value(command));
    } else if (RowPtr found = rows_.Lookup(text)) {
      run.Store(row, Property(), Value(found));
    } else {
      run.Store(row, Property(), Value(int32_t{0}));
      if (!text.empty())
        run.Message(std::string(input_ ? "Input Set \"" : "Output Set \"") + record.table()->name() + "\": The " +
                        (input_ ? "input \"" : "output \"") + text +
                        "\" is not recognized as a special command and does not exist in any Switcher " +
                        (input_ ? "Input" : "Output") + " table.",
                    Message_Warning);
    }
  }
  void Export(TranslationRun&, Record& record, const RowPtr& row) override {
    const Value v = row->GetValue(Property());
    if (v.IsRow()) {
      record.setField(Field(), v.Row() ? ToLegacy(v.Row()->GetValue(0)) : std::string());
      return;
    }
    bool error = false;
    record.setField(Field(), commands_ ? ToLegacy(commands_->Export(v, error)) : std::string());
  }

 private:
  const char* Field() const { return input_ ? "Input" : "Output"; }
  int32_t Property() const { return input_ ? int32_t{INPUTSET6350_PROP_INPUT} : int32_t{OUTPUTSET6350_PROP_OUTPUT}; }

  bool input_;
  std::shared_ptr<const PairedValueConverter> commands_;
  RowLookup rows_;
};

// A machine-control entry by its mnemonic, as the column's facts give it: every entry a
// candidate, whatever its direction.
FieldSpec Machine(std::string_view field, int32_t column, std::string_view set, std::string_view before,
                  std::string_view after) {
  return {.field = field,
          .column = column,
          .warn = WarnWhen::NonEmptyText,
          .warningCarriesRow = false,
          .warning = WarningText{before, after, set}};
}

FamilyDescription ModelKind(int32_t type, std::string_view className, TableTypes table, LegacyTables family,
                            int32_t ownType, std::string_view text, std::vector<FieldSpec> fields) {
  return {.rows = {.type = type, .className = className, .table = table, .fields = std::move(fields)},
          .family = family,
          .nameProperty = 0,
          .typeProperty = -1,
          .typeMap = family == LegacyTables::InputSets ? ENUM_INPSET_CPTYPES : ENUM_OUTSET_CPTYPES,
          .ownType = ownType,
          .ownTypeText = text};
}

}  // namespace

const FamilyDescription& InputSetTranslator() {
  static const FamilyDescription d{
      .rows = {.type = TRANSLATOR_INPUTSETS,
               .className = "InputSetTranslator",
               .table = TABLE_INPUTSET,
               .fields = {{.field = "Mnemonic",
                           .column = INPUTSET_PROP_NAME,
                           .importOrder = 0,
                           .exportOrder = 1,
                           .code = Code<RawMnemonic>(int32_t{INPUTSET_PROP_NAME})},
                          {.field = "Entry",
                           .column = INPUTSET_PROP_ENTRY,
                           .converter = router::ZeroWhenBlank(),
                           .importOrder = 1,
                           .exportOrder = 0},
                          {.field = "Input",
                           .column = INPUTSET_PROP_LOGICALINPUT,
                           .importOrder = 2,
                           .exportOrder = 2,
                           .warn = WarnWhen::NonEmptyText,
                           .warningCarriesRow = false,
                           .warning = WarningText{" Input ", " in Switcher Input table",
                                                  "No valid record found for InputSet "}},
                          {.field = "Category",
                           .column = INPUTSET_PROP_CATEGORY,
                           .importOrder = 3,
                           .exportOrder = 3,
                           .code = Code<CategoryField>(int32_t{INPUTSET_PROP_CATEGORY},
                                                       int32_t{INPUTSET_TPROP_CATEGORYSET})}}},
      .family = LegacyTables::InputSets,
      .nameProperty = INPUTSET_TPROP_NAME,
      .typeProperty = INPUTSET_TPROP_CPSETTYPE,
      .typeMap = ENUM_INPSET_CPTYPES,
      .skipped = {"Input Set \"", "\" doesn't have a valid set type, so it won't be imported."},
      .otherKind = [](int32_t type) -> std::optional<TableTypes> {
        if (type == CPINPSETTYPE_6350)
          return TABLE_INPUTSET6350;
        if (type == CPINPSETTYPE_MC6120L)
          return TABLE_INPUTSET6120L;
        return std::nullopt;
      },
      .yieldBeforeEachSet = true,
      .afterSetMade = [](TranslationRun& run, orin::classic::Table& source,
                         const TablePtr& set) { ResolveCategorySet(run, source, set, true); },
      .beforeRowsWritten = [](TranslationRun&, orin::classic::Table& out,
                              const TablePtr& set) { WriteCategorySet(out, set, true); },
  };
  return d;
}

const FamilyDescription& OutputSetTranslator() {
  static const FamilyDescription d{
      .rows = {.type = TRANSLATOR_OUTPUTSETS,
               .className = "OutputSetTranslator",
               .table = TABLE_OUTPUTSET,
               .fields = {{.field = "Button",
                           .column = OUTPUTSET_PROP_BUTTON,
                           .importOrder = 0,
                           .exportOrder = 1,
                           .code = Code<ButtonField>()},
                          {.field = "Mnemonic",
                           .column = OUTPUTSET_PROP_NAME,
                           .importOrder = 1,
                           .exportOrder = 2,
                           .code = Code<RawMnemonic>(int32_t{OUTPUTSET_PROP_NAME})},
                          {.field = "Entry",
                           .column = OUTPUTSET_PROP_ENTRY,
                           .converter = router::ZeroWhenBlank(),
                           .importOrder = 2,
                           .exportOrder = 0},
                          {.field = "Output",
                           .column = OUTPUTSET_PROP_LOGICALOUTPUT,
                           .importOrder = 3,
                           .exportOrder = 3,
                           .warn = WarnWhen::NonEmptyText,
                           .warningCarriesRow = false,
                           .warning = WarningText{" Output ", " in Switcher Output table",
                                                  "No valid record found for Output Set "}},
                          {.field = "Level set",
                           .column = OUTPUTSET_PROP_LEVELSET,
                           .importOrder = 4,
                           .exportOrder = 4,
                           .code = Code<LevelSetField>()},
                          {.field = "Category",
                           .column = OUTPUTSET_PROP_CATEGORY,
                           .importOrder = 5,
                           .exportOrder = 5,
                           .code = Code<CategoryField>(int32_t{OUTPUTSET_PROP_CATEGORY},
                                                       int32_t{OutputSET_TPROP_CATEGORYSET})}}},
      .family = LegacyTables::OutputSets,
      .nameProperty = OutputSET_TPROP_NAME,
      .typeProperty = OutputSET_TPROP_CPSETTYPE,
      .typeMap = ENUM_OUTSET_CPTYPES,
      .skipped = {"Output Set \"", "\" doesn't have a valid set type, so it won't be imported."},
      .otherKind = [](int32_t type) -> std::optional<TableTypes> {
        if (type == CPOUTSETTYPE_6350)
          return TABLE_OUTPUTSET6350;
        if (type == CPOUTSETTYPE_MC6120D)
          return TABLE_OUTPUTSET6120D;
        if (type == CPOUTSETTYPE_MC6120L)
          return TABLE_OUTPUTSET6120L;
        return std::nullopt;
      },
      .yieldBeforeEachSet = true,
      .afterSetMade = [](TranslationRun& run, orin::classic::Table& source,
                         const TablePtr& set) { ResolveCategorySet(run, source, set, false); },
      .beforeRowsWritten = [](TranslationRun&, orin::classic::Table& out,
                              const TablePtr& set) { WriteCategorySet(out, set, false); },
  };
  return d;
}

const FamilyDescription& InputSet6350Translator() {
  static const FamilyDescription d = ModelKind(
      TRANSLATOR_INPUTSETS6350, "InputSet6350Translator", TABLE_INPUTSET6350, LegacyTables::InputSets,
      CPINPSETTYPE_6350, "cp6350",
      {{.field = "Input", .column = INPUTSET6350_PROP_INPUT, .code = Code<CommandOrRowField>(true)},
       {.field = "Group", .column = INPUTSET6350_PROP_GROUPNAME, .converter = describe::Plain(), .importOrder = 2},
       {.field = "Alias", .column = INPUTSET6350_PROP_ALIASNAME, .converter = describe::Plain(), .importOrder = 1}});
  return d;
}

const FamilyDescription& OutputSet6350Translator() {
  static const FamilyDescription d = ModelKind(
      TRANSLATOR_OUTPUTSETS6350, "OutputSet6350Translator", TABLE_OUTPUTSET6350, LegacyTables::OutputSets,
      CPOUTSETTYPE_6350, "cp6350",
      {{.field = "Output", .column = OUTPUTSET6350_PROP_OUTPUT, .code = Code<CommandOrRowField>(false)},
       {.field = "Group", .column = OUTPUTSET6350_PROP_GROUPNAME, .converter = describe::Plain(), .importOrder = 2},
       {.field = "Alias", .column = OUTPUTSET6350_PROP_ALIASNAME, .converter = describe::Plain(), .importOrder = 1}});
  return d;
}

const FamilyDescription& InputSet6120LTranslator() {
  static const FamilyDescription d =
      ModelKind(TRANSLATOR_INPUTSETS6120L, "InputSet6120LTranslator", TABLE_INPUTSET6120L, LegacyTables::InputSets,
                CPINPSETTYPE_MC6120L, "mc6120L",
                {Machine("Machine Control", INPUTSET6120L_PROP_MACHINECONTROL, "Input Set ", ": The machine ",
                         " could not be found in any Machine Control table.")});
  return d;
}

const FamilyDescription& OutputSet6120DTranslator() {
  static const FamilyDescription d =
      ModelKind(TRANSLATOR_OUTPUTSETS6120D, "OutputSet6120DTranslator", TABLE_OUTPUTSET6120D, LegacyTables::OutputSets,
                CPOUTSETTYPE_MC6120D, "mc6120D",
                {Machine("MachineControl", OUTPUTSET6120D_PROP_MACHINECONTROL, "Output Set ", ": The Machine ",
                         " was not found in the Machine Control table.")});
  return d;
}

const FamilyDescription& OutputSet6120LTranslator() {
  static const FamilyDescription d =
      ModelKind(TRANSLATOR_OUTPUTSETS6120L, "OutputSet6120LTranslator", TABLE_OUTPUTSET6120L, LegacyTables::OutputSets,
                CPOUTSETTYPE_MC6120L, "mc6120L",
                {Machine("Control Panel", OUTPUTSET6120L_PROP_MACHINECONTROL, "Output Set ", ": The Machine ",
                         " was not found in the Machine Control table.")});
  return d;
}

}  // namespace orin::translator::panels
