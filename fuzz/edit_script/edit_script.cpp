// Lines of an editor input script (orin-views dump --script), any bytes: nothing
// crashes, a line is either an input or refused with a reason, and every input
// carries the arguments its verb needs.
#include <cstdint>
#include <cstdlib>
#include <string>

#include "Orin/Application/fixtures/EditScriptLine.h"
#include "fuzz/fuzzCheck.h"
#include "fuzz/scriptedUi.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  static fuzz::ScriptedUiProcess setup;
  using orin::editor::fixtures::ScriptStep;
  const std::string line(reinterpret_cast<const char*>(data), size);
  std::string error;
  const auto step = orin::editor::fixtures::ParseScriptLine(line, error);
  if (!step) {
    fuzz::Require(!error.empty(), "a refused line says why");
    return 0;
  }
  switch (step->verb) {
    case ScriptStep::Select:
      fuzz::Require(step->cells.size() == 2 || step->cells.size() == 4, "select has two or four numbers");
      break;
    case ScriptStep::Click:
    case ScriptStep::Pick:
      fuzz::Require(step->cells.size() == 2, "click and pick name one cell");
      break;
    case ScriptStep::Key:
      fuzz::Require(step->key > 0, "a key has a code");
      break;
    default:
      break;
  }
  for (int n : step->cells) fuzz::Require(n >= 0 && n <= 999999, "cells are small whole numbers");
  return 0;
}
