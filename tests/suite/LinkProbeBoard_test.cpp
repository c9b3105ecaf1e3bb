// LinkProbe on a real routing board: the sample facility (CAM2 reaches the EDIT switcher
// over the tie line from MAIN's output 12 into EDIT's input 4) with a LAN panel of its own,
// built by cfgbuild as the board's configuration file and, the same description, compiled by cfgbuild
// --compiled and selected through commanddeckserver with BOOTP serving off. The board STUDIO
// runs in real time inside the test's network namespace at 10.10.1.11 on the loopback; the
// configuration, control-center, router-status, router-control and file-access servers are
// started by the component layer. LinkProbe's windows run on the scripted headless interface.
// The board's shell, its crosspoints and its ending are the STUDIO board fixture's.
#include <gtest/gtest.h>

#include <fstream>

#include "suite/clients/controls/matrixcontrol/MatrixControlCtl.h"
#include "suite/lib/clientkit/AutomationError.h"
#include "suite/programs/LinkProbe/ComServers.h"
#include "suite/programs/LinkProbe/Windows.h"
#include "tests/suite/StudioBoardFixture.h"

namespace suite::testing {
namespace {

namespace ui = platform::ui;

class LinkProbeBoard : public StudioBoardFixture {
 protected:
  void SetUp() override {
    prepareBoardNamespace();
    if (IsSkipped() || HasFatalFailure())
      return;

    // The sample facility with a control panel LPDESK on the LAN whose sets the PC's set
    // components read (the serial panel DESK1's sets have no categories): the inputs CAM1,
    // CAM2, VTR1, SAFE and the tie line TIE1, the outputs PGM, MON1 and EDITREC, and the levels
    // of both switchers.
    std::string text = readFile(sourceFile("examples/sample-facility/facility.txt"));
    text +=
        "set-list name=LPINS format=cp7100 categories=CAMS:0:5 buttons=CAM1:0,CAM2:1,VTR1:2,SAFE:3,TIE1:4\n"
        "set-list name=LPOUTS format=cp7100 categories=MONS:0:3 buttons=PGM:0,MON1:1,EDITREC:2\n"
        "level-set name=LPKEYS long=yes keys=VIDEO:0:S,AUDIO:1:S,EDITVID:2:S\n"
        "panel number=1 name=LPDESK board=0 model=61162 id=42 input=LPINS output=LPOUTS levels=LPKEYS\n";
    const std::string board0 = "type=W ip=127.0.0.1";
    const auto b = text.find(board0);
    ASSERT_NE(b, std::string::npos);
    text.replace(b, board0.size(), std::string("type=W ip=") + kBoardAddress);
    const auto facility = root_ / "facility.txt";
    std::ofstream(facility, std::ios::binary) << text;

    board_ = root_ / "board";
    std::filesystem::create_directories(board_ / "ata0");
    std::filesystem::create_directories(board_ / "ata1");
    std::filesystem::create_directories(root_ / "Comp");
    const auto cfgbuild = binary("RouterControl/tools/cfgbuild");
    ASSERT_EQ(
        run(cfgbuild, {facility.string(), (board_ / "ata0" / "CONFIG.DAT").string()}, root_ / "cfgbuild.log"), 0)
        << readFile(root_ / "cfgbuild.log");
    ASSERT_EQ(run(cfgbuild, {"--compiled", facility.string(), (root_ / "Comp" / "SAMPLE.cfg").string()},
                         root_ / "cfgbuild.log"),
              0)
        << readFile(root_ / "cfgbuild.log");

    commanddeckctl::CommandDeckCtl deck;
    deck.SetClientTimeout(600);
    int completed = 0;
    std::string failure;
    deck.on.SelectSetComplete.connect([&](bool ok, const std::string& error) {
      ++completed;
      if (!ok)
        failure = error.empty() ? "failed" : error;
    });
    deck.SelectSet("SAMPLE");
    ASSERT_TRUE(delivery_.runUntil([&] { return completed > 0; }, kHangGuard));
    ASSERT_EQ(failure, "");

    boardProcess_ = std::make_unique<platform::sys::Process>(platform::sys::Process::start(
        binary("RouterControl/app/routercontrol"),
        {"--board", board_.string(), "--mac", "02:00:00:00:00:01", "--legacy-interface", "lo", "--legacy-address",
         kBoardAddress, "--legacy-port", std::to_string(kPort), "--shell-socket", shellSocket().string()},
        {.outputFile = board_ / "console.log"}));
    ASSERT_TRUE(runUntilOutside([&] {
      return readFile(board_ / "console.log").find("Configuration successfully loaded") != std::string::npos;
    })) << readFile(board_ / "console.log");
  }
  // Chooses row `row` (from 1) of the next selection dialog.
  void pick(int row) {
    ui_.expectForm("SelectDialog",
                   [row](ui::ModalForm& f) { dynamic_cast<linkprobe::SelectDialog&>(f).grid.dblClickCell(row, 0); });
  }
  // LinkProbe started on its servers, the take over the tie line made, then `body` with the
  // program; the program ends as at a set change.
  void afterATakeOverTheTieLine(const std::function<void(linkprobe::CLinkProbeApp&)>& body) {
    linkprobe::ReplySlot slot;
    linkprobe::ComServers servers(slot);
    connect(servers);
    if (HasFatalFailure())
      return;
    {
      linkprobe::CLinkProbeApp app(servers, slot);
      app.showErrorBoxes = false;
      ASSERT_TRUE(app.Start());
      takeOverTheTieLine(servers);
      if (!HasFatalFailure())
        body(app);
      app.SetChangeShutdown();
    }
    servers.ReleaseServers();
  }
  // LinkProbe's servers connected as at its start.
  void connect(linkprobe::ComServers& servers) {
    bool crcFailed = false;
    try {
      servers.ConnectServers(crcFailed);
    } catch (const linkprobe::ServerError& e) {
      FAIL() << "LinkProbe could not connect: " << e.component << " " << e.result;
    }
  }
  // Logical input CAM2 (1) to logical output EDITREC (2) on level 2 (EDIT VIDEO), through the
  // matrix control server: the board sets EDIT's crosspoint from the tie line's input and
  // MAIN's from CAM2 onto the tie line, and the router status server hears of both.
  void takeOverTheTieLine(linkprobe::ComServers& servers) {
    controls::MatrixControlCtl control;
    const std::int16_t levels[] = {2}, inputs[] = {1}, outputs[] = {2};
    try {
      control.Take(1, levels, inputs, outputs);
    } catch (const clientkit::AutomationError& e) {
      FAIL() << "take: " << e.code() << " " << e.what();
    }
    ASSERT_TRUE(runUntilOutside([&] { return crosspoint(2, 0) == 4 && crosspoint(0, 12) == 1; }))
        << shell("matrixShow 2,0,1") << shell("matrixShow 0,12,1") << shell("switchListShow") << shell("xptShow");
    ASSERT_TRUE(
        runUntilOutside([&] { return servers.GetStatus(2, 2).first != 0xFFFF && servers.GetStatus(3, 0).first == 1; }));
  }
};

// The hops of an event's chain: router name, physical input, physical output.
std::vector<std::tuple<std::string, int, int>> Hops(const linkprobe::CEvent& event) {
  std::vector<std::tuple<std::string, int, int>> hops;
  for (const auto* r = event.first.get(); r; r = r->next.get())
    hops.emplace_back(r->routerName, r->physicalInput, r->physicalOutput);
  return hops;
}

// CAM2 taken to EDITREC on EDIT's level: the board routes it over the tie line (MAIN's
// physical output 12 into EDIT's physical input 4). UPDATE walks both hops through the
// router-status server's physical-status queries to the board; the report saved and opened
// again shows the same event.
TEST_F(LinkProbeBoard, AnUpdateWalksTheTieLineTheBoardSetUpAndTheSavedReportShowsIt) {
  afterATakeOverTheTieLine([&](linkprobe::CLinkProbeApp& app) {
    // A live log for LPDESK: EDITREC (third of its outputs), EDITVID (third of its levels);
    // the routed input completes the choice.
    const auto dir = root_ / "reports";
    std::filesystem::create_directories(dir);
    auto* live = app.OpenLogWindow("", "", 1);
    ASSERT_NE(live, nullptr);
    pick(3);
    live->ChooseCell(0);
    pick(3);
    live->ChooseCell(1);
    ASSERT_EQ(live->strip.TextMatrix(1, 0), "EDITREC") << ui_.verify();
    // The router holds EDITREC on the tie line's input: the board's status of the take's
    // destination half.
    ASSERT_EQ(live->strip.TextMatrix(1, 2), "TIE1");
    ASSERT_TRUE(live->updateButton.Enabled());
    live->updateButton.click();
    ASSERT_EQ(live->report.events.size(), 1u) << ui_.verify();
    const auto hops = Hops(*live->report.events[0]);
    ASSERT_EQ(hops.size(), 2u);
    EXPECT_EQ(hops[0], std::make_tuple(std::string("EDIT"), crosspoint(2, 0), 0));
    EXPECT_EQ(hops[1], std::make_tuple(std::string("MAIN"), crosspoint(0, 12), 12));
    EXPECT_EQ(live->physical.TextMatrix(1, 0), "EDIT");
    EXPECT_EQ(live->physical.TextMatrix(2, 0), "MAIN");
    EXPECT_EQ(live->physical.TextMatrix(2, 3), "12");

    // Save, then Open the report in a second window: the same event.
    const std::string file = (dir / "LPU-1.LOG").string();
    live->SaveReportAs(file);
    auto* played = app.OpenDocument(file);
    ASSERT_NE(played, nullptr);
    ASSERT_NE(played, live);
    EXPECT_TRUE(played->IsPlayback());
    ASSERT_EQ(played->report.events.size(), 1u);
    EXPECT_EQ(Hops(*played->report.events[0]), hops);
    EXPECT_EQ(played->report.events[0]->selection.outputName, "EDITREC");
    EXPECT_EQ(played->report.events[0]->selection.inputName, "TIE1");
    EXPECT_EQ(played->physical.TextMatrix(2, 3), "12");
    EXPECT_EQ(ui_.verify(), "");
  });
}

// CAM2 taken to EDITREC over the tie line: the input mapping search over every output and
// level, through the real router status server, finds MAIN's tie-line output TIEOUT1 at the
// physical output the board switched CAM2 onto.
TEST_F(LinkProbeBoard, TheInputMappingSearchFindsTheTieLineOutputTheBoardSwitched) {
  afterATakeOverTheTieLine([&](linkprobe::CLinkProbeApp& app) {
    app.ShowInputMapping();
    auto& d = *app.inputMappingDialog;
    ASSERT_EQ(d.choice.ColComboList(0), "EDIT|MAIN");
    const auto pickCell = [&](int col, int index) {
      d.choice.clickCell(1, col);
      d.choice.pickListItem(index);
    };
    pickCell(0, 1);  // MAIN
    pickCell(1, 0);  // VIDEO
    d.choice.clickCell(1, 2);
    ASSERT_EQ(d.choice.ColComboList(2), "CAM1|CAM2|VTR1|SAFE");
    d.choice.pickListItem(1);
    EXPECT_EQ(d.choice.TextMatrix(1, 3), "1");
    d.Update();
    ASSERT_EQ(d.RowCount(), 1) << ui_.verify();
    EXPECT_EQ(d.outputs.TextMatrix(1, 0), "MAIN");
    EXPECT_EQ(d.outputs.TextMatrix(1, 1), "VIDEO");
    EXPECT_EQ(d.outputs.TextMatrix(1, 2), "TIEOUT1");
    EXPECT_EQ(d.outputs.TextMatrix(1, 3), "12");
    EXPECT_EQ(crosspoint(0, 12), 1);
    EXPECT_TRUE(d.printButton.Enabled());
    EXPECT_EQ(ui_.verify(), "");
  });
}

}  // namespace
}  // namespace suite::testing
