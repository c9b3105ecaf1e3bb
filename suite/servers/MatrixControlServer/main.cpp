// matrixcontrolserver: the router control server.
#include "suite/lib/common/CFactory.h"
#include "suite/servers/MatrixControlServer/MatrixControlComponent.h"

int main(int argc, char** argv) {
  using namespace suite::common;
  auto description = CFactory::Describe(
      "Corvane Router Control Server",
      {ConsoleFactory("{D6EA8960-9F16-11d0-98DD-0060974F96EB}", "TKSConsoleComponent:MatrixControlServer",
                      "TKSConsoleComponent.MatrixControlServer.1", "TKSConsoleComponent.MatrixControlServer"),
       Factory<suite::matrixcontrol::MatrixControlComponent>(
           {"{D6EA8953-9F16-11D0-98DD-0060974F96EB}",
            "Corvane Router Control Server",
            "Corvane.Router.Control.Server.1",
            "Corvane.Router.Control.Server",
            {},
            false},
           [] { return kj::heap<suite::matrixcontrol::MatrixControlComponent>(); })});
  return platform::com::ServerMain(argc, argv, description);
}
