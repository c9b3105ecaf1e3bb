// The master-control quick-pick sets (eight fixed rows, each a category and an entry) and
// machine-control sets (one row per machine that the machine-control table knows).
#include "Orin/ClassicSet/folder/LegacyConfiguration.h"
#include "Orin/ClassicSet/layouts/TableFamily.h"
#include "Orin/Common/Procedure.h"
#include "Orin/TableModel/core/tables/IRow.h"
#include "Orin/TableModel/core/tables/ITable.h"
#include "Orin/TableModel/core/values/ValueHelpers.h"
#include "Orin/TableModel/global/PanelSetTypes.h"
#include "Orin/TableModel/tables/machines/MachineControlTable.h"
#include "Orin/TableModel/tables/mastercontrol/QuickPickSetTable.h"
#include "Orin/TableModel/tables/mastercontrol/VanMachControlSetTable.h"
#include "Orin/TableModel/tables/panelsets/CategorySetTable.h"
#include "Orin/Translator/Globals.h"
#include "Orin/Translator/RowConverter.h"
#include "Orin/Translator/RowLookup.h"
#include "Orin/Translator/TranslationRun.h"
#include "Orin/Translator/TranslatorTypes.h"
#include "Orin/Translator/ValueBridge.h"
#include "Orin/Translator/mastercontrol/MasterControlTranslators.h"
#include "Orin/Translator/mastercontrol/SetHelpers.h"
#include "Orin/Translator/modStartup.h"

namespace orin::translator::mastercontrol {

using namespace orin::model;
using orin::classic::LegacyTables;
using orin::classic::Record;

namespace {

class QuickPickTranslator final : public ITranslator {
 public:
  std::string ClassName() const override { return "QuickPickTranslator"; }

  bool Export(orin::classic::LegacyConfiguration& legacy, Document& document, TranslationRun& run) override {
    orin::common::Procedure proc(TraceFilter(), ClassName(), "ITranslator_Export");
    return proc.guarded(
        [&] {
          auto* family = legacy.tables(LegacyTables::VantorQuickPickSets);
          if (!family)
            return false;
          return ExportSets(
              document, TABLE_QUICKPICKSET, *family, run, "Quick Pick Set",
              [&](const TablePtr& set, orin::classic::Table& out) {
                const TablePtr categories = set->GetValue(QUICKPICKSET_TPROP_CATEGORYSET).Table();
                // A set without a category set is written with a blank trait: the next load
                // gives it the default category set.
                out.setTrait("Category set", categories ? ToLegacy(categories->GetValue(CATEGORYSET_TPROP_NAME))
                                                        : orin::classic::Value());
                out.setTrait("Set type", "cpvantr");
                for (const auto& row : set->Rows()) {
                  Record record = out.createRecord(0);
                  record.setField("Entry", ToLegacy(row->GetValue(QUICKPICKSET_PROP_ENTRY)));
                  if (auto position = CategoryPosition(categories, row->GetValue(QUICKPICKSET_PROP_CATEGORY).Row()))
                    record.setField("Category", *position);
                }
              });
        },
        false);
  }

  bool Import(Document& document, orin::classic::LegacyConfiguration& legacy, TranslationRun& run) override {
    orin::common::Procedure proc(TraceFilter(), ClassName(), "ITranslator_Import");
    return proc.guarded(
        [&] {
          auto* family = legacy.tables(LegacyTables::VantorQuickPickSets);
          if (!family)
            return false;
          for (const auto& member : family->members()) {
            auto set = document.CreateTable(TABLE_QUICKPICKSET);
            set->SetValue(QUICKPICKSET_TPROP_NAME, Value(member->name()));
            document.AddTable(set, EVENTSOURCE_TRANSLATOR);
            const TablePtr categories =
                ChooseCategorySet(document, *member, document.DefaultOutputCategorySet(CPOUTSETTYPE_VANTOR), run,
                                  "Quick Pick Set \"" + member->name() +
                                      "\" was using a bad Category Set. It will be assigned the Default Cat Set.");
            set->SetValue(QUICKPICKSET_TPROP_CATEGORYSET, Value(categories));
            set = document.Table(TABLE_QUICKPICKSET, Value(member->name()));
            const auto rows = set->Rows();
            size_t position = 0;
            for (const auto& record : member->records()) {
              if (position >= rows.size())
                break;
              const RowPtr& row = rows[position++];
              const auto entry = record.field("Entry").toNumber();
              run.Store(row, QUICKPICKSET_PROP_ENTRY, Value(entry ? std::to_string(*entry) : std::string()));
              if (const auto category = record.field("Category").toNumber())
                run.Store(row, QUICKPICKSET_PROP_CATEGORY, Value(CategoryAt(categories, *category)));
            }
            if (run.Checkpoint())
              return true;
          }
          return true;
        },
        false);
  }
};

class VanMachCntlTranslator final : public ITranslator {
 public:
  std::string ClassName() const override { return "VanMachCntlTranslator"; }

