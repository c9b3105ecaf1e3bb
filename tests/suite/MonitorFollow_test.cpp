// The monitor-follow program through the headless UI model, with the real control-center
// server in a temporary installation root: the start-up guard, the program log, the
// set-change handshake and the main window. The master-control tables, the router and the
// switcher's values come from a small test set unless a test says otherwise.
#include <fstream>
#include <map>

#include "Orin/crvtabs32/test/TableSet.h"
#include "platform/ui/services/ScriptedUi.h"
#include "suite/clients/CommandDeckCtl/CommandDeckCtl.h"
#include "suite/lib/clientkit/ControlHost.h"
#include "suite/lib/clientkit/WaitingDelivery.h"
#include "suite/lib/clientkit/frmAbout.h"
#include "suite/programs/VantorMonitorFollow/ConfigurationFile.h"
#include "suite/programs/VantorMonitorFollow/MonitorBankEditor.h"
#include "suite/programs/VantorMonitorFollow/Pickers.h"
#include "suite/programs/VantorMonitorFollow/PreviewDialogs.h"
#include "suite/programs/VantorMonitorFollow/VMFForm.h"
#include "suite/programs/VantorMonitorFollow/ViewLogForm.h"
#include "suite/programs/VantorMonitorFollow/test/CacheTables.h"
#include "suite/programs/VantorMonitorFollow/test/EngineFixture.h"
#include "tests/suite/SuiteFixture.h"

namespace suite::testing {
namespace {

using namespace monitor_follow;
using monitor_follow::testing::CapturedList;
using platform::ui::Answer;
using platform::ui::FileDialog;

// The switcher's values of the test set, with the events the test raises.
class TestInfo final : public InfoControl {
 public:
  std::int32_t StartNotify() override { return 11; }
  void StopNotify(std::int32_t cookie) override { stopped.push_back(cookie); }
  void GetSlots(std::int16_t board, std::span<std::int16_t, 18> slots) override {
    for (int i = 0; i < 18; ++i) slots[i] = board == 1 ? this->slots[i] : -1;
  }
  void GetDelegations(std::span<std::int16_t, 15> states) override { std::fill(states.begin(), states.end(), 0); }
  void FirstPassDone() override {}
  std::array<std::int16_t, 18> slots{0, 1, 2, 3, 4, 5, 6, 7, 0, 1, 2, 3, 4, 5, 6, 7, 5, 6};
  std::vector<std::int32_t> stopped;
};

struct Shared {
  int tablesMade = 0;
  TestInfo* info = nullptr;
  std::vector<CapturedList> lists;
};

class TestRouter final : public SwitchSender {
 public:
  explicit TestRouter(Shared& s) : s_(s) {}
  void SwitchList(std::int16_t n, std::span<const std::int16_t> l, std::span<const std::int16_t> i,
                  std::span<const std::int16_t> o) override {
    s_.lists.push_back({{l.begin(), l.begin() + n}, {i.begin(), i.begin() + n}, {o.begin(), o.begin() + n}});
  }

 private:
  Shared& s_;
};

class TestControls final : public ControlFactory {
 public:
  explicit TestControls(Shared& s) : s_(s) {}
  std::unique_ptr<ActiveSetTables> MakeTables() override {
    ++s_.tablesMade;
    return std::make_unique<monitor_follow::testing::CacheTables>(monitor_follow::testing::EngineCache());
  }
  std::unique_ptr<SwitchSender> MakeRouter() override { return std::make_unique<TestRouter>(s_); }
  std::unique_ptr<InfoControl> MakeInfo() override {
    auto info = std::make_unique<TestInfo>();
    s_.info = info.get();
    return info;
  }
  std::unique_ptr<SetChangeControl> MakeCommandDeck() override { return suite_->MakeCommandDeck(); }

 private:
  Shared& s_;
  std::unique_ptr<ControlFactory> suite_ = SuiteControlFactory();
};

struct ProgramEnded {
  int code;
};

// A listener connected for the scope it is made in, where the locals it captures live: the
// requester outlives a test's body and the helpers, and a later raise must not write into
// their ended frames.
class Listening {
 public:
  template <class Event, class Handler>
  Listening(Event& event, Handler handler)
      : disconnect_([&event, id = event.connect(std::move(handler))] { event.disconnect(id); }) {}
  ~Listening() { disconnect_(); }
  Listening(const Listening&) = delete;
  Listening& operator=(const Listening&) = delete;

