// cardwatchserver: the board status server.
#include "suite/lib/common/CFactory.h"
#include "suite/servers/CardWatchServer/BoardStatComponent.h"

int main(int argc, char** argv) {
  using namespace suite::common;
  auto description = CFactory::Describe(
      "Corvane CardWatch Server",
      {ConsoleFactory("{591636A6-2546-11D1-BF1C-0060083188E7}", "TKSConsoleComponent:CardWatchServer",
                      "TKSConsoleComponent.CardWatchServer.1", "TKSConsoleComponent.CardWatchServer"),
       Factory<suite::cardwatch::BoardStatComponent>({"{591636A4-2546-11D1-BF1C-0060083188E7}",
                                                      "Corvane CardWatch Server",
                                                      "Corvane.Board.Status.Server.1",
                                                      "Corvane.Board.Status.Server",
                                                      {},
                                                      false},
                                                     [] { return kj::heap<suite::cardwatch::BoardStatComponent>(); })});
  return platform::com::ServerMain(argc, argv, description);
}
