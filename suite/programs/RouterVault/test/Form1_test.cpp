#include "suite/programs/RouterVault/Form1.h"

#include <gtest/gtest.h>

#include <fstream>
#include <sstream>

#include "platform/registry/test/TempRoot.h"
#include "platform/ui/services/ScriptedUi.h"
#include "suite/programs/RouterVault/Form2.h"
#include "suite/programs/RouterVault/test/TableComponents.h"

namespace suite::routervault {
namespace {

using platform::ui::Answer;
using platform::ui::FileDialog;
using platform::ui::WindowState;
using testing::TableComponents;

class Form1Test : public ::testing::Test {
 protected:
  platform::registry::testing::TempRoot root_;
  platform::ui::ScriptedUi ui_;
  platform::ui::ServicesScope scope_{ui_};
  int quits_ = 0;

  std::unique_ptr<Form1> open(TableComponents& cmp) {
    auto form = std::make_unique<Form1>(cmp, "6.0.0", [this] { ++quits_; });
    form->Show();
    return form;
  }
  // Runs the clocks until the program is idle again.
  void untilIdle(Form1& form) {
    for (int i = 0; i < 40 && form.Mode() != 0; ++i) ui_.loop().advance(100);
  }
  std::string file(const std::string& name, const std::string& bytes) {
    auto path = (root_.path() / name).string();
    std::ofstream(path, std::ios::binary) << bytes;
    return path;
  }
  static std::string read(const std::string& path) {
    std::ifstream in(path, std::ios::binary);
    std::ostringstream s;
    s << in.rdbuf();
    return s.str();
  }
  static std::string lines(int n, int outputs, int flags = 0) {
    std::string text = "\"STUDIO\",7,\"6.0.0\",\"12/19/2026 14:05:09\"\r\n";
    for (int i = 0; i < n; ++i) text += std::to_string(i % outputs) + ",0,1," + std::to_string(flags) + ",0\r\n";
    return text + "-1,-1,-1,-1,-1\r\n";
  }
};

TEST_F(Form1Test, TheAllStatusRequestEndsWhenEveryShownStatusIsCounted) {
  TableComponents cmp(3, 10, 8);
  auto form = open(cmp);
  EXPECT_EQ(form->Mode(), 1);
  EXPECT_EQ(form->Expected(), 30);
  EXPECT_FALSE(form->mnuFile.Enabled());
  // 29 notifications, then the clock: still waiting for one.
  for (int o = 0; o < 10; ++o)
    for (int l = 0; l < 3; ++l)
      if (o + l < 11)
        cmp.change(static_cast<std::int16_t>(o), 2, static_cast<std::int16_t>(l));
  ui_.loop().advance(500);
  EXPECT_EQ(form->Mode(), 1);
  cmp.change(9, 4, 2);
  ui_.loop().advance(500);  // 30 counted: the cells are drawn, then idle
  untilIdle(*form);
  EXPECT_EQ(form->Mode(), 0);
  EXPECT_TRUE(form->mnuFile.Enabled());
  EXPECT_EQ(cmp.statusQueries, 0);
  EXPECT_EQ(form->SwitcherGrid.TextMatrix(10, 3), "IN4");
  EXPECT_EQ(form->SwitcherGrid.TextMatrix(0, 1), "SW/LVL0");
  EXPECT_EQ(form->SwitcherGrid.TextMatrix(1, 0), "OUT0");
  EXPECT_EQ(ui_.verify(), "");
}

TEST_F(Form1Test, AQuietRouterIsAskedForTheMissingStatuses) {
  TableComponents cmp(2, 4, 8);
  cmp.statuses[{1, 1}] = {3, 0x0006, 2};
  auto form = open(cmp);
  untilIdle(*form);
  EXPECT_EQ(cmp.statusQueries, 8);
  EXPECT_EQ(form->Counter(1), 1);  // answers with an input
  EXPECT_EQ(form->Counter(2), 7);  // answers without one
  // Flags 0x0006: the input's name, a blank and "LP", red on white.
  EXPECT_EQ(form->SwitcherGrid.TextMatrix(2, 2), "IN3 LP");
  EXPECT_EQ(form->SwitcherGrid.cellForeColor(2, 2), kRed);
  EXPECT_EQ(form->SwitcherGrid.cellBackColor(2, 2), kWhite);
  EXPECT_EQ(ui_.verify(), "");
}

TEST_F(Form1Test, CellColoursFollowTheFlags) {
  struct Case {
    std::int16_t flags;
    const char* text;
    int fore, back;
  } cases[] = {{0, "IN1", kBlack, kWhite},
               {0x0002, "IN1 L", kWhite, kRed},
               {0x0080, "IN1 U", kBlack, kYellow},
               {0x0008, "IN1 C", kWhite, kGreen},
               {0x008E, "IN1 ULPC", kWhite, kGreen}};
  TableComponents cmp(1, 1, 8);
  cmp.statuses[{0, 0}] = {1, 0, 0};
  auto form = open(cmp);
  untilIdle(*form);
  for (const auto& c : cases) {
    cmp.change(0, 1, 0, c.flags);
    untilIdle(*form);
    EXPECT_EQ(form->SwitcherGrid.TextMatrix(1, 1), c.text);
    EXPECT_EQ(form->SwitcherGrid.cellForeColor(1, 1), c.fore) << c.text;
    EXPECT_EQ(form->SwitcherGrid.cellBackColor(1, 1), c.back) << c.text;
  }
}

// STUDIO's TX1 (output 2) carrying CAM4 (input 6) on VIDEO, locked by panel 0: saved and
// restored, the requests are the two a routing board got for it.
TEST_F(Form1Test, ARestoredLockIsTheRequestsTheBoardGot) {
  TableComponents cmp(3, 15, 18);
  cmp.statuses[{2, 0}] = {6, 0x0003, 0};
  auto form = open(cmp);
  untilIdle(*form);
  const auto path = (root_.path() / "studio.rsv").string();
  ui_.expectFileDialog(FileDialog::Kind::Save, "Save Router Status", path);
  form->mnuFileSave.click();
  untilIdle(*form);
  EXPECT_NE(read(path).find("\r\n2,0,6,2,0\r\n"), std::string::npos) << read(path);
  ui_.expectFileDialog(FileDialog::Kind::Open, "Restore Router Status", path);
  form->mnuFileRestore.click();
  untilIdle(*form);
  ASSERT_EQ(cmp.sent.size(), 2u);
  EXPECT_EQ(routerutils::testing::RequestBody(cmp.sent[0]),
            routerutils::testing::RequestBody(routerutils::testing::CapturedRequest("routervault-restore-switch")));
  EXPECT_EQ(routerutils::testing::RequestBody(cmp.sent[1]),
            routerutils::testing::RequestBody(routerutils::testing::CapturedRequest("routervault-restore-lock")));
  EXPECT_EQ(ui_.verify(), "");
}

TEST_F(Form1Test, SaveThenRestoreSendsTheSameStatuses) {
  TableComponents cmp(2, 3, 8);
  cmp.statuses[{0, 0}] = {1, 0x0102, 4};
  cmp.statuses[{2, 1}] = {5, 0x0004, 6};
  cmp.statuses[{1, 1}] = {7, 0x0000, 0};
  auto form = open(cmp);
  untilIdle(*form);
  const auto path = (root_.path() / "router.rsv").string();
  ui_.expectFileDialog(FileDialog::Kind::Save, "Save Router Status", path);
  form->mnuFileSave.click();
  EXPECT_EQ(form->Mode(), 2);
  EXPECT_EQ(form->lblTotal.Caption(), "Saved Statuses");
  EXPECT_EQ(form->lblTotalCount.Caption(), "6");
  untilIdle(*form);
  const std::string bytes = read(path);
  EXPECT_TRUE(bytes.starts_with("\"STUDIO\",7,\"6.0.0\",\"")) << bytes;
  EXPECT_TRUE(bytes.ends_with("\r\n0,0,1,2,4\r\n1,1,7,0,0\r\n2,1,5,4,6\r\n-1,-1,-1,-1,-1\r\n")) << bytes;
  ui_.expectFileDialog(FileDialog::Kind::Open, "Restore Router Status", path);
  form->mnuFileRestore.click();
  untilIdle(*form);
  ASSERT_EQ(cmp.requests.size(), 1u);
  EXPECT_EQ(cmp.requests[0], (std::vector<RestoreEntry>{{0, 0, 1, 1, 4}, {1, 1, 7, 0, 0}, {2, 1, 5, 3, 6}}));
  EXPECT_EQ(cmp.guardWrites, std::vector<std::int16_t>{42});
  EXPECT_EQ(ui_.verify(), "");
}

TEST_F(Form1Test, NineteenLinesGoAsRequestsOf18And1APacingSlotApart) {
  TableComponents cmp(1, 10, 8);
  auto form = open(cmp);
  untilIdle(*form);
  ui_.expectFileDialog(FileDialog::Kind::Open, "Restore", file("a.rsv", lines(19, 10)));
  form->mnuFileRestore.click();
  ASSERT_EQ(cmp.requests.size(), 1u);
  EXPECT_EQ(cmp.requests[0].size(), 18u);
  EXPECT_EQ(form->Mode(), 3);
  ui_.loop().advance(49);  // 360 switches per second: a request each 50 ms
  EXPECT_EQ(cmp.requests.size(), 1u);
  ui_.loop().advance(1);
  ASSERT_EQ(cmp.requests.size(), 2u);
  EXPECT_EQ(cmp.requests[1].size(), 1u);
  EXPECT_EQ(form->lblTotal.Caption(), "Outgoing Switches");
  EXPECT_EQ(form->lblTotalCount.Caption(), "19");
  EXPECT_TRUE(form->Restoring());
  ui_.loop().advance(50);  // the next slot finds the end of the data
  EXPECT_FALSE(form->Restoring());
  EXPECT_EQ(cmp.guardWrites, std::vector<std::int16_t>{42});
  untilIdle(*form);
  EXPECT_EQ(form->Mode(), 0);
  EXPECT_EQ(ui_.verify(), "");
}

TEST_F(Form1Test, BoardTypesSetTheRateAndTheGrouping) {
  struct Case {
    std::vector<std::string> boards;
    std::int16_t rate;
    bool group;
    std::vector<std::size_t> sizes;
  } cases[] = {
      {{"X"}, 360, false, {4}},
      {{"X", "W"}, 360, true, {2, 1, 1}},
      {{"M"}, 54, false, {4}},
  };
  for (const auto& c : cases) {
    TableComponents cmp(1, 10, 8);
    cmp.boards = c.boards;
    auto form = open(cmp);
    untilIdle(*form);
    EXPECT_EQ(form->SwitchRate(), c.rate);
    EXPECT_EQ(form->GroupBySecurity(), c.group);
    ui_.expectFileDialog(FileDialog::Kind::Open, "Restore",
                         file("codes.rsv",
                              "\"STUDIO\",7,\"6.0.0\",\"12/19/2026 14:05:09\"\r\n"
                              "1,0,1,0,0\r\n2,0,1,0,0\r\n3,0,1,2,0\r\n4,0,1,0,0\r\n-1,-1,-1,-1,-1\r\n"));
    form->mnuFileRestore.click();
    for (int i = 0; i < 10; ++i) ui_.loop().advance(400);
    std::vector<std::size_t> sizes;
    for (auto& r : cmp.requests) sizes.push_back(r.size());
    EXPECT_EQ(sizes, c.sizes);
    form->Unload();
  }
  EXPECT_EQ(ui_.verify(), "");
}

TEST_F(Form1Test, TheRemainingTimeCountsTheRequestsLeft) {
  TableComponents cmp(1, 10, 8);
  cmp.boards = {"M"};  // 54 switches per second: 3 requests per second
  auto form = open(cmp);
  untilIdle(*form);
  ui_.expectFileDialog(FileDialog::Kind::Open, "Restore", file("b.rsv", lines(41 * 18, 10)));
  form->mnuFileRestore.click();
  ASSERT_EQ(cmp.requests.size(), 1u);
  EXPECT_EQ(form->ActivityText(5), "sending switches ... 00:13 remaining");  // 40 left
  ui_.loop().advance(333);
  EXPECT_EQ(cmp.requests.size(), 2u);
  EXPECT_EQ(form->ActivityText(5), "sending switches ... 00:13 remaining");  // 39 / 3
  form->Unload();
  EXPECT_EQ(cmp.guardWrites, std::vector<std::int16_t>{42});
}

TEST_F(Form1Test, EveryWayOutOfARestoreWritesTheGuardBack) {
  TableComponents cmp(1, 10, 8);
  auto form = open(cmp);
  untilIdle(*form);
  ui_.expectFileDialog(FileDialog::Kind::Open, "Restore", std::nullopt);  // cancelled
  form->mnuFileRestore.click();
  ui_.expectFileDialog(FileDialog::Kind::Open, "Restore", (root_.path() / "missing.rsv").string());
  ui_.expectMessageBox("Could not open ", Answer::Ok);
  form->mnuFileRestore.click();
  ui_.expectFileDialog(FileDialog::Kind::Open, "Restore", file("c.rsv", "\"OTHER\",1,\"6.0.0\",\"1/1/2026 0:0:0\""));
  ui_.expectMessageBox("not saved under the current configuration set", Answer::No);
  form->mnuFileRestore.click();
  EXPECT_EQ(cmp.guardWrites, (std::vector<std::int16_t>{42, 42, 42}));
  EXPECT_TRUE(cmp.requests.empty());
  EXPECT_EQ(form->Mode(), 0);
  EXPECT_EQ(ui_.verify(), "");
}

TEST_F(Form1Test, NoToAnErrorPromptEndsTheProgramAndSendsNothingMore) {
  TableComponents cmp(1, 10, 8);
  auto form = open(cmp);
  untilIdle(*form);
  ui_.expectFileDialog(FileDialog::Kind::Open, "Restore",
                       file("d.rsv", "\"STUDIO\",7,\"6.0.0\",\"12/19/2026 14:05:09\"\r\n1,0,1,0,0\r\nbad\r\n"));
  ui_.expectMessageBox("Error Sending Restore Switches: 13:Type mismatch. InputLine = 2. Resume?", Answer::No);
  form->mnuFileRestore.click();
  EXPECT_EQ(quits_, 1);
  EXPECT_TRUE(cmp.requests.empty());
  EXPECT_EQ(cmp.guardWrites, std::vector<std::int16_t>{42});
  EXPECT_EQ(ui_.verify(), "");
}

TEST_F(Form1Test, AStatusOfAHiddenOutputShowsWhenItIsSelectedAgain) {
  TableComponents cmp(3, 4, 8);
  for (int o = 0; o < 4; ++o)
    for (int l = 0; l < 3; ++l) cmp.statuses[{o, l}] = {static_cast<std::int16_t>(o), 0, 0};
  auto form = open(cmp);
  untilIdle(*form);
  // Hide output 1 and level 0.
  ui_.expectForm("Form2", [](platform::ui::ModalForm& m) {
    auto& d = dynamic_cast<Form2&>(m);
    for (int i = 0; i < d.listOutp.ListCount(); ++i) EXPECT_TRUE(d.listOutp.Selected(i));
    for (int i = 0; i < d.listLev.ListCount(); ++i) EXPECT_TRUE(d.listLev.Selected(i));
    d.listOutp.SetSelected(1, false);
    d.listLev.SetSelected(0, false);
    d.Command1.click();
  });
  form->mnuOptionsSelect.click();
  EXPECT_EQ(form->Mode(), 5);
  EXPECT_EQ(form->StatusBar1.PanelText(1).substr(0, 46), "Reselecting Outputs (0-3) and Levels (1-2) ---");
  EXPECT_EQ(form->PendingCount(), 6);  // both moved columns, every shown output
  untilIdle(*form);
  EXPECT_EQ(form->SwitcherGrid.Cols(), 3);
  EXPECT_EQ(form->SwitcherGrid.Rows(), 4);
  EXPECT_EQ(form->SwitcherGrid.TextMatrix(0, 1), "SW/LVL1");
  EXPECT_EQ(form->SwitcherGrid.TextMatrix(0, 2), "SW/LVL2");
  EXPECT_EQ(form->SwitcherGrid.TextMatrix(2, 0), "OUT2");
  EXPECT_EQ(form->SwitcherGrid.TextMatrix(2, 1), "IN2");
  // A change of the hidden output is stored; selecting it again shows it.
  cmp.change(1, 6, 2, 0x0002);
  untilIdle(*form);
  EXPECT_EQ(form->Stored(1, 2).input, 6);
  ui_.expectForm("Form2", [](platform::ui::ModalForm& m) {
    auto& d = dynamic_cast<Form2&>(m);
    EXPECT_FALSE(d.listOutp.Selected(1));
    EXPECT_FALSE(d.listLev.Selected(0));
    d.listOutp.SetSelected(1, true);
    d.Command1.click();
  });
  form->mnuOptionsSelect.click();
  untilIdle(*form);
  EXPECT_EQ(form->SwitcherGrid.TextMatrix(2, 2), "IN6 L");
  EXPECT_EQ(form->SwitcherGrid.TextMatrix(2, 1), "IN1");
  EXPECT_EQ(form->SwitcherGrid.TextMatrix(3, 1), "IN2");
  EXPECT_EQ(ui_.verify(), "");
}

TEST_F(Form1Test, CancelOrAnEmptyListLeavesTheGrid) {
  TableComponents cmp(2, 3, 8);
  auto form = open(cmp);
  untilIdle(*form);
  ui_.expectForm("Form2", [](platform::ui::ModalForm& m) {
    auto& d = dynamic_cast<Form2&>(m);
    d.listLev.SetSelected(0, false);
    d.Command2.click();
  });
  form->mnuOptionsSelect.click();
  ui_.expectForm("Form2", [](platform::ui::ModalForm& m) {
    auto& d = dynamic_cast<Form2&>(m);
    for (int i = 0; i < d.listOutp.ListCount(); ++i) d.listOutp.SetSelected(i, false);
    d.Command1.click();
    d.Command2.click();
  });
  ui_.expectMessageBox("You must select at least one Output and one Level.", Answer::Ok);
  form->mnuOptionsSelect.click();
  EXPECT_EQ(form->Mode(), 0);
  EXPECT_EQ(form->SwitcherGrid.Cols(), 3);
  EXPECT_EQ(form->SwitcherGrid.Rows(), 4);
  EXPECT_EQ(form->LevelColumn, (std::vector<int>{1, 2}));
  EXPECT_EQ(ui_.verify(), "");
}

TEST_F(Form1Test, ThePlacementIsKeptBetweenRuns) {
  struct Case {
    WindowState closed, next;
  } cases[] = {{WindowState::Maximized, WindowState::Maximized}, {WindowState::Minimized, WindowState::Normal}};
  for (const auto& c : cases) {
    {
      TableComponents cmp(1, 1, 1);
      auto form = open(cmp);
      form->Move(500, 600, 7000, 5000);
      form->SetWindowState(c.closed);
      form->Unload();
      EXPECT_EQ(cmp.registrations, (std::vector<std::string>{"start RouterVault", "stop 5"}));
    }
    TableComponents cmp(1, 1, 1);
    auto form = open(cmp);
    form->on.Resize();
    EXPECT_EQ(form->GetWindowState(), c.next);
    form->SetWindowState(WindowState::Normal);
    EXPECT_EQ(form->Left(), 500);
    EXPECT_EQ(form->Width(), 7000);
    form->Unload();
  }
}

TEST_F(Form1Test, ASetChangeShowsItsMessageAndCloses) {
  TableComponents cmp(1, 1, 1);
  auto form = open(cmp);
  ui_.expectMessageBox("The Configuration Set has changed. This application will be shut down", Answer::Ok);
  cmp.on.ConfigChangeStarted();
  EXPECT_TRUE(form->Loaded());  // the shutdown runs after the event has returned
  ui_.loop().processEvents();
  EXPECT_FALSE(form->Loaded());
  EXPECT_EQ(cmp.registrations, (std::vector<std::string>{"start RouterVault", "stop 5"}));
  EXPECT_EQ(ui_.verify(), "");
}

}  // namespace
}  // namespace suite::routervault
