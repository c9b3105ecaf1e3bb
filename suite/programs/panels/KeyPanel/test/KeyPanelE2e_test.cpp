// The hand-over between the launcher and a real panel program, as real processes inside the
// test's network namespace over the real servers: the launcher starts DestPanel by its path
// in the working folder and ends; DestPanel, finding no valid set choice there, starts the
// launcher of its own folder and ends; and, on an X display of the test's own, Back pressed in
// the running DestPanel starts the real launcher again. The process ids of each step are
// recorded.
#include <gtest/gtest.h>
#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cstdlib>
#include <fstream>
#include <optional>

#include "platform/com/activation/Presence.h"

#include "suite/programs/panels/KeyPanel/MainForm.h"
#include "suite/programs/panels/testing/PanelFixture.h"

namespace suite::testing {
namespace {

class KeyPanelE2e : public PanelFixture {
 protected:
  void SetUp() override {
    PanelFixture::SetUp();
    if (IsSkipped() || HasFatalFailure())
      return;
    ::setenv("QT_QPA_PLATFORM", "offscreen", 1);
    std::ofstream(root_ / "active" / "ACTSET") << "C:\\Corvane\\Comp\\PANELS.cfg\r\n";
    programs_ = root_ / "bin";
    std::filesystem::create_directories(programs_);
    // The real panel, beside a launcher stand-in that records its process id and folder.
    std::filesystem::copy_file(binary("suite/programs/panels/DestPanel/DestPanel"), programs_ / "DestPanel");
    std::ofstream(programs_ / "KeyPanel") << "#!/bin/sh\necho \"$$ $(pwd)\" > \"$0.started\"\n";
    std::filesystem::permissions(programs_ / "KeyPanel", std::filesystem::perms::owner_all);
  }
  std::filesystem::path programs_;
};

TEST_F(KeyPanelE2e, TheLauncherStartsDestPanelWhichHandsBackToTheLauncherWithoutAChoice) {
  writeSets("0,0,0\r\n\"SRCS\",\"DSTS\",\"STEREO\"\r\n");
  panels::MainForm launcher(folder_, programs_, [] {});
  ASSERT_TRUE(launcher.Start());
  ASSERT_TRUE(launcher.SSCommand1[1]->Enabled());
  ASSERT_EQ(launcher.SSCommand1[1]->Caption(), "Source / Destination");
  // The choice goes stale before the panel reads it: the panel hands back at once.
  writeSets("0,0,0\r\n\"GONE\",\"DSTS\",\"STEREO\"\r\n");
  launcher.SSCommand1[1]->click();
  const int panel = launcher.lastStartedPid;
  ASSERT_NE(panel, 0);
  EXPECT_FALSE(launcher.Loaded()) << "the launcher ends once the panel runs";
  int status = 0;
  ASSERT_EQ(::waitpid(panel, &status, 0), panel);
  EXPECT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0) << status;
  const auto started = programs_ / "KeyPanel.started";
  ASSERT_TRUE(runUntilOutside([&] { return std::filesystem::exists(started) && readFile(started).ends_with("\n"); }));
  const std::string record = readFile(started);
  const int again = std::stoi(record);
  EXPECT_NE(again, panel);
  EXPECT_GT(again, 0);
  EXPECT_EQ(record.substr(record.find(' ') + 1), folder_.string() + "\n") << "in the shared working folder";
  EXPECT_EQ(ui_.verify(), "");
}

// The same hand-over the other way, as an operator makes it: the launcher starts DestPanel on a
// valid choice, the operator presses Back in DestPanel's window (a real pointer click on an X
// display of the test's own), and DestPanel starts the real launcher KeyPanel of its folder
// again in the working folder and ends. Each program's process id is recorded; the launcher's
// is the one its published application title "keypanel" names.
class KeyPanelBack : public KeyPanelE2e {
 protected:
  void SetUp() override {
    KeyPanelE2e::SetUp();
    if (IsSkipped() || HasFatalFailure())
      return;
    for (const char* tool : {"/usr/bin/Xvfb", "/usr/bin/xdotool"})
      if (::access(tool, X_OK) != 0)
        GTEST_SKIP() << tool << " is not installed (scripts/install-deps installs it)";
    // The real launcher in place of the stand-in.
    std::filesystem::copy_file(binary("suite/programs/panels/KeyPanel/KeyPanel"), programs_ / "KeyPanel",
                               std::filesystem::copy_options::overwrite_existing);
    // A display of the test's own: the first number from this process's id that is free.
    for (int n = 300 + ::getpid() % 500, tries = 0; tries < 20 && !display_; ++n, ++tries) {
      if (std::filesystem::exists("/tmp/.X" + std::to_string(n) + "-lock"))
        continue;
      xvfb_ = std::make_unique<platform::sys::Process>(platform::sys::Process::start(
          "/usr/bin/Xvfb", {":" + std::to_string(n), "-screen", "0", "1024x768x24", "-nolisten", "tcp"},
          {.outputFile = root_ / "xvfb.log"}));
      ::setenv("DISPLAY", (":" + std::to_string(n)).c_str(), 1);
      bool ended = false;
      ASSERT_TRUE(runUntilOutside([&] {
        ended = xvfb_->wait(std::chrono::milliseconds(0)).has_value();
        return ended || xdotool({"getdisplaygeometry"}).has_value();
      }));
      if (!ended)
        display_ = n;
    }
    ASSERT_TRUE(display_) << readFile(root_ / "xvfb.log");
    ::setenv("QT_QPA_PLATFORM", "xcb", 1);
  }
  void TearDown() override {
    if (panel_ > 0) {
      ::kill(panel_, SIGTERM);
      ::waitpid(panel_, nullptr, 0);
    }
    if (relaunched_ > 0) {
      ::kill(relaunched_, SIGTERM);
      EXPECT_TRUE(runUntilOutside([] { return !platform::com::ProgramWindows::FindByTitle("keypanel"); }));
    }
    if (xvfb_) {
      xvfb_->signal(SIGTERM);
      xvfb_->wait();
    }
    ::setenv("QT_QPA_PLATFORM", "offscreen", 1);
    ::unsetenv("DISPLAY");
    KeyPanelE2e::TearDown();
  }
  // What xdotool printed, or nothing when it failed.
  std::optional<std::string> xdotool(const std::vector<std::string>& args) {
    const auto out = root_ / "xdotool.out";
    std::filesystem::remove(out);
    if (platform::sys::Process::start("/usr/bin/xdotool", args, {.outputFile = out}).wait().code != 0)
      return std::nullopt;
    return readFile(out);
  }