 private:
  std::function<void()> disconnect_;
};

class MonitorFollowTest : public SuiteFixture {
 protected:
  void SetUp() override {
    prepare(false);
    platform::com::setDelivery(&delivery_);
    platform::registry::SettingsStore store;
    store.setText(platform::registry::Hive::LocalMachine, "SOFTWARE\\Tarnwood\\Corvane\\Bootp", "Server", "none");
    work_ = platform::com::testing::makeTestFolder("mfwork");
    ::getcwd(cwd_, sizeof cwd_);
    ::chdir(work_.c_str());  // where the program log lies
  }
  void TearDown() override {
    window_.reset();
    requesterHost_.reset();
    ::chdir(cwd_);
    std::filesystem::remove_all(work_, ec_);
    platform::com::setDelivery(nullptr);
    SuiteFixture::TearDown();
    EXPECT_EQ(ui_.verify(), "");
  }
  // The sample facility, compiled, made the active set through the control-center server.
  void selectSampleSet() {
    auto p = platform::sys::Process::start(binary("RouterControl/tools/cfgbuild"),
                                           {"--compiled", sourceFile("examples/sample-facility/facility.txt").string(),
                                            (root_ / "Comp" / "SAMPLE.cfg").string()},
                                           {.outputFile = root_ / "cfgbuild.log"});
    ASSERT_EQ(p.wait().code, 0) << readFile(root_ / "cfgbuild.log");
    bool done = false;
    const Listening listening(requester().on.SelectSetComplete, [&](bool ok, const std::string& e) {
      EXPECT_TRUE(ok) << e;
      done = true;
    });
    requester().SelectSet("SAMPLE");
    ASSERT_TRUE(runUntil([&] { return done; }));
  }
  // STUDIO as scripts/studio-board edits it for a board, compiled by orin-compile, made the
  // active set through the control-center server.
  void selectStudioSet() {
    const auto made = work_ / "studio";
    auto p = platform::sys::Process::start(
        "/bin/bash", {sourceFile("scripts/studio-board").string(), made.string(), binary("").string()},
        {.outputFile = work_ / "studio-board.log"});
    ASSERT_EQ(p.wait().code, 0) << readFile(work_ / "studio-board.log");
    std::filesystem::copy_file(made / "Comp" / "STUDIO.cfg", root_ / "Comp" / "STUDIO.cfg");
    bool done = false;
    const Listening listening(requester().on.SelectSetComplete, [&](bool ok, const std::string& e) {
      EXPECT_TRUE(ok) << e;
      done = true;
    });
    requester().SelectSet("STUDIO");
    ASSERT_TRUE(runUntil([&] { return done; }));
  }
  commanddeckctl::CommandDeckCtl& requester() {
    if (!requester_) {
      requesterHost_ = std::make_unique<clientkit::ControlHost>(requesterForm_);
      requester_ = &requesterHost_->place<commanddeckctl::CommandDeckCtl>("Requester");
      requester_->SetClientTimeout(600);
    }
    return *requester_;
  }
  // The main window loaded as the program shows it, after Main.
  VMFForm& start(std::vector<std::string> args = {}) {
    EXPECT_TRUE(Main(state_, args));
    window_ = std::make_unique<VMFForm>(state_);
    window_->Show();
    return *window_;
  }
  bool runUntil(const std::function<bool()>& done) { return delivery_.runUntil(done, kHangGuard); }
  std::vector<std::string> logLines() {
    std::vector<std::string> lines;
    for (auto& [time, text] : state_.Log.Lines()) lines.push_back(text);
    return lines;
  }
  std::string configFile(const char* name = "follow.mdb") { return (work_ / name).string(); }

