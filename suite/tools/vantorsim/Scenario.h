#pragma once
// A scenario of the master-control simulator: one step a line, read in order.
//   slots BOARD S0 ... S17    the 18 slot values of a board's channels (each -1 or more)
//   delegate PANEL STATE      a panel's delegation state (panel 0 to 14, state 0 to 14)
//   wait MS                   a pause of MS milliseconds (0 to 600000)
// Blank lines and lines starting with "#" are passed over; words are separated by blanks
// or tabs, numbers are decimal 16-bit integers.

#include <array>
#include <cstdint>
#include <stdexcept>
#include <string>
#include <string_view>
#include <variant>
#include <vector>

namespace suite::vantorinfo {

struct SlotsStep {
  std::int16_t board = 0;
  std::array<std::int16_t, 18> slots{};
  bool operator==(const SlotsStep&) const = default;
};
struct DelegateStep {
  std::int16_t panel = 0;
  std::int16_t state = 0;
  bool operator==(const DelegateStep&) const = default;
};
struct WaitStep {
  std::int32_t milliseconds = 0;
  bool operator==(const WaitStep&) const = default;
};
using ScenarioStep = std::variant<SlotsStep, DelegateStep, WaitStep>;

// A line that is not a step: "line N: what is wrong".
class ScenarioError : public std::runtime_error {
 public:
  using std::runtime_error::runtime_error;
};

// One step from its words (the command first); throws ScenarioError without the line.
ScenarioStep ParseStep(const std::vector<std::string>& words);
// Every step of a scenario's text; throws ScenarioError naming the first bad line, and
// nothing of the scenario is returned then.
std::vector<ScenarioStep> ParseScenario(std::string_view text);

}  // namespace suite::vantorinfo
