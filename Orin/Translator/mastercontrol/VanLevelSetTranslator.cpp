// The master-control level sets: seven fixed rows, each naming an external and an internal
// switcher level.
#include "Orin/ClassicSet/folder/LegacyConfiguration.h"
#include "Orin/ClassicSet/layouts/TableFamily.h"
#include "Orin/ClassicSet/table/Text.h"
#include "Orin/Common/Procedure.h"
#include "Orin/TableModel/core/tables/IRow.h"
#include "Orin/TableModel/core/tables/ITable.h"
#include "Orin/TableModel/core/values/ValueHelpers.h"
#include "Orin/TableModel/tables/mastercontrol/VantorLevelSetTable.h"
#include "Orin/TableModel/tables/switchers/SwitcherDescriptionTable.h"
#include "Orin/Translator/TranslationRun.h"
#include "Orin/Translator/TranslatorTypes.h"
#include "Orin/Translator/ValueBridge.h"
#include "Orin/Translator/mastercontrol/MasterControlTranslators.h"
#include "Orin/Translator/mastercontrol/SetHelpers.h"
#include "Orin/Translator/modStartup.h"
#include "Orin/Translator/router/RouterFields.h"

namespace orin::translator::mastercontrol {

using namespace orin::model;
using orin::classic::LegacyTables;
using orin::classic::Record;

namespace {

class VanLevelSetTranslator final : public ITranslator {
 public:
  std::string ClassName() const override { return "VanLevelSetTranslator"; }

  bool Export(orin::classic::LegacyConfiguration& legacy, Document& document, TranslationRun& run) override {
    orin::common::Procedure proc(TraceFilter(), ClassName(), "ITranslator_Export");
    return proc.guarded(
        [&] {
          auto* family = legacy.tables(LegacyTables::VantorLevelSets);
          if (!family)
            return false;
          return ExportSets(document, TABLE_VANTORLEVELSET, *family, run, "Vantor Level Set",
                            [&](const TablePtr& set, orin::classic::Table& out) {
                              for (const auto& row : set->Rows()) {
                                Record record = out.createRecord(0);
                                record.setField("Mnemonic", ToLegacy(row->GetValue(VANTORLEVELSET_PROP_NAME)));
                                Write(record, "External switcher", "External level",
                                      router::RowOf(*row, VANTORLEVELSET_PROP_EXTLEVEL));
                                Write(record, "Internal switcher", "Internal level",
                                      router::RowOf(*row, VANTORLEVELSET_PROP_INTLEVEL));
                              }
                            });
        },
        false);
  }

  bool Import(Document& document, orin::classic::LegacyConfiguration& legacy, TranslationRun& run) override {
    orin::common::Procedure proc(TraceFilter(), ClassName(), "ITranslator_Import");
    return proc.guarded(
        [&] {
          auto* family = legacy.tables(LegacyTables::VantorLevelSets);
          if (!family)
            return false;
          const router::LevelLookup levels(document);
          for (const auto& member : family->members()) {
            auto set = document.CreateTable(TABLE_VANTORLEVELSET);
            set->SetValue(VANTORLEVELSET_TPROP_NAME, Value(member->name()));
            document.AddTable(set, EVENTSOURCE_TRANSLATOR);
            set = document.Table(TABLE_VANTORLEVELSET, Value(member->name()));
            const auto rows = set->Rows();
            const std::string upper = orin::classic::txt::upper(member->name());
            for (const auto& record : member->records()) {
              const std::string mnemonic = record.field("Mnemonic").toText();
              RowPtr row;
              for (const auto& candidate : rows)
                if (ToText(candidate->GetValue(VANTORLEVELSET_PROP_NAME)) == mnemonic) {
                  row = candidate;
                  break;
                }
              if (!row)
                continue;
              Resolve(run, levels, record, row, "Internal switcher", "Internal level", VANTORLEVELSET_PROP_INTLEVEL,
                      upper);
              Resolve(run, levels, record, row, "External switcher", "External level", VANTORLEVELSET_PROP_EXTLEVEL,
                      upper);
              row->Update(EVENTSOURCE_TRANSLATOR);
            }
            if (run.Checkpoint())
              return true;
          }
          return true;
        },
        false);
  }

 private:
  static void Write(Record& record, const char* switcherField, const char* levelField, const RowPtr& level) {
    if (!level)
      return;
    record.setField(switcherField, ToLegacy(level->GetValue(SWITDESC_PROP_SWITCHER)));
    record.setField(levelField, ToLegacy(level->GetValue(SWITDESC_PROP_LEVEL)));
  }

  static void Resolve(TranslationRun& run, const router::LevelLookup& levels, const Record& record, const RowPtr& row,
                      const char* switcherField, const char* levelField, int32_t property, const std::string& set) {
    const std::string switcher = record.field(switcherField).toText();
    const std::string level = record.field(levelField).toText();
    if (RowPtr found = levels.Find(switcher, level))
      run.Store(row, property, Value(found));
    else if (!switcher.empty())
      run.Message(
          "Vantor Level Set " + set + ":  Level \"" + level + "\" couldn't be found in the Switcher Description Table.",
          Message_Warning);
  }
};

}  // namespace

std::unique_ptr<ITranslator> CreateVanLevelSetTranslator() {
  return std::make_unique<VanLevelSetTranslator>();
}

}  // namespace orin::translator::mastercontrol