  bool Export(orin::classic::LegacyConfiguration& legacy, Document& document, TranslationRun& run) override {
    orin::common::Procedure proc(TraceFilter(), ClassName(), "ITranslator_Export");
    return proc.guarded(
        [&] {
          auto* family = legacy.tables(LegacyTables::MachineControlSets);
          if (!family)
            return false;
          const RowConverter machines(MACHINECONTROL_PROP_MNEMONIC, false);
          return ExportSets(
              document, TABLE_VANMACHCONTROLSET, *family, run, "Machine Cntl Set",
              [&](const TablePtr& set, orin::classic::Table& out) {
                out.setTrait("Set type", "cpvantr");
                for (const auto& row : set->Rows()) {
                  Record record = out.createRecord(0);
                  bool error = false;
                  record.setField("Machine name", ToLegacy(machines.Export(
                                                      row->GetValue(VANMACHCONTROLSET_PROP_MACHINECONTROLROW), error)));
                  record.setField(
                      "Abort stop preroll",
                      ToBoolean(row->GetValue(VANMACHCONTROLSET_PROP_ABORTSTOPPREROLL)) ? "S-Abort" : "NS-Abort");
                  record.setField("Roll on hot take", ToBoolean(row->GetValue(VANMACHCONTROLSET_PROP_ROLLONHOTTAKE))
                                                          ? "R-Take"
                                                          : "NR-Take");
                }
              });
        },
        false);
  }

  bool Import(Document& document, orin::classic::LegacyConfiguration& legacy, TranslationRun& run) override {
    orin::common::Procedure proc(TraceFilter(), ClassName(), "ITranslator_Import");
    return proc.guarded(
        [&] {
          auto* family = legacy.tables(LegacyTables::MachineControlSets);
          auto table = document.Table(TABLE_MACHINECONTROL);
          if (!family || !table)
            return false;
          const RowConverter machines(MACHINECONTROL_PROP_MNEMONIC, false, *table);
          for (const auto& member : family->members()) {
            auto set = document.CreateTable(TABLE_VANMACHCONTROLSET);
            set->SetValue(VANMACHCONTROLSET_TPROP_NAME, Value(member->name()));
            document.AddTable(set, EVENTSOURCE_TRANSLATOR);
            set = document.Table(TABLE_VANMACHCONTROLSET, Value(member->name()));
            for (const auto& record : member->records()) {
              const std::string machine = record.field("Machine name").toText();
              const Value found =
                  FindValidImportValue(&machines,
                                       "Machine Cntl Set \"" + member->name() + "\": The machine \"" + machine +
                                           "\" could not be found in the Machine Control table.",
                                       run.Listener(), machine);
              if (!found.Row())
                continue;
              RowPtr row = set->CreateRow();
              run.Store(row, VANMACHCONTROLSET_PROP_MACHINECONTROLROW, found);
              run.Store(row, VANMACHCONTROLSET_PROP_ABORTSTOPPREROLL,
                        Value(record.field("Abort stop preroll").toText() != "NS-Abort"));
              run.Store(row, VANMACHCONTROLSET_PROP_ROLLONHOTTAKE,
                        Value(record.field("Roll on hot take").toText() != "NR-Take"));
              set->AddRow(row, EVENTSOURCE_TRANSLATOR);
            }
            if (run.Checkpoint())
              return true;
          }
          return true;
        },
        false);
  }
};

}  // namespace

std::unique_ptr<ITranslator> CreateQuickPickTranslator() {
  return std::make_unique<QuickPickTranslator>();
}

std::unique_ptr<ITranslator> CreateVanMachCntlTranslator() {
  return std::make_unique<VanMachCntlTranslator>();
}

}  // namespace orin::translator::mastercontrol
