// The plain tables: each set-file record is one row, field by field.
#include <array>

#include "Orin/TableModel/enums/EnumerationMaps.h"
#include "Orin/TableModel/tables/machines/DXC1DeviceCodesTable.h"
#include "Orin/TableModel/tables/machines/MachineControlTable.h"
#include "Orin/TableModel/tables/machines/TallyRelayTable.h"
#include "Orin/TableModel/tables/network/NetworkDescriptionTable.h"
#include "Orin/TableModel/tables/panels/KPDDevicesTable.h"
#include "Orin/TableModel/tables/partyline/PartyLineDescriptionTable.h"
#include "Orin/TableModel/tables/partyline/PartyLineTables.h"
#include "Orin/TableModel/tables/pathfinding/ExclusionTable.h"
#include "Orin/TableModel/tables/security/DelegationGroupsTable.h"
#include "Orin/TableModel/tables/security/PasswordTable.h"
#include "Orin/TableModel/tables/status/StatusTables.h"
#include "Orin/TableModel/tables/status/VGAStatusDisplayTable.h"
#include "Orin/TableModel/tables/switchers/LogicalTables.h"
#include "Orin/TableModel/tables/switchers/SwitcherTable.h"
#include "Orin/Translator/TranslatorTypes.h"
#include "Orin/Translator/describe/Description.h"
#include "Orin/Translator/mastercontrol/MasterControlTranslators.h"
#include "Orin/Translator/panels/PanelDescriptions.h"
#include "Orin/Translator/router/RouterDescriptions.h"

