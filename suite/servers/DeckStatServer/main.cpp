// deckstatserver: the machine status server.
#include "suite/lib/common/CFactory.h"
#include "suite/lib/ids/IdTable.h"
#include "suite/servers/DeckStatServer/MachStatComponent.h"

int main(int argc, char** argv) {
  using namespace suite::common;
  auto description = CFactory::Describe(
      "Corvane Machine Status Server",
      {ConsoleFactory(suite::ids::kMachineStatusConsole.capitals(), "TKSConsoleComponent:DeckStatServer",
                      "TKSConsoleComponent.DeckStatServer.1", "TKSConsoleComponent.DeckStatServer"),
       Factory<suite::deckstat::MachStatComponent>({suite::ids::kMachineStatusServer.capitals(),
                                                    "Corvane Machine Status Server",
                                                    "Corvane.Machine.Status.Server.1",
                                                    "Corvane.Machine.Status.Server",
                                                    {},
                                                    false},
                                                   [] { return kj::heap<suite::deckstat::MachStatComponent>(); })});
  return platform::com::ServerMain(argc, argv, description);
}
