// The panel programs and their launcher started as a user starts them over the suite's real servers (in a network namespace of the test's own) on an
// installation without an active set: each says so in the plain sentence of the suite's
// other programs, and ends on SIGINT and on SIGTERM while that start-up box is up.
#include <gtest/gtest.h>
#include <signal.h>

#include <cstdlib>
#include <string>
#include <vector>

#include "cli/testing/programRun.h"
#include "tests/suite/SuiteFixture.h"

namespace suite::testing {
namespace {

class PanelStart : public SuiteFixture {
 protected:
  void SetUp() override {
    prepare(true);
    if (IsSkipped())
      return;
    ::setenv("QT_QPA_PLATFORM", "offscreen", 1);
    ::setenv("CORVANE_SHOWN_WINDOWS", "1", 1);
    folder_ = root_ / "panels";
    std::filesystem::create_directories(folder_);
  }
  void TearDown() override {
    ::unsetenv("CORVANE_SHOWN_WINDOWS");
    ::unsetenv("QT_QPA_PLATFORM");
    SuiteFixture::TearDown();
  }
  std::filesystem::path folder_;
};

// The installation the panels start from (scripts/suite-install): the panels and their launcher
// linked into the suite folder BIN/, which the suite's settings record, and the component
// layer's switch on, so that TKS Setup shows its settings.
TEST_F(PanelStart, TheInstallationLinksThePanelsIntoTheSuiteFolderItRecords) {
  for (const char* name : {"KeyPanel", "WidePanel", "TwinPanel", "GridPanel", "DestPanel", "CopyPanel", "DeckPanel",
                           "DeckSelPanel", "TKS_Console", "RemoteConfig", "CardWatch"}) {
    const auto link = root_ / "BIN" / name;
    EXPECT_TRUE(std::filesystem::is_symlink(link)) << link;
    EXPECT_EQ(std::filesystem::canonical(link).filename(), name);
  }
  platform::registry::SettingsStore store;
  using platform::registry::Hive;
  EXPECT_EQ(store.text(Hive::LocalMachine, "SOFTWARE\\Tarnwood\\Corvane Network Suite\\1.00.000", "TKSPATH"),
            (root_ / "BIN").string());
  EXPECT_EQ(store.text(Hive::LocalMachine, "SOFTWARE\\Microsoft\\Ole", "EnableDCOM"), "Y");
}

TEST_F(PanelStart, WithoutAnActiveSetEachSaysSoPlainlyAndEndsOnAStopSignal) {
  struct Program {
    std::string path, name, box;  // the box's text, as standard error names it
  };
  const Program programs[] = {
      {"panels/WidePanel/WidePanel", "WidePanel", "You must have an active set before you can run WidePanel"},
      {"panels/TwinPanel/TwinPanel", "TwinPanel", "You must have an active set before you can run TwinPanel"},
      {"panels/GridPanel/GridPanel", "GridPanel", "You must have an active set before you can run GridPanel"},
      {"panels/DestPanel/DestPanel", "DestPanel", "You must have an active set before you can run DestPanel"},
      {"panels/CopyPanel/CopyPanel", "CopyPanel", "You must have an active set before you can run CopyPanel"},
      {"panels/DeckPanel/DeckPanel", "DeckPanel", "You must have an active set before you can run DeckPanel"},
      {"panels/DeckSelPanel/DeckSelPanel", "DeckSelPanel", "You must have an active set before you can run DeckSelPanel"},
      {"panels/KeyPanel/KeyPanel", "KeyPanel", "active set"},
  };
  for (const Program& p : programs) {
    for (int signal : {SIGINT, SIGTERM}) {
      const std::string shown = p.name + (signal == SIGINT ? " SIGINT" : " SIGTERM");
      ::test::Program run({binary("suite/programs/" + p.path).string()}, folder_);
      // The bounds only guard against a hang: servers start on a loaded machine in their own time.
      ASSERT_TRUE(run.ReadErrorUntil(p.box, std::chrono::minutes(3)))
          << shown << ": awaited its start-up box \"" << p.box << "\"\nstderr: " << run.err();
      EXPECT_EQ(run.err().find(p.name + ": " + p.name + ":"), std::string::npos) << "named once\n" << run.err();
      run.Signal(signal);
      const int code = run.WaitExit(std::chrono::minutes(2));
      EXPECT_NE(code, -1) << shown << ": did not end\nstderr: " << run.err();
      EXPECT_LT(code, 128) << shown << ": ended by the signal itself, not by itself\nstderr: " << run.err();
    }
  }
}

}  // namespace
}  // namespace suite::testing
