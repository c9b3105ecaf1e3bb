// The hand-over between the launcher and a real panel program, as real processes inside the
// test's network namespace over the real servers: the launcher starts DestPanel by its path
// in the working folder and ends; DestPanel, finding no valid set choice there, starts the
// launcher of its own folder and ends. The process ids of each step are recorded.
#include <gtest/gtest.h>
#include <sys/wait.h>

#include <cstdlib>
#include <fstream>

#include "suite/guiPanel/KeyPanel/MainForm.h"
#include "suite/guiPanel/core/test/PanelFixture.h"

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
    std::filesystem::copy_file(binary("suite/guiPanel/DestPanel/DestPanel"), programs_ / "DestPanel");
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

}  // namespace
}  // namespace suite::testing
