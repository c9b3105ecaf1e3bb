#include "Orin/SetCompiler/SetMapping.h"

#include <cctype>
#include <ctime>

#include "Orin/SetCompiler/MappingCells.h"
#include "Orin/TableModel/core/tables/ITable.h"
#include "Orin/TableModel/tables/network/NetworkDescriptionTable.h"

namespace orin::setcompiler {

using model::RowPtr;

MappingContext::MappingContext(model::Document& document, MappingReport& sink, std::filesystem::path commonFolder)
    : doc(document), report(sink), common(std::move(commonFolder)) {
  // A board with a redundant address is followed at once by its standby partner.
  std::uint32_t board = 0;
  for (const RowPtr& row : cells::RowsOf(doc, model::TABLE_NETWORKDESCRIPTION)) {
    numbers.boards.emplace(row.get(), board++);
    if (!cells::Text(*row, model::NETDESC_PROP_REDUNDANTADDRESS).empty())
      ++board;
  }
  numbers.boardCount = board;
  std::uint32_t n = 0;
  for (const RowPtr& row : cells::RowsOf(doc, model::TABLE_SWITCHERDESCRIPTION)) numbers.levels.emplace(row.get(), n++);
  n = 0;
  for (const RowPtr& row : cells::RowsOf(doc, model::TABLE_LOGICALINPUT)) numbers.inputs.emplace(row.get(), n++);
  numbers.namedInputs = n;
  n = 0;
  for (const RowPtr& row : cells::RowsOf(doc, model::TABLE_LOGICALOUTPUT)) numbers.outputs.emplace(row.get(), n++);
  numbers.namedOutputs = n;
  n = 0;
  for (const RowPtr& row : cells::RowsOf(doc, model::TABLE_KPDDEVICES)) numbers.panels.emplace(row.get(), n++);
  // The tie-line lines follow the named inputs and outputs, group by group.
  groups = model::TieLines(doc).Groups();
  std::uint32_t input = numbers.namedInputs, output = numbers.namedOutputs, g = 0;
  for (const model::GroupLines& group : groups) {
    numbers.groups.emplace(group.group.get(), g++);
    numbers.groupInputs.push_back(input);
    numbers.groupOutputs.push_back(output);
    input += static_cast<std::uint32_t>(group.inputs.size());
    output += static_cast<std::uint32_t>(group.outputs.size());
  }
}

void MappingContext::Refuse(std::size_t row, const std::string& rowName, const std::string& field,
                            const std::string& value, const std::string& reason) {
  std::string text = list + (row == kNoRow ? "" : " row " + std::to_string(row + 1)) +
                     (rowName.empty() ? "" : " " + rowName) + ": " + field + " \"";
  const std::size_t start = text.size();
  text += value + "\": " + reason;
  // One row may name a set (or a value) more than once: its refusal is given once.
  if (!refusals_.insert(text).second)
    return;
  ++errors;
  report.Error("@" + std::to_string(start) + "," + std::to_string(std::max<std::size_t>(value.size(), 1)) + "@" + text);
}

std::string MappingContext::Dropped(const model::IRow& row, const std::string& field) const {
  const auto fields = dropped.find(&row);
  if (fields == dropped.end())
    return {};
  std::string key = field;
  for (char& c : key) c = static_cast<char>(std::toupper(static_cast<unsigned char>(c)));
  const auto value = fields->second.find(key);
  return value == fields->second.end() ? std::string() : value->second;
}

std::vector<ListStep> CarriedListSteps() {
  std::vector<ListStep> steps = RouterListSteps();
  for (ListStep& step : DeviceListSteps()) steps.push_back(std::move(step));
  for (ListStep& step : MasterControlListSteps()) steps.push_back(std::move(step));
  return steps;
}

std::vector<std::pair<int32_t, std::string>> UncarriedTables() {
  using namespace model;
  return {{TABLE_YLINE, "Y-Lines"},
          {TABLE_DELEGATIONGROUPS, "Delegation Groups"},
          {TABLE_DXC1DEVICECODES, "DXC1 Device Codes"},
          {TABLE_PARTYLINEDESCRIPTION, "Party Line Description"},
          {TABLE_PARTYLINEINPUT, "Party Line Inputs"},
          {TABLE_PARTYLINEOUTPUT, "Party Line Outputs"},
          {TABLE_PARTYLINELEVELS, "Party Line Levels"},
          {TABLE_STATUSDISPLAYHEADER, "Status Display Header"},
          {TABLE_VGASTATUSDISPLAY, "VGA Status Display"},
          {TABLE_STATUSLEVEL, "Status Levels"},
          {TABLE_STATUSOUTPUT, "Status Outputs"},
          {TABLE_KXVGAOPTION, "Display Options"},
          {TABLE_VANTORCONTROLDEFAULTS, "Master Control Defaults"},
          {TABLE_DIGITALAUDIOSETUP, "Digital Audio Setup"},
          {TABLE_VANTORTRANSTYPEORDER, "Transition Type Order"},
          {TABLE_VANTORUMD, "Master Control UMD"},
          {TABLE_VANMACHCONTROLSET, "Machine Control Sets"},
          {TABLE_VANTOROUTPUTSET, "Master Control Output Sets"},
          {TABLE_VANTORFILLKEYSET, "Fill/Key Sets"},
          {TABLE_QUICKPICKSET, "Quick Pick Sets"},
          {TABLE_VANTORTRANSTYPESET, "Transition Type Sets"}};
}

std::string CompileDate() {
  const std::time_t now = std::time(nullptr);
  std::tm local{};
  localtime_r(&now, &local);
  char text[32];
  std::strftime(text, sizeof text, "%a %b %e %H:%M:%S %Y", &local);
  return text;
}

}  // namespace orin::setcompiler