  std::unique_ptr<platform::sys::Process> xvfb_;
  std::optional<int> display_;
  pid_t panel_ = 0, relaunched_ = 0;
};

TEST_F(KeyPanelBack, BackInTheRunningDestPanelStartsTheLauncherAgainInTheWorkingFolder) {
  writeSets("0,0,0\r\n\"SRCS\",\"DSTS\",\"STEREO\"\r\n");
  panels::MainForm launcher(folder_, programs_, [] {});
  ASSERT_TRUE(launcher.Start());
  ASSERT_EQ(launcher.SSCommand1[1]->Caption(), "Source / Destination");
  ASSERT_TRUE(launcher.SSCommand1[1]->Enabled());
  launcher.SSCommand1[1]->click();
  const pid_t panel = panel_ = launcher.lastStartedPid;
  ASSERT_GT(panel, 0);
  EXPECT_FALSE(launcher.Loaded()) << "the launcher ends once the panel runs";

  // DestPanel's window up on the display, published by DestPanel's process.
  std::string window;
  ASSERT_TRUE(runUntilOutside([&] {
    const auto found = platform::com::ProgramWindows::FindByTitle("Tarnwood SP-DEST");
    if (!found || found->pid != panel)
      return false;
    const auto id = xdotool({"search", "--onlyvisible", "--name", "^Tarnwood SP-DEST$"});
    if (id)
      window = id->substr(0, id->find('\n'));
    return id.has_value();
  }));
  // Back, at the right of the title row: (10650, 60) twips, 1200 by 420, at 15 twips a pixel.
  ASSERT_TRUE(xdotool({"mousemove", "--window", window, "750", "18", "click", "1"})) << window;
  int status = 0;
  ASSERT_TRUE(runUntilOutside([&] { return ::waitpid(panel, &status, WNOHANG) == panel; })) << "DestPanel ends on Back";
  panel_ = 0;
  EXPECT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0) << status;

  std::optional<platform::com::ProgramWindow> keypanel;
  ASSERT_TRUE(
      runUntilOutside([&] { return (keypanel = platform::com::ProgramWindows::FindByTitle("keypanel")).has_value(); }));
  relaunched_ = keypanel->pid;
  EXPECT_NE(relaunched_, panel);
  EXPECT_GT(relaunched_, 0);
  const std::string proc = "/proc/" + std::to_string(relaunched_);
  EXPECT_EQ(std::filesystem::read_symlink(proc + "/exe"), programs_ / "KeyPanel")
      << "by its path in the panel's folder";
  EXPECT_EQ(std::filesystem::read_symlink(proc + "/cwd"), folder_) << "in the shared working folder";
  std::cerr << "launcher in process, DestPanel " << panel << ", KeyPanel again " << relaunched_ << "\n";
  EXPECT_EQ(ui_.verify(), "");
}

}  // namespace
}  // namespace suite::testing
