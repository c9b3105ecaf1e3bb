#include "suite/programs/LinkProbe/Windows.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>

#include "platform/ui/services/ScriptedUi.h"
#include "suite/programs/LinkProbe/test/TableServers.h"

namespace linkprobe {
namespace {

namespace ui = platform::ui;

struct Probe {
  Probe() : scope(scripted) {
    servers.slot = &slot;
    servers.board[{0, 10}] = {7, 1, 0};  // output 0 of level 0 is physical output 10
    servers.routed[{0, 0}] = 12;
    EXPECT_TRUE(app.Start());
  }
  // Chooses row `row` (from 1) of the next selection dialog.
  void pick(int row) {
    scripted.expectForm("SelectDialog", [row](ui::ModalForm& f) {
      auto& d = dynamic_cast<SelectDialog&>(f);
      d.grid.dblClickCell(row, 0);
    });
  }
  CLpuView& liveView() {
    auto* v = app.OpenLogWindow("", "", 0);
    pick(1);
    v->ChooseCell(0);  // OUT1
    pick(1);
    v->ChooseCell(1);  // VIDEO: the routed input 12 completes the choice
    return *v;
  }
  ui::ScriptedUi scripted;
  ui::ServicesScope scope;
  testing::TableServers servers;
  ReplySlot slot;
  CLinkProbeApp app{servers, slot};
};

TEST(LogWindow, TheRoutedInputCompletesTheChoiceAndFiveUpdatesStepBack) {
  Probe p;
  auto& v = p.liveView();
  EXPECT_EQ(v.strip.TextMatrix(1, 2), "CAM12");
  EXPECT_TRUE(v.updateButton.Enabled());
  for (int i = 0; i < 5; ++i) v.updateButton.click();
  ASSERT_EQ(v.report.events.size(), 5u);
  EXPECT_EQ(v.events.Caption().substr(0, 4), "5   ");
  EXPECT_EQ(v.physical.TextMatrix(1, 0), "MAIN");
  EXPECT_EQ(v.physical.TextMatrix(1, 2), "7");
  EXPECT_EQ(v.physical.TextMatrix(1, 3), "10");
  v.spin.clickDown();
  EXPECT_EQ(v.currentEvent, 3);
  EXPECT_EQ(v.events.Caption().substr(0, 4), "4   ");
  v.spin.clickUp();
  v.spin.clickUp();
  EXPECT_EQ(v.currentEvent, 4);
  EXPECT_EQ(p.scripted.verify(), "");
}

TEST(LogWindow, NothingRoutedShowsInvalidInRed) {
  Probe p;
  p.servers.routed.clear();
  auto& v = p.liveView();
  EXPECT_EQ(v.strip.TextMatrix(1, 2), "INVALID");
  EXPECT_EQ(v.strip.cellForeColor(1, 2), 0x0000FF);
  EXPECT_FALSE(v.updateButton.Enabled());
  // An input by hand: the categories from the last to the first (VTR, then CAMS; the
  // empty one has no rows), each row numbered, then its category, entry number, mnemonic
  // and input.
  std::vector<std::string> rows;
  p.scripted.expectForm("SelectDialog", [&rows](ui::ModalForm& f) {
    auto& d = dynamic_cast<SelectDialog&>(f);
    for (int r = 0; r < d.grid.Rows(); ++r) {
      std::string row;
      for (int c = 0; c < d.grid.Cols(); ++c) row += d.grid.TextMatrix(r, c) + "|";
      rows.push_back(row);
    }
    d.grid.dblClickCell(2, 3);
  });
  v.ChooseCell(2);
  EXPECT_EQ(rows, (std::vector<std::string>{"|Category|Entry|Mnemonic|Input|", "1|VTR|1|V1|VTR1|",
                                            "2|CAMS|1|C12|CAM12|", "3|CAMS|2|C13|CAM13|"}));
  EXPECT_EQ(v.strip.TextMatrix(1, 2), "CAM12");
  EXPECT_TRUE(v.updateButton.Enabled());
  // A right click on the strip chooses as a left click does.
  p.pick(3);
  v.strip.clickCell(1, 0, 0, 2);
  EXPECT_EQ(v.strip.TextMatrix(1, 0), "OUT3");
  EXPECT_EQ(p.scripted.verify(), "");
}

TEST(LogWindow, ATieLineGivesOneEventWithTwoRecordsAndABadHopIsRed) {
  Probe p;
  p.servers.tieLines[{0, 7}] = {3, 2};
  p.servers.board[{2, 3}] = {5, 0x81, 22};
  auto& v = p.liveView();
  v.updateButton.click();
  ASSERT_EQ(v.report.events.size(), 1u);
  EXPECT_EQ(v.report.records.size(), 2u);
  EXPECT_EQ(v.physical.TextMatrix(2, 0), "TIE");
  EXPECT_EQ(v.physical.cellBackColor(2, 0), 0x0000FF);
  EXPECT_EQ(v.physical.cellBackColor(1, 0), 0xFFFFFF);
}

TEST(LogWindow, CancelInTheSaveQuestionKeepsTheWindowAndTheNextCloseAsksAgain) {
  Probe p;
  const auto dir = std::filesystem::temp_directory_path() / ("linkprobe_win_" + std::to_string(::getpid()));
  std::filesystem::create_directories(dir);
  const auto file = (dir / "LPU-2A.LOG").string();
  auto* v = p.app.OpenLogWindow(dir.string() + "/", file, 0);
  p.pick(1);
  v->ChooseCell(0);
  p.pick(1);
  v->ChooseCell(1);
  v->updateButton.click();
  p.scripted.expectMessageBox("Save log information to " + file + " ?", ui::Answer::Cancel);
  v->closeButton.click();
  ASSERT_EQ(p.app.views.size(), 1u);
  EXPECT_TRUE(v->report.unsaved);
  p.scripted.expectMessageBox("Save log information to", ui::Answer::Yes);
  v->closeButton.click();
  EXPECT_TRUE(p.app.views.empty());
  std::ifstream in(file, std::ios::binary);
  std::string all((std::istreambuf_iterator<char>(in)), {});
  EXPECT_EQ(all.rfind("# Panel: P1, KPD ID: 2A\r\n1   ", 0), 0u);
  EXPECT_NE(all.find(",OUT1,VIDEO,CAM12,MAIN,0x0,7,10\r\n# LOG CLOSED\r\n"), std::string::npos);
  EXPECT_EQ(p.scripted.verify(), "");
  std::filesystem::remove_all(dir);
}

TEST(LogWindow, NoAnswerShowsTheMessageAndAddsNoEvent) {
  Probe p;
  auto& v = p.liveView();
  p.servers.board.clear();
  // The wait runs on the loop's clock: each turn of the loop moves it on by 10 ms.
  p.scripted.loop().setYieldHook([&](int) { p.scripted.loop().advance(10); });
  const auto before = p.scripted.loop().now();
  p.scripted.expectMessageBox("Can't get physical status from the Corvane Network Server.", ui::Answer::Ok);
  v.updateButton.click();
  EXPECT_EQ(p.scripted.loop().now() - before, 6000);  // 60 passes of 100 ms
  EXPECT_TRUE(v.report.events.empty());
  EXPECT_EQ(p.scripted.verify(), "");
}

TEST(LogWindow, AutomaticUpdatesEveryTenSecondsOnTheLoopsClockUntilManual) {
  Probe p;
  auto& v = p.liveView();
  v.OnAutomatic();
  ASSERT_TRUE(v.timerRunning());
  p.scripted.loop().advance(9999);
  EXPECT_TRUE(v.report.events.empty());
  p.scripted.loop().advance(1);
  EXPECT_EQ(v.report.events.size(), 1u);
  p.scripted.loop().advance(20000);
  EXPECT_EQ(v.report.events.size(), 3u);
  v.OnManual();
  p.scripted.loop().advance(30000);
  EXPECT_EQ(v.report.events.size(), 3u);
  EXPECT_EQ(p.scripted.verify(), "");
}

TEST(MainFrame, TwoWindowsDisableAutomaticAndAutomaticDisablesNewAndOpen) {
  Probe p;
  auto& v = p.liveView();
  EXPECT_TRUE(p.app.frame.manual.Checked());
  EXPECT_TRUE(p.app.frame.automatic.Enabled());
  v.OnAutomatic();
  EXPECT_TRUE(p.app.frame.automatic.Checked());
  EXPECT_FALSE(p.app.frame.fileNew.Enabled());
  EXPECT_FALSE(p.app.frame.fileOpen.Enabled());
  v.OnManual();
  EXPECT_TRUE(p.app.frame.fileNew.Enabled());
  p.app.OpenLogWindow("", "", 1);
  EXPECT_FALSE(p.app.frame.automatic.Enabled());
}

TEST(MainFrame, ToolbarStatusBarAboutAndTheLogWindowsSizeLimit) {
  Probe p;
  auto& f = p.app.frame;
  ASSERT_EQ(f.toolbar.buttons().size(), 9u);
  EXPECT_EQ(f.toolbar.buttons()[3].key, "");  // the gap after Save
  EXPECT_EQ(f.statusBar.PanelCount(), 4);
  EXPECT_EQ(f.statusBar.PanelText(2), "CAP");
  f.viewToolbar.click();
  EXPECT_FALSE(f.toolbar.Visible());
  EXPECT_FALSE(f.viewToolbar.Checked());
  p.scripted.expectForm("frmAbout", [](ui::ModalForm& m) { dynamic_cast<ui::Form&>(m).Unload(); });
  f.toolbar.clickButton("About");
  auto& v = p.liveView();
  const int width = v.Width(), height = v.Height();
  v.resizeByUser(width + 3000, height + 3000);
  EXPECT_EQ(v.Width(), width);
  EXPECT_EQ(v.Height(), height);
  v.resizeByUser(width - 900, height - 600);
  EXPECT_EQ(v.Width(), width - 900);
  EXPECT_EQ(p.scripted.verify(), "");
}

// Print: the printer dialog, then the header and the records on one page; a cancelled
// dialog prints nothing.
TEST(MainFrame, PrintSendsTheReportAndACancelledDialogNothing) {
  Probe p;
  auto& v = p.liveView();
  v.updateButton.click();
  p.scripted.expectPrinterDialog(std::nullopt);
  p.app.frame.filePrint.click();
  EXPECT_TRUE(p.scripted.printed().empty());
  p.scripted.expectPrinterDialog(ui::PrinterDialog{});
  p.app.frame.filePrint.click();
  ASSERT_EQ(p.scripted.printed().size(), 1u);
  const auto doc = p.scripted.printed().front();
  ASSERT_EQ(doc.pages.size(), 1u);
  EXPECT_NE(doc.text().find("MAIN"), std::string::npos) << doc.text();
  EXPECT_EQ(p.scripted.verify(), "");
}

TEST(NewLog, PanelsWithMnemonicsAndTheProposedName) {
  Probe p;
  p.app.OnFileNew();
  auto& d = *p.app.newLogDialog;
  ASSERT_EQ(d.grid.Rows(), 3);  // the panel without mnemonics is not listed
  EXPECT_EQ(d.grid.TextMatrix(1, 0), "0000002A");
  EXPECT_EQ(d.grid.TextMatrix(2, 0), "1234ABCD");
  std::tm t{};
  t.tm_mon = 5, t.tm_mday = 12, t.tm_hour = 10, t.tm_min = 15, t.tm_sec = 30;
  EXPECT_EQ(CNewLogDlg::ProposedName("2a", t), "LPU-2A_0612101530.LOG");
  std::string proposed;
  p.scripted.expectForm("CLogNameDlg", [&](ui::ModalForm& f) {
    auto& n = dynamic_cast<CLogNameDlg&>(f);
    proposed = n.name.Text();
    n.cancel.click();
  });
  d.grid.dblClickCell(1, 0);
  EXPECT_EQ(proposed.rfind(LogDataFolder() + "LPU-2A_", 0), 0u) << proposed;
  EXPECT_TRUE(p.app.views.empty());  // cancelled: nothing opens
  d.grid.dblClickCell(0, 0);         // the title row: nothing
  EXPECT_EQ(p.scripted.verify(), "");
}

// "Do not log to file": a window without a file, titled "Log-No Title"; after C&hange,
// checking and clearing the box shows the chosen path again.
TEST(NewLog, TheNameDialogsChangeAndDoNotLogToFile) {
  Probe p;
  p.app.OnFileNew();
  p.scripted.expectForm("CLogNameDlg", [](ui::ModalForm& f) {
    auto& n = dynamic_cast<CLogNameDlg&>(f);
    n.change.click();
    EXPECT_EQ(n.name.Text(), "/tmp/logs/MINE.LOG");
    n.noLog.click();
    EXPECT_EQ(n.name.Text(), " ");
    EXPECT_FALSE(n.change.Enabled());
    n.noLog.click();
    EXPECT_EQ(n.name.Text(), "/tmp/logs/MINE.LOG");
    n.noLog.click();
    n.ok.click();
    EXPECT_TRUE(n.accepted);
    EXPECT_TRUE(n.NoLogFile);
  });
  p.scripted.expectFileDialog(ui::FileDialog::Kind::Open, "Open", std::string("/tmp/logs/MINE.LOG"));

  p.app.newLogDialog->grid.dblClickCell(1, 0);
  ASSERT_EQ(p.app.views.size(), 1u) << p.scripted.verify();
  EXPECT_EQ(p.app.views.front()->Caption(), "Log-No Title");
  EXPECT_EQ(p.scripted.verify(), "");
}

// The error box opens with the message and buttons only; DETAIL shows the detail.
TEST(ErrorBox, OpensShortAndDetailShowsTheDetail) {
  Probe p;
  p.scripted.expectForm("CErrorDlg", [](ui::ModalForm& f) {
    auto& e = dynamic_cast<CErrorDlg&>(f);
    EXPECT_EQ(e.message.Caption(), "Error occurred when reading the Router Status Server.");
    EXPECT_FALSE(e.detailShown());
    e.detailButton.click();
    EXPECT_TRUE(e.detailShown());
    EXPECT_NE(e.detail.Text().find("DCOM Error Msg: loglevel"), std::string::npos) << e.detail.Text();
    e.ok.click();
  });
  p.app.ReportError(ServerError(7002, static_cast<std::int32_t>(0x80004005), std::string("loglevel < numlevels")),
                    "Walk.cpp", 12);
  EXPECT_EQ(p.scripted.verify(), "");
}

// A server that could not be reached: the detail ends with which one and the remedy, and the
// copy on standard error keeps every line of the report on a line of its own.
TEST(ErrorBox, AnUnreachedServerGivesItsRemedyAndEachLineOnItsOwnErrorLine) {
  Probe p;
  ServerError failure(7505, static_cast<std::int32_t>(0x80040154),
                      std::string("Error creating a CommandDeckServer component"));
  failure.remedy = "The CommandDeck server (commanddeckserver) could not be reached (why).\r\nRegister them.";
  p.scripted.expectForm("CErrorDlg", [](ui::ModalForm& f) {
    auto& e = dynamic_cast<CErrorDlg&>(f);
    EXPECT_EQ(e.message.Caption(), "Error occurred when creating CommandDeck Component");
    const std::string detail = e.detail.Text();
    EXPECT_NE(detail.find("DCOM Error Msg: Error creating a CommandDeckServer component\r\n"), std::string::npos)
        << detail;
    EXPECT_TRUE(detail.ends_with("\r\nThe CommandDeck server (commanddeckserver) could not be reached (why).\r\n"
                                 "Register them."))
        << detail;
    e.ok.click();
  });
  ::testing::internal::CaptureStderr();
  p.app.ReportError(failure, "Walk.cpp", 12);
  const std::string err = ::testing::internal::GetCapturedStderr();
  EXPECT_EQ(p.scripted.verify(), "");
  EXPECT_EQ(err,
            "LinkProbe: Error occurred when creating CommandDeck Component\n"
            "LinkProbe: Error Code: (0x80040154)\n"
            "LinkProbe: System Erro Msg:\n"
            "LinkProbe: DCOM Error Msg: Error creating a CommandDeckServer component\n"
            "LinkProbe: File: Walk.cpp\n"
            "LinkProbe: Line# 12\n"
            "LinkProbe: The CommandDeck server (commanddeckserver) could not be reached (why).\n"
            "LinkProbe: Register them.\n");
}

// No active set: nothing failed, so the message is one plain sentence without an error code.
TEST(ErrorBox, NoActiveSetIsOnePlainSentence) {
  Probe p;
  p.scripted.expectMessageBox("Unable to determine the active set.", ui::Answer::Ok);
  p.app.ReportError(ServerError(7017, 0, std::nullopt), "ComServers.cpp", 62);
  EXPECT_EQ(p.scripted.verify(), "");
}

TEST(Playback, AReportOpensOnceAndAFileThatIsNoLogDoesNot) {
  Probe p;
  const auto dir = std::filesystem::temp_directory_path() / ("linkprobe_play_" + std::to_string(::getpid()));
  std::filesystem::create_directories(dir);
  const auto good = (dir / "good.LOG").string();
  const auto bad = (dir / "bad.LOG").string();
  std::ofstream(good, std::ios::binary) << "# Panel: P1, KPD ID: 2A\r\n1   t,OUT1,VIDEO,CAM2,MAIN,0xA,7,12\r\n";
  std::ofstream(bad, std::ios::binary) << "not a log\r\n";
  auto* v = p.app.OpenDocument(good);
  ASSERT_NE(v, nullptr);
  EXPECT_EQ(v->panelId.Caption(), "0000002A");
  EXPECT_EQ(v->strip.TextMatrix(1, 0), "OUT1");
  EXPECT_EQ(p.app.OpenDocument(good), v);
  EXPECT_EQ(p.app.views.size(), 1u);
  v->strip.clickCell(1, 0);  // a playback window ignores the strip (nothing asked)
  p.scripted.expectMessageBox("Can not read from bad.LOG\n\nThis file is invalid.", ui::Answer::Ok);
  EXPECT_EQ(p.app.OpenDocument(bad), nullptr);
  EXPECT_EQ(p.app.views.size(), 1u);
  // A file that is not there: one box naming it and why.
  p.scripted.expectMessageBox("Can not read from " + (dir / "none.LOG").string() + ": No such file or directory",
                              ui::Answer::Ok);
  EXPECT_EQ(p.app.OpenDocument((dir / "none.LOG").string()), nullptr);
  EXPECT_EQ(p.app.views.size(), 1u);
  EXPECT_EQ(p.scripted.verify(), "");
  std::filesystem::remove_all(dir);
}

}  // namespace
}  // namespace linkprobe

