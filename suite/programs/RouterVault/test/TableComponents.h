#pragma once
// A router and an active set held in tables, in place of the controls of RouterVault's
// hidden form: statuses answered from its table, restore requests and the DISPID-1 value
// kept as they came, status notifications raised when the test says.

#include <algorithm>
#include <map>
#include <utility>

#include "suite/clients/RouterUtilities/testing/CapturedRequests.h"
#include "suite/lib/clientkit/AutomationError.h"
#include "suite/programs/RouterVault/VaultComponents.h"

namespace suite::routervault::testing {

class TableComponents final : public VaultComponents {
 public:
  TableComponents(std::int16_t levels, std::int16_t outputs, std::int16_t inputs)
      : levels_(levels), outputs_(outputs), inputs_(inputs) {}

  std::string setName = "STUDIO";
  std::int16_t setNumber = 7;
  std::vector<std::string> boards{"X"};
  std::map<std::pair<int, int>, RouterStatus> statuses;  // (output, level)
  std::vector<std::vector<RestoreEntry>> requests;
  // Each restore as the router control server sends it to the boards: the takes, then the
  // security request when an entry has a code.
  std::vector<std::vector<std::uint8_t>> sent;
  std::vector<std::int16_t> guardWrites;
  std::int16_t guard = 42;
  std::vector<std::string> registrations;  // "start <description>", "stop <cookie>"
  bool changing = false;
  int statusQueries = 0;

  // A status change at the router: stored and announced.
  void change(std::int16_t output, std::int16_t input, std::int16_t level, std::int16_t flags = 0,
              std::int16_t panel = 0) {
    statuses[{output, level}] = {input, flags, panel};
    on.RouterStatusChanged(output, input, level, flags, panel);
  }

  std::string ActiveSetName() override { return setName; }
  std::int16_t ActiveSetNumber() override { return setNumber; }
  std::vector<std::string> BoardTypes() override { return boards; }
  std::int16_t NumLevels() override { return levels_; }
  std::int16_t NumOutputs() override { return outputs_; }
  std::int16_t NumInputs() override { return inputs_; }
  std::string LevelName(std::int16_t level) override { return "LVL" + std::to_string(level); }
  std::string SwitcherName(std::int16_t) override { return "SW"; }
  std::string OutputName(std::int16_t output) override { return "OUT" + std::to_string(output); }
  std::string InputName(std::int16_t input) override { return "IN" + std::to_string(input); }
  RouterStatus GetStatus(std::int16_t output, std::int16_t level) override {
    ++statusQueries;
    auto it = statuses.find({output, level});
    return it == statuses.end() ? RouterStatus{} : it->second;
  }
  std::int32_t StartNotifyAll() override { return 1; }
  std::int16_t GetRestoreGuard() override { return guard; }
  void SetRestoreGuard(std::int16_t value) override {
    guard = value;
    guardWrites.push_back(value);
  }
  void Restore(const std::vector<RestoreEntry>& entries) override {
    requests.push_back(entries);
    const RestoreColumns c(entries);
    sent.push_back(routerutils::testing::RestoreSwitchRequest(c.levels, c.inputs, c.outputs, c.panels));
    if (std::any_of(c.codes.begin(), c.codes.end(), [](std::int16_t code) { return code != 0; }))
      sent.push_back(routerutils::testing::RestoreSecurityRequest(c.codes, c.levels, c.outputs, c.panels));
    guard = 0;  // what a restore may leave in it
  }
  std::int32_t StartNotify(const std::string& description) override {
    registrations.push_back("start " + description);
    return 5;
  }
  void StopNotify(std::int32_t cookie) override { registrations.push_back("stop " + std::to_string(cookie)); }
  bool IsSetChanging() override { return changing; }

 private:
  std::int16_t levels_, outputs_, inputs_;
};

}  // namespace suite::routervault::testing
