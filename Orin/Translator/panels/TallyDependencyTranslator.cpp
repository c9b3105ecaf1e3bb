// The tally dependencies: an opto device and number, a logical output and a tally relay.
#include "Orin/TableModel/core/tables/IRow.h"
#include "Orin/TableModel/core/tables/ITable.h"
#include "Orin/TableModel/core/values/ValueHelpers.h"
#include "Orin/TableModel/tables/machines/TallyDependencyTable.h"
#include "Orin/TableModel/tables/machines/TallyRelayTable.h"
#include "Orin/TableModel/tables/panels/KPDDevicesTable.h"
#include "Orin/TableModel/tables/switchers/LogicalTables.h"
#include "Orin/Translator/RowLookup.h"
#include "Orin/Translator/TranslatorTypes.h"
#include "Orin/Translator/ValueBridge.h"
#include "Orin/Translator/panels/PanelDescriptions.h"
#include "Orin/Translator/router/RouterFields.h"

namespace orin::translator::panels {

using namespace orin::model;
using describe::Description;
using describe::WarningText;
using describe::WarnWhen;
using orin::classic::LegacyTable;
using orin::classic::Record;

namespace {

// The relay, named by its device's name and its number together ("CAM1TAL / 1").
class RelayField final : public describe::CodeField {
 public:
  explicit RelayField(const Document& document) {
    if (auto relays = const_cast<Document&>(document).Table(TABLE_TALLYRELAY))
      relays_.Populate(*relays, TALLYRELAY_PROP_NAMEANDRELAYNUMBER);
  }
  void Import(TranslationRun& run, const Record& record, const RowPtr& row) override {
    const auto number = record.field("Relay");
    const std::string key =
        record.field("Dependent tally").toText() + " / " + (number.isEmpty() ? std::string() : number.toText());
    if (key == " / ")
      return;
    if (RowPtr relay = relays_.Lookup(key))
      run.Store(row, TALLYDEPENDENCY_PROP_TALLYRELAY, Value(relay));
    else
      run.Message("Tally Dependency: The Tally Relay \"" + key + "\" could not be located in the Tally Relay table.",
                  Message_Warning);
  }
  void Export(TranslationRun&, Record& record, const RowPtr& row) override {
    const RowPtr relay = router::RowOf(*row, TALLYDEPENDENCY_PROP_TALLYRELAY);
    record.setField("Dependent tally", relay ? ToLegacy(relay->GetValue(TALLYRELAY_PROP_NAME)) : std::string());
    if (relay)
      record.setField("Relay", ToLegacy(relay->GetValue(TALLYRELAY_PROP_RELAYNUMBER)));
  }

 private:
  RowLookup relays_;
};

// The opto number, a text in the row and a number in the file (unset for none).
class OptoField final : public describe::CodeField {
 public:
  void Import(TranslationRun& run, const Record& record, const RowPtr& row) override {
    const auto opto = record.field("Opto");
    run.Store(row, TALLYDEPENDENCY_PROP_OPTONUMBER, Value(opto.isEmpty() ? std::string() : opto.toText()));
  }
  void Export(TranslationRun&, Record& record, const RowPtr& row) override {
    const std::string text = ToText(row->GetValue(TALLYDEPENDENCY_PROP_OPTONUMBER));
    if (!text.empty())
      record.setField("Opto", text);
  }
};

}  // namespace

const Description& TallyDependencyTranslator() {
  static const Description d{
      .type = TRANSLATOR_TALLYDEPENDENCIES,
      .className = "TallyDependencyTranslator",
      .legacy = LegacyTable::TallyDependency,
      .table = TABLE_TALLYDEPENDENCY,
      .fields =
          {
              {.field = "Dependent tally",
               .column = TALLYDEPENDENCY_PROP_TALLYRELAY,
               .importOrder = 3,
               .code = [](const Document& document) { return std::make_shared<RelayField>(document); }},
              {.field = "Opto tally",
               .column = TALLYDEPENDENCY_PROP_OPTODEVICE,
               .importOrder = 1,
               .warn = WarnWhen::NonEmptyText,
               .warningCarriesRow = false,
               .warning = WarningText{"Tally Dependency: The Opto Device ",
                                      " could not be located in the KPD Devices "
                                      "table."}},
              {.field = "Opto",
               .column = TALLYDEPENDENCY_PROP_OPTONUMBER,
               .importOrder = 2,
               .code = [](const Document&) { return std::make_shared<OptoField>(); }},
              {.field = "Switcher",
               .column = TALLYDEPENDENCY_PROP_LOGICALOUTPUT,
               .importOrder = 0,
               .warn = WarnWhen::NonEmptyText,
               .warningCarriesRow = false,
               .warning = WarningText{"Tally Dependency: The Switcher ",
                                      " could not be located in any Switcher Output table."}},
          },
      .checkpoints = describe::Checkpoints::Never,
  };
  return d;
}

std::vector<const Description*> PanelTables() {
  return {&TallyDependencyTranslator()};
}

}  // namespace orin::translator::panels
