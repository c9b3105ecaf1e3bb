// The suite servers' registration in the class table, as their command lines write it.
#include <filesystem>
#include <map>

#include "platform/com/common/ClassTable.h"
#include "suite/lib/ids/IdTable.h"
#include "tests/suite/SuiteFixture.h"

namespace suite::testing {
namespace {

using platform::registry::Hive;

class Registration : public SuiteFixture {
 protected:
  void SetUp() override { prepare(false); }
  std::optional<std::string> text(const std::string& key, const std::string& name = "") {
    platform::registry::SettingsStore store;
    return store.text(Hive::ClassesRoot, key, name);
  }
  bool exists(const std::string& key) {
    platform::registry::SettingsStore store;
    return store.exists(Hive::ClassesRoot, key);
  }
  int run(const char* program, std::vector<std::string> args) {
    return platform::sys::Process::start(binary(program), args).wait().code;
  }
};

TEST_F(Registration, TheKeypadServerWritesWhatItsScriptsWrote) {
  const std::string appId = ids::kKeypadApplication.text();
  EXPECT_EQ(text("AppID\\" + appId), "KeypadServer");
  EXPECT_EQ(text("AppID\\KeypadServer.EXE", "AppID"), appId);
  EXPECT_FALSE(text("AppID\\" + appId, "RunAs"));
  for (const char* clsid : {ids::kKpdTObject.text(), ids::kKeypadConsole.text()}) {
    std::string key = std::string("CLSID\\") + clsid;
    EXPECT_EQ(text(key, "AppID"), appId);
    EXPECT_EQ(text(key + "\\TypeLib"), ids::kKeypadTypeLibrary.text());
  }
  EXPECT_EQ(text(std::string("CLSID\\") + ids::kKpdTObject.text()), "KpdTObject Class");
  EXPECT_FALSE(exists(std::string("CLSID\\") + ids::kKpdTObject.text() + "\\Programmable"));
  EXPECT_TRUE(exists(std::string("CLSID\\") + ids::kKeypadConsole.text() + "\\Programmable"));

  EXPECT_EQ(run("suite/servers/KeypadServer/keypadserver", {"/UnregServer"}), 0);
  EXPECT_FALSE(exists(std::string("CLSID\\") + ids::kKpdTObject.text()));
  EXPECT_FALSE(exists("AppID\\" + appId));
}

TEST_F(Registration, TheControlCenterAndFileTransferServersRegisterTheirClassesUnderTheConsolesAppId) {
  struct Case {
    const char* appId;  // the console class's
    const char* clsid;  // the main class's
    const char* name;
    const char* progId;
  };
  const Case cases[] = {
      {ids::kControlCenterConsole.capitals(), ids::kControlCenterServer.capitals(), "Corvane CommandDeckServer",
       "Corvane.Control.Center.Server"},
      {ids::kTftpConsole.capitals(), ids::kTftpServer.capitals(), "Corvane TFTP Server", "Corvane.TFTP.Server"},
  };
  for (const auto& c : cases) {
    EXPECT_TRUE(exists(std::string("AppID\\") + c.appId));
    for (const char* clsid : {c.appId, c.clsid})
      EXPECT_EQ(text(std::string("CLSID\\") + clsid, "AppID"), c.appId) << clsid;
    EXPECT_EQ(text(std::string("CLSID\\") + c.clsid), c.name);
    EXPECT_EQ(text(std::string(c.progId) + "\\CLSID"), c.clsid);
    EXPECT_EQ(text(std::string(c.progId) + ".1\\CLSID"), c.clsid);
  }
}

TEST_F(Registration, ASwitchThatDoesNotEndTheLineRegistersNothing) {
  EXPECT_EQ(run("suite/servers/KeypadServer/keypadserver", {"-UnregServer"}), 0);
  // Not a registration: the server serves as started by hand until it is told to stop.
  auto server = platform::sys::Process::start(binary("suite/servers/KeypadServer/keypadserver"),
                                              {"-regserver", "extra"}, {.outputFile = root_ / "keypad.log"});
  EXPECT_TRUE(eventually([&] { return readFile(root_ / "keypad.log").find("serving") != std::string::npos; }));
  EXPECT_FALSE(exists(std::string("CLSID\\") + ids::kKpdTObject.text()));
  server.signal(SIGTERM);
  EXPECT_EQ(server.wait().code, 0);
}

TEST_F(Registration, RegisteringTwiceKeepsOneAppIdPerClass) {
  EXPECT_EQ(run("suite/servers/FaultStatServer/faultstatserver", {"-RegServer"}), 0);
  const std::string appId = ids::kErrorStatusConsole.capitals();
  for (const char* clsid : {ids::kErrorStatusServer.capitals(), ids::kErrorStatusConsole.capitals()})
    EXPECT_EQ(text(std::string("CLSID\\") + clsid, "AppID"), appId);
  EXPECT_EQ(text("AppID\\" + appId, "RunAs"), "Interactive User");
  EXPECT_EQ(text(std::string("CLSID\\") + ids::kErrorStatusServer.capitals()), "Corvane Error Status Server");
  EXPECT_EQ(text("Corvane.Error.Status.Server\\CurVer"), "Corvane.Error.Status.Server.1");
}

// Every id the installed servers register (their classes, the AppIDs, the type libraries their
// classes name) is in the id table, each class under the program that registers it; and every
// id the table says a server registers is registered.
TEST_F(Registration, EveryIdTheServersRegisterIsInTheIdTable) {
  platform::registry::SettingsStore store;
  std::map<std::string, std::string> registered;  // the id in capitals: the program, or "" for none
  auto inTable = [&](const std::string& id, const std::string& where, const std::string& program) {
    auto entry = ids::FindId(id);
    EXPECT_TRUE(entry) << where << " names " << id << ", which the id table does not hold";
    if (!entry)
      return;
    registered.emplace(entry->id->capitals(), program);
    if (!program.empty()) {
      EXPECT_EQ(program, entry->registeredBy) << id << " (" << entry->name << ")";
    }
  };
  for (const auto& clsid : store.open(Hive::ClassesRoot, "CLSID").subkeys()) {
    const std::string key = "CLSID\\" + clsid;
    auto program = store.text(Hive::ClassesRoot, key + "\\LocalServer32", "");
    inTable(clsid, key, program ? std::filesystem::path(*program).filename().string() : "");
    if (auto app = store.text(Hive::ClassesRoot, key, "AppID"))
      inTable(*app, key + " AppID", "");
    if (auto lib = store.text(Hive::ClassesRoot, key + "\\TypeLib", ""))
      inTable(*lib, key + "\\TypeLib", "");
  }
  for (const auto& app : store.open(Hive::ClassesRoot, "AppID").subkeys())
    if (app.starts_with("{"))
      inTable(app, "AppID", "");
  for (const auto& entry : ids::kIdTable)
    if (!entry.registeredBy.empty()) {
      EXPECT_TRUE(registered.contains(entry.id->capitals()))
          << entry.name << " " << entry.id->text() << " is not registered by " << entry.registeredBy;
    }
}

}  // namespace
}  // namespace suite::testing
