// clocksyncserver: the time-synchronisation server. Started by the component layer when a
// client first asks for it; while a client's session lives it sends the PC's time to the
// boards of the active set.
#include <iostream>
#include <string>

#include "suite/lib/common/CFactory.h"
#include "suite/lib/common/ClockSyncNames.h"
#include "suite/servers/ClockSyncServer/ClockSyncComponent.h"

int main(int argc, char** argv) {
  for (int i = 1; i < argc; ++i) {
    const std::string a = argv[i];
    if (a == "--help" || a == "-h") {
      std::cout << "usage: clocksyncserver [-RegServer | -UnregServer | -Embedding]\n"
                   "Started by a client (-Embedding): while a client's session lives, sends the PC's time to\n"
                   "every board of the active set at once and then every period (setting\n"
                   "HKLM\\SOFTWARE\\Tarnwood\\Corvane\\ClockSync\\Period, seconds, default 60).\n";
      return 0;
    }
  }
  using namespace suite::common;
  auto description = CFactory::Describe(
      "Corvane Clock Sync Server",
      {ConsoleFactory(suite::clocksync::kConsoleClassId, "TKSConsoleComponent:ClockSyncServer",
                      "TKSConsoleComponent.ClockSyncServer.1", "TKSConsoleComponent.ClockSyncServer"),
       Factory<suite::clocksync::ClockSyncComponent>({suite::clocksync::kClassId,
                                                      "Corvane Clock Sync Server",
                                                      "Corvane.Clock.Sync.Server.1",
                                                      suite::clocksync::kProgId,
                                                      {},
                                                      false},
                                                     [] { return kj::heap<suite::clocksync::ClockSyncComponent>(); })});
  return platform::com::ServerMain(argc, argv, description);
}