  platform::ui::ScriptedUi ui_;
  platform::ui::ServicesScope scope_{ui_};
  clientkit::WaitingDelivery delivery_{ui_.loop()};
  Shared shared_;
  TestControls controls_{shared_};
  ProgramState state_{controls_, [](int code) { throw ProgramEnded{code}; }};
  std::unique_ptr<VMFForm> window_;
  platform::ui::Form requesterForm_{"RequesterForm"};
  std::unique_ptr<clientkit::ControlHost> requesterHost_;
  commanddeckctl::CommandDeckCtl* requester_ = nullptr;
  std::filesystem::path work_;
  char cwd_[4096] = {};
};

TEST(MonitorFollowCommandLine, LogDBAndDesignTimeAreFoundAnywhereInAnyCase) {
  struct Case {
    std::vector<std::string> args;
    bool logging, designTime;
  };
  const Case cases[] = {
      {{}, false, false},
      {{"/logDB"}, true, false},
      {{"DESIGN-TIME", "logdb"}, true, true},
      {{"mylogDBfile"}, true, false},
      {{"log", "DB"}, false, false},
  };
  for (const auto& c : cases) {
    const auto got = ParseCommandLine(c.args);
    EXPECT_EQ(got.logging, c.logging) << ::testing::PrintToString(c.args);
    EXPECT_EQ(got.designTime, c.designTime) << ::testing::PrintToString(c.args);
  }
}

TEST_F(MonitorFollowTest, WithoutAnActiveSetTheProgramRefusesToStart) {
  ui_.expectMessageBox("You can't run Vantor Monitor Follow & Preview until you have an active set.", Answer::Ok);
  EXPECT_FALSE(Main(state_, {"logDB"}));
}

TEST_F(MonitorFollowTest, WithoutLogDBNoLogIsKeptAndTheViewMenuIsHidden) {
  selectSampleSet();
  VMFForm& w = start({"design-time"});
  EXPECT_FALSE(w.MenuView.Visible());
  state_.AddLogLine("nothing");
  EXPECT_FALSE(std::filesystem::exists(work_ / "logDB.mdb"));
  EXPECT_EQ(w.ChannelSelect.ListCount(), 3);
  EXPECT_EQ(w.Caption(), "Vantor Monitor Follow <No configuration>");
  EXPECT_FALSE(w.MenuOptions.Enabled());
  EXPECT_FALSE(w.MenuStartMonitorFollow.Enabled());
}

TEST_F(MonitorFollowTest, TheLogIsCreatedOpenedFirstAndClosedLastAfterTheRegistrationEnds) {
  selectSampleSet();
  VMFForm& w = start({"/logDB"});
  EXPECT_TRUE(w.MenuView.Visible());
  ASSERT_TRUE(std::filesystem::exists(work_ / "logDB.mdb"));
  EXPECT_EQ(logLines().at(0), "Log Opened");
  EXPECT_NE(w.cdForm().NotifyCookie(), -1);
  TestInfo* info = shared_.info;
  ASSERT_NE(info, nullptr);
  w.MenuFileExit.click();
  EXPECT_FALSE(w.Loaded());
  EXPECT_EQ(w.cdForm().NotifyCookie(), -1);
  EXPECT_FALSE(state_.Log.LogOpen());
  // Reopened: the last line of the run was "Log Closed".
  state_.Log.OpenLog();
  auto lines = logLines();
  ASSERT_GE(lines.size(), 3u);
  EXPECT_EQ(lines[lines.size() - 2], "Log Closed");
}

TEST_F(MonitorFollowTest, TheLogWindowShowsTheLogsRowsAndAboutTheProgram) {
  selectSampleSet();
  VMFForm& w = start({"logDB"});
  ui_.expectForm("ViewLogForm", [](platform::ui::ModalForm& f) {
    auto& log = dynamic_cast<ViewLogForm&>(f);
    EXPECT_EQ(log.grid.TextMatrix(0, 1), "Description");
    EXPECT_EQ(log.grid.TextMatrix(1, 1), "Log Opened");
    EXPECT_EQ(log.grid.TextMatrix(1, 0).size(), 8u);  // HH:MM:SS, the time of day alone
    EXPECT_GE(log.grid.ColWidth(1), 11 * 100);
    f.closedByUser();
  });
  w.MenuViewLog.click();
  ui_.expectForm("frmAbout", [](platform::ui::ModalForm& f) {
    EXPECT_EQ(dynamic_cast<clientkit::frmAbout&>(f).lblTitle.Caption(), "Corvane Network Suite -- VantorMonitorFollow");
    f.closedByUser();
  });
  w.MenuHelpAbout.click();
}

TEST_F(MonitorFollowTest, ASetChangeTurnsFollowingOffAcknowledgesOnceAndRebuildsTheCache) {
  selectSampleSet();
  VMFForm& w = start();
  ui_.expectFileDialog(FileDialog::Kind::Open, "Create Monitor Follow Configuration", configFile());
  w.MenuFileNew.click();
  w.MenuStartMonitorFollow.click();
  ASSERT_TRUE(w.IsFollowOn());
  EXPECT_EQ(w.MenuStartMonitorFollow.Caption(), "Stop Monitor Follow");
  EXPECT_EQ(shared_.tablesMade, 1);
  int ready = 0;
  const Listening readiness(requester().on.AllClientsReady, [&] { ++ready; });
  bool done = false;
  const Listening completion(requester().on.SelectSetComplete, [&](bool, const std::string&) { done = true; });
  requester().SelectSet("SAMPLE");
  ASSERT_TRUE(runUntil([&] { return done && w.cdForm().ConfigLoaded; }));
  EXPECT_FALSE(w.IsFollowOn());
  EXPECT_EQ(w.MenuStartMonitorFollow.Caption(), "Start Monitor Follow");
  EXPECT_EQ(shared_.tablesMade, 2);
  EXPECT_EQ(ready, 1);
  // The completed change's reaction, once more: nothing while loaded.
  w.cdForm().MouseDown(4);
  EXPECT_EQ(shared_.tablesMade, 2);
  // A start while nothing is loaded is still acknowledged (the server takes it).
  w.cdForm().MouseDown(3);
  EXPECT_FALSE(w.cdForm().ConfigLoaded);
  w.cdForm().MouseDown(3);
  w.cdForm().MouseDown(4);
  EXPECT_TRUE(w.cdForm().ConfigLoaded);
  EXPECT_EQ(shared_.tablesMade, 3);
}

TEST_F(MonitorFollowTest, TheSampleSetHasNoMasterControlDevicesAndTheProgramEnds) {
  selectSampleSet();
  auto real = SuiteControlFactory();
  ProgramState state(*real, [](int code) { throw ProgramEnded{code}; });
  ASSERT_TRUE(Main(state, {}));
  VMFForm w(state);
  ui_.expectMessageBox("The current active set does not contain any Vantor devices.  This application will close.",
                       Answer::Ok);
  EXPECT_THROW(w.Show(), ProgramEnded);
  EXPECT_EQ(ui_.shownBoxes().back().icon, platform::ui::MessageIcon::Critical);
}

class SilentProgress final : public BuildProgress {
 public:
  void SetText(const std::string&) override {}
  void SetRange(std::int16_t) override {}
  void SetProgress(std::int16_t) override {}
};

// STUDIO compiled by orin-compile, through the real table controls: its channel MCS1 on its
// video processor's board, its system's input set CH1IN with CAM 4 as entry 2 on CAM4, its
// level set's external video level STUDIO VIDEO, and its control panel's first button.
TEST_F(MonitorFollowTest, StudiosMasterControlChannelIsReadIntoTheCache) {
  selectStudioSet();
  auto real = SuiteControlFactory();
  SilentProgress progress;
  ConfigCache cache;
  LoadActiveSetConfiguration(*real->MakeTables(), progress, cache);
  ASSERT_EQ(cache.ChannelCount(), 1);
  EXPECT_EQ(cache.Channels[0].Name, "MCS1");
  ASSERT_GE(cache.Channels[0].Board, 0);
  EXPECT_EQ(cache.BoardNames.at(cache.Channels[0].Board), "MCRVID  ");
  ASSERT_EQ(cache.InputSetCount(), 1);
  const auto& set = cache.InputSets[0];
  EXPECT_EQ(set.Name, "CH1IN");
  ASSERT_EQ(set.EntryCount, 3);
  EXPECT_EQ(set.Entries[2].Name, "CAM 4");
  EXPECT_EQ(cache.InputName(set.Entries[2].Input[0]), "CAM4");
  EXPECT_FALSE(set.Entries[2].Internal[0]);
  ASSERT_EQ(cache.LevelSetCount(), 1);
  const auto& video = cache.SwitcherLevels.at(cache.LevelSets[0].Level[0]);
  EXPECT_EQ(video.SwitcherName + " " + video.Name, "STUDIO VIDEO");
  ASSERT_EQ(cache.PanelDelegations.size(), 1u);
  EXPECT_EQ(cache.BoardNames.at(cache.PanelDelegations[0].Board), "MCPANEL ");
  EXPECT_EQ(cache.PanelDelegations[0].Channel[0], 0);

  // The program on STUDIO starts and offers its channel.
  ProgramState state(*real, [](int code) { throw ProgramEnded{code}; });
  ASSERT_TRUE(Main(state, {}));
  VMFForm w(state);
  w.Show();
  EXPECT_TRUE(ui_.shownBoxes().empty());
  ASSERT_EQ(w.ChannelSelect.ListCount(), 1);
  EXPECT_EQ(w.ChannelSelect.List(0), "MCS1");
}

template <typename List>
std::vector<std::string> Items(const List& list) {
  std::vector<std::string> items;
  for (int i = 0; i < list.ListCount(); ++i) items.push_back(list.List(i));
  return items;
}

// The pickers over the cache of STUDIO's compiled set, read through the real configuration
// server: its router outputs and inputs with the tie lines' "__G" names, its three STUDIO
// levels (CAM4 and MON3 on VIDEO only) and the two MCR levels with their own sources.
TEST_F(MonitorFollowTest, ThePickersListStudiosNamesByPrefixAndLevel) {
  selectStudioSet();
  auto real = SuiteControlFactory();
  SilentProgress progress;
  ConfigCache cache;
  LoadActiveSetConfiguration(*real->MakeTables(), progress, cache);
  const auto names = [](const std::vector<std::string>& all, const std::vector<std::int16_t>& numbers) {
    std::vector<std::string> out;
    for (auto n : numbers) out.push_back(all.at(n));
    return out;
  };
  const struct {
    bool outputs;
    std::int16_t level;
    const char* filter;
    std::vector<std::string> listed;
  } cases[] = {
      {true, -1, "", {"MON1", "MON2", "TX1", "REC1", "MON3", "AIR", "PREVIEW"}},  // never a "__G" name
      {true, -1, "mon", {"MON1", "MON2", "MON3"}},
      {true, -1, "__g", {}},
      {true, 1, "", {"MON1", "MON2", "TX1", "REC1"}},  // MON3 is on STUDIO VIDEO only
      {true, 3, "", {"AIR", "PREVIEW"}},
      {false, -1, "vt", {"VTR1"}},
      {false, -1, "Cam", {"CAM1", "CAM2", "CAM3", "CAM4"}},
      {false, 0, "", {"CAM1", "CAM2", "CAM3", "VTR1", "BARS", "BLACK", "CAM4"}},
      {false, 1, "c", {"CAM1", "CAM2", "CAM3", "CAM4"}},
      {false, 3, "", {"BLACK", "STUDIO1", "STUDIO2", "NETFEED"}},  // not the tie inputs of MCR VIDEO
  };
  for (const auto& c : cases) {
    const auto& all = c.outputs ? cache.SwitcherOutputNames : cache.SwitcherInputNames;
    const auto& map = c.outputs ? cache.OutputLevelMap : cache.InputLevelMap;
    EXPECT_EQ(names(all, PickerEntries(all, map, c.level, c.filter)), c.listed)
        << (c.outputs ? "outputs " : "inputs ") << c.level << " \"" << c.filter << "\"";
  }

  // The output picker: a typed filter, MON3 picked.
  bool cancelled = true;
  ui_.expectForm("SelectRouterOutput", [](platform::ui::ModalForm& f) {
    auto& form = dynamic_cast<SelectRouterOutput&>(f);
    EXPECT_EQ(form.List1.List(form.List1.ListIndex()), "TX1");
    form.Text1.typeText("mo");
    EXPECT_EQ(Items(form.List1), (std::vector<std::string>{"MON1", "MON2", "MON3"}));
    form.List1.clickItem(2);
    form.OKButton.click();
  });
  EXPECT_EQ(cache.SwitcherOutputNames.at(SelectRouterOutputs(cache, 2, cancelled, -1)), "MON3");
  EXPECT_FALSE(cancelled);
  // The input picker on STUDIO AUDIOL offers that level's inputs only (none of MCR VIDEO's).
  ui_.expectForm("SelectRouterOutput", [](platform::ui::ModalForm& f) {
    auto& form = dynamic_cast<SelectRouterOutput&>(f);
    EXPECT_EQ(Items(form.List1), (std::vector<std::string>{"CAM1", "CAM2", "CAM3", "VTR1", "BARS", "BLACK", "CAM4"}));
    form.CancelButton.click();
  });
  EXPECT_EQ(SelectRouterInputs(cache, 6, cancelled, 1), 6);
  EXPECT_TRUE(cancelled);

  // A user-defined source: KEY 1 opens with empty, disabled lists; Other on MCR VIDEO narrows
  // the sources and outputs to that level's, and a picked source names it.
  std::int16_t level = 0, index = kKey1, output = -1;
  std::string name = "KEY 1";
  ui_.expectForm("UserDefForm", [](platform::ui::ModalForm& f) {
    auto& form = dynamic_cast<UserDefForm&>(f);
    EXPECT_TRUE(form.KeyOption[0].Value());
    EXPECT_FALSE(form.SourceList.Enabled());
    EXPECT_EQ(form.SourceList.ListCount(), 0);
    EXPECT_EQ(form.LevelList.ListCount(), 0);
    EXPECT_EQ(form.UDName.Text(), "KEY 1");
    form.KeyOption[2].click();
    EXPECT_EQ(form.UDName.Text(), "");
    EXPECT_EQ(Items(form.LevelList),
              (std::vector<std::string>{"STUDIO/VIDEO", "STUDIO/AUDIOL", "STUDIO/AUDIOR", "MCR/VIDEO", "MCR/AUDIO"}));
    form.LevelList.clickItem(3);
    EXPECT_EQ(Items(form.SourceList), (std::vector<std::string>{"BLACK", "STUDIO1", "STUDIO2", "NETFEED"}));
    EXPECT_EQ(Items(form.OutputList), (std::vector<std::string>{"AIR", "PREVIEW"}));
    form.SourceList.clickItem(3);
    EXPECT_EQ(form.UDName.Text(), "NETFEED");
    form.OutputList.clickItem(0);
    form.OKButton.click();
  });
  ConfigureUserDefinedSource(cache, level, index, output, cancelled, name);
  EXPECT_FALSE(cancelled);
  EXPECT_EQ(cache.SwitcherInputNames.at(index), "NETFEED");
  EXPECT_EQ(level, 3);
  EXPECT_EQ(cache.SwitcherOutputNames.at(output), "AIR");
  EXPECT_EQ(name, "NETFEED");
}

// The bank editor and the preview settings over STUDIO's cache: a bank linked to channel MCS1
// (or to the panel board MCPANEL) with bus source 2 on MON3, and MCS1's preview on MCR VIDEO's
// PREVIEW with BLACK as its default source, saved into a configuration file of STUDIO.
TEST_F(MonitorFollowTest, TheEditorsOfferStudiosChannelPanelOutputsAndLevels) {
  selectStudioSet();
  auto real = SuiteControlFactory();
  SilentProgress progress;
  ConfigCache cache;
  LoadActiveSetConfiguration(*real->MakeTables(), progress, cache);
  MonitorFollowConfig config;
  config.ConfigDatabase = CreateConfigurationDatabase(configFile());
  config.ConfigurationOpen = true;
  EnsureConfigurationTables(config, cache.ChannelCount(), cache.ActiveSetCRC);
  LoadMonitorBanks(config);
  LoadChannelPreviews(config, cache.ChannelCount());

  CMBForm2 editor(cache, config);
  editor.Show();
  ui_.expectForm("GetNameForm", [](platform::ui::ModalForm& f) { dynamic_cast<GetNameForm&>(f).OKButton.click(); });
  editor.New.click();
  editor.LinkOption[1].click();
  EXPECT_EQ(Items(editor.LinkTo), (std::vector<std::string>{"MCPANEL "}));
  editor.LinkOption[0].click();
  EXPECT_EQ(Items(editor.LinkTo), (std::vector<std::string>{"MCS1"}));
  editor.LinkTo.pickItem(0);
  editor.EnableBank.click();
  ui_.expectForm("SelectRouterOutput", [](platform::ui::ModalForm& f) {
    auto& d = dynamic_cast<SelectRouterOutput&>(f);
    d.Text1.typeText("MON");
    EXPECT_EQ(Items(d.List1), (std::vector<std::string>{"MON1", "MON2", "MON3"}));
    d.List1.clickItem(2);
    d.OKButton.click();
  });
  editor.BusSourceGrid.clickCell(3, 1);
  EXPECT_EQ(editor.BusSourceGrid.TextMatrix(3, 1), "MON3");
  editor.OKButton.click();
  EXPECT_FALSE(editor.Loaded());

  ConfigPreviewForm preview(cache, config);
  preview.Show();
  ui_.expectForm("ConfigPreviewOutputForm", [](platform::ui::ModalForm& f) {
    auto& d = dynamic_cast<LevelItemForm&>(f);
    EXPECT_EQ(d.LevelList.ListCount(), 5);
    d.LevelList.clickItem(3);
    EXPECT_EQ(Items(d.ItemList), (std::vector<std::string>{"AIR", "PREVIEW"}));
    d.ItemList.clickItem(1);
    d.OKButton.click();
  });
  preview.PreviewOutputGrid.clickCell(1, 0);
  EXPECT_EQ(preview.PreviewOutputGrid.TextMatrix(1, 0), "PREVIEW");
  EXPECT_EQ(preview.PreviewOutputGrid.TextMatrix(1, 1), "MCR/VIDEO");
  ui_.expectForm("SelectRouterOutput", [](platform::ui::ModalForm& f) {
    auto& d = dynamic_cast<SelectRouterOutput&>(f);
    EXPECT_EQ(Items(d.List1), (std::vector<std::string>{"BLACK", "STUDIO1", "STUDIO2", "NETFEED"}));
    d.List1.clickItem(0);
    d.OKButton.click();
  });
  preview.DefaultSourceLabel.on.Click();
  EXPECT_EQ(preview.DefaultSourceLabel.Caption(), "BLACK");
  preview.OKButton.click();
  EXPECT_FALSE(preview.Loaded());

  // What the file holds, read back.
  MonitorFollowConfig stored;
  stored.ConfigDatabase = OpenConfigurationDatabase(configFile());
  stored.ConfigurationOpen = true;
  LoadMonitorBanks(stored);
  LoadChannelPreviews(stored, cache.ChannelCount());
  ASSERT_EQ(stored.MonitorBankCount(), 1);
  EXPECT_EQ(stored.MonitorBanks[0].Channel, 0);
  EXPECT_EQ(stored.MonitorBanks[0].Panel, -1);
  EXPECT_TRUE(stored.MonitorBanks[0].Enabled);
  EXPECT_EQ(cache.SwitcherOutputNames.at(stored.MonitorBanks[0].BusSourceOutput[2]), "MON3");
  EXPECT_TRUE(stored.MonitorBanks[0].BusSourceOutputEnabled[2]);
  ASSERT_EQ(stored.ChannelPreviews.size(), 1u);
  EXPECT_EQ(cache.SwitcherOutputNames.at(stored.ChannelPreviews[0].PreviewOutput), "PREVIEW");
  EXPECT_EQ(stored.ChannelPreviews[0].PreviewLevel, 3);
  EXPECT_EQ(cache.SwitcherInputNames.at(stored.ChannelPreviews[0].DefaultSource), "BLACK");
}

// The configuration server's master-control fixture set through the real table controls: its
// one system names channel 7 of a set of two channels, and its tables refuse a row they lack;
// the build stops with its one failure report and the program ends.
TEST_F(MonitorFollowTest, TheMasterControlFixtureSetEndsTheBuildWithItsFailureReport) {
  selectSampleSet();
  const std::string info = crvtabs::test::kTableSetCpInfo;
  crvtabs::test::writeFile(root_ / "Config" / "common" / "cp_info", crvtabs::test::Bytes(info.begin(), info.end()));
  crvtabs::test::writeFile(root_ / "active" / "COMPLETE.CFG", crvtabs::test::tableSet());
  auto real = SuiteControlFactory();
  auto tables = real->MakeTables();
  EXPECT_EQ(tables->NumSystems(), 1);
  EXPECT_EQ(tables->SystemChannel(0), 7);
  EXPECT_EQ(tables->NumChannels(), 2);
  ProgramState state(*real, [](int code) { throw ProgramEnded{code}; });
  VMFForm w(state);
  ui_.expectMessageBox("\rSOURCE: VantorMonitorFollow\r\rCheck your configuration", Answer::Ok);
  EXPECT_THROW(w.Show(), ProgramEnded);
  ASSERT_EQ(ui_.shownBoxes().size(), 1u);
  EXPECT_EQ(ui_.shownBoxes()[0].title, "ConfigForm:Load (9)");  // channel 7: subscript out of range
  EXPECT_EQ(ui_.shownBoxes()[0].text.rfind("ERROR: ", 0), 0u);
  EXPECT_EQ(ui_.shownBoxes()[0].icon, platform::ui::MessageIcon::Critical);
}

TEST_F(MonitorFollowTest, ThePreviewPanelShowsTheChannelsSourcesAndSwitchesAPressedOne) {
  selectSampleSet();
  VMFForm& w = start();
  // Before a channel is chosen: empty monitors, presses do nothing.
  EXPECT_EQ(w.PreviewSourceLabel[0]->Caption(), "");
  w.PreviewButton[0]->click();
  // A channel without a configuration: bus sources shown, previews not switched.
  w.ChannelSelect.pickItem(0);
  EXPECT_EQ(w.PreviewSourceLabel[2]->Caption(), "SRC2");
  EXPECT_EQ(w.MonitorInput(2), 12);
  EXPECT_EQ(w.PreviewSourceLabel[16]->Caption(), "");
  w.PreviewButton[2]->click();
  EXPECT_TRUE(shared_.lists.empty());

  ui_.expectFileDialog(FileDialog::Kind::Open, "Create", configFile());
  w.MenuFileNew.click();
  EXPECT_EQ(w.Caption(), "Vantor Monitor Follow <follow.mdb>");
  auto& preview = state_.Config.ChannelPreviews[0];
  preview.PreviewOutput = 8;
  preview.PreviewLevel = 0;
  preview.DefaultSource = 29;
  preview.UserDefinedSource[0] = {-1, -1, "Clock", -1, true};   // no source: the default
  preview.UserDefinedSource[1] = {kKey1, -1, "Key", -1, true};  // KEY 1's name replaces it
  preview.UserDefinedSource[2] = {-1, -1, "", -1, true};        // an empty name: no press
  w.UpdateMonitorPreviewSources(0);
  EXPECT_EQ(w.PreviewSourceLabel[16]->Caption(), "Clock");
  EXPECT_EQ(w.PreviewSourceLabel[17]->Caption(), "SRC5");
  w.PreviewButton[18]->click();
  EXPECT_TRUE(shared_.lists.empty());
  w.PreviewButton[16]->click();
  w.PreviewButton[3]->click();
  ASSERT_EQ(shared_.lists.size(), 2u);
  EXPECT_EQ(shared_.lists[0], (CapturedList{{0}, {29}, {8}}));
  EXPECT_EQ(shared_.lists[1], (CapturedList{{0}, {13}, {8}}));
  EXPECT_EQ(w.PreviewButton[3]->BackColor(), kYellow);
  EXPECT_EQ(w.PreviewButton[16]->BackColor(), kWhite);
  // A change of another channel refreshes nothing; one of this channel turns the yellow
  // monitor white.
  state_.Log.OpenLog();
  shared_.info->onSourcesChanged(2);
  EXPECT_EQ(w.PreviewButton[3]->BackColor(), kYellow);
  for (const auto& line : logLines()) EXPECT_EQ(line.find("Updating Preview sources"), std::string::npos) << line;
  shared_.info->slots[3] = 4;
  shared_.info->onSourcesChanged(1);
  EXPECT_EQ(w.PreviewButton[3]->BackColor(), kWhite);
  EXPECT_EQ(w.MonitorInput(3), 14);
  const auto lines = logLines();
  EXPECT_EQ(std::count(lines.begin(), lines.end(), "Updating Preview sources for channel 0"), 1);
}

// The Options items open the bank editor (following off first) and the preview settings;
// what they save is what the file holds.
TEST_F(MonitorFollowTest, TheOptionsEditorsChangeTheOpenConfiguration) {
  selectSampleSet();
  VMFForm& w = start();
  ui_.expectFileDialog(FileDialog::Kind::Open, "Create", configFile());
  w.MenuFileNew.click();
  w.MenuStartMonitorFollow.click();
  ui_.expectForm("CMBForm2", [this](platform::ui::ModalForm& f) {
    auto& editor = dynamic_cast<CMBForm2&>(f);
    ui_.expectForm("GetNameForm", [](platform::ui::ModalForm& g) { dynamic_cast<GetNameForm&>(g).OKButton.click(); });
    editor.New.click();
    editor.EnableBank.click();
    editor.OKButton.click();
  });
  w.MenuOptionsConfigureMonitorBanks.click();
  EXPECT_FALSE(w.IsFollowOn());
  ASSERT_EQ(state_.Config.MonitorBankCount(), 1);
  EXPECT_TRUE(state_.Config.MonitorBanks[0].Enabled);
  EXPECT_EQ(*state_.Config.ConfigDatabase->prepare("SELECT count(*) FROM [Monitor Banks]").singleInteger(), 1);
  ui_.expectForm("ConfigPreviewForm", [](platform::ui::ModalForm& f) {
    auto& dialog = dynamic_cast<ConfigPreviewForm&>(f);
    dialog.EnablePreview.click();
    dialog.OKButton.click();
  });
  w.MenuOptionsConfigureMonitorPreview.click();
  EXPECT_EQ(*state_.Config.ConfigDatabase->prepare("SELECT count(*) FROM [Monitor Preview] WHERE Enabled <> 0")
                 .singleInteger(),
            1);
}

TEST_F(MonitorFollowTest, NewAndOpenCheckTheFileAndTheSet) {
  selectSampleSet();
  VMFForm& w = start();
  // Start with no bank: following on, nothing sent.
  ui_.expectFileDialog(FileDialog::Kind::Open, "Create", configFile());
  w.MenuFileNew.click();
  w.MenuStartMonitorFollow.click();
  EXPECT_TRUE(w.IsFollowOn());
  EXPECT_TRUE(shared_.lists.empty());
  // The file made under another set.
  state_.Config.ConfigDatabase->exec("UPDATE [Configuration Information] SET CRC = 5");
  ui_.expectFileDialog(FileDialog::Kind::Open, "Open Monitor Follow Configuration", configFile());
  ui_.expectMessageBox("created under a different configuration set", Answer::No);
  w.MenuFileOpen.click();
  EXPECT_FALSE(w.IsFollowOn());
  EXPECT_EQ(w.Caption(), "Vantor Monitor Follow <No configuration>");
  EXPECT_FALSE(w.MenuOptions.Enabled());
  ui_.expectFileDialog(FileDialog::Kind::Open, "Open", configFile());
  ui_.expectMessageBox("created under a different configuration set", Answer::Yes);
  w.MenuFileOpen.click();
  EXPECT_EQ(w.Caption(), "Vantor Monitor Follow <follow.mdb>");
  ui_.expectFileDialog(FileDialog::Kind::Open, "Open", configFile());
  w.MenuFileOpen.click();  // no question now
  EXPECT_TRUE(w.MenuStartMonitorFollow.Enabled());
  // New over an existing file, and Open of a file that is not a configuration.
  ui_.expectFileDialog(FileDialog::Kind::Open, "Create", configFile());
  ui_.expectMessageBox("Database already exists.", Answer::Ok);
  w.MenuFileNew.click();
  EXPECT_FALSE(state_.Config.ConfigurationOpen);
  EXPECT_EQ(w.Caption(), "Vantor Monitor Follow <No configuration>");
  {
    std::ofstream out(configFile("junk.mdb"), std::ios::binary);
    out << std::string(2048, 'J');
  }
  ui_.expectFileDialog(FileDialog::Kind::Open, "Open", configFile("junk.mdb"));
  ui_.expectMessageBox("file is not a database", Answer::Ok);
  w.MenuFileOpen.click();
  EXPECT_FALSE(state_.Config.ConfigDatabase.has_value());
  EXPECT_EQ(state_.Config.ChannelPreviews[0], ChannelPreview{});
  // Cancel changes nothing.
  ui_.expectFileDialog(FileDialog::Kind::Open, "Open", std::nullopt);
  w.MenuFileOpen.click();
  EXPECT_EQ(ui_.shownBoxes().back().title, "ERROR");
}

}  // namespace
}  // namespace suite::testing
