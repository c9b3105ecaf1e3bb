// tks-row-server: a small server standing in for the suite's servers outside the system
// (rows 0, 4 and 8 of the suite server's table). Each console-component object it makes or
// releases appends a line "create|release <row> <pid>" to $CORVANE_ROOT/rowserver.log.
#include "platform/com/server/Server.h"
#include "suite/lib/ids/IdTable.h"
#include "tests/suite/RowComponent.h"

namespace {

using suite::testing::RowComponent;

platform::com::FactoryEntry row(int index, const char* clsid) {
  return platform::com::factoryEntry<RowComponent>({clsid,
                                                    "TKSConsoleComponent row " + std::to_string(index),
                                                    "TksRowServer.Row" + std::to_string(index),
                                                    "",
                                                    {},
                                                    false},
                                                   [index] { return kj::heap<RowComponent>(index); });
}

}  // namespace

int main(int argc, char** argv) {
  platform::com::ServerDescription description{
      "TksRowServer",
      {row(0, suite::ids::kMachineControlConsole.text()), row(4, suite::ids::kRouterControlConsole.text()),
       row(8, suite::ids::kClockSyncConsole.text())},
      platform::com::standardCommandLine,
      "",
      {}};
  return platform::com::ServerMain(argc, argv, description);
}
