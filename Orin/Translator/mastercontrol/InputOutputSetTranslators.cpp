// The master-control input sets (sources with their level texts and effects), output sets
// (seven fixed outputs) and fill/key sets (a fill and a key per row, each a source of the
// input set of the same name or a fixed type).
#include <map>
#include <tuple>

#include "Orin/ClassicSet/folder/LegacyConfiguration.h"
#include "Orin/ClassicSet/layouts/TableFamily.h"
#include "Orin/Common/Procedure.h"
#include "Orin/TableModel/core/tables/IRow.h"
#include "Orin/TableModel/core/tables/ITable.h"
#include "Orin/TableModel/core/values/ValueHelpers.h"
#include "Orin/TableModel/enums/EnumerationMaps.h"
#include "Orin/TableModel/global/PanelSetTypes.h"
#include "Orin/TableModel/tables/mastercontrol/VantorFillKeySetTable.h"
#include "Orin/TableModel/tables/mastercontrol/VantorInputSetTable.h"
#include "Orin/TableModel/tables/mastercontrol/VantorLevelSetTable.h"
#include "Orin/TableModel/tables/mastercontrol/VantorOutputSetTable.h"
#include "Orin/TableModel/tables/panelsets/CategorySetTable.h"
#include "Orin/TableModel/tables/switchers/LogicalTables.h"
#include "Orin/Translator/Globals.h"
#include "Orin/Translator/RowConverter.h"
#include "Orin/Translator/RowLookup.h"
#include "Orin/Translator/TranslationRun.h"
#include "Orin/Translator/TranslatorTypes.h"
#include "Orin/Translator/ValueBridge.h"
#include "Orin/Translator/mastercontrol/MasterControlTranslators.h"
#include "Orin/Translator/mastercontrol/SetHelpers.h"
#include "Orin/Translator/modConverters.h"
#include "Orin/Translator/modStartup.h"

namespace orin::translator::mastercontrol {

using namespace orin::model;
using orin::classic::LegacyTables;
using orin::classic::Record;

namespace {

const char* const kLevelFields[] = {"Video", "Audio 1", "Audio 2", "Audio 3", "Audio 4", "Audio 5", "Audio 6"};

std::string Trim(const std::string& text) {
  const auto first = text.find_first_not_of(' ');
  if (first == std::string::npos)
    return {};
  return text.substr(first, text.find_last_not_of(' ') - first + 1);
}

// A number written as a number, other text as it stands.
orin::classic::Value NumberOrText(const std::string& text) {
  if (auto n = DecimalKey(text))
    return orin::classic::Value(*n);
  return orin::classic::Value(text);
}

// The level-set trait of an input or output set: written when the set has one; a set
// without one is reported, since the next load skips it.
void WriteLevelSetTrait(TranslationRun& run, orin::classic::Table& out, const TablePtr& levelSet,
                        const std::string& kind, const std::string& name) {
  if (levelSet) {
    out.setTrait("Level set", ToLegacy(levelSet->GetValue(VANTORLEVELSET_TPROP_NAME)));
    return;
  }
  run.Message(kind + " \"" + name + "\" has no level set: it is saved without one and will not be loaded again.",
              Message_Warning);
}

class VanInSetTranslator final : public ITranslator {
 public:
  std::string ClassName() const override { return "VanInSetTranslator"; }

