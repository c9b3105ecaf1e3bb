// deckstatserver: the machine status server.
#include "suite/lib/common/CFactory.h"
#include "suite/servers/DeckStatServer/MachStatComponent.h"

int main(int argc, char** argv) {
  using namespace suite::common;
  auto description = CFactory::Describe(
      "Corvane Machine Status Server",
      {ConsoleFactory("{F780BE54-DD15-11D0-98EF-0060974F96EB}", "TKSConsoleComponent:DeckStatServer",
                      "TKSConsoleComponent.DeckStatServer.1", "TKSConsoleComponent.DeckStatServer"),
       Factory<suite::deckstat::MachStatComponent>({"{F780BE53-DD15-11D0-98EF-0060974F96EB}",
                                                    "Corvane Machine Status Server",
                                                    "Corvane.Machine.Status.Server.1",
                                                    "Corvane.Machine.Status.Server",
                                                    {},
                                                    false},
                                                   [] { return kj::heap<suite::deckstat::MachStatComponent>(); })});
  return platform::com::ServerMain(argc, argv, description);
}
