// tksdataserver: the suite data server, the suite's databases over SQLite.
#include "suite/lib/common/CFactory.h"
#include "suite/lib/links/TKSDaoClasses.h"
#include "suite/servers/TKSDataServer/TKSDAOComponent.h"

int main(int argc, char** argv) {
  using namespace suite::common;
  // Its own failures go to the error table in process, never through a call to itself.
  SetErrorRecordWriter(suite::tksdata::WriteOwnErrorRecord);
  auto description = CFactory::Describe(
      "Corvane TKS DAO Server",
      {ConsoleFactory(kTksDaoConsoleClsid, "TKSConsoleComponent:TKSDataServer", "TKSConsoleComponent.TKSDataServer.1",
                      "TKSConsoleComponent.TKSDataServer"),
       Factory<suite::tksdata::TKSDAOComponent>(
           {kTksDaoClsid, "Corvane TKS DAO Server", "TKSDataServer.TKSDAO.1", "TKSDataServer.TKSDAO", {}, false},
           [] { return kj::heap<suite::tksdata::TKSDAOComponent>(); })});
  return platform::com::ServerMain(argc, argv, description);
}