  bool Export(orin::classic::LegacyConfiguration& legacy, Document& document, TranslationRun& run) override {
    orin::common::Procedure proc(TraceFilter(), ClassName(), "ITranslator_Export");
    return proc.guarded(
        [&] {
          auto* sources = legacy.tables(LegacyTables::VantorInputSets);
          auto* effects = legacy.tables(LegacyTables::VantorDVESets);
          if (!sources || !effects)
            return false;
          for (const auto& name : document.TableNames(TABLE_VANTORINPUTSET).value_or(std::vector<std::string>{})) {
            auto set = document.Table(TABLE_VANTORINPUTSET, Value(name));
            auto* out = set ? sources->createTable(name) : nullptr;
            auto* outEffects = out ? effects->createTable(name) : nullptr;
            if (!outEffects)
              return RefuseName(run, "Vantor Input Set", name);
            const TablePtr categories = set->GetValue(VANTORINPUTSET_TPROP_CATEGORYSET).Table();
            // A set without a category set gets a blank trait: the next load gives it the
            // default category set.
            out->setTrait("Category set",
                          categories ? ToLegacy(categories->GetValue(CATEGORYSET_TPROP_NAME)) : orin::classic::Value());
            out->setTrait("Set type", "cpvantr");
            WriteLevelSetTrait(run, *out, set->GetValue(VANTORINPUTSET_TPROP_VANLEVELSET).Table(), "Vantor Input Set",
                               name);
            for (const auto& row : set->Rows()) {
              Record record = out->createRecord(0);
              record.setField("Mnemonic", ToLegacy(row->GetValue(VANTORINPUTSET_PROP_MNEMONIC)));
              record.setField("Entry", ToLegacy(row->GetValue(VANTORINPUTSET_PROP_ENTRY)));
              for (int32_t level = 0; level < 7; ++level)
                record.setField(kLevelFields[level], ToLegacy(row->GetValue(VANTORINPUTSET_PROP_VIDEO + level)));
              const auto category = CategoryPosition(categories, row->GetValue(VANTORINPUTSET_PROP_CATEGORY).Row());
              if (category)
                record.setField("Category", *category);
              const std::string effect = ToText(row->GetValue(VANTORINPUTSET_PROP_EFFECT));
              if (effect.empty())
                continue;
              Record fx = outEffects->createRecord(0);
              if (category)
                fx.setField("Category", *category);
              fx.setField("Effect", NumberOrText(effect));
              fx.setField("Entry", ToLegacy(row->GetValue(VANTORINPUTSET_PROP_ENTRY)));
              fx.setField("Input", ToLegacy(row->GetValue(VANTORINPUTSET_PROP_MNEMONIC)));
            }
            if (run.Checkpoint())
              return true;
          }
          return true;
        },
        false);
  }

  bool Import(Document& document, orin::classic::LegacyConfiguration& legacy, TranslationRun& run) override {
    orin::common::Procedure proc(TraceFilter(), ClassName(), "ITranslator_Import");
    return proc.guarded(
        [&] {
          auto* sources = legacy.tables(LegacyTables::VantorInputSets);
          auto* effects = legacy.tables(LegacyTables::VantorDVESets);
          if (!sources || !effects)
            return false;
          TableLookup levelSets;
          levelSets.Populate(document.TableNames(TABLE_VANTORLEVELSET).value_or(std::vector<std::string>{}),
                             TABLE_VANTORLEVELSET, document);
          for (const auto& member : sources->members()) {
            const TablePtr levelSet = levelSets.Lookup(member->trait("Level set").toText());
            if (!levelSet) {
              run.Message(
                  "Vantor Input Set \"" + member->name() + "\" doesn't have a valid level set. It won't be imported.",
                  Message_Warning);
              continue;
            }
            auto set = document.CreateTable(TABLE_VANTORINPUTSET);
            set->SetValue(VANTORINPUTSET_TPROP_NAME, Value(member->name()));
            set->SetValue(VANTORINPUTSET_TPROP_VANLEVELSET, Value(levelSet));
            document.AddTable(set, EVENTSOURCE_TRANSLATOR);
            const TablePtr categories =
                ChooseCategorySet(document, *member, document.DefaultInputCategorySet(CPINPSETTYPE_VANTOR), run,
                                  "Vantor Input Set \"" + member->name() +
                                      "\" was using a bad Category Set. It will be assigned the Default Cat Set.");
            set->SetValue(VANTORINPUTSET_TPROP_CATEGORYSET, Value(categories));
            set = document.Table(TABLE_VANTORINPUTSET, Value(member->name()));
            const auto effectOf = IndexEffects(*effects, member->name());
            for (const auto& record : member->records()) {
              RowPtr row = set->CreateRow();
              const std::string mnemonic = record.field("Mnemonic").toText();
              const int32_t category = record.field("Category").toNumber().value_or(0);
              const int32_t entry = record.field("Entry").toNumber().value_or(0);
              run.Store(row, VANTORINPUTSET_PROP_MNEMONIC, Value(mnemonic));
              run.Store(row, VANTORINPUTSET_PROP_ENTRY, Value(entry));
              // A level is written as text: the row finds the logical input of that name.
              for (int32_t level = 0; level < 7; ++level)
                row->SetValue(VANTORINPUTSET_PROP_VIDEO + level, Value(record.field(kLevelFields[level]).toText()));
              const auto effect = effectOf.find({category, entry, mnemonic});
              run.Store(row, VANTORINPUTSET_PROP_EFFECT,
                        Value(effect == effectOf.end() ? std::string() : effect->second));
              run.Store(row, VANTORINPUTSET_PROP_CATEGORY, Value(CategoryAt(categories, category)));
              // The row drops a level text that names no logical input; say so.
              for (int32_t level = 0; level < 7; ++level) {
                const std::string text = Trim(record.field(kLevelFields[level]).toText());
                if (!text.empty() && ToText(row->GetValue(VANTORINPUTSET_PROP_VIDEO + level)).empty())
                  run.Message("Vantor Input Set \"" + member->name() + "\": The source \"" + mnemonic + "\" names \"" +
                                  text + "\" on its " + kLevelFields[level] +
                                  " level, which is not a logical input. The level is left empty.",
                              Message_Warning);
              }
              set->AddRow(row, EVENTSOURCE_TRANSLATOR);
            }
            if (run.Checkpoint())
              return true;
          }
          return true;
        },
        false);
  }

