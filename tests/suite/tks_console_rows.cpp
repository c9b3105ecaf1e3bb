// tks-console-rows: a small server standing in for one row of the suite server's table. It
// takes its row from its own program name (a link named as the row's program in the suite
// folder, "CommandDeckServer" for row 3) or from "--row N" before the server's options.
// Each object it makes or releases appends "create|release <row> <pid>" to
// $CORVANE_ROOT/rowserver.log.
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <iostream>
#include <string>
#include <vector>

#include "platform/com/server/Server.h"
#include "platform/sys/NameLookup.h"
#include "suite/programs/TKSConsole/ConsoleTables.h"
#include "suite/servers/TKSServer/ServerTable.h"
#include "tests/suite/RowComponent.h"

namespace {

using suite::testing::RowComponent;

int rowOfProgram(const std::string& name) {
  suite::console::ConsoleTables tables;
  tables.subInitServers("/");
  for (int i = 0; i < 15; ++i) {
    std::string file = tables.servers[i].programFile;
    file.resize(file.size() - 4);  // ".exe"
    if (platform::sys::equalsIgnoringCase(file, name))
      return i;
  }
  return -1;
}

}  // namespace

int main(int argc, char** argv) {
  std::vector<char*> args(argv, argv + argc);
  int row = rowOfProgram(std::filesystem::path(argv[0]).filename().string());
  if (args.size() >= 3 && std::strcmp(args[1], "--row") == 0) {
    row = std::atoi(args[2]);
    args.erase(args.begin() + 1, args.begin() + 3);
  }
  if (row < 0 || row > 14) {
    std::cerr << "tks-console-rows: no row for this program (name it as a row's program, or give --row 0..14)\n";
    return 2;
  }
  const std::string clsid = suite::tksserver::ServerTable()[row].clsid;
  platform::com::ServerDescription description{
      "TksConsoleRow" + std::to_string(row),
      {platform::com::factoryEntry<RowComponent>(
          {clsid, "TKSConsoleComponent row " + std::to_string(row), "TksConsoleRow.Row" + std::to_string(row), "", {},
           false},
          [row] { return kj::heap<RowComponent>(row); })},
      platform::com::standardCommandLine,
      "",
      {}};
  int count = static_cast<int>(args.size());
  return platform::com::ServerMain(count, args.data(), description);
}
