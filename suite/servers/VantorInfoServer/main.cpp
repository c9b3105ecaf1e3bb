// vantorinfoserver: the master-control information server (a simulator of the switcher's
// slot and delegation values, driven by vantorsim).
#include "suite/lib/common/CFactory.h"
#include "suite/lib/common/VantorInfoNames.h"
#include "suite/servers/VantorInfoServer/VantorInfoComponent.h"

int main(int argc, char** argv) {
  using namespace suite::common;
  using namespace suite::vantorinfo;
  auto description = CFactory::Describe(
      "Corvane Vantor Info Server",
      {ConsoleFactory(kConsoleClassId, "TKSConsoleComponent:VantorInfoServer", "TKSConsoleComponent.VantorInfoServer.1",
                      "TKSConsoleComponent.VantorInfoServer"),
       Factory<VantorInfoComponent>(
           {kClassId, "Corvane Vantor Info Server", "Corvane.Vantor.Info.Server.1", kProgId, {}, false},
           [] { return kj::heap<VantorInfoComponent>(); })});
  return platform::com::ServerMain(argc, argv, description);
}
