// decksim: the machine-control simulator's driver. Shows what the simulator holds of a
// machine and injects the faults a test of the machine-control panels needs.
#include <csignal>
#include <cstdlib>
#include <iostream>
#include <optional>
#include <string>
#include <vector>

#include "cli/program.h"
#include "platform/com/ComPtr.h"
#include "suite/schema/deckcontrol.capnp.h"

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

  using suite::schema::IDeckSimulator;
  platform::com::ComPtr<IDeckSimulator> simulator;
  try {
    simulator = platform::com::CreateInstance<IDeckSimulator>("Corvane.Machine.Control.Simulator");
  } catch (const platform::com::ComError& e) {
    return program.fail(std::string("could not reach the machine-control simulator: ") + e.what());
  }
  platform::com::HRESULT hr = platform::com::S_OK;
  if (verb == "status") {
    hr = simulator.call(
        [&](auto& c) {
          auto r = c.getMachineRequest();
          r.setMachineNum(*machine);
          return r.send();
        },
        [&](auto& r) {
          std::cout << "machine " << *machine << " " << r.getName().cStr() << "\n"
                    << "link " << (r.getLinked() ? "linked" : "not linked") << "\n"
                    << "transport " << r.getTransport().cStr() << "\n"
                    << "speed " << r.getSpeed() << "\n"
                    << "timecode " << r.getTimeCode().cStr() << "\n"
                    << "fail-timecode " << (r.getFailTimeCode() ? "on" : "off") << "\n"
                    << "drop-release " << (r.getDropRelease() ? "on" : "off") << "\n";
        });
  } else if (verb == "linkage-master") {
    hr = simulator.call([&](auto& c) {
      auto r = c.setLinkageMasterRequest();
      r.setOn(*on);
      return r.send();
    });
  } else {
    hr = simulator.call([&](auto& c) {
      auto r = c.setFaultRequest();
      r.setMachineNum(*machine);
      r.setFault(verb);
      r.setOn(*on);
      return r.send();
    });
  }
  if (platform::com::FAILED(hr))
    return program.fail(simulator.GetErrorInfo().value_or("the simulator refused"));
  return 0;
}
