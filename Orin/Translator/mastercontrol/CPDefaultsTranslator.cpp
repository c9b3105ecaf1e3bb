// The defaults of the master-control panels: a panel board, its channel and the function
// of each of its eight machine-control buttons.
#include "Orin/TableModel/enums/EnumerationMaps.h"
#include "Orin/TableModel/tables/mastercontrol/ControlPanelDefaultTable.h"
#include "Orin/TableModel/tables/mastercontrol/MasterControlDescTable.h"
#include "Orin/TableModel/tables/network/NetworkDescriptionTable.h"
#include "Orin/Translator/RowConverter.h"
#include "Orin/Translator/TranslatorTypes.h"
#include "Orin/Translator/mastercontrol/MasterControlTranslators.h"

namespace orin::translator::mastercontrol {

using namespace orin::model;
using describe::Description;
using describe::FieldSpec;
using describe::WarningText;
using describe::WarnWhen;

namespace {

// Every row of `type` by its name, exactly; the panels are any board.
describe::ConverterSpec AnyRowOf(TableTypes type, std::string_view label) {
  return {.rule = describe::ConverterRule::Custom,
          .make = [type](const Document& document) -> ConverterPtr {
            auto table = const_cast<Document&>(document).Table(type);
            return table ? std::make_shared<RowConverter>(0, false, *table) : std::make_shared<RowConverter>(0, false);
          },
          .label = label};
}

std::vector<FieldSpec> Fields() {
  static const char* const kButtons[] = {"M/C 1", "M/C 2", "M/C 3", "M/C 4", "M/C 5", "M/C 6", "M/C 7", "M/C 8"};
  std::vector<FieldSpec> fields{
      {.field = "CP Name",
       .column = CONTROLPANELDEFAULT_PROP_VANTORPANEL,
       .converter = AnyRowOf(TABLE_NETWORKDESCRIPTION, "row of any board by \"Name\", no blanks"),
       .warn = WarnWhen::NonEmptyText,
       .warningCarriesRow = false,
       .warning = WarningText{"CP Defaults: The Vantor Panel ", " was not found in the Network Description Table."}},
      {.field = "MCS Name",
       .column = CONTROLPANELDEFAULT_PROP_CHANNEL,
       .converter = AnyRowOf(TABLE_MASTERCONTROLDESC, "row of any channel by \"Name\", no blanks"),
       .warn = WarnWhen::NonEmptyText,
       .warningCarriesRow = false,
       .warning = WarningText{"CP Defaults: The Channel ", " was not found in the Master Control Desc Table."}}};
  for (int32_t button = 0; button < kMachineControlButtons; ++button)
    fields.push_back({.field = kButtons[button],
                      .column = CONTROLPANELDEFAULT_PROP_MACHINECONTROL + button,
                      .converter = describe::Enumeration(ENUM_CPDEFAULT_MCFUNCTIONS),
                      .warn = WarnWhen::Never});
  return fields;
}

}  // namespace

const Description& CPDefaultsTranslator() {
  static const Description d{
      .type = TRANSLATOR_CONTROLPANELDEFAULT,
      .className = "CPDefaultsTranslator",
      .legacy = orin::classic::LegacyTable::ControlPanelDefault,
      .table = TABLE_CONTROLPANELDEFAULT,
      .fields = Fields(),
      .checkpoints = describe::Checkpoints::Never,
  };
  return d;
}

}  // namespace orin::translator::mastercontrol
