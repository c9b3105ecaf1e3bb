#pragma once
// The program's controls played by tables, for its tests and its window pictures.

#include <map>
#include <string>
#include <utility>
#include <vector>

#include "suite/clients/RouterUtilities/testing/CapturedRequests.h"
#include "suite/lib/clientkit/AutomationError.h"
#include "suite/programs/RouterTool/ToolComponents.h"

namespace suite::routertool::testing {

// Panel sets and a router held in tables in place of RouterTool's controls. Output set
// "MONS" has outputs 3 and 5 on two pages; input set "CAMS" inputs 0, 7 and 2; level set
// "ALL" levels 2, 0 and 1; "AV" levels 0 and 1.
class TableComponents final : public ToolComponents {
 public:
  struct Set {
    std::vector<std::vector<std::pair<std::string, std::int16_t>>> pages;
  };
  std::map<std::string, Set> sets{
      {"MONS", {{{{"MON3 ", 3}}, {{"MON5", 5}}}}},
      {"CAMS", {{{{"CAM0", 0}, {"CAM7", 7}, {"CAM2", 2}}}}},
      {"ALL", {{{{" VIDEO", 2}, {"AUD1", 0}, {"AUD2", 1}}}}},
      {"AV", {{{{"V", 0}, {"A", 1}}}}},
  };
  std::vector<std::string> names[3] = {{"MONS"}, {"CAMS"}, {"ALL", "AV", "GONE"}};
  std::map<std::pair<int, int>, std::pair<std::int16_t, std::int16_t>> status;  // (output, level) → input, flags
  std::vector<std::vector<std::int16_t>> takes;  // levels, inputs, outputs of each take, one after the other
  // Each take as the router control server sends it to the boards.
  std::vector<std::vector<std::uint8_t>> sent;
  std::string loaded[3];

  std::int16_t SetCount(SetKind kind) override { return static_cast<std::int16_t>(names[int(kind)].size()); }
  std::string SetName(SetKind kind, std::int16_t index) override { return names[int(kind)].at(index); }
  void LoadSet(SetKind kind, const std::string& name) override {
    if (!sets.count(name))
      throw clientkit::AutomationError(clientkit::kInvalidPropertyValue, "No set named " + name + ".");
    loaded[int(kind)] = name;
  }
  const Set& set(SetKind kind) { return sets.at(loaded[int(kind)]); }
  std::int16_t Pages(SetKind kind) override { return static_cast<std::int16_t>(set(kind).pages.size()); }
  std::int16_t PageEntries(SetKind kind, std::int16_t page) override {
    return static_cast<std::int16_t>(set(kind).pages.at(page).size());
  }
  std::string EntryName(SetKind kind, std::int16_t page, std::int16_t entry) override {
    return set(kind).pages.at(page).at(entry).first;
  }
  std::int16_t EntryNumber(SetKind kind, std::int16_t page, std::int16_t entry) override {
    return set(kind).pages.at(page).at(entry).second;
  }
  std::int16_t NumSwitcherInputs() override { return 10; }
  std::int32_t StartNotifyAll() override { return 3; }
  void StopNotifyAll(std::int32_t) override {}
  std::int16_t RoutedInput(std::int16_t output, std::int16_t level) override {
    auto it = status.find({output, level});
    return it == status.end() ? -1 : it->second.first;
  }
  std::int16_t StatusFlags(std::int16_t output, std::int16_t level) override {
    auto it = status.find({output, level});
    return it == status.end() ? 0 : it->second.second;
  }
  void Take(const std::vector<std::int16_t>& levels, const std::vector<std::int16_t>& inputs,
            const std::vector<std::int16_t>& outputs) override {
    takes.push_back(levels);
    takes.push_back(inputs);
    takes.push_back(outputs);
    sent.push_back(routerutils::testing::TakeRequest(levels, inputs, outputs));
  }
  std::int32_t StartNotify(const std::string&) override { return 1; }
  void StopNotify(std::int32_t) override {}
  bool IsSetChanging() override { return false; }
};

}  // namespace suite::routertool::testing