namespace orin::translator::describe {

using orin::classic::LegacyTable;
using namespace orin::model;

namespace {

const Description& Passwords() {
  static const Description d{
      .type = TRANSLATOR_PASSWORD,
      .className = "CreatePasswordTranslator",
      .legacy = LegacyTable::Password,
      .table = TABLE_PASSWORD,
      .fields = {{"Password", PASSWORD_PROP_PASSWORD, Plain()}, {"Level", PASSWORD_PROP_LEVEL, Plain()}},
  };
  return d;
}

const Description& DelegationGroups() {
  static const Description d{
      .type = TRANSLATOR_DELEGATIONGROUP,
      .className = "CreateDelegationGroupTranslator",
      .legacy = LegacyTable::DelegationGroup,
      .table = TABLE_DELEGATIONGROUPS,
      .fields = {{"Group name", DELEGATIONGROUPS_PROP_NAME, Plain()}},
  };
  return d;
}

const Description& StatusOutputs() {
  static const Description d{
      .type = TRANSLATOR_STATUSOUTPUT,
      .className = "CreateStatusOutputTrans",
      .legacy = LegacyTable::StatusOutput,
      .table = TABLE_STATUSOUTPUT,
      .fields = {{"Switcher", STATUSOUTPUT_PROP_SWITCHER, RowBy(TABLE_SWITCHER, SWITCHER_PROP_NAME)},
                 {"Output", STATUSOUTPUT_PROP_LOGICALOUTPUT, RowBy(TABLE_LOGICALOUTPUT, LOGOUT_PROP_NAME)}},
  };
  return d;
}

// The device is named by its entry's mnemonic, not by the entry's (device's) name.
const Description& DeviceCodes() {
  static const Description d{
      .type = TRANSLATOR_DXC1DEVICECODES,
      .className = "CreateDXC1DeviceCodeTranslator",
      .legacy = LegacyTable::DXC1DeviceCode,
      .table = TABLE_DXC1DEVICECODES,
      .fields = {{"Device", DXC1DEVICECODES_PROP_MACHINECONTROL,
                  RowBy(TABLE_MACHINECONTROL, MACHINECONTROL_PROP_MNEMONIC)},
                 {"Code", DXC1DEVICECODES_PROP_CODE, Plain()}},
  };
  return d;
}

// "Name" is the name of the panel device that carries the relay.
const Description& TallyRelays() {
  static const Description d{
      .type = TRANSLATOR_TALLYRELAYS,
      .className = "CreateTallyRelayTranslator",
      .legacy = LegacyTable::TallyRelay,
      .table = TABLE_TALLYRELAY,
      .fields = {{"Name", TALLYRELAY_PROP_TALLYDEVICE, RowBy(TABLE_KPDDEVICES, KPDDEVICES_PROP_NAME)},
                 {"Input", TALLYRELAY_PROP_LOGICALINPUT, RowBy(TABLE_LOGICALINPUT, LOGINP_PROP_NAME)},
                 {"Relay", TALLYRELAY_PROP_RELAYNUMBER, Plain()}},
  };
  return d;
}

// "Sample" has no converter: a new record's default is written.
const Description& PartyLineDescription() {
  static const Description d{
      .type = TRANSLATOR_PARTYLINEDESCRIPTION,
      .className = "CreatePartyLineDescTranslator",
      .legacy = LegacyTable::PartyLineDescription,
      .table = TABLE_PARTYLINEDESCRIPTION,
      .fields = {{"Board", PARTYLINEDESCRIPTION_PROP_BOARD,
                  RowBy(TABLE_NETWORKDESCRIPTION, NETDESC_PROP_NAME, NETDESC_CRIT_IS_PL_LX, false,
                        "NETDESC_CRIT_IS_PL_LX")},
                 {"Type", PARTYLINEDESCRIPTION_PROP_PROTOCOLTYPE, Enumeration(ENUM_PLPROTOCOLTYPES)},
                 {"Polling number", PARTYLINEDESCRIPTION_PROP_POLLINGNUMBER, Plain()},
                 {"Baud rate", PARTYLINEDESCRIPTION_PROP_BAUDRATE, Enumeration(ENUM_SERPROT_BAUDRATE)}},
  };
  return d;
}

const Description& PartyLineInputs() {
  static const Description d{
      .type = TRANSLATOR_PARTYLINEINPUTS,
      .className = "CreatePartyLineInputTranslator",
      .legacy = LegacyTable::PartyLineInput,
      .table = TABLE_PARTYLINEINPUT,
      .fields = {{"Input", PARTYLINEINPUT_PROP_SWITCHERINPUT, RowBy(TABLE_LOGICALINPUT, LOGINP_PROP_NAME)},
                 {"PLInput", PARTYLINEINPUT_PROP_PARTYLINEINPUT, Plain()}},
  };
  return d;
}

const Description& PartyLineOutputs() {
  static const Description d{
      .type = TRANSLATOR_PARTYLINEOUTPUTS,
      .className = "CreatePartyLineOutputTranslator",
      .legacy = LegacyTable::PartyLineOutput,
      .table = TABLE_PARTYLINEOUTPUT,
      .fields = {{"Output", PARTYLINEOUTPUT_PROP_SWITCHEROUTPUT, RowBy(TABLE_LOGICALOUTPUT, LOGOUT_PROP_NAME)},
                 {"PLOutput", PARTYLINEOUTPUT_PROP_PARTYLINEOUTPUT, Plain()}},
  };
  return d;
}

const Description& Exclusions() {
  static const Description d{
      .type = TRANSLATOR_EXCLUSIONS,
      .className = "CreateExclusionTranslator",
      .legacy = LegacyTable::Exclusion,
      .table = TABLE_EXCLUSION,
      .fields = {{"Input", EXCLUSION_PROP_SWITCHERINPUT, RowBy(TABLE_LOGICALINPUT, LOGINP_PROP_NAME)},
                 {"Output", EXCLUSION_PROP_SWITCHEROUTPUT, RowBy(TABLE_LOGICALOUTPUT, LOGOUT_PROP_NAME)}},
  };
  return d;
}

const Description& StatusDisplayHeader() {
  static const Description d{
      .type = TRANSLATOR_STATUSDISPLAYHEADER,
      .className = "CreateStatusDisplayHeaderTranslator",
      .legacy = LegacyTable::StatusDisplayHeader,
      .table = TABLE_STATUSDISPLAYHEADER,
      .fields = {{"Header", STATUSDISPLAY_PROP_HEADER, Plain()}},
  };
  return d;
}

// The page description is converted before the board, although the file holds the board first.
const Description& VGAStatusDisplay() {
  static const Description d{
      .type = TRANSLATOR_VGASTATUSDISPLAY,
      .className = "CreateVGAStatusDisplayTranslator",
      .legacy = LegacyTable::VGAStatusDisplay,
      .table = TABLE_VGASTATUSDISPLAY,
      .fields = {{"Page description", VGASTAT_PROP_PAGENAME, Plain()},
                 {"Board", VGASTAT_PROP_BOARD, RowBy(TABLE_NETWORKDESCRIPTION, NETDESC_PROP_NAME)},
                 {"Video mode", VGASTAT_PROP_VIDEOMODE, Enumeration(ENUM_VGASTAT_VIDMODE)}},
  };
  return d;
}

std::array<const Description*, TRANSLATOR_COUNT> Registry() {
  std::array<const Description*, TRANSLATOR_COUNT> r{};
  for (const Description* d :
       {&Passwords(), &DelegationGroups(), &StatusOutputs(), &DeviceCodes(), &TallyRelays(), &PartyLineDescription(),
        &PartyLineInputs(), &PartyLineOutputs(), &Exclusions(), &StatusDisplayHeader(), &VGAStatusDisplay()})
    r[static_cast<size_t>(d->type)] = d;
  for (const Description* d : router::RouterDescriptions()) r[static_cast<size_t>(d->type)] = d;
  for (const Description* d : panels::PanelTables()) r[static_cast<size_t>(d->type)] = d;
  for (const Description* d : mastercontrol::MasterControlTables()) r[static_cast<size_t>(d->type)] = d;
  return r;
}

const std::array<const Description*, TRANSLATOR_COUNT>& Registered() {
  static const auto r = Registry();
  return r;
}

}  // namespace

const Description* FindDescription(int32_t type) {
  return type >= 0 && type < TRANSLATOR_COUNT ? Registered()[static_cast<size_t>(type)] : nullptr;
}

std::vector<const Description*> Descriptions() {
  std::vector<const Description*> all;
  for (const auto* d : Registered())
    if (d)
      all.push_back(d);
  return all;
}

}  // namespace orin::translator::describe
