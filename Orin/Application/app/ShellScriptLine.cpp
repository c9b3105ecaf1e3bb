#include "Orin/Application/app/ShellScriptLine.h"

#include <algorithm>
#include <cctype>
#include <cstdint>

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

const char* const kShellVerbs =
    "advance, press, menu, form-click, form-select, form-shot, file, shot, window-text, window-shot, quit";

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
  // The verbs that only check how many words follow them: the least, the most, and the refusal.
  struct Arity {
    const char* verb;
    ShellStep::Verb step;
    std::size_t least, most;
    const char* refusal;
  };
  static constexpr Arity kArities[] = {
      {"menu", ShellStep::Menu, 2, SIZE_MAX, "menu wants a menu and an item"},
      {"form-click", ShellStep::FormClick, 1, 1, "form-click wants one control"},
      {"form-select", ShellStep::FormSelect, 2, 2, "form-select wants a control and a text"},
      {"form-shot", ShellStep::FormShot, 1, 1, "form-shot wants one file"},
      {"file", ShellStep::File, 1, 1, "file wants one path"},
      {"shot", ShellStep::Shot, 1, 1, "shot wants one file"},
      {"window-text", ShellStep::WindowText, 2, 2, "window-text wants a form and a file"},
      {"window-shot", ShellStep::WindowShot, 2, 2, "window-shot wants a form and a file"},
      {"quit", ShellStep::Quit, 0, 0, "quit takes nothing"},
  };
  if (verb == "advance") {
    const std::string& ms = n == 1 ? step.args[0] : std::string();
    if (ms.empty() || ms.size() > 8 ||
        !std::all_of(ms.begin(), ms.end(), [](unsigned char c) { return std::isdigit(c) != 0; }))
      return fail("advance wants milliseconds, 0 to 86400000");
    step.ms = std::stoll(ms);
    if (step.ms > 86400000)
      return fail("advance wants milliseconds, 0 to 86400000");
    step.verb = ShellStep::Advance;
    return step;
  }
  if (verb == "press") {
    const std::string& name = n == 1 ? step.args[0] : std::string();
    const auto upper = [](unsigned char c) { return static_cast<int>(std::toupper(c)); };
    if (name.size() == 1 && std::isalnum(static_cast<unsigned char>(name[0])))
      step.key = upper(static_cast<unsigned char>(name[0]));
    else if (name == "Enter")
      step.key = 13;
    else if (name == "Escape")
      step.key = 27;
    else if (name.size() >= 2 && name.size() <= 3 && name[0] == 'F' &&
             std::all_of(name.begin() + 1, name.end(), [](unsigned char c) { return std::isdigit(c) != 0; }) &&
             std::stoi(name.substr(1)) >= 1 && std::stoi(name.substr(1)) <= 12)
      step.key = 111 + std::stoi(name.substr(1));
    else
      return fail("press wants a key: F1 to F12, Enter, Escape, a letter or a digit");
    step.verb = ShellStep::Press;
    return step;
  }
  step.verb = ShellStep::View;
  for (const Arity& a : kArities) {
    if (verb != a.verb)
      continue;
    if (n < a.least || n > a.most)
      return fail(a.refusal);
    step.verb = a.step;
  }
  return step;
}

}  // namespace orin::editor::app
