// lineloadserver: the party-line download server. Started by the component layer when a
// client first asks for it; sends a board of the active set the request to download a
// party-line file of the active folder.
#include <iostream>
#include <string>

#include "suite/lib/common/CFactory.h"
#include "suite/lib/common/LineLoadNames.h"
#include "suite/servers/LineLoadServer/LineLoadComponent.h"

int main(int argc, char** argv) {
  for (int i = 1; i < argc; ++i) {
    const std::string a = argv[i];
    if (a == "--help" || a == "-h") {
      std::cout << "usage: lineloadserver [-RegServer | -UnregServer | -Embedding]\n"
                   "Started by a client (-Embedding): sends a board the party-line download request for a\n"
                   "file of the installation's active folder (only its name goes to the board), on the\n"
                   "installation's communication port.\n";
      return 0;
    }
  }
  using namespace suite::common;
  auto description = CFactory::Describe(
      "Corvane Party Line Download Server",
      {ConsoleFactory(suite::lineload::kConsoleClassId, "TKSConsoleComponent:LineLoadServer",
                      "TKSConsoleComponent.LineLoadServer.1", "TKSConsoleComponent.LineLoadServer"),
       Factory<suite::lineload::LineLoadComponent>({suite::lineload::kClassId,
                                                    "Corvane Party Line Download Server",
                                                    "Corvane.Line.Load.Server.1",
                                                    suite::lineload::kProgId,
                                                    {},
                                                    false},
                                                   [] { return kj::heap<suite::lineload::LineLoadComponent>(); })});
  return platform::com::ServerMain(argc, argv, description);
}
