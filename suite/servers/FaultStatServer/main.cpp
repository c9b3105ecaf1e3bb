// faultstatserver: the error status server.
#include "suite/lib/common/CFactory.h"
#include "suite/lib/ids/IdTable.h"
#include "suite/servers/FaultStatServer/ErrStatComponent.h"

int main(int argc, char** argv) {
  using namespace suite::common;
  auto description = CFactory::Describe(
      "Corvane Error Status Server",
      {ConsoleFactory(suite::ids::kErrorStatusConsole.capitals(), "TKSConsoleComponent:FaultStatServer",
                      "TKSConsoleComponent.FaultStatServer.1", "TKSConsoleComponent.FaultStatServer"),
       Factory<suite::faultstat::ErrStatComponent>({suite::ids::kErrorStatusServer.capitals(),
                                                    "Corvane Error Status Server",
                                                    "Corvane.Error.Status.Server.1",
                                                    "Corvane.Error.Status.Server",
                                                    {},
                                                    false},
                                                   [] { return kj::heap<suite::faultstat::ErrStatComponent>(); })});
  return platform::com::ServerMain(argc, argv, description);
}
