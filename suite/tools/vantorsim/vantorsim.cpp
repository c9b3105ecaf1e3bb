// vantorsim: drives the master-control simulator (vantorinfoserver) through the component
// layer, which starts it on first use.
#include <chrono>
#include <fstream>
#include <iostream>
#include <sstream>
#include <thread>

#include "cli/program.h"
#include "suite/clients/VantorInfoCtl/VantorInfoCtl.h"
#include "suite/lib/clientkit/AutomationError.h"
#include "suite/lib/clientkit/ServerRemedy.h"
#include "suite/tools/vantorsim/Scenario.h"

namespace {

using namespace suite::vantorinfo;

const cli::Program program(
    "vantorsim",
    "usage: vantorsim play FILE\n"
    "       vantorsim slots BOARD S0 ... S17\n"
    "       vantorsim delegate PANEL STATE\n"
    "Drives the master-control simulator: sets the 18 slot values (16 bus sources, KEY 1,\n"
    "KEY 2; input-set entry numbers, -1 none) of the channels a board serves, or the\n"
    "delegation state of a panel (0 to 14); each change is announced to the simulator's\n"
    "clients. play runs a scenario file of such lines, one step a line, with \"wait MS\"\n"
    "pauses; blank lines and lines starting with # are passed over.\n"
    "Exit code: 0 done, 1 a failure (a bad scenario line, the simulator not reached), 2 usage.\n");

void Run(VantorInfoCtl& control, const ScenarioStep& step) {
  if (auto* s = std::get_if<SlotsStep>(&step)) {
    control.SetSlots(s->board, s->slots);
    std::cout << "slots " << s->board << '\n';
  } else if (auto* d = std::get_if<DelegateStep>(&step)) {
    control.SetDelegation(d->panel, d->state);
    std::cout << "delegate " << d->panel << ' ' << d->state << '\n';
  } else if (auto* w = std::get_if<WaitStep>(&step)) {
    std::this_thread::sleep_for(std::chrono::milliseconds(w->milliseconds));
  }
}

}  // namespace

int main(int argc, char** argv) {
  int exitCode = 0;
  if (program.answerStandardOption(argc, argv, &exitCode))
    return exitCode;
  if (argc < 2)
    return program.usageError("a command is needed: play, slots or delegate");
  const std::string command = argv[1];
  std::vector<ScenarioStep> steps;
  try {
    if (command == "play") {
      if (argc != 3)
        return program.usageError("play takes one scenario file");
      std::ifstream in(argv[2], std::ios::binary);
      if (!in)
        return program.fail(std::string("cannot read ") + argv[2]);
      std::ostringstream text;
      text << in.rdbuf();
      steps = ParseScenario(text.str());
    } else if (command == "slots" || command == "delegate") {
      steps.push_back(ParseStep(std::vector<std::string>(argv + 1, argv + argc)));
    } else {
      return program.usageError("unknown command \"" + command + "\"");
    }
  } catch (const ScenarioError& e) {
    return command == "play" ? program.fail(std::string(argv[2]) + ": " + e.what()) : program.usageError(e.what());
  }
  try {
    VantorInfoCtl control;
    for (const auto& step : steps) Run(control, step);
  } catch (const suite::clientkit::AutomationError& e) {
    program.error(e.what());
    for (const std::string& line : suite::clientkit::ServerRemedyLines(e, "vantorsim"))
      program.error(line);
    return cli::kFailure;
  } catch (const std::exception& e) {
    return program.fail(e.what());
  }
  return 0;
}
