#pragma once
// The program's controls played by tables, for its tests and its window pictures.

#include <map>
#include <optional>
#include <string>
#include <utility>
#include <vector>

#include "suite/clients/RouterUtilities/testing/CapturedRequests.h"
#include "suite/lib/clientkit/AutomationError.h"
#include "suite/programs/DirectControl/DirectComponents.h"

namespace suite::directcontrol::testing {

// Two switcher levels (64 × 32 and 16 × 16) in place of DirectControl's controls.
class TableComponents final : public DirectComponents {
 public:
  std::vector<std::string> calls;
  // Each take as the router control server sends it to the boards.
  std::vector<std::vector<std::uint8_t>> sent;
  std::int32_t lastId = 0;
  bool failTake = false;
  std::optional<clientkit::AutomationError> takeFailure;  // thrown by the next take

  std::int16_t NumLevels() override { return 2; }
  std::string LevelName(std::int16_t level) override { return level == 0 ? "VIDEO" : "AUDIO"; }
  std::string SwitcherName(std::int16_t) override { return "MAIN"; }
  std::int16_t NumInputs(std::int16_t level) override { return level == 0 ? 64 : 16; }
  std::int16_t NumOutputs(std::int16_t level) override { return level == 0 ? 32 : 16; }
  std::int32_t RequestStatus(std::int16_t output, std::int16_t level) override {
    calls.push_back("status " + std::to_string(output) + " " + std::to_string(level));
    return ++lastId;
  }
  void PhysicalTake(std::int16_t level, std::int16_t input, std::int16_t output) override {
    if (failTake)
      throw clientkit::AutomationError(clientkit::kInvalidPropertyValue, "Output 99 is outside 0 to 31.");
    if (takeFailure)
      throw *takeFailure;
    calls.push_back("take " + std::to_string(level) + " " + std::to_string(input) + " " + std::to_string(output));
    sent.push_back(routerutils::testing::PhysicalTakeRequest(level, input, output));
  }
  std::int32_t StartNotify(const std::string& description) override {
    calls.push_back("StartNotify " + description);
    return 4;
  }
  void StopNotify(std::int32_t cookie) override { calls.push_back("StopNotify " + std::to_string(cookie)); }
  bool IsSetChanging() override { return false; }
};

}  // namespace suite::directcontrol::testing
