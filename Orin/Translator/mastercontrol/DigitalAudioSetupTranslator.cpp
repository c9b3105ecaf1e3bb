// The setup of each digital audio processor: one row per DA board, made by the model; a
// record fills the row of the board it names.
#include <unordered_map>

#include "Orin/TableModel/core/tables/IRow.h"
#include "Orin/TableModel/core/tables/ITable.h"
#include "Orin/TableModel/core/values/ValueHelpers.h"
#include "Orin/TableModel/enums/EnumerationMaps.h"
#include "Orin/TableModel/tables/mastercontrol/DigitalAudioSetupTable.h"
#include "Orin/TableModel/tables/network/NetworkDescriptionTable.h"
#include "Orin/Translator/TranslatorTypes.h"
#include "Orin/Translator/ValueBridge.h"
#include "Orin/Translator/mastercontrol/MasterControlTranslators.h"
#include "Orin/Translator/mastercontrol/SetHelpers.h"
#include "Orin/Translator/router/RouterFields.h"

namespace orin::translator::mastercontrol {

using namespace orin::model;
using describe::Description;
using describe::FieldSpec;
using describe::WarningText;
using describe::WarnWhen;
using orin::classic::LegacyTable;
using orin::classic::Record;

namespace {

std::string BoardOf(const IRow& row) {
  const RowPtr board = router::RowOf(row, DIGITALAUDIOSETUP_PROP_DIGITALAUDIOPROCESSOR);
  return board ? ToText(board->GetValue(NETDESC_PROP_NAME)) : std::string();
}

// The rows by their board's exact name. A record naming a board without a setup row is
// reported: the next save would drop it silently otherwise.
class SetupHooks final : public describe::Hooks {
 public:
  RowPtr FindRow(TranslationRun& run, const Record& record) override {
    if (!indexed_) {
      indexed_ = true;
      if (auto table = run.Document().Table(TABLE_DIGITALAUDIOSETUP))
        for (const auto& row : table->Rows()) rows_.try_emplace(BoardOf(*row), row);
    }
    const std::string board = record.field("DAP").toText();
    auto it = rows_.find(board);
    if (it != rows_.end())
      return it->second;
    run.Message("Digital Audio Setup: The board \"" + board +
                    "\" is not a digital audio processor of the Network Description Table. Its setup was not read.",
                Message_Warning);
    return nullptr;
  }

 private:
  bool indexed_ = false;
  std::unordered_map<std::string, RowPtr> rows_;
};

FieldSpec Coded(std::string_view field, int32_t column, int32_t map, std::string_view before, int order = -1) {
  return CodedField(field, column, describe::Enumeration(map), before,
                    " was not found. It will be set to the default value.", order);
}

}  // namespace

const Description& DigAudSetupTranslator() {
  static const Description d{
      .type = TRANSLATOR_DIGITALAUDIOSETUP,
      .className = "DigAudSetupTranslator",
      .legacy = LegacyTable::DigitalAudioSetup,
      .table = TABLE_DIGITALAUDIOSETUP,
      .fields =
          {
              // The board through the converter its column's facts give: the row found by key
              // is a DA board's already.
              {.field = "DAP",
               .column = DIGITALAUDIOSETUP_PROP_DIGITALAUDIOPROCESSOR,
               .warn = WarnWhen::NonEmptyText,
               .warningCarriesRow = false,
               .warning = WarningText{"Digital Audio Setup: The board ",
                                      " could not be found in the Network Description Table."}},
              Coded("Reference mode", DIGITALAUDIOSETUP_PROP_REFERENCEMODE, ENUM_DAP_REFERENCEMODES,
                    "Digital Audio Setup: The ReferenceMode ", 2),
              Coded("In resolution", DIGITALAUDIOSETUP_PROP_INRESOLUTION, ENUM_DAP_INRESOLUTIONS,
                    "Digital Audio Setup: The In Resolution ", 3),
              {.field = "V-bit enable",
               .column = DIGITALAUDIOSETUP_PROP_VBITENABLE,
               .converter = describe::Plain(),
               .importOrder = 1},
              {.field = "Rate convert",
               .column = DIGITALAUDIOSETUP_PROP_RATECONVERT,
               .converter = describe::Enumeration(ENUM_DAP_RATECONVERTS),
               .warn = WarnWhen::Never},
              Coded("Out resolution", DIGITALAUDIOSETUP_PROP_OUTRESOLUTION, ENUM_DAP_OUTRESOLUTIONS,
                    "Digital Audio Setup: The Out Resolution "),
              Coded("VU meter reference", DIGITALAUDIOSETUP_PROP_VUMETERREFERENCE, ENUM_DAP_METERREFERENCES,
                    "Digital Audio Setup: The Meter Ref "),
              Coded("PPM meter reference", DIGITALAUDIOSETUP_PROP_PPMMETERREFERENCE, ENUM_DAP_METERREFERENCES,
                    "Digital Audio Setup: The Meter Ref "),
          },
      .matching = describe::Matching::ByKey,
      .checkpoints = describe::Checkpoints::Never,
      .hooks = [](const Document&) { return std::make_shared<SetupHooks>(); },
  };
  return d;
}

}  // namespace orin::translator::mastercontrol
