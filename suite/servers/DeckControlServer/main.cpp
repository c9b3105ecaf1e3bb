// deckcontrolserver: the machine-control server, a simulator of the machines of the active
// set's machine-control table. Started by the component layer when a client first asks.
#include <iostream>
#include <string>

#include "suite/lib/common/CFactory.h"
#include "suite/lib/ids/IdTable.h"
#include "suite/servers/DeckControlServer/DeckControlComponent.h"

int main(int argc, char** argv) {
  for (int i = 1; i < argc; ++i) {
    const std::string a = argv[i];
    if (a == "--help" || a == "-h") {
      std::cout << "usage: deckcontrolserver [-RegServer | -UnregServer | -Embedding]\n"
                   "Started by a client (-Embedding): links the soft panels to the machines of the active set's\n"
                   "machine-control table, one link per machine, and simulates each machine's transport and\n"
                   "time code. decksim shows a machine and injects faults.\n";
      return 0;
    }
  }
  using namespace suite::common;
  using suite::deckcontrol::DeckControlComponent;
  using suite::deckcontrol::DeckSimulatorComponent;
  auto description = CFactory::Describe(
      "Corvane Machine Control Server",
      {ConsoleFactory(suite::ids::kMachineControlConsole.capitals(), "TKSConsoleComponent:DeckControlServer",
                      "TKSConsoleComponent.DeckControlServer.1", "TKSConsoleComponent.DeckControlServer"),
       Factory<DeckControlComponent>({suite::ids::kMachineControlServer.capitals(),
                                      "Corvane Machine Control Server",
                                      "Corvane.Machine.Control.Server.1",
                                      "Corvane.Machine.Control.Server",
                                      {},
                                      false},
                                     [] { return kj::heap<DeckControlComponent>(); }),
       Factory<DeckSimulatorComponent>({suite::ids::kMachineControlSimulator.text(),
                                        "Corvane Machine Control Simulator",
                                        "Corvane.Machine.Control.Simulator.1",
                                        "Corvane.Machine.Control.Simulator",
                                        {},
                                        false},
                                       [] { return kj::heap<DeckSimulatorComponent>(); })});
  return platform::com::ServerMain(argc, argv, description);
}
