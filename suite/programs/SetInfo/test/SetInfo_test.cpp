// SetInfo's board line, window, upload and start, over the components of SetInfoFixture.h
// (the timers on the headless loop, prompts through ScriptedUi).
#include <gtest/gtest.h>

#include <atomic>
#include <chrono>
#include <fstream>
#include <thread>

#include "platform/com/activation/Presence.h"
#include "platform/registry/test/TempRoot.h"
#include "platform/sys/Process.h"
#include "platform/ui/services/ScriptedUi.h"
#include "suite/programs/SetInfo/Startup.h"
#include "suite/programs/SetInfo/frmSetInfo.h"
#include "suite/programs/SetInfo/test/SetInfoFixture.h"

namespace suite::setinfo {
namespace {

namespace fs = std::filesystem;
using testing::Answer;

// ---- The board line --------------------------------------------------------------------

BoardInfo Record(std::int16_t number, const std::string& name, std::array<std::int16_t, 6> mac,
                 std::int16_t rebootPort, const std::string& ip, const std::string& date = "Wed Dec 19 17:01:23 2026",
                 const std::string& setName = "STUDIO") {
  BoardInfo b;
  b.Initialize(number, name, mac, rebootPort, 0x1F00, 0, ip, date, setName, "Tue Dec 18 09:30:00 2026", "SAMPLE");
  return b;
}

TEST(BoardInfoTest, TheFixedColumnLine) {
  const std::array<std::int16_t, 6> mac{0, 128, 200, 18, 52, 86};
  const auto line = Record(0, "RC1", mac, 0x1E00, "10.10.1.20").FormatSetInfoString(0);
  EXPECT_EQ(line,
            "  0 RC1      0080C8123456 1E00   1F00  10.10.1.20      Dec 19 17:01 STUDIO     Dec 18 09:30 SAMPLE  ");
  EXPECT_EQ(line.size(), 100u);

  struct Case {
    std::int16_t number;
    std::string name, date;
    std::int16_t rebootPort;
    std::size_t at;
    std::string expected;
  } cases[] = {
      {26, "RC1", "Wed Dec 19 17:01:23 2026", 0x1E00, 0, " 1A "},
      {1, "RC1", "Wed Dec 19 17:01:23 2026", 0, 26, "0      1F00"},  // reboot port 0: "0" and four blanks
      {1, "RC1", "Wed", 0x1E00, 55, std::string(13, ' ') + "STUDIO"},  // a short date: 13 blanks
      {1, "NINECHARS", "Wed Dec 19 17:01:23 2026", 0x1E00, 4, "NINECHARS0080C8"},
      {1, "TWELVECHARSX", "Wed Dec 19 17:01:23 2026", 0x1E00, 4, "TWELVECHARSX0080C8123456 1E00"},
      {-1, "RC1", "Wed Dec 19 17:01:23 2026", static_cast<std::int16_t>(0x9000), 0, "FFFF RC1"},
  };
  for (const auto& c : cases) {
    const auto text = Record(c.number, c.name, mac, c.rebootPort, "192.168.100.20", c.date).FormatSetInfoString(0);
    EXPECT_EQ(text.substr(c.at, c.expected.size()), c.expected) << text;
  }
  EXPECT_EQ(Record(1, "TWELVECHARSX", mac, 0x1E00, "192.168.100.20").FormatSetInfoString(0).size(), 103u);
  EXPECT_NE(Record(1, "RC1", mac, static_cast<std::int16_t>(0x9000), "1.2.3.4").FormatSetInfoString(0).find("9000 "),
            std::string::npos);
}

TEST(BoardInfoTest, ThePendingRebootLineAndThePads) {
  const auto line = Record(2, "RC3", {0, 128, 200, 18, 52, 86}, 0x1E00, "10.1.2.3").FormatSetInfoString(-1);
  EXPECT_EQ(line, "  2 RC3      **PENDING REBOOT**  Upload disabled until board rebooted (0080C8123456  10.1.2.3       )");
  EXPECT_EQ(PadLeft("ABCD", 3), "ABCD");
  EXPECT_EQ(PadRight("AB", 4), "AB  ");
  EXPECT_EQ(PadZeros("8", 2), "08");
}

// ---- The window ------------------------------------------------------------------------

class SetInfoTest : public ::testing::Test {
 protected:
  frmSetInfo& Open() {
    if (!keepRootPath)
      network.pc.rootPath = root.path().string();
    form = std::make_unique<frmSetInfo>(controls);
    form->LoadWait = [] {};
    form->EndProgram = [this] { ++ended; };
    form->Load();
    return *form;
  }
  void Raise(const SetInfoRecord& r) { network.server->on.SetInfo(r); }
  std::vector<std::string> Lines() const {
    std::vector<std::string> lines;
    for (int i = 0; i < form->lstSetInfo.ListCount(); ++i) lines.push_back(form->lstSetInfo.List(i));
    return lines;
  }
  std::vector<std::string> Log() const {
    std::vector<std::string> lines;
    for (int i = 0; i < form->lstActivityLog.ListCount(); ++i) lines.push_back(form->lstActivityLog.List(i));
    return lines;
  }
  // Clicks the line that begins with `start`.
  void Click(const std::string& start) {
    for (int i = 0; i < form->lstSetInfo.ListCount(); ++i)
      if (form->lstSetInfo.List(i).rfind(start, 0) == 0)
        return form->lstSetInfo.clickItem(i);
    ADD_FAILURE() << "no line " << start;
  }
  void Idle() { ui.loop().advance(250); }

