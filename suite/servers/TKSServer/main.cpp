// TKS_Server: the suite server. Started by the component layer when a client first creates
// clsTKS_Server; every instance is served on one loop and shares the process-wide state.
#include "platform/com/server/Server.h"
#include "suite/lib/ids/IdTable.h"
#include "suite/servers/TKSServer/clsTKS_ClientInfo.h"
#include "suite/servers/TKSServer/clsTKS_Server.h"

int main(int argc, char** argv) {
  using namespace platform::com;
  using namespace suite::tksserver;
  const std::string typeLib = suite::ids::kTksServerTypeLibrary.text();
  ServerDescription description{
      "TKS_Server",
      {factoryEntry<clsTKS_Server>({suite::ids::kTksServer.text(), "TKS_Server.clsTKS_Server",
                                    "TKS_Server.clsTKS_Server", "TKS_Server.clsTKS_Server", typeLib, true},
                                   [] { return kj::heap<clsTKS_Server>(); }),
       factoryEntry<clsTKS_ClientInfo>({suite::ids::kTksClientInfo.text(), "TKS_Server.clsTKS_ClientInfo",
                                        "TKS_Server.clsTKS_ClientInfo", "TKS_Server.clsTKS_ClientInfo", typeLib, true},
                                       [] { return kj::heap<clsTKS_ClientInfo>(); })},
      standardCommandLine,
      "",
      {}};
  return ServerMain(argc, argv, description);
}
