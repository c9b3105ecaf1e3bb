// Lines of an orin --run script for the editor's shell, any bytes: nothing crashes, a
// refused line says why, every step carries the arguments its verb needs, and a word
// never holds a blank unless it was quoted.
#include <cstdint>
#include <string>

#include "Orin/Application/app/ShellScriptLine.h"
#include "fuzz/fuzzCheck.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  using orin::editor::app::ShellStep;
  const std::string line(reinterpret_cast<const char*>(data), size);
  std::string error;
  const auto step = orin::editor::app::ParseShellLine(line, error);
  if (!step) {
    fuzz::Require(!error.empty(), "a refused line says why");
    return 0;
  }
  const std::size_t n = step->args.size();
  switch (step->verb) {
    case ShellStep::Menu:
      fuzz::Require(n >= 2, "menu names a menu and an item");
      break;
    case ShellStep::FormClick:
    case ShellStep::File:
    case ShellStep::Shot:
    case ShellStep::FormShot:
      fuzz::Require(n == 1, "one argument");
      break;
    case ShellStep::FormSelect:
    case ShellStep::WindowText:
    case ShellStep::WindowShot:
      fuzz::Require(n == 2, "two arguments");
      break;
    case ShellStep::Press:
      fuzz::Require(n == 1 && step->key > 0 && step->key < 128, "press names one key");
      break;
    case ShellStep::Advance:
      fuzz::Require(step->ms >= 0 && step->ms <= 86400000, "advance within a day");
      break;
    case ShellStep::Quit:
      fuzz::Require(n == 0, "quit takes nothing");
      break;
    case ShellStep::None:
    case ShellStep::View:
      break;
  }
  if (line.find('"') == std::string::npos)
    for (const auto& word : orin::editor::app::Words(line))
      fuzz::Require(word.find(' ') == std::string::npos && !word.empty(), "unquoted words hold no blank");
  return 0;
}
