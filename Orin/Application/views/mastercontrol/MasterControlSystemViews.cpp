// The views of the single master-control tables. The tables that hold one row
// per channel or per audio processor get their rows from the object model: their
// views edit those rows but neither insert nor delete them, and show the owner
// read-only in the first column. The consoles' tables warn once before rows
// move, since the controller boards know the consoles by their row numbers.
#include "Orin/Application/views/mastercontrol/MasterControlSystemViews.h"

#include <string>

#include "Orin/Application/views/devices/DeviceViews.h"
#include "Orin/TableModel/enums/EnumerationMaps.h"
#include "Orin/TableModel/tables/mastercontrol/ControlPanelDefaultTable.h"
#include "Orin/TableModel/tables/mastercontrol/DigitalAudioSetupTable.h"
#include "Orin/TableModel/tables/mastercontrol/MasterControlDescTable.h"
#include "Orin/TableModel/tables/mastercontrol/SystemDelegationTable.h"
#include "Orin/TableModel/tables/mastercontrol/TransitionTypeTables.h"
#include "Orin/TableModel/tables/mastercontrol/VantorControlDefaultTable.h"
#include "Orin/TableModel/tables/mastercontrol/VantorSystemTable.h"
#include "Orin/TableModel/tables/mastercontrol/VantorUMDTable.h"
#include "Orin/TableModel/tables/network/NetworkDescriptionTable.h"
#include "Orin/TableModel/tables/panels/KPDDevicesTable.h"
#include "Orin/TableModel/tables/panelsets/SequenceSetTable.h"

