// commanddeckserver: the control-center server.
#include "suite/lib/common/CFactory.h"
#include "suite/lib/ids/IdTable.h"
#include "suite/servers/CommandDeckServer/server/CommandDeckComponent.h"

int main(int argc, char** argv) {
  using namespace suite::common;
  auto description = CFactory::Describe(
      "Corvane CommandDeckServer",
      {ConsoleFactory(suite::ids::kControlCenterConsole.capitals(), "TKSConsoleComponent:CommandDeckServer",
                      "TKSConsoleComponent.CommandDeckServer.1", "TKSConsoleComponent.CommandDeckServer"),
       Factory<suite::commanddeck::CommandDeckComponent>(
           {suite::ids::kControlCenterServer.capitals(),
            "Corvane CommandDeckServer",
            "Corvane.Control.Center.Server.1",
            "Corvane.Control.Center.Server",
            {},
            false},
           [] { return kj::heap<suite::commanddeck::CommandDeckComponent>(); })});
  return platform::com::ServerMain(argc, argv, description);
}