  platform::registry::testing::TempRoot root;
  platform::ui::ScriptedUi ui;
  platform::ui::ServicesScope scope{ui};
  testing::Network network;
  testing::FakeControls controls{network};
  std::unique_ptr<frmSetInfo> form;
  int ended = 0;
  bool keepRootPath = false;  // the PC's installation folder as the test set it
};

TEST_F(SetInfoTest, TheLoadStartsTheLanAndAsksByMulticastAndThePcValuesAreShown) {
  network.pc.rebootPort = 0;
  keepRootPath = true;
  auto& f = Open();
  EXPECT_EQ(network.starts, 1);
  EXPECT_EQ(network.requests, std::vector<bool>{false});
  EXPECT_EQ(f.lblPcIpAddress.Caption(), "IP Address:      192.168.100.5");
  EXPECT_EQ(f.lblRebootPort.Caption(), "Reboot Port:         0");
  EXPECT_EQ(f.lblCommPort.Caption(), "Communications Port: 1F00");
  EXPECT_EQ(f.radioMulticast.Caption(), "Multicast: 225.0.0.6");
  EXPECT_EQ(Log(), (std::vector<std::string>{"*** Unable to determine the Reboot Port!",
                                             "*** Unable to determine the path of the Corvane Folder!"}));
  EXPECT_TRUE(f.btnRefresh.Enabled());
  EXPECT_FALSE(f.btnUpload.Enabled());
  f.Unload();
  EXPECT_EQ(network.resets, 1);
}

TEST_F(SetInfoTest, WhoCountsAsPendingAReboot) {
  network.raisePcInfo = false;
  network.boardCount = 3;
  for (std::int16_t b = 0; b < 8; ++b) network.pending[b] = {1, 0};
  auto& f = Open();
  Raise(Answer(1, "EARLY", "192.168.100.21"));  // before PcInfo: the PC's address is empty
  network.server->on.PcInfo(network.pc);
  Raise(Answer(2, "PEND", "192.168.100.22"));
  Raise(Answer(3, "BEYOND", "192.168.100.23"));  // not below the count of 3
  Raise(Answer(0, "FOREIGN", "192.168.101.20"));  // the first 11 characters differ
  network.pending[1] = {0, 0};
  Raise(Answer(1, "NOTNOW", "192.168.100.24"));
  network.pending[1] = {0, 2};
  Raise(Answer(1, "CONFIG", "192.168.100.25"));
  std::map<std::string, bool> pending;
  for (const auto& line : Lines()) pending[line.substr(4, 7)] = line.find("**PENDING REBOOT**") != std::string::npos;
  EXPECT_EQ(pending, (std::map<std::string, bool>{{"EARLY  ", false},
                                                  {"PEND   ", true},
                                                  {"BEYOND ", false},
                                                  {"FOREIGN", false},
                                                  {"NOTNOW ", false},
                                                  {"CONFIG ", true}}));
  (void)f;
}

TEST_F(SetInfoTest, TheListSortsAsTextAndASecondAnswerAddsALineThatLeadsToTheNewerRecord) {
  auto& f = Open();
  Raise(Answer(16, "B16", "192.168.100.16"));
  Raise(Answer(2, "B2", "192.168.100.2"));
  Raise(Answer(10, "B10", "192.168.100.10"));
  ASSERT_EQ(Lines().size(), 3u);
  EXPECT_EQ(Lines()[0].substr(0, 3), "  2");
  EXPECT_EQ(Lines()[1].substr(0, 3), "  A");
  EXPECT_EQ(Lines()[2].substr(0, 3), " 10");

  auto again = Answer(2, "B2NEW", "192.168.100.2");
  Raise(again);
  EXPECT_EQ(Lines().size(), 4u);
  EXPECT_EQ(f.RecordCount(), 3u);
  Click("  2 B2 ");  // the older line
  EXPECT_EQ(f.GetSelectedBoard().first->BoardName(), "B2NEW");
  EXPECT_TRUE(f.btnUpload.Enabled());
}

TEST_F(SetInfoTest, ClickingAPendingBoardRequestsAgainAndKeepsUploadDisabled) {
  auto& f = Open();
  Raise(Answer(1, "RC1", "192.168.100.21"));
  network.pending[1] = {1, 0};  // the board now waits for a reboot
  Click("  1");
  EXPECT_EQ(network.requests, (std::vector<bool>{false, false}));
  EXPECT_TRUE(Lines().empty());
  EXPECT_FALSE(f.btnUpload.Enabled());
  Idle();
  EXPECT_FALSE(f.btnUpload.Enabled());
  Raise(Answer(1, "RC1", "192.168.100.21"));
  EXPECT_NE(Lines()[0].find("**PENDING REBOOT**"), std::string::npos);
}

TEST_F(SetInfoTest, ScopeChangesKeepTheLogAndReinitializeEmptiesIt) {
  auto& f = Open();
  Raise(Answer(1, "RC1", "192.168.100.21"));
  network.server->on.OperatorMessage("one");
  f.radioBroadcast.SetValue(true);
  EXPECT_EQ(network.requests, (std::vector<bool>{false, true}));
  EXPECT_TRUE(Lines().empty());
  EXPECT_EQ(Log(), std::vector<std::string>{"one"});
  EXPECT_FALSE(f.btnRefresh.Enabled());  // busy for 250 ms
  Idle();
  EXPECT_TRUE(f.btnRefresh.Enabled());
  f.radioMulticast.SetValue(true);
  EXPECT_EQ(network.requests.back(), false);
  f.chkDetail.SetValue(1);
  f.chkDetail.SetValue(0);
  EXPECT_EQ(network.detail, (std::vector<std::string>{"on", "off"}));

  Idle();
  Raise(Answer(1, "RC1", "192.168.100.21"));
  Click("  1");
  f.btnUpload.on.Click();
  EXPECT_TRUE(f.TimerCheckForUploadComplete.Enabled());
  Idle();
  f.btnReinitialize.on.Click();
  EXPECT_FALSE(f.TimerCheckForUploadComplete.Enabled());
  EXPECT_TRUE(Log().empty());
  EXPECT_EQ(network.resets, 1);
  EXPECT_EQ(network.requests.back(), false);
  ui.loop().advance(20 * kUploadCheckMs);  // the abandoned check reports nothing
  EXPECT_TRUE(Log().empty());
}

TEST_F(SetInfoTest, AComponentFailureIsShownAndEndsTheProgram) {
  struct Failing final : testing::FakeControls {
    using FakeControls::FakeControls;
    std::unique_ptr<InfoServer> MakeInfoServer() override { throw std::runtime_error("Class not registered"); }
  } failing{network};
  frmSetInfo f(failing);
  f.LoadWait = [] {};
  f.EndProgram = [this] { ++ended; };
  ui.expectMessageBox("Class not registered", platform::ui::Answer::Ok);
  f.Load();
  EXPECT_EQ(ended, 1);
  EXPECT_EQ(ui.verify(), "");
}

// ---- The upload ------------------------------------------------------------------------

class UploadTest : public SetInfoTest {
 public:
  void SetUp() override { fs::create_directories(logdata()); }
  fs::path logdata() const { return root.path() / "logdata"; }
  void Write(const std::string& name, std::size_t size) {
    std::ofstream out(logdata() / name, std::ios::binary);
    out << std::string(size, 'z');
  }
  // Opens, lists board 1 and presses Upload.
  frmSetInfo& StartUpload(std::uint16_t rebootPort = 0x1E00, std::uint16_t commPort = 0x1F00) {
    auto& f = Open();
    Raise(Answer(1, "RC1", "192.168.100.21", rebootPort, commPort));
    Click("  1");
    f.btnUpload.on.Click();
    return f;
  }
  // The log from the line after the upload's command on.
  std::vector<std::string> LogAfter(std::size_t from) const {
    auto all = Log();
    return {all.begin() + static_cast<std::ptrdiff_t>(std::min(from, all.size())), all.end()};
  }
  std::string active() const { return (logdata() / "_active.zip").string(); }
  std::string previous() const { return (logdata() / "_prev.zip").string(); }
};

TEST_F(UploadTest, OldArchivesGoTheBoardIsArmedAndCommandedAndBothArchivesComplete) {
  Write("_active.zip", 10);
  Write("_Prev.zip", 10);
  fs::permissions(logdata() / "_Prev.zip", fs::perms::owner_read);  // read-only goes too
  auto& f = StartUpload();
  EXPECT_FALSE(fs::exists(logdata() / "_active.zip"));
  EXPECT_FALSE(fs::exists(logdata() / "_Prev.zip"));
  ASSERT_EQ(network.armed.size(), 1u);
  EXPECT_EQ(network.armed[0], (std::pair<std::int32_t, std::string>{static_cast<std::int32_t>(0xC0A86415), "_active.zip _prev.zip"}));
  EXPECT_EQ(network.uploads, std::vector<std::uint32_t>{0xC0A86415});
  Idle();
  EXPECT_FALSE(f.btnUpload.Enabled());  // while the check runs
  const auto before = Log().size();
  Write("_Active.zip", 300);  // the board's spelling
  Write("_Prev.zip", 200);
  ui.loop().advance(kUploadCheckMs);
  EXPECT_EQ(LogAfter(before),
            (std::vector<std::string>{
                "The selected board's Active and Previous Configuration Sets have been uploaded.",
                "Current Configuration Set:   " + (logdata() / "_Active.zip").string() + "   300 bytes",
                "Previous Configuration Set:  " + previous().substr(0, previous().size() - 9) + "_Prev.zip   200 bytes",
                "Open the sets from the Corvane Configurator's Tools > Unzip Configuration Set pull-down menu."}));
  EXPECT_FALSE(f.TimerCheckForUploadComplete.Enabled());
  ui.loop().advance(250);
}

TEST_F(UploadTest, TheTwentyFirstTickReports) {
  struct Case {
    const char* what;
    std::function<void(UploadTest&)> arrive;  // before the 21st tick
    std::vector<std::string> expected;
  };
  const std::string hint = "Open the set from the Corvane Configurator's Tools > Unzip Configuration Set pull-down menu.";
  const Case cases[] = {
      {"only the active archive",
       [](UploadTest& t) { t.Write("_active.zip", 5); },
       {"Active Configuration Set uploaded.",
        "*** Timed out waiting for the Previous Configuration Set upload to complete.", hint}},
      {"a zero-byte archive",
       [](UploadTest& t) {
         t.Write("_active.zip", 5);
         t.Write("_prev.zip", 0);
       },
       {"Active Configuration Set uploaded.", "Previous Configuration Set uploaded.", hint}},
      {"nothing",
       [](UploadTest&) {},
       {"*** Timed out waiting for the Active Configuration Set upload to complete.",
        "*** Timed out waiting for the Previous Configuration Set upload to complete.", hint}},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    fs::remove_all(logdata());
    fs::create_directories(logdata());
    auto& f = StartUpload();
    ui.loop().advance(20 * kUploadCheckMs);
    EXPECT_EQ(f.UploadTicks(), 20);
    c.arrive(*this);
    const auto before = Log().size();
    ui.loop().advance(kUploadCheckMs);
    EXPECT_EQ(LogAfter(before), c.expected);
    EXPECT_FALSE(f.TimerCheckForUploadComplete.Enabled());
    f.Unload();
  }
}

TEST_F(UploadTest, BothCompleteOnTheTwentyFirstTickGiveTheCompletionThenTheTimeOutLines) {
  auto& f = StartUpload();
  ui.loop().advance(20 * kUploadCheckMs);
  Write("_active.zip", 5);
  Write("_prev.zip", 6);
  const auto before = Log().size();
  ui.loop().advance(kUploadCheckMs);
  const auto lines = LogAfter(before);
  ASSERT_EQ(lines.size(), 7u);
  EXPECT_EQ(lines[0], "The selected board's Active and Previous Configuration Sets have been uploaded.");
  EXPECT_EQ(lines[4], "Active Configuration Set uploaded.");
  EXPECT_EQ(lines[5], "Previous Configuration Set uploaded.");
  (void)f;
}

TEST_F(UploadTest, DifferentPortsAreNotedAndAMissingFolderIsLoggedWhileTheCommandGoesOut) {
  network.pc.rootPath = (root.path() / "missing").string();
  keepRootPath = true;
  auto& f = StartUpload(0x1E01, 0x1F01);
  const auto log = Log();
  const std::vector<std::string> expected{
      "*** The Corvane Folder (" + network.pc.rootPath + ") does not exist!",
      "*** Note that the PC's Reboot Port is different from that of the board's Reboot Port!",
      "*** Note that the PC's Comm Port is different from that of the board's Comm Port!"};
  EXPECT_EQ(std::vector<std::string>(log.end() - 3, log.end()), expected);
  EXPECT_EQ(network.uploads.size(), 1u);
  ui.loop().advance(21 * kUploadCheckMs);
  EXPECT_EQ(Log().back(), "Open the set from the Corvane Configurator's Tools > Unzip Configuration Set pull-down menu.");
  (void)f;
}

TEST_F(UploadTest, WithoutASelectedRecordTheCommandIsNotSent) {
  auto& f = Open();
  f.btnUpload.on.Click();
  EXPECT_EQ(Log().back(), "*** Re-initialize list of boards and try again...");
  EXPECT_TRUE(network.uploads.empty());
  EXPECT_TRUE(network.armed.empty());
  EXPECT_TRUE(f.TimerCheckForUploadComplete.Enabled());
}

// ---- The start -------------------------------------------------------------------------

// Publishes one window of another program, as that program would; counts its raises.
struct OtherProgram {
  explicit OtherProgram(std::string caption)
      : publisher("otherprogram", {[caption] { return std::vector<platform::com::PublishedWindow>{{caption, {}}}; },
                                   [this](const std::string&) { ++raised; }, [](const std::string&) {}}) {
    publisher.refresh();
  }
  bool WaitRaised() {
    const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(60);  // the hang guard
    while (raised == 0 && std::chrono::steady_clock::now() < deadline)
      std::this_thread::sleep_for(std::chrono::milliseconds(10));
    return raised > 0;
  }
  std::atomic<int> raised{0};
  platform::com::PresencePublisher publisher;
};

TEST(SetInfoStartTest, AWindowWhoseTitleBeginsWithTheCaptionInExactCaseStopsTheStart) {
  platform::registry::testing::TempRoot root;
  EXPECT_FALSE(Startup::IsAlreadyRunning());
  EXPECT_TRUE(Startup::StartsWith("KX-7000 Configuration Information", "KX-7000 Configuration Information"));
  EXPECT_FALSE(Startup::StartsWith("KX-7000 Configuration", "KX-7000 Configuration Information"));
  {
    OtherProgram other("KX-7000 configuration information");
    EXPECT_FALSE(Startup::IsAlreadyRunning());
  }
  OtherProgram other("KX-7000 Configuration Information (another tool)");
  EXPECT_TRUE(Startup::IsAlreadyRunning());
  EXPECT_TRUE(other.WaitRaised());

  // The program itself: it raises that window and ends with 0 without opening its own.
  other.raised = 0;
  ::setenv("QT_QPA_PLATFORM", "offscreen", 1);
  auto second = platform::sys::Process::start(SETINFO_BINARY, {}, {.outputFile = root.path() / "second.log"});
  const auto exit = second.wait(std::chrono::seconds(60));
  if (!exit)
    second.signal(SIGKILL);
  ASSERT_TRUE(exit.has_value());
  EXPECT_EQ(exit->code, 0);
  EXPECT_TRUE(other.WaitRaised());
}

}  // namespace
}  // namespace suite::setinfo
