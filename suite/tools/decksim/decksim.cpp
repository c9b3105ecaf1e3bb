// decksim: the machine-control simulator's driver. Shows what the simulator holds of a
// machine and injects the faults a test of the machine-control panels needs.
#include <csignal>
#include <cstdlib>
#include <iostream>
#include <optional>
#include <string>
#include <vector>

#include "cli/program.h"
#include "suite/clients/controls/deckcontrol/DeckSimulatorCtl.h"
#include "suite/lib/clientkit/AutomationError.h"
#include "suite/lib/clientkit/ServerRemedy.h"

namespace {

const cli::Program program(
    "decksim",
    "usage: decksim status MACHINE\n"
    "       decksim fail-timecode MACHINE [on|off]\n"
    "       decksim drop-release MACHINE [on|off]\n"
    "       decksim linkage-master on|off\n"
    "Drives the machine-control simulator (deckcontrolserver, started when none runs) of the\n"
    "installation named by CORVANE_ROOT. MACHINE is an index of the active set's machine-control\n"
    "table, from 0.\n"
    "  status          the machine's name, link, transport, shuttle speed, time code and faults\n"
    "  fail-timecode   its time code cannot be read (on) or can again (off)\n"
    "  drop-release    the status that ends its next links is never sent (on), or is (off)\n"
    "  linkage-master  every link is refused while off\n"
    "Exit code: 0 done, 1 the simulator failed or refused, 2 a wrong command line.\n");

std::optional<std::int16_t> MachineArgument(const std::string& text) {
  if (text.empty() || text.size() > 5 || text.find_first_not_of("0123456789") != std::string::npos)
    return std::nullopt;
  const int v = std::stoi(text);
  if (v > 32767)
    return std::nullopt;
  return static_cast<std::int16_t>(v);
}

std::optional<bool> Switch(const std::string& text) {
  if (text == "on")
    return true;
  if (text == "off")
    return false;
  return std::nullopt;
}

}  // namespace

int main(int argc, char** argv) {
  int code = 0;
  if (program.answerStandardOption(argc, argv, &code))
    return code;
  std::vector<std::string> args(argv + 1, argv + argc);
  if (args.empty())
    return program.usageError("a command is required");
  const std::string verb = args[0];

  std::optional<std::int16_t> machine;
  std::optional<bool> on = true;
  if (verb == "status" || verb == "fail-timecode" || verb == "drop-release") {
    if (args.size() < 2 || args.size() > (verb == "status" ? 2u : 3u))
      return program.usageError(verb + " takes a machine" + (verb == "status" ? "" : " and optionally on or off"));
    machine = MachineArgument(args[1]);
    if (!machine)
      return program.usageError("\"" + args[1] + "\" is not a machine index");
    if (args.size() == 3 && !(on = Switch(args[2])))
      return program.usageError("\"" + args[2] + "\" is neither on nor off");
  } else if (verb == "linkage-master") {
    if (args.size() != 2 || !(on = Switch(args[1])))
      return program.usageError("linkage-master takes on or off");
  } else {
    return program.usageError("unknown command \"" + verb + "\"");
  }

  suite::controls::DeckSimulatorCtl simulator;
  try {
    simulator.Connect();
  } catch (const suite::clientkit::AutomationError& e) {
    program.error(std::string("could not reach the machine-control simulator: ") + e.what());
    for (const std::string& line : suite::clientkit::ServerRemedyLines(e, "decksim"))
      program.error(line);
    return cli::kFailure;
  }
  try {
    if (verb == "status") {
      const auto m = simulator.GetMachine(*machine);
      std::cout << "machine " << *machine << " " << m.name << "\n"
                << "link " << (m.linked ? "linked" : "not linked") << "\n"
                << "transport " << m.transport << "\n"
                << "speed " << m.speed << "\n"
                << "timecode " << m.timeCode << "\n"
                << "fail-timecode " << (m.failTimeCode ? "on" : "off") << "\n"
                << "drop-release " << (m.dropRelease ? "on" : "off") << "\n";
    } else if (verb == "linkage-master") {
      simulator.SetLinkageMaster(*on);
    } else {
      simulator.SetFault(*machine, verb, *on);
    }
  } catch (const suite::clientkit::AutomationError& e) {
    const auto& answer = e.server();
    return program.fail(answer && answer->text ? *answer->text : "the simulator refused");
  }
  return 0;
}
