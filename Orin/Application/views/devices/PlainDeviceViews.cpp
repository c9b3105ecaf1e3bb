// The views that are their descriptions alone: delegation groups, DXC1 device
// codes, the four party-line tables, the four status display tables and the two
// tally tables. What is valid in their rows is the tables' own validation.
#include "Orin/Application/views/devices/DeviceViews.h"
#include "Orin/TableModel/enums/EnumerationMaps.h"
#include "Orin/TableModel/tables/machines/DXC1DeviceCodesTable.h"
#include "Orin/TableModel/tables/machines/MachineControlTable.h"
#include "Orin/TableModel/tables/machines/TallyDependencyTable.h"
#include "Orin/TableModel/tables/machines/TallyRelayTable.h"
#include "Orin/TableModel/tables/network/NetworkDescriptionTable.h"
#include "Orin/TableModel/tables/panels/KPDDevicesTable.h"
#include "Orin/TableModel/tables/partyline/PartyLineDescriptionTable.h"
#include "Orin/TableModel/tables/partyline/PartyLineTables.h"
#include "Orin/TableModel/tables/security/DelegationGroupsTable.h"
#include "Orin/TableModel/tables/status/StatusTables.h"
#include "Orin/TableModel/tables/status/VGAStatusDisplayTable.h"