 private:
  using EffectKey = std::tuple<int32_t, int32_t, std::string>;

  // The effects table of exactly the set's name, by category, entry and input; the first
  // record of a key counts.
  static std::map<EffectKey, std::string> IndexEffects(const orin::classic::TableFamily& effects,
                                                       const std::string& name) {
    std::map<EffectKey, std::string> index;
    for (const auto& table : effects.members()) {
      if (table->name() != name)
        continue;
      for (const auto& record : table->records())
        index.emplace(EffectKey{record.field("Category").toNumber().value_or(0),
                                record.field("Entry").toNumber().value_or(0), record.field("Input").toText()},
                      record.field("Effect").toText());
      break;
    }
    return index;
  }
};

class VanOutSetTranslator final : public ITranslator {
 public:
  std::string ClassName() const override { return "VanOutSetTranslator"; }

  bool Export(orin::classic::LegacyConfiguration& legacy, Document& document, TranslationRun& run) override {
    orin::common::Procedure proc(TraceFilter(), ClassName(), "ITranslator_Export");
    return proc.guarded(
        [&] {
          auto* family = legacy.tables(LegacyTables::VantorOutputSets);
          if (!family)
            return false;
          const RowConverter outputs(LOGOUT_PROP_NAME, true);
          return ExportSets(
              document, TABLE_VANTOROUTPUTSET, *family, run, "Vantor Output Set",
              [&](const TablePtr& set, orin::classic::Table& out) {
                WriteLevelSetTrait(run, out, set->GetValue(VANTOROUTPUTSET_TPROP_LEVELSET).Table(), "Vantor Output Set",
                                   out.name());
                for (const auto& row : set->Rows()) {
                  Record record = out.createRecord(0);
                  bool error = false;
                  const std::string role = ToText(row->GetValue(VANTOROUTPUTSET_PROP_NAME));
                  record.setField("Mnemonic", role);
                  record.setField("Video", ToLegacy(outputs.Export(row->GetValue(VANTOROUTPUTSET_PROP_VIDEO), error)));
                  const bool iso = role == "ISO 1" || role == "ISO 2";
                  for (int32_t level = 1; level < 7; ++level)
                    record.setField(
                        kLevelFields[level],
                        iso ? orin::classic::Value("N/A")
                            : ToLegacy(outputs.Export(row->GetValue(VANTOROUTPUTSET_PROP_VIDEO + level), error)));
                }
              });
        },
        false);
  }

