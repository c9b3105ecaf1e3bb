#pragma once
// The console's test installation: the suite server started by the component layer in a
// temporary root, a small server for each row, client programs that publish their titles.
#include <signal.h>

#include <fstream>

#include "platform/com/activation/Presence.h"
#include "platform/registry/SettingsStore.h"
#include "suite/lib/common/InstallationFolders.h"
#include "suite/programs/TKSConsole/SuiteServerLink.h"
#include "suite/programs/TKSConsole/frmMain.h"
#include "suite/servers/TKSServer/ServerTable.h"
#include "tests/com/ComFixture.h"

namespace suite::console::testing {

namespace fs = std::filesystem;
using platform::com::ProgramWindows;
using platform::com::testing::binary;
using platform::com::testing::eventually;
using platform::com::testing::readFile;
using platform::registry::Hive;

// An installation root with the suite server registered, a small server for each of rows 0
// to 14 linked into the suite folder under the row's program name, and client programs of
// the application table that publish its window titles.
class ConsoleRoot : public platform::com::testing::ComFixture {
 protected:
  void SetUp() override {
    ComFixture::SetUp();
    ::setenv("XDG_CONFIG_DIRS", (root() / "xdg").c_str(), 1);
    ::setenv("QT_QPA_PLATFORM", "offscreen", 1);
    setting("Idle Delay", 5000);
    ASSERT_EQ(platform::sys::Process::start(binary("suite/servers/TKSServer/TKS_Server"), {"-RegServer"}).wait().code, 0);
    bin_ = suite::common::ProgramFolder();
    fs::create_directories(bin_);
    ConsoleTables tables;
    tables.subInitServers(bin_.string() + "/");
    for (int row = 0; row < 15; ++row) registerRow(tables, row);
    // Client programs of the application table, in its folders, under its window titles.
    for (int row : {1, 3, 14, 15}) {
      Console c;
      c.tables.subInitApplications(bin_.string() + "/", root().string() + "/");
      auto& app = c.tables.applications[row];
      // The configuration editor's folder "bin/" is the suite folder BIN/, found ignoring case.
      clientScript(bin_ / app.programFile.substr(0, app.programFile.size() - 4), app.windowTitle);
    }
  }
  void TearDown() override {
    for (auto& p : ProgramWindows::Running())
      if (p.programName == "tks-console-client")
        ::kill(p.pid, SIGKILL);
    for (auto& p : clients_) {
      p.signal(SIGKILL);
      p.wait();
    }
    ComFixture::TearDown();
  }
  void registerRow(const ConsoleTables& tables, int row) {
    std::string name = tables.servers[row].programFile;
    name.resize(name.size() - 4);
    const fs::path link = bin_ / name;
    std::error_code ec;
    fs::create_symlink(binary("tests/suite/tks-console-rows"), link, ec);
    ASSERT_EQ(platform::sys::Process::start(link, {"-RegServer"}).wait().code, 0) << name;
    // Started by its name, so that it knows its row.
    platform::registry::SettingsStore store;
    store.setText(Hive::ClassesRoot, std::string("CLSID\\") + suite::tksserver::ServerTable()[row].clsid + "\\LocalServer32",
                  "", link.string());
  }
  void unregisterRow(int row) {
    platform::registry::SettingsStore store;
    store.deleteTree(Hive::ClassesRoot, std::string("CLSID\\") + suite::tksserver::ServerTable()[row].clsid);
  }
  void clientScript(const fs::path& path, const std::string& title) {
    fs::create_directories(path.parent_path());
    std::ofstream(path) << "#!/bin/sh\nexec '" << binary("tests/suite/tks-console-client").string() << "' '" << title
                        << "'\n";
    fs::permissions(path, fs::perms::owner_all);
  }
  // Starts a client program by hand and waits until its window is published.
  void startClient(const std::string& title) {
    clients_.push_back(platform::sys::Process::start(binary("tests/suite/tks-console-client"), {title}));
    ASSERT_TRUE(eventually([&] { return ProgramWindows::FindByTitle(title).has_value(); })) << title;
  }
  bool windowOpen(const std::string& title) { return ProgramWindows::FindByTitle(title).has_value(); }
  std::string clientLog(const std::string& title) { return readFile(root() / (title + ".log")); }

  // Writes the settings file as the test wants it (no question about creating it).
  void settings(const std::function<void(ConsoleSettings&, ConsoleTables&)>& change = {}) {
    Console c;
    c.tables.subInitServers(bin_.string() + "/");
    c.tables.subInitApplications(bin_.string() + "/", root().string() + "/");
    if (change)
      change(c.settings, c.tables);
    subWriteSettings(bin_, c.settings, c.tables);
  }
  std::string settingsFile() { return readFile(SettingsFile(bin_)); }

  // Another client of the local suite server.
  std::shared_ptr<SuiteServerLink> otherClient() {
    auto link = SuiteServerLink::Create(std::nullopt, {}, {});
    link->ClientRegister("Other");
    return link;
  }
  std::int32_t status(int row) {
    auto link = SuiteServerLink::Create(std::nullopt, {}, {});
    return link->GetTKSServerStatus(static_cast<std::int16_t>(row));
  }

  fs::path bin_;
  std::vector<platform::sys::Process> clients_;
};

}  // namespace suite::console::testing
