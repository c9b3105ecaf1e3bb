// Machine and delegation status pages: one row per controlled machine whose machine type (in
// the common set's machine type table) shows a status, with the first 3 delegation groups.
#include "Orin/SetPages/PageFormat.h"
#include "Orin/SetPages/generation/Generation.h"
#include "Orin/SetPages/generation/StatusSections.h"

#include "Orin/ClassicSet/layouts/SetSchema.h"
#include "Orin/ClassicSet/table/Text.h"

#include <algorithm>

namespace suite::display::sections {

using namespace orin::classic;
using page::format;

namespace {

constexpr std::size_t kGroupsShown = 3;

// The columns of the common machine type table that the pages read.
constexpr Column kMachineTypeColumns[] = {text("Type", 0, 8), text("Shows status", 23, 1)};
constexpr TableLayout kMachineTypeLayout{.fields = kMachineTypeColumns};

std::vector<std::string> delegationGroups(Generation& run) {
  std::vector<std::string> groups;
  SetTableFile table;
  if (!run.openTable(table, "dele_grp", singleTableSpec(LegacyTable::DelegationGroup).layout))
    return groups;
  while (groups.size() < kGroupsShown) {
    const auto record = table.next();
    if (!record)
      break;
    groups.push_back(SetTableFile::text(*record, "Group name"));
  }
  return groups;
}

bool beginPage(Generation& run, const std::vector<std::string>& groups) {
  if (!run.beginPage(true))
    return false;
  run.write("a0\tT1              Machine & Delegation Status                   \ti0\r\n");
  run.write(page::kMachineRule);
  std::string heading = "T0Machine  \tT6|\tT0 Status  \tT6|\tT0 Linkage \tT6|\tT0";
  for (const auto& group : groups) heading += format("%-9s", group.c_str());
  run.write(heading + "\r\n");
  run.write(page::kMachineRule);
  return true;
}

}  // namespace

void writeMachineStatus(Generation& run) {
  const std::vector<std::string> groups = delegationGroups(run);
  const auto devicesPath = run.tablePath("dev_spec");
  SetTableFile devices;
  if (!run.openTable(devices, "dev_spec", singleTableSpec(LegacyTable::MachineControl).layout)) {
    run.error(format("Cannot open Machine Control Devices Table \"%s\".", devicesPath.c_str()));
    return;
  }
  if (devices.count() == 0)
    return;
  const auto typesPath = run.commonTablePath("dev_type");
  SetTableFile types;
  if (!run.openCommonTable(types, "dev_type", kMachineTypeLayout)) {
    run.error(format("Cannot open Machine Type file \"%s\".", typesPath.c_str()));
    return;
  }
  std::vector<std::string> shown;
  while (const auto record = types.next())
    if (SetTableFile::text(*record, "Shows status") == "1")
      shown.push_back(SetTableFile::text(*record, "Type"));

  if (!beginPage(run, groups))
    return;
  int rows = 0;
  while (const auto record = devices.next()) {
    const std::string type = SetTableFile::text(*record, "Device Type");
    if (std::none_of(shown.begin(), shown.end(), [&](const auto& t) { return txt::equalsIgnoringCase(t, type); }))
      continue;
    if (rows == page::kRowsPerPage) {
      run.write(page::kMachineRule);
      if (!beginPage(run, groups))
        return;
      rows = 0;
    }
    std::string row = format("M5%s\tT6 |\tm0\tT6 | \tk0\tT6|", SetTableFile::text(*record, "Device Name").c_str());
    if (rows == 0)
      for (const auto& group : groups) row += "\td5" + group;
    run.write(row + "\r\n");
    ++rows;
  }
  run.write(page::kMachineRule);
}

}  // namespace suite::display::sections
