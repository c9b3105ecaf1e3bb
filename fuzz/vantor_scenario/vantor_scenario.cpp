// The master-control simulator's scenario files: any bytes read as a scenario either give
// steps, whose text written back reads as the same steps, or are refused with a
// ScenarioError naming a line, and nothing else.
#include <cstdint>
#include <string>
#include <string_view>

#include "fuzz/fuzzCheck.h"
#include "suite/tools/vantorsim/Scenario.h"

using namespace suite::vantorinfo;

namespace {

std::string Text(const std::vector<ScenarioStep>& steps) {
  std::string text;
  for (const auto& step : steps) {
    if (auto* s = std::get_if<SlotsStep>(&step)) {
      text += "slots " + std::to_string(s->board);
      for (auto v : s->slots) text += " " + std::to_string(v);
    } else if (auto* d = std::get_if<DelegateStep>(&step)) {
      text += "delegate " + std::to_string(d->panel) + " " + std::to_string(d->state);
    } else {
      text += "wait " + std::to_string(std::get<WaitStep>(step).milliseconds);
    }
    text += "\n";
  }
  return text;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  const std::string_view text(reinterpret_cast<const char*>(data), size);
  std::vector<ScenarioStep> steps;
  try {
    steps = ParseScenario(text);
  } catch (const ScenarioError& e) {
    fuzz::Require(std::string_view(e.what()).starts_with("line "), "a refusal names its line");
    return 0;
  }
  fuzz::Require(ParseScenario(Text(steps)) == steps, "steps written back read the same");
  return 0;
}
