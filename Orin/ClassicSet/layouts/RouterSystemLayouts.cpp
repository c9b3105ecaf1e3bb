// Layouts of the router-system tables: groups, exclusions, boards, path finding, passwords,
// serial ports, switchers, device codes, time standard, video reference and Y-lines.
#include "Orin/ClassicSet/layouts/SetSchema.h"

namespace orin::classic {

namespace {

constexpr Column kDelegationGroups[] = {text("Group name", 0, 8)};

constexpr Column kExclusions[] = {text("Input", 0, 8), text("Output", 15, 8)};

constexpr Column kNetworkDescription[] = {
    text("Board", 0, 8),
    flag("Redundant", 10, 1, "R", " ", false),
    text("Type", 13, 2),
    text("Address", 17, 15),
};

constexpr Column kNonSequentialPathFinding[] = {
    number("Group", 0, 3),
    number("Line", 11, 3),
    number("Physical output", 20, 4),
    number("Physical input", 36, 4),
};

constexpr Column kPassword[] = {text("Password", 0, 6), number("Level", 10, 2)};

constexpr Column kPathFinding[] = {
    text("Source switcher", 0, 8),      text("Source level", 11, 8),       number("Physical output", 23, 4),
    text("Destination switcher", 32, 8), text("Destination level", 43, 8), number("Physical input", 55, 4),
    number("Count", 65, 3),
};

constexpr Column kPathFindingName[] = {text("Name", 0, 8)};

constexpr Column kSerialProtocol[] = {
    text("Name", 0, 8),
    text("Protocol 1/2", 10, 3),   text("Protocol 3/4", 15, 3),   text("Protocol 5/6", 20, 3),
    text("Protocol 7/8", 25, 3),   text("Protocol 9/10", 30, 3),  text("Protocol 11/12", 35, 3),
    text("Protocol 13/14", 40, 3), text("Protocol 15/16", 45, 3),
    text("Baud 1/2", 53, 4),       text("Baud 3/4", 59, 4),       text("Baud 5/6", 65, 4),
    text("Baud 7/8", 71, 4),       text("Baud 9/10", 77, 4),      text("Baud 11/12", 83, 4),
    text("Baud 13/14", 89, 4),     text("Baud 15/16", 95, 4),
};

constexpr Column kSwitcherDescription[] = {
    text("Switcher", 0, 8),
    text("Name", 10, 8),
    flag("Vertical interval", 20, 1, "V", " ", false),
    flag("Reverse switching", 23, 1, "R", " ", false),
    flag("Machine control", 26, 1, "M", " ", false),
    text("M Board", 29, 8),
    number("Inputs", 39, 4),
    number("Outputs", 45, 4),
    number("Physical level", 51, 3),
    text("Follow switcher", 56, 8),
    text("Follow name", 66, 8),
    text("Driver", 76, 1),
    number("3LI", 79, 3),
    number("3LO", 83, 3),
    text("Option", 87, 1),
    text("Audio", 96, 1),
    text("QL700 off time", 98, 2),
};

constexpr Column kDeviceCodes[] = {text("Device", 0, 8), number("Code", 10, 2)};

constexpr Column kTimeStandard[] = {
    text("Board", 0, 8),
    text("NTP Host", 9, 64),       text("NTP Address", 74, 15),
    text("TCR Host", 90, 64),      text("TCR Address", 155, 15),
    text("RTC Host", 171, 64),     text("RTC Address", 236, 15),
    text("Time zone", 252, 8),     text("GMT offset", 261, 7),
    text("DST start month", 269, 3), text("DST start day", 273, 2), text("DST start hour", 276, 4),
    text("DST end month", 281, 3),   text("DST end day", 285, 2),   text("DST end hour", 288, 4),
};

constexpr Column kVideoReference[] = {text("Sync standard", 0, 14), text("Horizontal", 14, 14)};

constexpr Column kYLine[] = {text("Switcher", 0, 8), text("Level", 9, 8), text("Input", 18, 8), text("Output", 27, 8)};

constexpr TableLayout kYLineLayout{
    .fields = kYLine,
    .header = "Switcher Level    Input    Output\r\n------------------------------------",
    .hasHeader = true,
};

constexpr SingleTableSpec kRouterSystemTables[] = {
    {LegacyTable::DelegationGroup, "Delegation Groups", "dele_grp", {kDelegationGroups}},
    {LegacyTable::Exclusion, "Exclusions", "exclusin", {kExclusions}},
    {LegacyTable::NetworkDescription, "Network Description", "networkd", {kNetworkDescription}},
    {LegacyTable::NonSequentialPathFinding, "Non-Sequential Path Finding", "nseqpath", {kNonSequentialPathFinding}},
    {LegacyTable::Password, "Password", "password", {kPassword}},
    {LegacyTable::PathFinding, "Path Finding", "pathdata", {kPathFinding}},
    {LegacyTable::PathFindingName, "Path Finding Name", "pfnames", {kPathFindingName}},
    {LegacyTable::SerialProtocol, "Serial Protocol", "sb_portp", {kSerialProtocol}},
    {LegacyTable::SwitcherDescription, "Switcher Description", "sw_descr", {kSwitcherDescription}},
    {LegacyTable::DXC1DeviceCode, "DXC1 Device Codes", "dxc_conv", {kDeviceCodes}},
    {LegacyTable::TimeStandard, "Time Standard", "timestd", {kTimeStandard}},
    {LegacyTable::VideoReference, "Video Reference", "videoref", {kVideoReference}},
    {LegacyTable::YLine, "Y-Line", "ylinetab", kYLineLayout},
};

}  // namespace

std::span<const SingleTableSpec> routerSystemTables() { return kRouterSystemTables; }

}  // namespace orin::classic