namespace linkprobe {
namespace {

// The remap window over a table given as text (the server-side file is tested against the
// real file-access server).
struct RemapProbe : Probe {
  explicit RemapProbe(std::string text, int errorCode = 0) {
    app.activeSetCrc = 0x1234;
    app.openRemapTable = [this, text = std::move(text), errorCode](const std::string& name) {
      opened = name;
      RemapTableFile f;
      f.errorCode = errorCode;
      auto at = std::make_shared<std::size_t>(0);
      f.nextLine = [text, at](std::string& line) {
        if (*at >= text.size())
          return false;
        const auto lf = text.find('\n', *at);
        const auto end = lf == std::string::npos ? text.size() : lf + 1;
        line = text.substr(*at, end - *at);
        *at = end;
        return true;
      };
      return f;
    };
  }
  std::string opened;
};

TEST(RemapWindow, CaptionsTitlesAndOneRowPerRemappedNumber) {
  RemapProbe p("CONFIGCRC(4660)\na,b,MAIN,VIDEO,0,5,7,21,0,z\na,b,MAIN,AUDIO,0,9,9,2,0,z\n");
  CRemapTableDlg input(p.app, false);
  input.Load();
  EXPECT_EQ(p.opened, "RemapTool.IXT");
  EXPECT_EQ(input.Caption(), "Input Remap Table");
  EXPECT_EQ(input.grid.TextMatrix(0, 3), "Orig. Input");
  EXPECT_EQ(input.grid.TextMatrix(0, 4), "New Input");
  ASSERT_EQ(input.grid.Rows(), 5);  // 5-7 -> 21-23, and 9 -> 2
  EXPECT_EQ(input.grid.TextMatrix(3, 1), "MAIN");
  EXPECT_EQ(input.grid.TextMatrix(3, 3), "7");
  EXPECT_EQ(input.grid.TextMatrix(3, 4), "23");
  EXPECT_TRUE(input.printButton.Enabled());
  p.scripted.expectPrinterDialog(ui::PrinterDialog{});
  input.printButton.click();
  ASSERT_EQ(p.scripted.printed().size(), 1u);
  EXPECT_EQ(p.scripted.printed().front().text(), "a,b,MAIN,VIDEO,0,5,7,21,0,z\na,b,MAIN,AUDIO,0,9,9,2,0,z\n");
  CRemapTableDlg output(p.app, true);
  output.Load();
  EXPECT_EQ(p.opened, "RemapTool.OXT");
  EXPECT_EQ(output.Caption(), "Output Remap Table");
  EXPECT_EQ(output.grid.TextMatrix(0, 3), "Orig. Output");
  EXPECT_EQ(p.scripted.verify(), "");
}

TEST(RemapWindow, MissingUnreadableAndOtherSetsTables) {
  const struct {
    std::string text;
    int errorCode;
    bool output;
    std::string message;  // empty: none
    int rows;
  } cases[] = {
      {"", 518, false, "Default Input Remap Table is not defined in the system.", 1},
      {"", 518, true, "Default Output Remap Table is not defined in the system.", 1},
      {"", 519, true, "Error occurred when trying to open an exception table.\nFilename:RemapTool.OXT\nError Code:519",
       1},
      {"CONFIGCRC(1)\na,b,S,L,0,1,1,2,0,z\n", 0, false, "created under a different configuration set", 2},
      {"a,b,S,L,0,1,1,2,0,z\na,b,", 0, false, "", 1},  // a line that cannot be split: no rows
      {"", 0, false, "", 1},
  };
  for (const auto& c : cases) {
    RemapProbe p(c.text, c.errorCode);
    if (!c.message.empty())
      p.scripted.expectMessageBox(c.message, ui::Answer::Ok);
    CRemapTableDlg d(p.app, c.output);
    d.Load();
    EXPECT_EQ(d.grid.Rows(), c.rows) << c.text;
    EXPECT_EQ(d.printButton.Enabled(), c.rows > 1) << c.text;
    EXPECT_EQ(p.scripted.verify(), "") << c.text;
  }
}

}  // namespace
}  // namespace linkprobe

