// faultstatserver: the error status server.
#include "suite/lib/common/CFactory.h"
#include "suite/servers/FaultStatServer/ErrStatComponent.h"

int main(int argc, char** argv) {
  using namespace suite::common;
  auto description = CFactory::Describe(
      "Corvane Error Status Server",
      {ConsoleFactory("{5F3F9704-E0E3-11D0-98F1-0060974F96EB}", "TKSConsoleComponent:FaultStatServer",
                      "TKSConsoleComponent.FaultStatServer.1", "TKSConsoleComponent.FaultStatServer"),
       Factory<suite::faultstat::ErrStatComponent>({"{5F3F9703-E0E3-11D0-98F1-0060974F96EB}",
                                                    "Corvane Error Status Server",
                                                    "Corvane.Error.Status.Server.1",
                                                    "Corvane.Error.Status.Server",
                                                    {},
                                                    false},
                                                   [] { return kj::heap<suite::faultstat::ErrStatComponent>(); })});
  return platform::com::ServerMain(argc, argv, description);
}
