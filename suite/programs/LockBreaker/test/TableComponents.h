#pragma once
// The program's controls played by tables, for its tests and its window pictures.

#include <map>
#include <string>
#include <utility>
#include <vector>

#include "suite/clients/RouterUtilities/testing/CapturedRequests.h"
#include "suite/lib/clientkit/AutomationError.h"
#include "suite/programs/LockBreaker/LockComponents.h"

namespace suite::lockbreaker::testing {

// A router held in a table in place of LockBreaker's controls.
class TableComponents final : public LockComponents {
 public:
  TableComponents(std::int16_t levels, std::int16_t outputs) : levels_(levels), outputs_(outputs) {}
  std::map<std::pair<int, int>, Status> statuses;
  std::vector<std::vector<SecurityEntry>> requests;
  // Each request as the router control server sends it to the boards.
  std::vector<std::vector<std::uint8_t>> sent;
  std::vector<std::string> calls;
  bool failSecurity = false;

  void change(std::int16_t output, std::int16_t level, std::int16_t flags, std::int16_t panel, std::int16_t rsp = 0) {
    on.RouterStatusChanged(output, 3, level, flags, panel, rsp);
  }
  std::int16_t NumOutputs() override { return outputs_; }
  std::int16_t NumLevels() override { return levels_; }
  std::int32_t StartNotifyAll() override {
    calls.push_back("StartNotifyAll");
    return 77;
  }
  void StopNotifyAll(std::int32_t cookie) override { calls.push_back("StopNotifyAll " + std::to_string(cookie)); }
  Status GetStatus(std::int16_t output, std::int16_t level) override {
    auto it = statuses.find({output, level});
    return it == statuses.end() ? Status{} : it->second;
  }
  void Security(const std::vector<SecurityEntry>& entries) override {
    if (failSecurity)
      throw clientkit::AutomationError(clientkit::kInvalidPropertyValue, "Level 9 is outside 0 to 2.");
    requests.push_back(entries);
    std::vector<std::int16_t> codes, levels, outputs;
    for (const auto& e : entries) {
      codes.push_back(e.code);
      levels.push_back(e.level);
      outputs.push_back(e.output);
    }
    sent.push_back(routerutils::testing::SecurityRequest(codes, levels, outputs));
  }
  std::string LevelName(std::int16_t level) override { return "LVL" + std::to_string(level); }
  std::string OutputName(std::int16_t output) override { return "OUT" + std::to_string(output); }
  std::string PanelName(std::int16_t panel) override { return "PANEL" + std::to_string(panel); }
  std::int32_t StartNotify(const std::string& description) override {
    calls.push_back("StartNotify " + description);
    return 9;
  }
  void StopNotify(std::int32_t cookie) override { calls.push_back("StopNotify " + std::to_string(cookie)); }
  bool IsSetChanging() override { return false; }

 private:
  std::int16_t levels_, outputs_;
};

}  // namespace suite::lockbreaker::testing
