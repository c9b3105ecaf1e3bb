#include "suite/tools/vantorsim/Scenario.h"

#include <charconv>

namespace suite::vantorinfo {

namespace {

std::int32_t Number(const std::string& word, std::int32_t low, std::int32_t high, const char* what) {
  std::int32_t value = 0;
  const auto* end = word.data() + word.size();
  auto [at, ec] = std::from_chars(word.data(), end, value);
  if (ec != std::errc() || at != end || word.empty())
    throw ScenarioError(std::string(what) + " \"" + word + "\" is not a number");
  if (value < low || value > high)
    throw ScenarioError(std::string(what) + " " + word + " is outside " + std::to_string(low) + " to " +
                        std::to_string(high));
  return value;
}

void Count(const std::vector<std::string>& words, std::size_t n, const char* form) {
  if (words.size() != n)
    throw ScenarioError(std::string("\"") + words[0] + "\" takes " + form);
}

std::vector<std::string> Words(std::string_view line) {
  std::vector<std::string> words;
  std::size_t i = 0;
  while (i < line.size()) {
    while (i < line.size() && (line[i] == ' ' || line[i] == '\t' || line[i] == '\r')) ++i;
    std::size_t start = i;
    while (i < line.size() && line[i] != ' ' && line[i] != '\t' && line[i] != '\r') ++i;
    if (i > start)
      words.emplace_back(line.substr(start, i - start));
  }
  return words;
}

}  // namespace

ScenarioStep ParseStep(const std::vector<std::string>& words) {
  if (words.empty())
    throw ScenarioError("no command");
  const std::string& command = words[0];
  if (command == "slots") {
    Count(words, 20, "a board and 18 slot values");
    SlotsStep step;
    step.board = static_cast<std::int16_t>(Number(words[1], 0, 32767, "board"));
    for (int i = 0; i < 18; ++i)
      step.slots[i] = static_cast<std::int16_t>(Number(words[2 + i], -1, 32767, "slot value"));
    return step;
  }
  if (command == "delegate") {
    Count(words, 3, "a panel and a state");
    return DelegateStep{static_cast<std::int16_t>(Number(words[1], 0, 14, "panel")),
                        static_cast<std::int16_t>(Number(words[2], 0, 14, "state"))};
  }
  if (command == "wait") {
    Count(words, 2, "a number of milliseconds");
    return WaitStep{Number(words[1], 0, 600000, "milliseconds")};
  }
  throw ScenarioError("unknown command \"" + command + "\" (slots, delegate or wait)");
}

std::vector<ScenarioStep> ParseScenario(std::string_view text) {
  std::vector<ScenarioStep> steps;
  int number = 0;
  for (std::size_t at = 0; at <= text.size();) {
    const std::size_t end = std::min(text.find('\n', at), text.size());
    const std::string_view line = text.substr(at, end - at);
    at = end + 1;
    ++number;
    auto words = Words(line);
    if (words.empty() || words[0].starts_with("#"))
      continue;
    try {
      steps.push_back(ParseStep(words));
    } catch (const ScenarioError& e) {
      throw ScenarioError("line " + std::to_string(number) + ": " + e.what());
    }
  }
  return steps;
}

}  // namespace suite::vantorinfo
