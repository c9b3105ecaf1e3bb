// The transition-type sets of the master-control channels (four fixed rows, one per bus)
// and the transition-type order that numbers them.
#include "Orin/ClassicSet/folder/LegacyConfiguration.h"
#include "Orin/ClassicSet/layouts/TableFamily.h"
#include "Orin/Common/Procedure.h"
#include "Orin/TableModel/core/tables/IRow.h"
#include "Orin/TableModel/core/tables/ITable.h"
#include "Orin/TableModel/core/values/ValueHelpers.h"
#include "Orin/TableModel/enums/EnumerationMaps.h"
#include "Orin/TableModel/global/Global.h"
#include "Orin/TableModel/tables/mastercontrol/TransitionTypeTables.h"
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
using orin::classic::LegacyTable;
using orin::classic::LegacyTables;
using orin::classic::Record;

namespace {

// The maps' keys are the files' texts; a field the set library reads as a number is asked
// for by its text.

// A time in frames: "s:ff", frames without a colon, 299 at most, -1 for a blank text.
int16_t Frames(const std::string& text) {
  return Global::ConvertSecondsFramesStringToFrames(text, -1, true, 299);
}

class TranTypeSetTranslator final : public ITranslator {
 public:
  std::string ClassName() const override { return "TranTypeSetTranslator"; }

  bool Export(orin::classic::LegacyConfiguration& legacy, Document& document, TranslationRun& run) override {
    orin::common::Procedure proc(TraceFilter(), ClassName(), "ITranslator_Export");
    return proc.guarded(
        [&] {
          auto* family = legacy.tables(LegacyTables::VantorTransitionTypeSets);
          const Maps maps(document);
          if (!family || !maps)
            return false;
          return ExportSets(
              document, TABLE_VANTORTRANSTYPESET, *family, run, "Vantor Transition Type Set",
              [&](const TablePtr& set, orin::classic::Table& out) {
                out.setTrait("Set type", "cpvantr");  // kept only by a layout that has the trait
                for (const auto& row : set->Rows()) {
                  Record record = out.createRecord(0);
                  bool error = false;
                  record.setField("Vantor board",
                                  Text(maps.boards->Export(row->GetValue(VANTORTRANSTYPESET_PROP_NAME), error)));
                  record.setField("Black duration",
                                  Text(maps.blank->Export(row->GetValue(VANTORTRANSTYPESET_PROP_BLKDUR), error)));
                  record.setField("Delay",
                                  Text(maps.blank->Export(row->GetValue(VANTORTRANSTYPESET_PROP_DELAY), error)));
                  record.setField("Percent",
                                  Text(maps.percents->Export(row->GetValue(VANTORTRANSTYPESET_PROP_PERCENT), error)));
                  record.setField("Predecessor",
                                  Text(maps.boards->Export(row->GetValue(VANTORTRANSTYPESET_PROP_PREDECESSOR), error)));
                  record.setField("Rate",
                                  Text(maps.speeds->Export(row->GetValue(VANTORTRANSTYPESET_PROP_RATE), error)));
                  record.setField("Type",
                                  Text(maps.types->Export(row->GetValue(VANTORTRANSTYPESET_PROP_TRANTYPE), error)));
                }
              });
        },
        false);
  }