namespace orin::editor::views {

using namespace orin::model;

namespace {

enum class SystemRows { Owned, InsertAndDelete };

// The head every view here shares: its class, its single table and its caption;
// a table whose rows the object model owns shows exactly those rows.
ViewDescription SingleTableView(const char* className, int32_t tableType, const char* caption, SystemRows rows) {
  ViewDescription d;
  d.className = className;
  d.tableType = tableType;
  d.caption.text = caption;
  if (rows == SystemRows::Owned) {
    d.canDeleteRows = false;
    d.canInsertRows = false;
    d.initialRows = 0;
  }
  return d;
}

FieldSpec RowsOf(int32_t tableType, int32_t criteria) {
  return FieldSpec::RowList(TableRef::Type(tableType), criteria, true);
}

FieldSpec Map(int32_t map) {
  return FieldSpec::Enumeration(map, false);
}

// An enumeration column whose default is its own key rather than the map's.
FieldSpec MapWithDefault(int32_t map, int32_t key) {
  FieldSpec f = Map(map);
  f.defaultValue = Value(key);
  return f;
}

// A duration list whose default is `frames`.
FieldSpec TransitionTimes(int16_t frames) {
  FieldSpec f;
  f.kind = FieldSpec::Kind::TransitionTimes;
  f.defaultValue = Value(frames);
  return f;
}

std::string WithDeleteNote(const std::string& sentence) {
  return sentence + kDeleteNote;
}

ViewDescription MakeMasterControl() {
  ViewDescription d =
      SingleTableView("MasterControlView", TABLE_MASTERCONTROLDESC, "Master Control Description", SystemRows::Owned);
  const auto audio = RowsOf(TABLE_NETWORKDESCRIPTION, NETDESC_CRIT_ISAUDIOPROCESSOR);
  const auto key = [](int32_t style) { return MapWithDefault(ENUM_SHADOW_BORDER_STYLE, style); };
  d.columns = {
      {"Channel Name", MASTERCONTROLDESC_PROP_NAME, FieldSpec::String(8), 16, false, true},
      {"Video", MASTERCONTROLDESC_PROP_VIDEOPROCESSOR, RowsOf(TABLE_NETWORKDESCRIPTION, NETDESC_CRIT_ISVIDEOPROCESSOR),
       15, true, false},
      {"Audio 1/2", MASTERCONTROLDESC_PROP_AUDIO12, audio, 15, false, false},
      {"Audio 3/4", MASTERCONTROLDESC_PROP_AUDIO34, audio, 15, false, false},
      {"Audio 5/6", MASTERCONTROLDESC_PROP_AUDIO56, audio, 15, false, false},
      {"Address", MASTERCONTROLDESC_PROP_ADDRESS, FieldSpec::String(4), 15, false, true},
      {"Delegation Group", MASTERCONTROLDESC_PROP_DELEGATIONGROUP, RowsOf(TABLE_DELEGATIONGROUPS, CRIT_NONE), 16, false,
       true},
      {"End Transition", MASTERCONTROLDESC_PROP_ENDTRANSITION, Map(ENUM_END_TRANSITION), 10, false, false},
      {"Transition Cut", MASTERCONTROLDESC_PROP_TRANSITIONCUT, TransitionTimes(0), 10, false, true},
      {"Transition Fast", MASTERCONTROLDESC_PROP_TRANSITIONFAST, TransitionTimes(10), 10, false, true},
      {"Transition Med", MASTERCONTROLDESC_PROP_TRANSITIONMED, TransitionTimes(30), 10, false, true},
      {"Transition Slow", MASTERCONTROLDESC_PROP_TRANSITIONSLOW, TransitionTimes(60), 10, false, true},
      {"Transition Silent", MASTERCONTROLDESC_PROP_TRANSITIONSILENT, TransitionTimes(0), 10, false, true},
      {"Key 1", MASTERCONTROLDESC_PROP_KEY1, key(1), 10, false, false},
      {"Key 2", MASTERCONTROLDESC_PROP_KEY2, key(2), 10, false, false},
      {"Key 3", MASTERCONTROLDESC_PROP_KEY3, key(3), 10, false, false},
      {"Audio Config", MASTERCONTROLDESC_PROP_AUDIOCONFIG, Map(ENUM_AUDIO_CONFIGURATION), 10, false, true},
      {"Ready On PST", MASTERCONTROLDESC_PROP_PRESETSELECT, FieldSpec::Checked(false), 12, false, true},
      {"Same Bkgnd Trans", MASTERCONTROLDESC_PROP_SAMEBKGDTRANS, RowsOf(TABLE_VANTORTRANSTYPEORDER, CRIT_NONE), 15,
       false, true},
      {"Same Bkgnd Play", MASTERCONTROLDESC_PROP_SAMEBKGDPLAY, FieldSpec::Checked(false), 15, false, true},
  };
  d.checks = {
      {CheckSpec::Factory::IllegalValue,
       {MASTERCONTROLDESC_PROP_NAME},
       "",
       0,
       "The channel's name cannot be left blank.  Please enter a name for the channel.",
       false,
       nullptr},
      {CheckSpec::Factory::UseCount,
       {MASTERCONTROLDESC_PROP_NAME},
       "",
       1,
       "That name is already being used by another channel.  Each channel's name must be unique.",
       false,
       nullptr},
  };
  d.help = {
      {MASTERCONTROLDESC_PROP_NAME, "The name is used to reference this channel in other Vantor tables."},
      {MASTERCONTROLDESC_PROP_ADDRESS,
       "ES-TRIB Automation address. A blank value is interpreted as 8280h.  Valid values are blank, and 8280h-FFFFh."},
      {MASTERCONTROLDESC_PROP_DELEGATIONGROUP,
       "The delegation group is used to restrict control of a specific machine to a channel or group of channels."},
      {MASTERCONTROLDESC_PROP_VIDEOPROCESSOR,
       "The video processor refers to a board in the Network Description table.  This field cannot be edited because "
       "every video processor must be associated with one and only one channel."},
      {MASTERCONTROLDESC_PROP_AUDIO12, "The audio processor for audio channels 1 and 2."},
      {MASTERCONTROLDESC_PROP_AUDIO34, "The audio processor for audio channels 3 and 4."},
      {MASTERCONTROLDESC_PROP_AUDIO56, "The audio processor for audio channels 5 and 6."},
      {MASTERCONTROLDESC_PROP_ENDTRANSITION, "The key/mix action used when the end of each transition is reached."},
      {MASTERCONTROLDESC_PROP_TRANSITIONCUT, WithDeleteNote("The duration for the cut transition.")},
      {MASTERCONTROLDESC_PROP_TRANSITIONFAST, WithDeleteNote("The duration for the fast transition.")},
      {MASTERCONTROLDESC_PROP_TRANSITIONMED, WithDeleteNote("The duration for the medium transition.")},
      {MASTERCONTROLDESC_PROP_TRANSITIONSLOW, WithDeleteNote("The duration for the slow transition.")},
      {MASTERCONTROLDESC_PROP_TRANSITIONSILENT, WithDeleteNote("The duration for the silent transition.")},
      {MASTERCONTROLDESC_PROP_KEY1, WithDeleteNote("The first console-selectable shadow border style.")},
      {MASTERCONTROLDESC_PROP_KEY2, WithDeleteNote("The second console-selectable shadow border style.")},
      {MASTERCONTROLDESC_PROP_KEY3, WithDeleteNote("The third console-selectable shadow border style.")},
      {MASTERCONTROLDESC_PROP_AUDIOCONFIG,
       "The audio configuration describes which individual audio channels are installed and of those which are stereo "
       "and which are mono."},
      {MASTERCONTROLDESC_PROP_PRESETSELECT,
       "If checked, a Ready command will be issued to a machine when it is selected on the Preset bus."},
      {MASTERCONTROLDESC_PROP_SAMEBKGDTRANS,
       "The same background transition automates the setup of the transition type and rate for a key or mix.  Select "
       "the entry from the Transition Type Order table that is associated with the desired Transition Type set."},
      {MASTERCONTROLDESC_PROP_SAMEBKGDPLAY,
       "If checked, a Play command will be sent to the device used as the background source when in Same Background "
       "mode.  This settings also determines whether or not to apply Preroll setting to Key or Mix source."},
  };
  return d;
}

ViewDescription MakeSystemDelegation() {
  ViewDescription d =
      SingleTableView("SystemDelegationView", TABLE_SYSTEMDELEGATION, "System Delegation", SystemRows::InsertAndDelete);
  d.columns = {
      {"Vantor Panel", SYSTEMDELEGATION_PROP_VANTORPANEL, RowsOf(TABLE_NETWORKDESCRIPTION, NETDESC_CRIT_ISVANTORCP), 16,
       false, true},
      {"Password", SYSTEMDELEGATION_PROP_PASSWORD, FieldSpec::String(2, "99"), 13, false, true},
      {"Video", SYSTEMDELEGATION_PROP_VANTORVIDEOPROCESSOR,
       RowsOf(TABLE_NETWORKDESCRIPTION, NETDESC_CRIT_ISVIDEOPROCESSOR), 16, false, true},
      {"Address", SYSTEMDELEGATION_PROP_ADDRESS, FieldSpec::String(8), 15, false, true},
      {"Sequence Set", SYSTEMDELEGATION_PROP_SEQUENCESET,
       FieldSpec::TableList(TABLE_SEQUENCESET, CPSEQSET_CRIT_IS_8_CHAR, true), 15, false, true},
  };
  d.help = {
      {SYSTEMDELEGATION_PROP_VANTORPANEL, "The console whose delegation panel is being configured."},
      {SYSTEMDELEGATION_PROP_PASSWORD,
       "The password level allows the console to control outputs whose password level is less than or equal to the "
       "console's password."},
      {SYSTEMDELEGATION_PROP_VANTORVIDEOPROCESSOR, "The video processor to which the console is connected."},
      {SYSTEMDELEGATION_PROP_ADDRESS,
       "Unique serial data bus ID which is used to select and service this device.  "
       "Must be entered in hexadecimal.  Do not confuse this address with the LAN address "
       "entered in the Network Description table.  The address is determined at time of "
       "manufacture and cannot be changed by the operator."},
      {SYSTEMDELEGATION_PROP_SEQUENCESET, "A sequence set may be assigned to the console."},
  };
  // Each button holds a channel or one of the constant functions.
  FieldSpec buttons;
  buttons.kind = FieldSpec::Kind::RowAndEnumeration;
  buttons.map = ENUM_UNUSEDCHANNELS;
  buttons.table = TableRef::Type(TABLE_MASTERCONTROLDESC);
  buttons.criteria = CRIT_NONE;
  for (int32_t n = 1; n <= 15; ++n) {
    const int32_t property = SYSTEMDELEGATION_PROP_CHANNELFIELD + n - 1;
    d.columns.push_back({"Channel " + std::to_string(n), property, buttons, 15, false, true});
    d.help[property] = "The channel or control function assigned to button " + std::to_string(n) + " on the console.";
  }
  d.rowWarnings = RowWarnings::RowNumbers;
  return d;
}

ViewDescription MakeControlPanelDefault() {
  ViewDescription d = SingleTableView("ControlPanelDefaultView", TABLE_CONTROLPANELDEFAULT, "Control Panel Default",
                                      SystemRows::InsertAndDelete);
  d.frozenColumns = 2;
  d.columns = {
      {"Vantor Panel", CONTROLPANELDEFAULT_PROP_VANTORPANEL, RowsOf(TABLE_NETWORKDESCRIPTION, NETDESC_CRIT_ISVANTORCP),
       16, false, true},
      {"Channel", CONTROLPANELDEFAULT_PROP_CHANNEL, RowsOf(TABLE_MASTERCONTROLDESC, CRIT_NONE), 16, false, true},
  };
  d.help = {
      {CONTROLPANELDEFAULT_PROP_VANTORPANEL, "The console that is being configured."},
      {CONTROLPANELDEFAULT_PROP_CHANNEL, "The channel assigned to the console at startup."},
  };
  // The functions of buttons 1 to 8 when the console starts: Play, Stop, Ready,
  // Cue, Mark, Rew, FF and none.
  const int32_t defaults[] = {3, 2, 1, 7, 6, 5, 4, 0};
  for (int32_t n = 1; n <= 8; ++n) {
    const int32_t property = CONTROLPANELDEFAULT_PROP_MACHINECONTROL + n - 1;
    d.columns.push_back({"M/C " + std::to_string(n), property,
                         MapWithDefault(ENUM_CPDEFAULT_MCFUNCTIONS, defaults[n - 1]), 12, false, false});
    d.help[property] = "The machine control function assigned to button " + std::to_string(n) +
                       ".  Different consoles that are able to control the same channel cannot assign different "
                       "machine control functions to the same button.";
  }
  d.rowWarnings = RowWarnings::RowNumbers;
  return d;
}

ViewDescription MakeControlDefaults() {
  ViewDescription d =
      SingleTableView("VantorControlDefaultsView", TABLE_VANTORCONTROLDEFAULTS, "Vantor Control Defaults", SystemRows::Owned);
  d.columns = {
      {"Channel", VANTORCONTROLDEFAULT_PROP_MCS, RowsOf(TABLE_MASTERCONTROLDESC, CRIT_NONE), 16, true, true},
      {"Video Standard", VANTORCONTROLDEFAULT_PROP_VIDEOSTANDARD, Map(ENUM_VANTORCONTROLDEFAULT_VS), 40, false, false},
      {"Off Air Level", VANTORCONTROLDEFAULT_PROP_OFFAIRLEVEL, Map(ENUM_VANTORCONTROLDEFAULT_OFFAIRLEVEL), 12, false,
       true},
      {"Dim Level", VANTORCONTROLDEFAULT_PROP_DIMLEVEL, Map(ENUM_VANTORCONTROLDEFAULT_DIMLEVEL), 12, false, true},
      {"Over Ratio", VANTORCONTROLDEFAULT_PROP_OVERRATIO, Map(ENUM_VANTORCONTROLDEFAULT_OVERRATIO), 12, false, true},
      {"Audio Balance", VANTORCONTROLDEFAULT_PROP_AUDIOBALANCE, Map(ENUM_VANTORCONTROLDEFAULT_AUDIOBALANCE), 12, false,
       true},
      {"Audio Level", VANTORCONTROLDEFAULT_PROP_AUDIOLEVEL, Map(ENUM_VANTORCONTROLDEFAULT_AUDIOLEVEL), 12, false, true},
      {"Audio Meter Gain", VANTORCONTROLDEFAULT_PROP_METERGAIN, Map(ENUM_VANTORCONTROLDEFAULT_METERGAIN), 12, false,
       true},
  };
  d.help = {
      {VANTORCONTROLDEFAULT_PROP_MCS,
       "The channel being configured.  The channel is automatically set and cannot be changed."},
      {VANTORCONTROLDEFAULT_PROP_VIDEOSTANDARD, "Select a video standard."},
      {VANTORCONTROLDEFAULT_PROP_OFFAIRLEVEL,
       WithDeleteNote("The minimum level permitted for the Off Air audio speakers.  This setting cannot be overriden "
                      "by the console.")},
      {VANTORCONTROLDEFAULT_PROP_DIMLEVEL,
       WithDeleteNote(
           "The amount of attenuation for the DIM button.  This setting cannot be overriden by the console.")},
      {VANTORCONTROLDEFAULT_PROP_OVERRATIO,
       WithDeleteNote(
           "The default ratio for over- or under- audio mixes.  This setting can be overriden by the console.")},
      {VANTORCONTROLDEFAULT_PROP_AUDIOBALANCE,
       WithDeleteNote("The default value for left/right balance.  This setting can be overriden by the console.")},
      {VANTORCONTROLDEFAULT_PROP_AUDIOLEVEL,
       WithDeleteNote("The default value for audio level.  This setting can be overriden by the console.")},
      {VANTORCONTROLDEFAULT_PROP_METERGAIN,
       WithDeleteNote("The gain level applies to metering of AAP 8200/8700 Analog Audio Processors.  Select the level "
                      "that you want to produce a meter indication of 0 dB for VU mode and -8 dB for PPM mode.  This "
                      "value cannot be overriden by the console.")},
  };
  return d;
}

ViewDescription MakeDigitalAudioSetup() {
  ViewDescription d =
      SingleTableView("DigitalAudioSetupView", TABLE_DIGITALAUDIOSETUP, "Digital Audio Setup", SystemRows::Owned);
  d.columns = {
      {"DAP", DIGITALAUDIOSETUP_PROP_DIGITALAUDIOPROCESSOR, RowsOf(TABLE_NETWORKDESCRIPTION, NETDESC_CRIT_IS_DA), 16,
       true, true},
      {"Reference Mode", DIGITALAUDIOSETUP_PROP_REFERENCEMODE, Map(ENUM_DAP_REFERENCEMODES), 32, false, false},
      {"In Resolution", DIGITALAUDIOSETUP_PROP_INRESOLUTION, Map(ENUM_DAP_INRESOLUTIONS), 18, false, false},
      {"V Bit Enable", DIGITALAUDIOSETUP_PROP_VBITENABLE, FieldSpec::Checked(false), 12, false, false},
      {"Rate Convert", DIGITALAUDIOSETUP_PROP_RATECONVERT, Map(ENUM_DAP_RATECONVERTS), 25, false, false},
      {"Out Resolution", DIGITALAUDIOSETUP_PROP_OUTRESOLUTION, Map(ENUM_DAP_OUTRESOLUTIONS), 20, false, false},
      {"VU Meter Ref", DIGITALAUDIOSETUP_PROP_VUMETERREFERENCE, Map(ENUM_DAP_METERREFERENCES), 12, false, true},
      {"PPM Meter Ref", DIGITALAUDIOSETUP_PROP_PPMMETERREFERENCE, Map(ENUM_DAP_METERREFERENCES), 12, false, true},
  };
  d.help = {
      {DIGITALAUDIOSETUP_PROP_DIGITALAUDIOPROCESSOR,
       "The DAP-8200/8700 digital audio processor.  The audio processor is automatically set and cannot be changed."},
      {DIGITALAUDIOSETUP_PROP_REFERENCEMODE,
       WithDeleteNote("The DAP must have an external reference signal to provide synchronous operation.  The factory "
                      "setting and preferred mode is 48 kHz AES.")},
      {DIGITALAUDIOSETUP_PROP_INRESOLUTION,
       WithDeleteNote(
           "Input resolution refers to how many bits of sample data are used in processing the audio signals.")},
      {DIGITALAUDIOSETUP_PROP_VBITENABLE,
       "If checked, all audio signals that do not have their \"valid\" bit set will be muted.  The factory default is "
       "to ignore the \"valid\" bit."},
      {DIGITALAUDIOSETUP_PROP_RATECONVERT,
       WithDeleteNote("Auto Sense conversion uses lock detectors to determine if rate conversion is required.  Force "
                      "Conversion uses rate conversion full-time.")},
      {DIGITALAUDIOSETUP_PROP_OUTRESOLUTION, WithDeleteNote("The resolution of the output audio signals.")},
      {DIGITALAUDIOSETUP_PROP_VUMETERREFERENCE,
       WithDeleteNote("The level that you want to produce a meter indication of 0 dB for VU mode.")},
      {DIGITALAUDIOSETUP_PROP_PPMMETERREFERENCE,
       WithDeleteNote("The level that you want to produce a meter indication of -8 dB for PPM mode.")},
  };
  return d;
}

ViewDescription MakeVantorSystem() {
  ViewDescription d = SingleTableView("VantorSystemView", TABLE_VANTORSYSTEM, "Vantor System Table", SystemRows::Owned);
  const auto sets = [](int32_t tableType) { return FieldSpec::TableList(tableType, CRIT_NONE, true); };
  d.columns = {
      {"Channel", VANTORSYSTEM_PROP_MASTERCONTROLROW, RowsOf(TABLE_MASTERCONTROLDESC, CRIT_NONE), 16, true, true},
      {"Machine Control Set", VANTORSYSTEM_PROP_VANMACHINE, sets(TABLE_VANMACHCONTROLSET), 15, false, true},
      {"Vantor Input Set", VANTORSYSTEM_PROP_VANINPUT, sets(TABLE_VANTORINPUTSET), 15, false, true},
      {"Vantor Output Set", VANTORSYSTEM_PROP_VANOUTPUT, sets(TABLE_VANTOROUTPUTSET), 15, false, true},
      {"Vantor Level Set", VANTORSYSTEM_PROP_VANLEVEL, sets(TABLE_VANTORLEVELSET), 15, false, true},
      {"Quick Pick Set", VANTORSYSTEM_PROP_VANQUICK, sets(TABLE_QUICKPICKSET), 15, false, true},
  };
  d.help = {
      {VANTORSYSTEM_PROP_MASTERCONTROLROW,
       "The channel being configured.  The channel is automatically set and cannot be changed."},
      {VANTORSYSTEM_PROP_VANMACHINE, "The Vantor Machine Control set to be used by this channel."},
      {VANTORSYSTEM_PROP_VANINPUT, "The Vantor Input set to be used by this channel."},
      {VANTORSYSTEM_PROP_VANOUTPUT,
       "The Vantor Output set to be used by this channel.  This set is only used when an external switcher, under "
       "Corvane control, is used to feed the Vantor."},
      {VANTORSYSTEM_PROP_VANLEVEL, "The Vantor Level set to be used by this channel."},
      {VANTORSYSTEM_PROP_VANQUICK, "The Vantor Quick Pick set to be used by this channel."},
  };
  return d;
}

ViewDescription MakeTransitionTypeOrder() {
  ViewDescription d = SingleTableView("TransitionTypeOrderView", TABLE_VANTORTRANSTYPEORDER, "Transition Type Order",
                                      SystemRows::InsertAndDelete);
  d.columns = {
      {"Transition", VANTORTRANSTYPEORDER_PROP_VANTORTRANSTYPESET,
       FieldSpec::TableList(TABLE_VANTORTRANSTYPESET, CRIT_NONE, true), 16, false, true},
      {"Entry", VANTORTRANSTYPEORDER_PROP_ENTRY, FieldSpec::Numeric(2), 10, false, true},
  };
  d.help = {
      {VANTORTRANSTYPEORDER_PROP_VANTORTRANSTYPESET, "The transition which can be invoked from the console."},
      {VANTORTRANSTYPEORDER_PROP_ENTRY, "The entry number assigned to the transition."},
  };
  return d;
}

ViewDescription MakeUMD() {
  ViewDescription d = SingleTableView("VantorUMDView", TABLE_VANTORUMD, "VantorUMD", SystemRows::InsertAndDelete);
  // Consoles and channels by their plain names, in one sorted list.
  FieldSpec devices;
  devices.kind = FieldSpec::Kind::Overloaded;
  devices.items = {{TABLE_NETWORKDESCRIPTION, NETDESC_CRIT_ISVANTORCP, ""}, {TABLE_MASTERCONTROLDESC, CRIT_NONE, ""}};
  devices.sorted = true;
  const auto umds = RowsOf(TABLE_KPDDEVICES, KPDDEVICES_CRIT_IS_VANTORUMD_NO_SETS);
  d.columns = {
      {"Channel/Panel Name", VANTORUMD_PROP_DEVICEFIELD, devices, 25, false, true},
      {"Preset", VANTORUMD_PROP_PRESET, umds, 17, false, true},
      {"Program", VANTORUMD_PROP_PROGRAM, umds, 17, false, true},
      {"Air", VANTORUMD_PROP_ONAIR, umds, 17, false, true},
  };
  d.help = {
      {VANTORUMD_PROP_DEVICEFIELD, "The channel or console that the UMDs will follow."},
      {VANTORUMD_PROP_PRESET, "The UMD associated with the Preset output."},
      {VANTORUMD_PROP_PROGRAM, "The UMD associated with the Program output."},
      {VANTORUMD_PROP_ONAIR, "The UMD associated with the On Air output."},
  };
  return d;
}

}  // namespace

const ViewDescription& MasterControlView() {
  static const ViewDescription d = MakeMasterControl();
  return d;
}
const ViewDescription& SystemDelegationView() {
  static const ViewDescription d = MakeSystemDelegation();
  return d;
}
const ViewDescription& ControlPanelDefaultView() {
  static const ViewDescription d = MakeControlPanelDefault();
  return d;
}
const ViewDescription& VantorControlDefaultsView() {
  static const ViewDescription d = MakeControlDefaults();
  return d;
}
const ViewDescription& DigitalAudioSetupView() {
  static const ViewDescription d = MakeDigitalAudioSetup();
  return d;
}
const ViewDescription& VantorSystemView() {
  static const ViewDescription d = MakeVantorSystem();
  return d;
}
const ViewDescription& TransitionTypeOrderView() {
  static const ViewDescription d = MakeTransitionTypeOrder();
  return d;
}
const ViewDescription& VantorUMDView() {
  static const ViewDescription d = MakeUMD();
  return d;
}

}  // namespace orin::editor::views
