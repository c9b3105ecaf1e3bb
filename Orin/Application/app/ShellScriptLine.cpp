#include "Orin/Application/app/ShellScriptLine.h"

#include <algorithm>
#include <cctype>

namespace orin::editor::app {

std::vector<std::string> Words(const std::string& line) {
  std::vector<std::string> words;
  std::size_t i = 0;
  while (i < line.size()) {
    while (i < line.size() && (line[i] == ' ' || line[i] == '\t')) ++i;
    if (i >= line.size())
      break;
    std::string word;
    if (line[i] == '"') {
      const auto end = line.find('"', i + 1);
      word = line.substr(i + 1, end == std::string::npos ? std::string::npos : end - i - 1);
      i = end == std::string::npos ? line.size() : end + 1;
    } else {
      const auto end = line.find_first_of(" \t", i);
      word = line.substr(i, end == std::string::npos ? std::string::npos : end - i);
      i = end == std::string::npos ? line.size() : end;
    }
    words.push_back(word);
  }
  return words;
}

std::optional<ShellStep> ParseShellLine(const std::string& line, std::string& error) {
  ShellStep step;
  auto words = Words(line);
  if (words.empty() || words[0].starts_with("#"))
    return step;
  const std::string verb = words[0];
  step.args.assign(words.begin() + 1, words.end());
  const std::size_t n = step.args.size();
  auto fail = [&](const std::string& why) -> std::optional<ShellStep> {
    error = why;
    return std::nullopt;
  };
  if (verb == "menu") {
    if (n < 2)
      return fail("menu wants a menu and an item");
    step.verb = ShellStep::Menu;
  } else if (verb == "form-click") {
    if (n != 1)
      return fail("form-click wants one control");
    step.verb = ShellStep::FormClick;
  } else if (verb == "form-select") {
    if (n != 2)
      return fail("form-select wants a control and a text");
    step.verb = ShellStep::FormSelect;
  } else if (verb == "file") {
    if (n != 1)
      return fail("file wants one path");
    step.verb = ShellStep::File;
  } else if (verb == "advance") {
    const std::string& ms = n == 1 ? step.args[0] : std::string();
    if (ms.empty() || ms.size() > 8 ||
        !std::all_of(ms.begin(), ms.end(), [](unsigned char c) { return std::isdigit(c) != 0; }))
      return fail("advance wants milliseconds, 0 to 86400000");
    step.ms = std::stoll(ms);
    if (step.ms > 86400000)
      return fail("advance wants milliseconds, 0 to 86400000");
    step.verb = ShellStep::Advance;
  } else if (verb == "shot") {
    if (n != 1)
      return fail("shot wants one file");
    step.verb = ShellStep::Shot;
  } else if (verb == "quit") {
    if (n != 0)
      return fail("quit takes nothing");
    step.verb = ShellStep::Quit;
  } else {
    step.verb = ShellStep::View;
  }
  return step;
}

}  // namespace orin::editor::app
