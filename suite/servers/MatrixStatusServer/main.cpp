// matrixstatusserver: the router status server.
#include "suite/lib/common/CFactory.h"
#include "suite/servers/MatrixStatusServer/RouterStatusComponent.h"

int main(int argc, char** argv) {
  using namespace suite::common;
  auto description = CFactory::Describe(
      "Corvane Router Status Server",
      {ConsoleFactory("{62F8ABB0-6DA1-11D4-B7EC-0050DA2808F2}", "TKSConsoleComponent:MatrixStatusServer",
                      "TKSConsoleComponent.MatrixStatusServer.1", "TKSConsoleComponent.MatrixStatusServer"),
       Factory<suite::matrixstatus::RouterStatusComponent>(
           {"{CBF84E92-A2F8-11D0-98DE-0060974F96EB}",
            "Corvane Router Status Server",
            "Corvane.Router.Status.Server.1",
            "Corvane.Router.Status.Server",
            {},
            false},
           [] { return kj::heap<suite::matrixstatus::RouterStatusComponent>(); })});
  return platform::com::ServerMain(argc, argv, description);
}