namespace linkprobe {
namespace {

struct MappingProbe : Probe {
  MappingProbe() {
    servers.inputs = {{"CAM1", {{0, 4}}}, {"CAM2", {{0, 5}}, true}, {"CAM3", {{0, 8}}}};
    servers.outputNames = {"OUT1", "OUT2", "OUT3", "OUT4"};
  }
  CInputMappingDlg& dialog() {
    app.ShowInputMapping();
    return *app.inputMappingDialog;
  }
  // Picks item `index` of the list cell in column `col`.
  static void pick(CInputMappingDlg& d, int col, int index) {
    d.choice.clickCell(1, col);
    d.choice.pickListItem(index);
  }
};

TEST(InputMapping, UpdateRefusesAnIncompleteChoiceOncePerCheck) {
  MappingProbe p;
  auto& d = p.dialog();
  p.scripted.expectMessageBox("Please choose a valid switcher name first!", ui::Answer::Ok);
  d.Update();
  MappingProbe::pick(d, 0, 0);  // MAIN
  p.scripted.expectMessageBox("Please choose a valid logical level first!", ui::Answer::Ok);
  d.Update();
  MappingProbe::pick(d, 1, 0);  // VIDEO: the level counts once its input list has loaded
  p.scripted.expectMessageBox("Please choose a valid logical level first!", ui::Answer::Ok);
  d.Update();
  d.choice.clickCell(1, 2);
  p.scripted.expectMessageBox("Please choose a valid logical input first!", ui::Answer::Ok);
  d.Update();
  // The input list before a switcher is chosen: message 5003.
  MappingProbe q;
  auto& e = q.dialog();
  q.scripted.expectMessageBox("Switcher Name has not been seleted.", ui::Answer::Ok);
  e.choice.clickCell(1, 2);
  EXPECT_EQ(p.scripted.verify(), "");
  EXPECT_EQ(q.scripted.verify(), "");
}

TEST(InputMapping, TheSearchListsTheOutputsAndResetsWithTheChoice) {
  MappingProbe p;
  p.servers.routed[{2, 0}] = 2;  // OUT3 on VIDEO carries CAM3 (logical input 2)
  p.servers.routed[{0, 1}] = 2;  // and OUT1 on AUDIO
  auto& d = p.dialog();
  MappingProbe::pick(d, 0, 0);  // MAIN
  MappingProbe::pick(d, 1, 0);  // VIDEO
  d.choice.clickCell(1, 2);     // the input list loads: CAM1 and CAM3 (CAM2 is indirect)
  EXPECT_EQ(d.choice.ColComboList(2), "CAM1|CAM3");
  d.choice.pickListItem(1);
  EXPECT_EQ(d.choice.TextMatrix(1, 3), "8");
  // While the search runs: its window with the program's icon, the text and a bar over
  // every output.
  std::string shown;
  p.scripted.onYield(1, [&] {
    if (const auto* w = d.searching())
      shown = w->icon.Picture() + "|" + w->text.Caption() + "|" + std::to_string(w->bar.Max()) + "|" +
              std::to_string(w->Visible());
  });
  d.Update();
  EXPECT_EQ(shown, std::string(CSearchProgressDlg::kProgramIcon) +
                       "|This might takes few minutes, depends on the size of your system. Please wait...|4|1");
  EXPECT_EQ(d.searching(), nullptr);
  ASSERT_EQ(d.RowCount(), 2);
  EXPECT_EQ(d.outputs.TextMatrix(1, 2), "OUT1");
  EXPECT_EQ(d.outputs.TextMatrix(2, 3), "12");
  EXPECT_TRUE(d.printButton.Enabled());
  const auto lines = d.PrintOut();
  EXPECT_EQ(lines[5], "    MAIN      VIDEO     CAM3   8      ");
  EXPECT_EQ(lines.size(), 12u);
  // Another level blanks the input and forgets it (the fault): Update stops at the check.
  MappingProbe::pick(d, 1, 1);  // AUDIO
  EXPECT_EQ(d.choice.TextMatrix(1, 2), " ");
  EXPECT_EQ(d.chosenInput, 0xFFFF);
  p.scripted.expectMessageBox("Please choose a valid logical input first!", ui::Answer::Ok);
  d.Update();
  EXPECT_EQ(d.RowCount(), 0);  // the list and Print reset together
  EXPECT_FALSE(d.printButton.Enabled());
  // Nothing found: the message.
  MappingProbe::pick(d, 1, 0);  // VIDEO again
  d.choice.clickCell(1, 2);
  d.choice.pickListItem(0);  // CAM1
  p.scripted.expectMessageBox("There is no output using this input.", ui::Answer::Ok);
  d.Update();
  EXPECT_EQ(p.scripted.verify(), "");
}

TEST(InputMapping, APhysicalInputOfThreeCharactersPrintsFromPosition31) {
  EXPECT_EQ(CInputMappingDlg::DataLine("SW", "LV", "IN", "123").substr(31), "123    ");
  EXPECT_EQ(CInputMappingDlg::DataLine("AVERYLONGNAME", "L", "I", "7").substr(0, 18), "    AVERYLONGNLME ");
}

}  // namespace
}  // namespace linkprobe