  bool Import(Document& document, orin::classic::LegacyConfiguration& legacy, TranslationRun& run) override {
    orin::common::Procedure proc(TraceFilter(), ClassName(), "ITranslator_Import");
    return proc.guarded(
        [&] {
          auto* family = legacy.tables(LegacyTables::VantorOutputSets);
          auto logical = document.Table(TABLE_LOGICALOUTPUT);
          if (!family || !logical)
            return false;
          const RowConverter outputs(LOGOUT_PROP_NAME, true, *logical);
          TableLookup levelSets;
          levelSets.Populate(document.TableNames(TABLE_VANTORLEVELSET).value_or(std::vector<std::string>{}),
                             TABLE_VANTORLEVELSET, document);
          for (const auto& member : family->members()) {
            const TablePtr levelSet = levelSets.Lookup(member->trait("Level set").toText());
            if (!levelSet) {
              run.Message(
                  "Vantor Output Set \"" + member->name() + "\" doesn't have a valid level set. It won't be imported.",
                  Message_Warning);
              continue;
            }
            auto set = document.CreateTable(TABLE_VANTOROUTPUTSET);
            set->SetValue(VANTOROUTPUTSET_TPROP_NAME, Value(member->name()));
            set->SetValue(VANTOROUTPUTSET_TPROP_LEVELSET, Value(levelSet));
            document.AddTable(set, EVENTSOURCE_TRANSLATOR);
            set = document.Table(TABLE_VANTOROUTPUTSET, Value(member->name()));
            const auto rows = set->Rows();
            for (const auto& record : member->records()) {
              const std::string role = record.field("Mnemonic").toText();
              RowPtr row;
              for (const auto& candidate : rows)
                if (ToText(candidate->GetValue(VANTOROUTPUTSET_PROP_NAME)) == role) {
                  row = candidate;
                  break;
                }
              if (!row)
                continue;
              for (int32_t level = 0; level < 7; ++level) {
                const std::string text = record.field(kLevelFields[level]).toText();
                // Only the audio fields may say "N/A" for none.
                const std::string name = level > 0 && Trim(text) == "N/A" ? std::string() : text;
                run.Store(row, VANTOROUTPUTSET_PROP_VIDEO + level,
                          FindValidImportValue(&outputs,
                                               "Vantor Output Set \"" + member->name() + "\": The Output \"" + text +
                                                   "\" could not be found in the Switcher Output table.",
                                               run.Listener(), name));
              }
              row->Update(EVENTSOURCE_TRANSLATOR);
            }
            if (run.Checkpoint())
              return true;
          }
          return true;
        },
        false);
  }
};

class VanFillKeySetTranslator final : public ITranslator {
 public:
  std::string ClassName() const override { return "VanFillKeySetTranslator"; }

  bool Export(orin::classic::LegacyConfiguration& legacy, Document& document, TranslationRun& run) override {
    orin::common::Procedure proc(TraceFilter(), ClassName(), "ITranslator_Export");
    return proc.guarded(
        [&] {
          auto* family = legacy.tables(LegacyTables::VantorFillKeySets);
          const auto fills = CreateEnumerationConverter(document, ENUM_VANTORFILLTYPES, false);
          const auto keys = CreateEnumerationConverter(document, ENUM_VANTORKEYTYPES, false);
          if (!family || !fills || !keys)
            return false;
          return ExportSets(document, TABLE_VANTORFILLKEYSET, *family, run, "Vantor Fill-Key",
                            [&](const TablePtr& set, orin::classic::Table& out) {
                              for (const auto& row : set->Rows()) {
                                Record record = out.createRecord(0);
                                Write(record, row->GetValue(VANTORFILLKEYSET_PROP_FILL), *fills, "Fill", "Fill entry",
                                      "Fill category");
                                Write(record, row->GetValue(VANTORFILLKEYSET_PROP_KEY), *keys, "Key", "Key Entry",
                                      "Key Category");
                              }
                            });
        },
        false);
  }

