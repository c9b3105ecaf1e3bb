// filegateserver: the file gate, giving clients on this or another PC files in the
// installation's fixed folders.
#include "suite/lib/common/CFactory.h"
#include "suite/lib/ids/IdTable.h"
#include "suite/servers/FileGateServer/FileAccessComponent.h"

int main(int argc, char** argv) {
  using namespace suite::common;
  auto description = CFactory::Describe(
      "Corvane File Access Server",
      {ConsoleFactory(suite::ids::kFileAccessConsole.capitals(), "TKSConsoleComponent:FileGateServer",
                      "TKSConsoleComponent.FileGateServer.1", "TKSConsoleComponent.FileGateServer"),
       Factory<suite::filegate::FileAccessComponent>({suite::ids::kFileAccessServer.capitals(),
                                                      "Corvane File Access Server",
                                                      "Corvane.File.Access.Server.1",
                                                      "Corvane.File.Access.Server",
                                                      {},
                                                      false},
                                                     [] { return kj::heap<suite::filegate::FileAccessComponent>(); })});
  return platform::com::ServerMain(argc, argv, description);
}
