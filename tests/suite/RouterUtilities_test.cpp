// The router utilities' windows over their real controls: the suite's servers started by
// activation in the test's own installation root on the sample facility's active set, the
// boards' part played inside a network namespace (their reports sent to the status groups,
// the requests read from the request group).
#include <gtest/gtest.h>

#include <csignal>
#include <fstream>
#include <optional>

#include "platform/com/activation/Presence.h"
#include "platform/ui/services/ScriptedUi.h"
#include "suite/clients/controls/matrixstatus/MatrixStatusCtl.h"
#include "suite/programs/DirectControl/CCForm.h"
#include "suite/programs/DirectControl/DirectControlForm.h"
#include "suite/programs/LockBreaker/CCForm.h"
#include "suite/programs/LockBreaker/Form1.h"
#include "suite/programs/RouterTool/CCForm.h"
#include "suite/programs/RouterTool/RouterControlForm.h"
#include "suite/programs/RouterVault/ComponentForm.h"
#include "suite/programs/RouterVault/Form1.h"
#include "tests/suite/ControlFixture.h"
#include "tests/suite/ControlNetwork.h"

namespace suite::testing {
namespace {

using formats::legacy::LockEntry;
using formats::legacy::SwitchEntry;
using platform::ui::FileDialog;

class RouterUtilities : public ControlFixture {
 protected:
  void SetUp() override {
    network_ = true;
    ControlFixture::SetUp();
    if (IsSkipped())
      return;
    installSampleActiveSet();
    boards_ = std::make_unique<Endpoint>("0.0.0.0", kPort, "225.0.0.32");
    ASSERT_TRUE(boards_->bound());
  }
  void TearDown() override {
    if (HasFailure())
      std::cerr << "the windows said: " << scripted_.verify();
    ControlFixture::TearDown();
  }
  // Dialogs and message boxes of the windows; the controls' events still come on the
  // fixture's loop.
  platform::ui::ScriptedUi scripted_;
  std::unique_ptr<platform::ui::ServicesScope> scope_ = std::make_unique<platform::ui::ServicesScope>(scripted_);
  std::unique_ptr<Endpoint> boards_;
  // Sends a board's status report until `arrived` holds: a report that reaches the router
  // status server before the window's control has subscribed is told to nobody, and the server
  // tells a status only when it changes, so sending it again costs nothing once it has come.
  bool reportUntil(const Bytes& report, const std::function<bool()>& arrived) {
    return delivery_.runUntil(
        [&] {
          if (arrived())
            return true;
          send(report, 0x8050);
          return false;
        },
        kHangGuard, std::chrono::milliseconds(100));
  }
  // The next take or security request to the boards. The reports the test sent itself (the
  // socket hears every group that a socket of the namespace joined) and the status
  // server's own queries are passed over.
  Request nextRequest() {
    for (;;) {
      const Bytes d = boards_->receive();
      Request r = Read(d);
      if (d.empty() || r.header.kind == '1' || r.header.kind == '6')
        return r;
    }
  }
};

TEST_F(RouterUtilities, RouterVaultSavesAndRestoresTheRoutersStatus) {
  routervault::ComponentForm components;
  int quits = 0;
  routervault::Form1 form(components, "6.0.0", [&] { ++quits; });
  form.Show();
  ASSERT_EQ(form.NumLevels(), 3);
  ASSERT_EQ(form.NumOutputs(), 5);
  EXPECT_EQ(form.SwitcherGrid.Cols(), 4);
  // The board reports input 2 locked by panel 5 on output 3, level 0.
  ASSERT_TRUE(reportUntil(StatusReport({0, 0x0003, 0, 3, 2, 5}), [&] { return form.Stored(3, 0).input == 2; }));
  for (int i = 0; i < 20 && form.Mode() != 0; ++i) scripted_.loop().advance(500);
  EXPECT_EQ(form.SwitcherGrid.TextMatrix(4, 1).substr(form.SwitcherGrid.TextMatrix(4, 1).size() - 2), " L");
  const auto path = (root_ / "router.rsv").string();
  scripted_.expectFileDialog(FileDialog::Kind::Save, "Save Router Status", path);
  form.mnuFileSave.click();
  std::ifstream in(path, std::ios::binary);
  std::string bytes((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
  EXPECT_NE(bytes.find("\r\n3,0,2,2,5\r\n"), std::string::npos) << bytes;
  for (int i = 0; i < 20 && form.Mode() != 0; ++i) scripted_.loop().advance(500);
  // The restore: the take with its panel, then the lock held for that panel.
  scripted_.expectFileDialog(FileDialog::Kind::Open, "Restore Router Status", path);
  form.mnuFileRestore.click();
  Request r = nextRequest();
  ASSERT_EQ(r.switches.size(), 1u);
  EXPECT_EQ(r.switches[0].input, 2);
  EXPECT_EQ(r.switches[0].output, 3);
  EXPECT_EQ(r.switches[0].panel, 5);
  r = nextRequest();
  ASSERT_EQ(r.locks.size(), 1u);
  EXPECT_EQ(r.locks[0].action, 1);
  EXPECT_EQ(r.locks[0].panel, 5);
  for (int i = 0; i < 20 && form.Restoring(); ++i) scripted_.loop().advance(100);
  EXPECT_FALSE(form.Restoring());
  EXPECT_EQ(quits, 0);
  form.Unload();
  EXPECT_EQ(scripted_.verify(), "");
}

TEST_F(RouterUtilities, LockBreakerListsALockAndReleasesIt) {
  lockbreaker::CCForm components;
  lockbreaker::Form1 form(components);
  form.Show();
  ASSERT_FALSE(form.LoadingError);
  EXPECT_EQ(form.MSFlexGrid1.Cols(), 5);
  // Output 1 protected on level 2 by panel 3.
  ASSERT_TRUE(reportUntil(StatusReport({0, 0x0005, 2, 1, 4, 3}), [&] { return form.MSFlexGrid1.Rows() == 2; }));
  EXPECT_EQ(form.MSFlexGrid1.TextMatrix(1, 4), "Protect");
  form.MSFlexGrid1.Select(1, 4, 1, 4);
  form.LockBreaker.click();
  Request r = nextRequest();
  ASSERT_EQ(r.locks.size(), 1u);
  EXPECT_EQ(r.locks[0].action, 5);
  EXPECT_EQ(r.locks[0].level, 2);
  EXPECT_EQ(r.locks[0].output, 1);
  send(StatusReport({0, 0x0001, 2, 1, 4, 3}), 0x8050);  // the board's answer: released
  ASSERT_TRUE(runUntil([&] { return form.MSFlexGrid1.Rows() == 1; }));
  form.Unload();
  EXPECT_EQ(scripted_.verify(), "");
}

// The query is the fresh router status server's first subscription: its cookie is 0, and
// its answer fills the fields all the same.
TEST_F(RouterUtilities, DirectControlAsksAndTakesPhysically) {
  directcontrol::CCForm components;
  directcontrol::DirectControlForm form(components);
  form.Show();
  ASSERT_EQ(form.LevelList.ListCount(), 3);
  form.LevelList.clickItem(0);
  form.PhysicalOutput.SetText("3");
  form.UpdateButton.click();
  ASSERT_FALSE(boards_->receive().empty());  // the status server's query to the board
  send(PhysicalAnswer(), 0x8050);            // level 0: output 3 has input 2
  ASSERT_TRUE(runUntil([&] { return !form.PhysicalInput.Text().empty(); }));
  EXPECT_EQ(form.PhysicalInput.Text(), "2");
  form.PhysicalInput.SetText("1");
  form.TakeButton.click();
  Request r = nextRequest();
  EXPECT_EQ(r.header.subkind, formats::legacy::kSubPhysicalSwitch);
  ASSERT_EQ(r.switches.size(), 1u);
  EXPECT_EQ(r.switches[0].input, 1);
  EXPECT_EQ(r.switches[0].output, 3);
  form.Unload();
  EXPECT_EQ(scripted_.verify(), "");
}

// The sample facility's panel keeps its sets as serial set lists, which the set controls
// cannot serve: RouterTool offers only the sets they serve, builds nothing before all three
// lists have one, and Take stays disabled.
TEST_F(RouterUtilities, RouterToolOffersThePanelDevicesTablesSets) {
  routertool::CCForm components;
  routertool::RouterControlForm form(components);
  form.Show();
  for (int i = 0; i < 3; ++i) {
    const auto kind = static_cast<routertool::SetKind>(i);
    int served = 0;
    for (std::int16_t k = 0; k < components.SetCount(kind); ++k)
      if (Raised([&] { components.LoadSet(kind, components.SetName(kind, k)); }).first == 0)
        ++served;
    EXPECT_EQ(form.cboSet(i).ListCount(), served) << i;
  }
  EXPECT_EQ(form.OutputList.ListCount(), 0);
  EXPECT_FALSE(form.TakeButton.Enabled());
  EXPECT_EQ(form.StatusGrid.TextMatrix(0, 0), "Status");
  form.Unload();
  EXPECT_EQ(scripted_.verify(), "");
}

// Each program publishes the title the console finds it by, beside its windows ("Router Save
// and Restore" found ignoring case), and ends by itself on SIGTERM.
TEST_F(RouterUtilities, EachProgramPublishesItsTitle) {
  ::setenv("QT_QPA_PLATFORM", "offscreen", 1);
  // The programs start only while an active set exists: the control center's record of it.
  std::ofstream(root_ / "active" / "ACTSET") << "C:\\Corvane\\Comp\\SAMPLE.cfg\r\n";
  const struct {
    const char* program;
    const char* title;
  } programs[] = {{"suite/programs/RouterVault/RouterVault", "ROUTER SAVE AND RESTORE"},
                  {"suite/programs/RouterTool/RouterTool", "RouterTool"},
                  {"suite/programs/LockBreaker/LockBreaker", "LockBreaker"},
                  {"suite/programs/DirectControl/DirectControl", "DirectControl"}};
  for (const auto& p : programs) {
    SCOPED_TRACE(p.program);
    auto child = platform::sys::Process::start(binary(p.program), {}, {.outputFile = root_ / "program.log"});
    std::optional<platform::com::ProgramWindow> found;
    const bool published = delivery_.runUntil(
        [&] {
          found = platform::com::ProgramWindows::FindByTitle(p.title);
          return found.has_value() || child.wait(std::chrono::milliseconds(0)).has_value();
        },
        kHangGuard, std::chrono::milliseconds(20));
    ASSERT_TRUE(published && found) << readFile(root_ / "program.log");
    EXPECT_EQ(found->pid, child.pid());
    child.signal(SIGTERM);
    const auto exit = child.wait();
    EXPECT_FALSE(exit.signalled) << exit.describe() << readFile(root_ / "program.log");
  }
}

}  // namespace
}  // namespace suite::testing
