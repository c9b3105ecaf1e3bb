// Layouts of the device, party-line, status-display and tally tables.
#include "Orin/ClassicSet/layouts/SetSchema.h"

namespace orin::classic {

namespace {

constexpr Column kMachineControl[] = {
    text("Device Name", 0, 8), text("Device Type", 10, 8), text("Board", 20, 8),
    number("Port", 30, 2),     text("Address", 36, 8),     text("Group", 45, 8),
    text("I/O", 55, 3),        text("Associated name", 60, 8), text("Preroll", 70, 5),
};

constexpr Column kKXVgaOption[] = {
    text("Name", 0, 24),
    flag("Option Enabled/Disabled", 25, 1, "Y", "N", false),
    text("Option Text Value", 27, 256),
};

constexpr Column kKPDDevices[] = {
    text("Device Name", 0, 8),
    text("Device Type", 9, 8),
    flag("Exp", 19, 1, "Y", "N", false),
    number("Password", 22, 2),
    flag("Logical mode", 26, 1, "L", " ", true),
    text("Board", 30, 8),
    number("Port", 40, 2),
    text("Address", 44, 8),
    text("Input set", 53, 8),
    text("Output set", 63, 8),
    text("Level set", 73, 8),
    text("Override set", 83, 8),
    text("Sequence set", 93, 8),
};

constexpr Column kPartyLineDescription[] = {
    text("Board", 0, 8),
    text("Type", 10, 1),
    flag("Sample", 16, 1, "A", "B", true),
    number("Polling number", 24, 3),
    text("Baud rate", 32, 4),
};

constexpr Column kPartyLineInput[] = {text("Input", 0, 8), number("PLInput", 10, 3)};
constexpr Column kPartyLineLevel[] = {text("Switcher", 0, 8), text("Level", 10, 8), number("PLevel", 22, 1)};
constexpr Column kPartyLineOutput[] = {text("Output", 0, 8), number("PLOutput", 10, 3)};
constexpr Column kStatusDisplayHeader[] = {textKeepingLead("Header", 0, 60)};
constexpr Column kStatusLevel[] = {text("Name", 0, 8), text("Level", 14, 8)};
constexpr Column kStatusOutput[] = {text("Switcher", 0, 8), text("Output", 14, 8)};

constexpr Column kTallyDependency[] = {
    text("Opto tally", 0, 8), number("Opto", 11, 2), text("Switcher", 17, 8),
    text("Dependent tally", 31, 8), number("Relay", 42, 2),
};

constexpr Column kTallyRelay[] = {text("Name", 0, 8), number("Relay", 11, 2), text("Input", 17, 8)};

constexpr Column kVGAStatusDisplay[] = {text("Board", 0, 8), text("Page description", 10, 8), text("Video mode", 20, 3)};

constexpr SingleTableSpec kTables[] = {
    {LegacyTable::MachineControl, "Machine Control", "dev_spec", {kMachineControl}},
    {LegacyTable::KXVgaOption, "KX VGA Option", "kxvgaopt", {kKXVgaOption}},
    {LegacyTable::KPDDevice, "KPD Devices", "cp_spec0", {kKPDDevices}},
    {LegacyTable::PartyLineDescription, "Party Line Description", "pl_desc0", {kPartyLineDescription}},
    {LegacyTable::PartyLineInput, "Party Line Input", "inp_conv", {kPartyLineInput}},
    {LegacyTable::PartyLineLevel, "Party Line Level", "lev_conv", {kPartyLineLevel}},
    {LegacyTable::PartyLineOutput, "Party Line Output", "out_conv", {kPartyLineOutput}},
    {LegacyTable::StatusDisplayHeader, "Status Display Header", "stat_hdr", {kStatusDisplayHeader}},
    {LegacyTable::StatusLevel, "Status Level", "stat_lvl", {kStatusLevel}},
    {LegacyTable::StatusOutput, "Status Output", "stat_out", {kStatusOutput}},
    {LegacyTable::TallyDependency, "Tally Dependency", "tal_depn", {kTallyDependency}},
    {LegacyTable::TallyRelay, "Tally Relay", "tal_rely", {kTallyRelay}},
    {LegacyTable::VGAStatusDisplay, "VGA Status Display", "vga_disp", {kVGAStatusDisplay}},
};

}  // namespace

std::span<const SingleTableSpec> deviceTables() { return kTables; }

}  // namespace orin::classic