  bool Import(Document& document, orin::classic::LegacyConfiguration& legacy, TranslationRun& run) override {
    orin::common::Procedure proc(TraceFilter(), ClassName(), "ITranslator_Import");
    return proc.guarded(
        [&] {
          auto* family = legacy.tables(LegacyTables::VantorTransitionTypeSets);
          const Maps maps(document);
          if (!family || !maps)
            return false;
          for (const auto& member : family->members()) {
            auto set = document.CreateTable(TABLE_VANTORTRANSTYPESET);
            set->SetValue(VANTORTRANSTYPESET_TPROP_NAME, Value(member->name()));
            // As the set's own kind is made by the model, so is it added.
            document.AddTable(set, EVENTSOURCE_TABLEMODEL);
            set = document.Table(TABLE_VANTORTRANSTYPESET, Value(member->name()));
            const auto rows = set->Rows();
            for (const auto& record : member->records()) {
              bool error = false;
              const int32_t board = CLong(maps.boards->Import(Value(record.field("Vantor board").toText()), error));
              RowPtr row;
              for (const auto& candidate : rows)
                if (CLong(candidate->GetValue(VANTORTRANSTYPESET_PROP_NAME)) == board) {
                  row = candidate;
                  break;
                }
              if (!row || board == VANOUTSET_TYPE_NONE)
                continue;
              run.Store(row, VANTORTRANSTYPESET_PROP_BLKDUR, Value(Frames(record.field("Black duration").toText())));
              run.Store(row, VANTORTRANSTYPESET_PROP_DELAY, Value(Frames(record.field("Delay").toText())));
              run.Store(row, VANTORTRANSTYPESET_PROP_PERCENT,
                        maps.percents->Import(Value(record.field("Percent").toText()), error));
              run.Store(row, VANTORTRANSTYPESET_PROP_PREDECESSOR,
                        maps.boards->Import(Value(record.field("Predecessor").toText()), error));
              const std::string rate = record.field("Rate").toText();
              run.Store(row, VANTORTRANSTYPESET_PROP_RATE,
                        maps.speeds->CanBeImported(Value(rate)) ? maps.speeds->Import(Value(rate), error)
                                                                : Value(Frames(rate)));
              run.Store(row, VANTORTRANSTYPESET_PROP_TRANTYPE,
                        maps.types->Import(Value(record.field("Type").toText()), error));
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
  struct Maps {
    explicit Maps(const Document& document)
        : boards(CreateEnumerationConverter(document, ENUM_VANOUTSETTYPES, false)),
          types(CreateEnumerationConverter(document, ENUM_VANTRANTYPES, false)),
          blank(CreateEnumerationConverter(document, ENUM_SECONDS_FRAMES_WITH_BLANK, false)),
          speeds(CreateEnumerationConverter(document, ENUM_SECONDS_FRAMES_WITH_SPEEDS, false)),
          percents(CreateEnumerationConverter(document, ENUM_PERCENTS, false)) {}
    explicit operator bool() const { return boards && types && blank && speeds && percents; }
    std::shared_ptr<const PairedValueConverter> boards, types, blank, speeds, percents;
  };
  static orin::classic::Value Text(const Value& v) { return ToLegacy(v); }
};

// The order's set, by name ignoring case.
class TransitionField final : public describe::CodeField {
 public:
  explicit TransitionField(const Document& document) {
    auto& doc = const_cast<Document&>(document);
    sets_.Populate(doc.TableNames(TABLE_VANTORTRANSTYPESET).value_or(std::vector<std::string>{}),
                   TABLE_VANTORTRANSTYPESET, doc);
  }
  void Import(TranslationRun& run, const Record& record, const RowPtr& row) override {
    const std::string name = record.field("Transition").toText();
    if (TablePtr set = sets_.Lookup(name))
      run.Store(row, VANTORTRANSTYPEORDER_PROP_VANTORTRANSTYPESET, Value(set));
    else if (!name.empty())
      run.Message("Vantor System: The Tran Type Set \"" + name + "\" could not be located. This data will be ignored.",
                  Message_Warning);
  }
  void Export(TranslationRun&, Record& record, const RowPtr& row) override {
    const Value v = row->GetValue(VANTORTRANSTYPEORDER_PROP_VANTORTRANSTYPESET);
    if (v.IsTable() && v.Table())
      record.setField("Transition", ToLegacy(v.Table()->GetValue(VANTORTRANSTYPESET_TPROP_NAME)));
  }

 private:
  TableLookup sets_;
};

class EntryField final : public describe::CodeField {
 public:
  void Import(TranslationRun& run, const Record& record, const RowPtr& row) override {
    run.Store(row, VANTORTRANSTYPEORDER_PROP_ENTRY, Value(record.field("Entry").toNumber().value_or(0)));
  }
  void Export(TranslationRun&, Record& record, const RowPtr& row) override {
    record.setField("Entry", ToLegacy(row->GetValue(VANTORTRANSTYPEORDER_PROP_ENTRY)));
  }
};

}  // namespace

const describe::Description& TranTypeOrderTranslator() {
  static const describe::Description d{
      .type = TRANSLATOR_VANTORTRANSTYPEORDER,
      .className = "TranTypeOrderTranslator",
      .legacy = LegacyTable::VantorTransitionTypeOrder,
      .table = TABLE_VANTORTRANSTYPEORDER,
      .fields = {{.field = "Entry",
                  .column = VANTORTRANSTYPEORDER_PROP_ENTRY,
                  .code = [](const Document&) { return std::make_shared<EntryField>(); }},
                 {.field = "Transition",
                  .column = VANTORTRANSTYPEORDER_PROP_VANTORTRANSTYPESET,
                  .code = [](const Document& document) { return std::make_shared<TransitionField>(document); }}},
      .checkpoints = describe::Checkpoints::Never,
  };
  return d;
}

std::vector<const describe::Description*> MasterControlTables() {
  return {&TranTypeOrderTranslator(), &DigAudSetupTranslator(), &CPDefaultsTranslator(), &VanCntlDefaultTranslator()};
}

namespace {

// Each master-control translator type with the function that makes its translator.
struct Maker {
  int32_t type;
  std::unique_ptr<ITranslator> (*create)();
};

const Maker kMakers[] = {
    {TRANSLATOR_VANTORTRANSTYPESET,
     +[]() -> std::unique_ptr<ITranslator> { return std::make_unique<TranTypeSetTranslator>(); }},
    {TRANSLATOR_MASTERCONTROLDESC, &CreateMasterControlDescTranslator},
    {TRANSLATOR_SYSTEMDELEGATION, &CreateSystemDelegationTranslator},
    {TRANSLATOR_VANTORLEVELSET, &CreateVanLevelSetTranslator},
    {TRANSLATOR_VANTORINPUTSET, &CreateVanInSetTranslator},
    {TRANSLATOR_VANTOROUTPUTSET, &CreateVanOutSetTranslator},
    {TRANSLATOR_VANTORFILLKEYSET, &CreateVanFillKeySetTranslator},
    {TRANSLATOR_QUICKPICKSET, &CreateQuickPickTranslator},
    {TRANSLATOR_MACHINECONTROLSET, &CreateVanMachCntlTranslator},
    {TRANSLATOR_VANTORSYSTEM, &CreateVanSystemTranslator},
    {TRANSLATOR_VANTORUMD, &CreateVantorUMDTranslator},
};

const Maker* FindMaker(int32_t type) {
  for (const Maker& maker : kMakers)
    if (maker.type == type)
      return &maker;
  return nullptr;
}

}  // namespace

std::unique_ptr<ITranslator> CreateMasterControlTranslator(int32_t type) {
  const Maker* maker = FindMaker(type);
  return maker ? maker->create() : nullptr;
}

bool IsMasterControlTranslatorType(int32_t type) {
  return FindMaker(type) != nullptr;
}

}  // namespace orin::translator::mastercontrol
