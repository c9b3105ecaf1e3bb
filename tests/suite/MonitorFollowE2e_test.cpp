// The road of a bus-source change end to end, inside a network namespace of the test's own:
// STUDIO on its routing board CTRLA (tests/suite/StudioBoardFixture.h), and the monitor-follow
// program's window over the real suite servers and the master-control simulator, all started by
// the component layer. The operator's configuration file, made and filled through the program's
// window, holds one bank following channel MCS1's bus source 2 on MON3; vantorsim plays a change
// of that bus source to entry 2 of CH1IN (CAM 4), and the board's crosspoint carries CAM4 to MON3.
#include <unistd.h>

#include <algorithm>
#include <optional>

#include "suite/programs/VantorMonitorFollow/ConfigurationFile.h"
#include "suite/programs/VantorMonitorFollow/MonitorBankEditor.h"
#include "suite/programs/VantorMonitorFollow/Pickers.h"
#include "suite/programs/VantorMonitorFollow/VMFForm.h"
#include "tests/suite/StudioBoardFixture.h"

namespace suite::testing {
namespace {

using namespace monitor_follow;
using platform::ui::FileDialog;

struct ProgramEnded {
  int code;
};

class MonitorFollowEndToEnd : public StudioBoardFixture {
 protected:
  void SetUp() override {
    bootStudioBoard();
    if (IsSkipped() || HasFatalFailure())
      return;
    work_ = root_ / "work";
    std::filesystem::create_directories(work_);
    ::getcwd(cwd_, sizeof cwd_);
    ::chdir(work_.c_str());  // where the program log lies
  }
  void TearDown() override {
    window_.reset();
    if (cwd_[0])
      ::chdir(cwd_);
    StudioBoardFixture::TearDown();
  }
  static bool run(const std::string& program, std::vector<std::string> args, const std::filesystem::path& out) {
    auto p = platform::sys::Process::start(program, args, {.outputFile = out});
    return p.wait().code == 0;
  }

  std::unique_ptr<ControlFactory> controls_ = SuiteControlFactory();
  ProgramState state_{*controls_, [](int code) { throw ProgramEnded{code}; }};
  std::unique_ptr<VMFForm> window_;
  std::filesystem::path work_;
  char cwd_[4096] = {};
};

TEST_F(MonitorFollowEndToEnd, ABusSourceChangeReachesTheBanksOutputOnTheBoard) {
  // The program, its configuration file made through File > New and filled through Options >
  // Configure Monitor Banks: one bank on channel MCS1, bus source 2 on MON3, saved; the file
  // opened again; then following started.
  ASSERT_TRUE(Main(state_, {"logDB"}));
  window_ = std::make_unique<VMFForm>(state_);
  window_->Show();
  ASSERT_EQ(window_->ChannelSelect.ListCount(), 1);
  ui_.expectFileDialog(FileDialog::Kind::Open, "Create Monitor Follow Configuration", (work_ / "follow.mdb").string());
  window_->MenuFileNew.click();
  ASSERT_TRUE(state_.Config.ConfigurationOpen);
  ui_.expectForm("CMBForm2", [this](platform::ui::ModalForm& f) {
    auto& editor = dynamic_cast<CMBForm2&>(f);
    ui_.expectForm("GetNameForm", [](platform::ui::ModalForm& g) {
      auto& name = dynamic_cast<GetNameForm&>(g);
      name.Text1.SetText("MON3 bank");
      name.OKButton.click();
    });
    editor.New.click();
    editor.LinkOption[0].click();
    editor.LinkTo.pickItem(0);
    editor.EnableBank.click();
    ui_.expectForm("SelectRouterOutput", [](platform::ui::ModalForm& o) {
      auto& picker = dynamic_cast<SelectRouterOutput&>(o);
      picker.Text1.typeText("MON3");
      picker.List1.clickItem(0);
      picker.OKButton.click();
    });
    editor.BusSourceGrid.clickCell(3, 1);  // bus source 2
    editor.OKButton.click();
  });
  window_->MenuOptionsConfigureMonitorBanks.click();
  // Opened again: the bank that follows is the one the file holds.
  state_.Config.ClearMonitorBanks();
  ui_.expectFileDialog(FileDialog::Kind::Open, "Open Monitor Follow Configuration", (work_ / "follow.mdb").string());
  window_->MenuFileOpen.click();
  ASSERT_EQ(state_.Config.MonitorBankCount(), 1);
  EXPECT_EQ(state_.Config.MonitorBanks[0].Name, "MON3 bank");
  EXPECT_TRUE(state_.Config.MonitorBanks[0].Enabled);
  EXPECT_EQ(state_.Config.MonitorBanks[0].Channel, 0);
  EXPECT_EQ(state_.Cache.SwitcherOutputNames.at(state_.Config.MonitorBanks[0].BusSourceOutput[2]), "MON3");
  EXPECT_TRUE(state_.Config.MonitorBanks[0].BusSourceOutputEnabled[2]);
  window_->MenuStartMonitorFollow.click();
  ASSERT_TRUE(window_->IsFollowOn());

  // MON3 is STUDIO VIDEO's physical output 4, CAM4 its physical input 7: not yet switched.
  std::string matrix = shell("matrixShow 1,4,1");
  ASSERT_NE(matrix.find("      4 "), std::string::npos) << matrix;
  ASSERT_EQ(matrix.find("      4     7"), std::string::npos) << matrix;

  // The switcher's bus source 2 of MCS1 (on its video processor MCRVID, board 6) takes entry 2.
  ASSERT_TRUE(run(binary("suite/tools/vantorsim/vantorsim").string(),
                  {"play", sourceFile("suite/tools/vantorsim/test/data/studio-bus-change.scn").string()},
                  root_ / "vantorsim.log"))
      << readFile(root_ / "vantorsim.log");
  // The loop runs the program's notifications; between them the board's matrix is read back
  // until it holds the switch.
  ASSERT_TRUE(runUntilOutside([&] {
    matrix = shell("matrixShow 1,4,1");
    return matrix.find("      4     7") != std::string::npos;
  })) << matrix;

  std::vector<std::string> lines;
  for (auto& [time, text] : state_.Log.Lines()) lines.push_back(text);
  const auto holds = [&](const std::string& line) {
    return std::find(lines.begin(), lines.end(), line) != lines.end();
  };
  EXPECT_TRUE(holds("Switching Monitor Bank <MON3 bank>, Channel Number = 0, video level = 0, input set = CH1IN"))
      << ::testing::PrintToString(lines);
  EXPECT_TRUE(holds("Bus Source Switch sent:input: CAM4, output: MON3, level: VIDEO"))
      << ::testing::PrintToString(lines);
  window_->MenuStartMonitorFollow.click();
  EXPECT_FALSE(window_->IsFollowOn());
}

}  // namespace
}  // namespace suite::testing