namespace orin::editor::views {

using namespace orin::model;

namespace {

ViewDescription Plain(std::string className, int32_t tableType, std::string caption, bool counted = false) {
  ViewDescription d;
  d.className = std::move(className);
  d.tableType = tableType;
  d.caption.text = std::move(caption);
  d.counted = counted;
  return d;
}

FieldSpec Rows(int32_t tableType, int32_t criteria, bool sorted = true) {
  return FieldSpec::RowList(TableRef::Type(tableType), criteria, sorted);
}

std::string WithDeleteNote(const std::string& sHelp) {
  return sHelp + kDeleteNote;
}

ViewDescription MakeDelegationGroups() {
  auto d = Plain("DelegationGroupsView", TABLE_DELEGATIONGROUPS, "Delegation Group", true);
  d.columns = {{"Name", DELEGATIONGROUPS_PROP_NAME, FieldSpec::String(8), 20, false, true}};
  d.help = {{DELEGATIONGROUPS_PROP_NAME,
             "The delegation group's name can be used in the Machine Control table to restrict control of a "
             "particular machine to a specific control panel or group of control panels."}};
  return d;
}

ViewDescription MakeDXC1() {
  auto d = Plain("DXC1DeviceCodesView", TABLE_DXC1DEVICECODES, "DXC1 Device Codes");
  d.columns = {
      {"Machine", DXC1DEVICECODES_PROP_MACHINECONTROL, Rows(TABLE_MACHINECONTROL, MACHINECONTROL_CRIT_INDEVICE), 17,
       false, true},
      {"Code", DXC1DEVICECODES_PROP_CODE, FieldSpec::Numeric(2), 10, false, true},
  };
  d.help = {
      {DXC1DEVICECODES_PROP_MACHINECONTROL,
       "The machine is an In device from the Machine Control table.  A specific machine can only be used once in "
       "this table."},
      {DXC1DEVICECODES_PROP_CODE,
       "The code number for the machine.  The code number must be between 1 and 99.  A specific code number can "
       "only be used once in this table."},
  };
  return d;
}

ViewDescription MakePartyLineDescription() {
  auto d = Plain("PartyLineDescriptionView", TABLE_PARTYLINEDESCRIPTION, "Party Line Description");
  d.columns = {
      {"Board", PARTYLINEDESCRIPTION_PROP_BOARD, Rows(TABLE_NETWORKDESCRIPTION, NETDESC_CRIT_IS_PL_LX), 16, false,
       false},
      {"Type", PARTYLINEDESCRIPTION_PROP_PROTOCOLTYPE, FieldSpec::Enumeration(ENUM_PLPROTOCOLTYPES, false), 14, false,
       false},
      {"Poll Number", PARTYLINEDESCRIPTION_PROP_POLLINGNUMBER, FieldSpec::Numeric(3), 12, false, true},
  };
  d.help = {
      {PARTYLINEDESCRIPTION_PROP_BOARD,
       "The board refers to the control board from the Network Description table that is using the party line bus."},
      {PARTYLINEDESCRIPTION_PROP_PROTOCOLTYPE,
       WithDeleteNote("The protocol specifies the type of protocol used on the party line port.  The typical setting "
                      "is 'Super'.")},
      {PARTYLINEDESCRIPTION_PROP_POLLINGNUMBER,
       "The poll number specifies the minimum poll number for the party line control panels in the system.  The "
       "polling number for each party line panel is set at the panel itself."},
  };
  return d;
}

ViewDescription MakePartyLineInput() {
  auto d = Plain("PartyLineInputView", TABLE_PARTYLINEINPUT, "Party Line Input");
  d.columns = {
      {"Logical Input", PARTYLINEINPUT_PROP_SWITCHERINPUT, Rows(TABLE_LOGICALINPUT, CRIT_NONE), 20, false, true},
      {"Party Line Input", PARTYLINEINPUT_PROP_PARTYLINEINPUT, FieldSpec::Numeric(3), 24, false, true},
  };
  d.help = {
      {PARTYLINEINPUT_PROP_SWITCHERINPUT,
       "The logical input that will be connected to the party line input number of the control panel."},
      {PARTYLINEINPUT_PROP_PARTYLINEINPUT, "The party line input number associated with the logical input."},
  };
  return d;
}

ViewDescription MakePartyLineOutput() {
  auto d = Plain("PartyLineOutputView", TABLE_PARTYLINEOUTPUT, "Party Line Output");
  d.columns = {
      {"Logical Output", PARTYLINEOUTPUT_PROP_SWITCHEROUTPUT, Rows(TABLE_LOGICALOUTPUT, CRIT_NONE), 20, false, true},
      {"Party Line Output", PARTYLINEOUTPUT_PROP_PARTYLINEOUTPUT, FieldSpec::Numeric(3), 24, false, true},
  };
  d.help = {
      {PARTYLINEOUTPUT_PROP_SWITCHEROUTPUT,
       "The logical output that will be connected to the party line output number of the control panel."},
      {PARTYLINEOUTPUT_PROP_PARTYLINEOUTPUT, "The party line output number associated with the logical output."},
  };
  return d;
}

ViewDescription MakePartyLineLevel() {
  auto d = Plain("PartyLineLevelView", TABLE_PARTYLINELEVELS, "Party Line Levels");
  d.maximumRows = 7;
  d.columns = {
      {"Level", PARTYLINELEVEL_PROP_SWITCHERANDLEVEL, Rows(TABLE_SWITCHERDESCRIPTION, CRIT_NONE, false), 24, false,
       false},
      {"Party Line Level", PARTYLINELEVEL_PROP_PARTYLINELEVELNUMBER, FieldSpec::Numeric(1), 24, false, true},
  };
  d.help = {
      {PARTYLINELEVEL_PROP_SWITCHERANDLEVEL,
       "The level associated with the level number of the party line control panel."},
      {PARTYLINELEVEL_PROP_PARTYLINELEVELNUMBER, "The party line level number associated with the switcher level."},
  };
  return d;
}

ViewDescription MakeStatusDisplayHeader() {
  auto d = Plain("StatusDisplayHeaderView", TABLE_STATUSDISPLAYHEADER, "Status Display Header");
  d.maximumRows = 10;
  // Not trimmed: leading blanks place the header; only trailing ones go.
  d.columns = {{"Header", STATUSDISPLAY_PROP_HEADER, FieldSpec::String(59, {}, false), 90, false, true}};
  d.help = {{STATUSDISPLAY_PROP_HEADER, "The header that is centered at the top of the Status Display Screen."}};
  return d;
}

ViewDescription MakeVGAStatusDisplay() {
  auto d = Plain("VGAStatusDisplayView", TABLE_VGASTATUSDISPLAY, "VGA Status Display");
  d.columns = {
      {"Board", VGASTAT_PROP_BOARD, Rows(TABLE_NETWORKDESCRIPTION, NETDESC_CRIT_IS_LX_SB), 16, false, false},
      {"Page File Name", VGASTAT_PROP_PAGENAME, FieldSpec::String(8), 20, false, false},
      {"Video Mode", VGASTAT_PROP_VIDEOMODE, FieldSpec::Enumeration(ENUM_VGASTAT_VIDMODE, false), 20, false, false},
  };
  d.help = {
      {VGASTAT_PROP_BOARD, "The board that provides the VGA display."},
      {VGASTAT_PROP_PAGENAME,
       "The name of the VGA file that is created by running the selecting 'Generate VGA' from the 'Tools' menu.  The "
       "name of the file should not include an extension or any path information."},
      {VGASTAT_PROP_VIDEOMODE,
       WithDeleteNote("The video mode determines whether the display will be color or black and white.")},
  };
  return d;
}

ViewDescription MakeStatusLevel() {
  auto d = Plain("StatusLevelView", TABLE_STATUSLEVEL, "Status Level");
  d.columns = {
      {"Level", STATUSLEVEL_PROP_SWITCHERLEVEL, Rows(TABLE_SWITCHERDESCRIPTION, CRIT_NONE, false), 30, false, false}};
  d.help = {{STATUSLEVEL_PROP_SWITCHERLEVEL,
             "The level that will have its status shown on a V board's display.  The display will show levels in the "
             "order that they are entered into this table."}};
  return d;
}

ViewDescription MakeStatusOutput() {
  auto d = Plain("StatusOutputView", TABLE_STATUSOUTPUT, "Status Output");
  d.columns = {
      {"Switcher", STATUSOUTPUT_PROP_SWITCHER, Rows(TABLE_SWITCHER, CRIT_NONE), 16, false, true},
      {"Logical Output", STATUSOUTPUT_PROP_LOGICALOUTPUT, Rows(TABLE_LOGICALOUTPUT, CRIT_NONE), 20, false, true},
  };
  d.help = {
      {STATUSOUTPUT_PROP_SWITCHER,
       "The switcher for which an output will have its status shown on a V board's display.  The display will show "
       "outputs in the order that they are entered into this table."},
      {STATUSOUTPUT_PROP_LOGICALOUTPUT,
       "The output that will have its status shown on a V board's display.  The display will show outputs in the "
       "order that they are entered into this table."},
  };
  return d;
}

ViewDescription MakeTallyRelay() {
  auto d = Plain("TallyRelayView", TABLE_TALLYRELAY, "Tally Relay");
  d.columns = {
      {"Tally Device", TALLYRELAY_PROP_TALLYDEVICE,
       Rows(TABLE_KPDDEVICES, KPDDEVICES_CRIT_IS_MI6140T_TSLUMD_UMD7C_TALLYEX), 20, false, true},
      {"Relay", TALLYRELAY_PROP_RELAYNUMBER, FieldSpec::Numeric(2), 10, false, true},
      {"Logical Input", TALLYRELAY_PROP_LOGICALINPUT, Rows(TABLE_LOGICALINPUT, CRIT_NONE), 20, false, true},
  };
  d.help = {
      {TALLYRELAY_PROP_TALLYDEVICE,
       "The name specifies the MI-6140/T, TALLY_EX, or UMD device that controls the tally indicators."},
      {TALLYRELAY_PROP_RELAYNUMBER,
       "The relay specifies the relay number of the MI-6140/T or TALLY_EX connected to the tally indicator.  For UMD "
       "devices, this field should be '1'."},
      {TALLYRELAY_PROP_LOGICALINPUT, "The input that will be tallied."},
  };
  return d;
}

ViewDescription MakeTallyDependency() {
  auto d = Plain("TallyDependencyView", TABLE_TALLYDEPENDENCY, "Tally Dependency");
  d.columns = {
      {"Name", TALLYDEPENDENCY_PROP_OPTODEVICE,
       Rows(TABLE_KPDDEVICES, KPDDEVICES_CRIT_ISMI6140T_OR_MCS_TALY_OR_TALLYEX), 13, false, true},
      {"Opto", TALLYDEPENDENCY_PROP_OPTONUMBER, FieldSpec::String(2, "99"), 10, false, true},
      {"Logical Output", TALLYDEPENDENCY_PROP_LOGICALOUTPUT, Rows(TABLE_LOGICALOUTPUT, CRIT_NONE), 13, false, true},
      {"Tally", TALLYDEPENDENCY_PROP_TALLYRELAY, Rows(TABLE_TALLYRELAY, TALLYRELAY_CRIT_MI6140T_OR_TALLYEX), 13, false,
       true},
  };
  d.help = {
      {TALLYDEPENDENCY_PROP_OPTODEVICE,
       "The name of the device used to acquire tally status.  If the main output 'to air' is fed directly from the "
       "router, it is an 'unqualified' output and this field is not required."},
      {TALLYDEPENDENCY_PROP_OPTONUMBER,
       "The opto isolator number on the device used to acquire tally status.  If the main output 'to air' is fed "
       "directly from the router, it is an 'unqualified' output and this field is not required."},
      {TALLYDEPENDENCY_PROP_LOGICALOUTPUT, "The output that is connected as a potential main output 'to air'."},
      {TALLYDEPENDENCY_PROP_TALLYRELAY,
       "The tally specifies the device and relay that are dependent on tally status to control a relay for tally "
       "lights."},
  };
  return d;
}

}  // namespace

#define DEVICE_VIEW(Name, Maker)              \
  const ViewDescription& Name() {             \
    static const ViewDescription d = Maker(); \
    return d;                                 \
  }
DEVICE_VIEW(DelegationGroupsView, MakeDelegationGroups)
DEVICE_VIEW(DXC1DeviceCodesView, MakeDXC1)
DEVICE_VIEW(PartyLineDescriptionView, MakePartyLineDescription)
DEVICE_VIEW(PartyLineInputView, MakePartyLineInput)
DEVICE_VIEW(PartyLineOutputView, MakePartyLineOutput)
DEVICE_VIEW(PartyLineLevelView, MakePartyLineLevel)
DEVICE_VIEW(StatusDisplayHeaderView, MakeStatusDisplayHeader)
DEVICE_VIEW(VGAStatusDisplayView, MakeVGAStatusDisplay)
DEVICE_VIEW(StatusLevelView, MakeStatusLevel)
DEVICE_VIEW(StatusOutputView, MakeStatusOutput)
DEVICE_VIEW(TallyRelayView, MakeTallyRelay)
DEVICE_VIEW(TallyDependencyView, MakeTallyDependency)
#undef DEVICE_VIEW

}  // namespace orin::editor::views
