// matrixcontrolserver: the router control server.
#include "suite/lib/common/CFactory.h"
#include "suite/lib/ids/IdTable.h"
#include "suite/servers/MatrixControlServer/MatrixControlComponent.h"

int main(int argc, char** argv) {
  using namespace suite::common;
  auto description = CFactory::Describe(
      "Corvane Router Control Server",
      {ConsoleFactory(suite::ids::kRouterControlConsole.text(), "TKSConsoleComponent:MatrixControlServer",
                      "TKSConsoleComponent.MatrixControlServer.1", "TKSConsoleComponent.MatrixControlServer"),
       Factory<suite::matrixcontrol::MatrixControlComponent>(
           {suite::ids::kRouterControlServer.capitals(),
            "Corvane Router Control Server",
            "Corvane.Router.Control.Server.1",
            "Corvane.Router.Control.Server",
            {},
            false},
           [] { return kj::heap<suite::matrixcontrol::MatrixControlComponent>(); })});
  return platform::com::ServerMain(argc, argv, description);
}
