// The suite's lists of servers as views of the server catalogue: the suite server's console
// rows, the console's server table, the remote-configuration control's servers and running
// titles, each as its users know it, and the installation, which registers and links every
// server of the catalogue.
#include "suite/lib/ids/ServerCatalogue.h"

#include <filesystem>

#include "suite/clients/RemoteSetupCtl/ServerTable.h"
#include "suite/lib/common/ConfigurationClasses.h"
#include "suite/programs/TKSConsole/ConsoleTables.h"
#include "suite/schema/errorinfo.capnp.h"
#include "suite/schema/keypad.capnp.h"
#include "suite/servers/TKSServer/ServerTable.h"
#include "tests/suite/SuiteFixture.h"

namespace suite::testing {
namespace {

using platform::registry::Hive;

// Each console row as the console and the suite server show it, in their numbering.
struct ConsoleCase {
  const char* name;
  const char* programFile;
  const char* classId;    // the console's, in its case
  const char* component;  // the console's component id, which the suite server creates
  const char* application;
  std::int16_t host, startCode;
};
const ConsoleCase kConsoleRows[] = {
    {"Machine Control", "DeckControlServer.exe", ids::kMachineControlServer.capitals(),
     ids::kMachineControlConsole.text(), nullptr, 1, 4},
    {"Machine Status", "DeckStatServer.exe", ids::kMachineStatusServer.capitals(), ids::kMachineStatusConsole.text(),
     nullptr, 1, 4},
    {"Error Status", "FaultStatServer.exe", ids::kErrorStatusServer.capitals(), ids::kErrorStatusConsole.text(),
     nullptr, 1, 4},
    {"CommandDeck", "CommandDeckServer.exe", ids::kControlCenterServer.capitals(), ids::kControlCenterConsole.text(),
     nullptr, 2, 20},
    {"Router Control", "MatrixControlServer.exe", ids::kRouterControlServer.capitals(),
     ids::kRouterControlConsole.text(), nullptr, 1, 4},
    {"Router Status", "MatrixStatusServer.exe", ids::kRouterStatusServer.capitals(), ids::kRouterStatusConsole.text(),
     nullptr, 1, 20},
    {"File Access", "FileGateServer.exe", ids::kFileAccessServer.capitals(), ids::kFileAccessConsole.text(), nullptr, 1,
     4},
    {"Configuration", "SetupServer.exe", ids::kConfigurationServer.capitals(), ids::kConfigurationConsole.text(),
     nullptr, 2, 20},
    {"Time Sync", "ClockSyncServer.exe", ids::kClockSyncServer.capitals(), ids::kClockSyncConsole.text(), nullptr, 2,
     20},
    {"CardWatch", "CardWatchServer.exe", ids::kBoardStatusServer.capitals(), ids::kBoardStatusConsole.text(), nullptr,
     1, 4},
    {"TKS DAO", "TKSDataServer.exe", ids::kTksDaoServer.capitals(), ids::kTksDaoConsole.text(), nullptr, 1, 4},
    {"TFTP", "FileXferServer.exe", ids::kTftpServer.capitals(), ids::kTftpConsole.text(), nullptr, 2, 20},
    {"Log", "JournalServer.exe", ids::kLogServer.capitals(), ids::kLogConsole.text(), nullptr, 1, 4},
    {"Vantor Info", "VantorInfoServer.exe", ids::kVantorInfoServer.capitals(), ids::kVantorInfoConsole.text(), nullptr,
     1, 4},
    {"PL Download", "LineLoadServer.exe", ids::kLineLoadServer.capitals(), ids::kLineLoadConsole.text(), nullptr, 1, 4},
    {"KPD", "KPDServer.exe", ids::kIKpdTObject.text(), ids::kIKpdTObject.text(), ids::kKpdTObject.text(), 2, 20},
};

TEST(ServerCatalogue, TheConsoleAndTheSuiteServerShowItsRowsInTheirNumbering) {
  console::ConsoleTables t;
  t.subInitServers("/suite/");
  const auto& tks = tksserver::ServerTable();
  ASSERT_EQ(std::size(kConsoleRows), tks.size());
  for (std::size_t i = 0; i < std::size(kConsoleRows); ++i) {
    const auto& c = kConsoleRows[i];
    const auto& row = t.servers[i];
    EXPECT_EQ(row.displayName, c.name) << i;
    EXPECT_EQ(row.programFile, c.programFile) << i;
    EXPECT_EQ(row.programFolder, "/suite/") << i;
    EXPECT_EQ(row.classId, c.classId) << i;
    EXPECT_EQ(row.consoleComponentId, c.component) << i;
    EXPECT_EQ(row.applicationId, c.application ? c.application : c.component) << i;
    EXPECT_EQ(row.host, c.host) << i;
    EXPECT_EQ(row.startCode, c.startCode) << i;
    EXPECT_STREQ(tks[i].name, c.name) << i;
    EXPECT_EQ(tksserver::GetTKSServerName(static_cast<int>(i)), c.name) << i;
    // The keypad server's console is made for its own console interface, by a class of its own.
    const bool keypad = std::string(c.name) == "KPD";
    EXPECT_EQ(tks[i].iid, keypad ? capnp::typeId<schema::ITKSConsoleComponentKeypadServer>()
                                 : capnp::typeId<schema::ICvErrorInfo>())
        << i;
    EXPECT_EQ(tks[i].clsid, keypad ? std::string(ids::kKeypadConsole.text()) : std::string(c.component)) << i;
  }
  for (int i = ids::kConsoleRows; i < console::kServerRows; ++i) EXPECT_EQ(t.servers[i].displayName, "Unused");
  EXPECT_EQ(tksserver::GetTKSServerName(ids::kConsoleRows), "Invalid Server");
}

TEST(ServerCatalogue, TheRemoteConfigurationControlListsItsServersAndTitlesInItsOwnOrder) {
  struct RemoteCase {
    const char* classId;  // the first, as written into the class table
    const char* programFile;
    const char* name;
    bool group;
  };
  const RemoteCase remote[] = {
      {ids::kConfigurationServer.text(), "SetupServer.exe", "Corvane Configuration Server", true},
      {ids::kControlCenterServer.text(), "CommandDeckServer.exe", "Corvane CommandDeckServer", true},
      {ids::kTftpServer.text(), "FileXferServer.exe", "Corvane TFTP Server", true},
      {ids::kBoardStatusServer.text(), "CardWatchServer.exe", "Corvane CardWatch Server", false},
      {ids::kErrorStatusServer.text(), "FaultStatServer.exe", "Corvane Error Status Server", false},
      {ids::kFileAccessServer.text(), "FileGateServer.exe", "Corvane File Access Server", false},
      {ids::kTksDaoServer.text(), "TKSDataServer.exe", "Corvane TKS DAO Server", false},
      {ids::kLogServer.text(), "JournalServer.exe", "Corvane Log Server", false},
      {ids::kMachineControlServer.text(), "DeckControlServer.exe", "Corvane Machine Control Server", false},
      {ids::kMachineStatusServer.text(), "DeckStatServer.exe", "Corvane Machine Status Server", false},
      {ids::kLineLoadServer.text(), "LineLoadServer.exe", "Corvane Party Line Download Server", false},
      {ids::kRouterControlServer.text(), "MatrixControlServer.exe", "Corvane Router Control Server", false},
      {ids::kRouterStatusServer.text(), "MatrixStatusServer.exe", "Corvane Router Status Server", false},
      {ids::kVantorInfoServer.text(), "VantorInfoServer.exe", "Corvane Vantor Info Server", false},
      {ids::kClockSyncServer.text(), "ClockSyncServer.exe", "Corvane ClockSyncServer", false},
  };
  const auto& rows = remotesetup::ServerTable();
  ASSERT_EQ(std::size(remote), rows.size());
  for (std::size_t i = 0; i < rows.size(); ++i) {
    EXPECT_EQ(rows[i].appId(), remote[i].classId) << i;
    EXPECT_EQ(rows[i].programFile, remote[i].programFile) << i;
    EXPECT_EQ(rows[i].displayName, remote[i].name) << i;
    EXPECT_EQ(rows[i].group, remote[i].group) << i;
    if (i > 0) {
      EXPECT_EQ(rows[i].classIds.size(), 1u) << i;
    }
  }
  // The configuration server moves with every class it serves.
  EXPECT_EQ(rows[0].classIds,
            std::vector<std::string>(common::ConfigurationClasses().begin(), common::ConfigurationClasses().end()));

  struct TitleCase {
    const char* title;
    const char* program;
  };
  const TitleCase titles[] = {
      {"CardWatch Server", "cardwatchserver"},
      {"Configuration Server", "setupserver"},
      {"Error Status Server", "faultstatserver"},
      {"File Access Server", "filegateserver"},
      {"Log Server", "journalserver"},
      {"Machine Control Server", "deckcontrolserver"},
      {"Machine Status Server", "deckstatserver"},
      {"Router Control Server", "matrixcontrolserver"},
      {"Router Status Server", "matrixstatusserver"},
      {"Vantor Information Server", "vantorinfoserver"},
      {"CommandDeckServer", "commanddeckserver"},
      {"TKS DAO Server", "tksdataserver"},
      {"Party Line Download Server", "lineloadserver"},
      {"TFTP Server", "filexferserver"},
      {"ClockSyncServer", "clocksyncserver"},
  };
  const auto& running = remotesetup::RunningTitles();
  ASSERT_EQ(std::size(titles), running.size());
  for (std::size_t i = 0; i < running.size(); ++i) {
    EXPECT_STREQ(running[i].title, titles[i].title) << i;
    EXPECT_STREQ(running[i].program, titles[i].program) << i;
  }
}

class InstalledCatalogue : public SuiteFixture {
 protected:
  void SetUp() override { prepare(false); }
};

// The installation registers every server of the catalogue and links it into BIN/, and the
// class each row names is served by the row's program.
TEST_F(InstalledCatalogue, EveryServerIsRegisteredUnderItsProgramAndLinkedIntoTheSuiteFolder) {
  platform::registry::SettingsStore store;
  for (const auto& e : ids::kServerCatalogue) {
    EXPECT_TRUE(std::filesystem::exists(root_ / "BIN" / e.program)) << e.program;
    const ids::Guid& started = e.consoleClass != nullptr ? *e.consoleClass : *e.serverClass;
    auto program = store.text(Hive::ClassesRoot, std::string("CLSID\\") + started.text() + "\\LocalServer32", "");
    ASSERT_TRUE(program) << e.program << " did not register " << started.text();
    EXPECT_EQ(std::filesystem::path(*program).filename(), e.program);
    EXPECT_EQ(std::filesystem::path(*program).parent_path().filename(), e.folder);
    if (e.name != nullptr && !e.keypadConsole) {
      auto served =
          store.text(Hive::ClassesRoot, std::string("CLSID\\") + e.serverClass->text() + "\\LocalServer32", "");
      ASSERT_TRUE(served) << e.serverClass->text();
      EXPECT_EQ(std::filesystem::path(*served).filename(), e.program);
    }
  }
}

}  // namespace
}  // namespace suite::testing
