// cardwatchserver: the board status server.
#include "suite/lib/common/CFactory.h"
#include "suite/lib/ids/IdTable.h"
#include "suite/servers/CardWatchServer/BoardStatComponent.h"

int main(int argc, char** argv) {
  using namespace suite::common;
  auto description = CFactory::Describe(
      "Corvane CardWatch Server",
      {ConsoleFactory(suite::ids::kBoardStatusConsole.capitals(), "TKSConsoleComponent:CardWatchServer",
                      "TKSConsoleComponent.CardWatchServer.1", "TKSConsoleComponent.CardWatchServer"),
       Factory<suite::cardwatch::BoardStatComponent>({suite::ids::kBoardStatusServer.capitals(),
                                                      "Corvane CardWatch Server",
                                                      "Corvane.Board.Status.Server.1",
                                                      "Corvane.Board.Status.Server",
                                                      {},
                                                      false},
                                                     [] { return kj::heap<suite::cardwatch::BoardStatComponent>(); })});
  return platform::com::ServerMain(argc, argv, description);
}