  bool Import(Document& document, orin::classic::LegacyConfiguration& legacy, TranslationRun& run) override {
    orin::common::Procedure proc(TraceFilter(), ClassName(), "ITranslator_Import");
    return proc.guarded(
        [&] {
          auto* family = legacy.tables(LegacyTables::VantorFillKeySets);
          const auto fills = CreateEnumerationConverter(document, ENUM_VANTORFILLTYPES, false);
          const auto keys = CreateEnumerationConverter(document, ENUM_VANTORKEYTYPES, false);
          if (!family || !fills || !keys)
            return false;
          for (const auto& member : family->members()) {
            auto set = document.Table(TABLE_VANTORFILLKEYSET, Value(member->name()));
            auto inputs = document.Table(TABLE_VANTORINPUTSET, Value(member->name()));
            if (!set || !inputs) {
              run.Message("Vantor Fill-Key \"" + member->name() +
                              "\" does not have a corresponding Vantor Input Set.  It will be ignored.",
                          Message_Error);
              continue;
            }
            const RowConverter sources(VANTORINPUTSET_PROP_MNEMONIC, false, *inputs);
            for (const auto& record : member->records()) {
              RowPtr row = set->CreateRow();
              Read(run, record, row, sources, *fills, member->name(), "Fill", "fill", VANTORFILLKEYSET_PROP_FILL);
              Read(run, record, row, sources, *keys, member->name(), "Key", "key", VANTORFILLKEYSET_PROP_KEY);
              set->AddRow(row, EVENTSOURCE_TRANSLATOR);
            }
          }
          return true;
        },
        false);
  }

 private:
  static void Write(Record& record, const Value& value, const PairedValueConverter& types, const char* field,
                    const char* entryField, const char* categoryField) {
    if (value.IsRow()) {
      const RowPtr source = value.Row();
      if (!source)
        return;
      record.setField(field, ToLegacy(source->GetValue(VANTORINPUTSET_PROP_MNEMONIC)));
      record.setField(entryField, ToLegacy(source->GetValue(VANTORINPUTSET_PROP_ENTRY)));
      const RowPtr category = source->GetValue(VANTORINPUTSET_PROP_CATEGORY).Row();
      if (category)
        if (auto position = CategoryPosition(category->GetTable(), category))
          record.setField(categoryField, *position);
      return;
    }
    if (value.IsNumber()) {
      bool error = false;
      record.setField(field, ToLegacy(types.Export(value, error)));
    }
  }

  static void Read(TranslationRun& run, const Record& record, const RowPtr& row, const RowConverter& sources,
                   const PairedValueConverter& types, const std::string& set, const char* field, const char* kind,
                   int32_t property) {
    const std::string text = record.field(field).toText();
    bool error = false;
    const Value source = sources.Import(Value(text), error);
    if (source.Row()) {
      run.Store(row, property, source);
      return;
    }
    error = false;
    Value type = types.Import(Value(text), error);
    if (error || type.IsEmpty()) {
      run.Message("Vantor Fill-Key \"" + set + "\": The value in the " + kind + " field \"" + text +
                      "\" was not recognized as either a Vantor input or a " + kind + " type.",
                  Message_Warning);
      type = Value(0);
    }
    run.Store(row, property, type);
  }
};

}  // namespace

std::unique_ptr<ITranslator> CreateVanInSetTranslator() {
  return std::make_unique<VanInSetTranslator>();
}

std::unique_ptr<ITranslator> CreateVanOutSetTranslator() {
  return std::make_unique<VanOutSetTranslator>();
}

std::unique_ptr<ITranslator> CreateVanFillKeySetTranslator() {
  return std::make_unique<VanFillKeySetTranslator>();
}

}  // namespace orin::translator::mastercontrol
