// matrixstatusserver: the router status server.
#include "suite/lib/common/CFactory.h"
#include "suite/lib/ids/IdTable.h"
#include "suite/servers/MatrixStatusServer/RouterStatusComponent.h"

int main(int argc, char** argv) {
  using namespace suite::common;
  auto description = CFactory::Describe(
      "Corvane Router Status Server",
      {ConsoleFactory(suite::ids::kRouterStatusConsole.text(), "TKSConsoleComponent:MatrixStatusServer",
                      "TKSConsoleComponent.MatrixStatusServer.1", "TKSConsoleComponent.MatrixStatusServer"),
       Factory<suite::matrixstatus::RouterStatusComponent>(
           {suite::ids::kRouterStatusServer.capitals(),
            "Corvane Router Status Server",
            "Corvane.Router.Status.Server.1",
            "Corvane.Router.Status.Server",
            {},
            false},
           [] { return kj::heap<suite::matrixstatus::RouterStatusComponent>(); })});
  return platform::com::ServerMain(argc, argv, description);
}
