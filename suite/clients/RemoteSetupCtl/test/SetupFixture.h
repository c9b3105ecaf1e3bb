#pragma once
// An installation root of the test's own for the setup programs, with start-up folders of
// its own (XDG_CONFIG_DIRS, XDG_CONFIG_HOME) and the rows' classes registered as a server's
// registration leaves them.

#include <gtest/gtest.h>

#include <cstdlib>
#include <fstream>
#include <sstream>

#include "platform/registry/SettingsStore.h"
#include "platform/registry/test/TempRoot.h"
#include "suite/clients/RemoteSetupCtl/ServerTable.h"
#include "suite/lib/clientkit/AutomationError.h"
#include "suite/lib/ids/IdTable.h"

namespace suite::remotesetup::testing {

using platform::registry::Hive;

inline std::string readText(const std::filesystem::path& p) {
  std::ifstream in(p, std::ios::binary);
  std::stringstream s;
  s << in.rdbuf();
  return s.str();
}

// The text the control raised, or "" when it raised nothing.
template <typename F>
std::string raised(F&& f) {
  try {
    f();
  } catch (const clientkit::AutomationError& e) {
    return clientkit::codeText(e.code()) + " " + e.what();
  }
  return "";
}

class SetupFixture : public ::testing::Test {
 protected:
  static constexpr const char* kEntry14 = ids::kSetConfigNotifyComponent.text();

  SetupFixture() {
    ::setenv("XDG_CONFIG_DIRS", (root_.path() / "xdg-common").c_str(), 1);
    ::setenv("XDG_CONFIG_HOME", (root_.path() / "xdg-user").c_str(), 1);
  }
  ~SetupFixture() override {
    ::unsetenv("XDG_CONFIG_DIRS");
    ::unsetenv("XDG_CONFIG_HOME");
  }
  void registerRow(int row, bool withEntry14 = false) {
    const auto& r = ServerTable()[static_cast<std::size_t>(row)];
    for (const auto& id : r.classIds) {
      if (id == kEntry14 && !withEntry14)
        continue;
      store_.setText(Hive::ClassesRoot, "CLSID\\" + id + "\\LocalServer32", "", "/build/" + r.programFile);
      store_.setText(Hive::ClassesRoot, "CLSID\\" + id, "AppID", r.appId());
    }
  }
  std::optional<std::string> value(const std::string& key, const std::string& name) {
    return store_.text(Hive::ClassesRoot, key, name);
  }
  void setSuiteFolder(const std::string& folder) {
    store_.setText(Hive::LocalMachine, "SOFTWARE\\Tarnwood\\Corvane Network Suite\\1.00.000", "TKSPATH", folder);
  }
  // The all-users start-up folder, made.
  std::filesystem::path startupFolder() {
    auto folder = root_.path() / "xdg-common" / "autostart";
    std::filesystem::create_directories(folder);
    return folder;
  }

  platform::registry::testing::TempRoot root_;
  platform::registry::SettingsStore store_;
};

}  // namespace suite::remotesetup::testing
