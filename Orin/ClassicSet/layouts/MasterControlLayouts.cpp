// Layouts of the master-control tables.
#include "Orin/ClassicSet/layouts/SetSchema.h"

namespace orin::classic {

namespace {

constexpr Column kDigitalAudioSetup[] = {
    text("DAP", 0, 8),
    text("Reference mode", 9, 9),
    text("In resolution", 19, 8),
    flag("V-bit enable", 28, 7, "Enable", "Disable", false),
    text("Rate convert", 36, 5),
    text("Out resolution", 42, 13),
    text("VU meter reference", 56, 8),
    text("PPM meter reference", 65, 8),
};

constexpr Column kControlPanelDefaults[] = {
    text("CP Name", 0, 8), text("MCS Name", 9, 8),
    text("M/C 1", 18, 8),  text("M/C 2", 27, 8), text("M/C 3", 36, 8), text("M/C 4", 45, 8),
    text("M/C 5", 54, 8),  text("M/C 6", 63, 8), text("M/C 7", 72, 8), text("M/C 8", 81, 8),
};

constexpr Column kMasterControlDescription[] = {
    text("MCS Name", 0, 8),        text("Video", 9, 8),          text("Audio 1/2", 18, 8),
    text("Audio 3/4", 27, 8),      text("Audio 5/6", 36, 8),     text("End Transition", 45, 8),
    text("Cut", 54, 8),            text("Fast", 63, 8),          text("Medium", 72, 8),
    text("Slow", 81, 8),           text("Silent", 90, 8),        text("Key 1", 99, 8),
    text("Key 2", 108, 8),         text("Key 3", 117, 8),        text("Audio config", 126, 8),
    text("ISO 1", 135, 8),         text("ISO 2", 144, 8),        text("ISO 3", 153, 8),
    text("ISO 4", 162, 8),         text("Preset select", 171, 8), number("Same bkgnd trans", 180, 8),
    flag("Same background play", 189, 8, "Enable", "Disable", true),
};

constexpr Column kControlDefaultsPost61[] = {
    text("MCS Name", 0, 8),       text("Video standard", 9, 30), text("Off air level", 40, 8),
    text("Dim level", 49, 8),     text("Over ratio", 58, 8),     text("Audio balance", 67, 8),
    text("Audio level", 76, 8),   text("Audio meter gain", 85, 8),
};

constexpr Column kControlDefaultsPre61[] = {
    text("MCS Name", 0, 8),       text("Video standard", 9, 18), text("Off air level", 27, 9),
    text("Dim level", 36, 9),     text("Over ratio", 45, 9),     text("Audio balance", 54, 9),
    text("Audio level", 63, 9),   text("Audio meter gain", 72, 9),
};

constexpr Column kVantorSystem[] = {
    text("MCS Name", 0, 8),          text("Video table", 9, 8),        text("Audio table", 18, 8),
    text("Machine table", 27, 8),    text("Vantor input set", 36, 8),  text("Vantor output set", 45, 8),
    text("Vantor level set", 54, 8), text("Quick pick set", 63, 8),
};

constexpr Column kVantorUMD[] = {text("Channel", 0, 8), text("Preset", 9, 8), text("Program", 18, 8), text("Air", 27, 8)};

constexpr Column kSystemDelegation[] = {
    text("CP Name", 0, 8),
    text("Channel 1", 9, 8),    text("Channel 2", 18, 8),   text("Channel 3", 27, 8),   text("Channel 4", 36, 8),
    text("Channel 5", 45, 8),   text("Channel 6", 54, 8),   text("Channel 7", 63, 8),   text("Channel 8", 72, 8),
    text("Channel 9", 81, 8),   text("Channel 10", 90, 8),  text("Channel 11", 99, 8),  text("Channel 12", 108, 8),
    text("Channel 13", 117, 8), text("Channel 14", 126, 8), text("Channel 15", 135, 8),
};

constexpr Column kTransitionTypeOrder[] = {text("Transition", 0, 8), number("Entry", 9, 5)};

constexpr SingleTableSpec kMasterControlLayoutsTables[] = {
    {LegacyTable::DigitalAudioSetup, "Digital Audio Setup", "digaud", {kDigitalAudioSetup}},
    {LegacyTable::ControlPanelDefault, "Control Panel Defaults", "mcs_cpdc", {kControlPanelDefaults}},
    {LegacyTable::MasterControlDescription, "Master Control Description", "mcs_desc", {kMasterControlDescription}},
    {LegacyTable::VantorControlDefaultPre61, "Vantor Control Defaults Pre 6.1", "mcs_scd", {kControlDefaultsPre61}},
    {LegacyTable::VantorControlDefaultPost61, "Vantor Control Defaults Post 6.1", "mcs_scd", {kControlDefaultsPost61}},
    {LegacyTable::VantorSystem, "Vantor System", "mcs_syst", {kVantorSystem}},
    {LegacyTable::VantorUMD, "Vantor UMD", "vanumd", {kVantorUMD}},
    {LegacyTable::VantorSystemDelegation, "Vantor System Delegation", "sys_delg", {kSystemDelegation}},
    {LegacyTable::VantorTransitionTypeOrder, "Vantor Transition Type Order", "transord", {kTransitionTypeOrder}},
};

}  // namespace

std::span<const SingleTableSpec> masterControlTables() { return kMasterControlLayoutsTables; }

}  // namespace orin::classic
