// The console against a real suite server started by the component layer in a temporary
// installation root: a small row server stands in for each row's server (linked into the suite
// folder under the row's program name), and small client programs publish the application
// table's window titles through the presence service. Boxes, forms and input boxes go through
// the scripted UI; its headless loop runs the 500 ms poll and the hold-off.
#include <signal.h>
#include <sys/stat.h>

#include <fstream>
#include <regex>

#include "platform/com/common/Delivery.h"
#include "platform/com/activation/Presence.h"
#include "platform/registry/SettingsStore.h"
#include "platform/ui/services/ScriptedUi.h"
#include "suite/lib/clientkit/ControlHost.h"
#include "suite/lib/common/InstallationFolders.h"
#include "suite/programs/TKSConsole/ConsoleWindows.h"
#include "suite/programs/TKSConsole/frmMain.h"
#include "suite/programs/TKSConsole/frmProcesses.h"
#include "suite/servers/TKSServer/ServerTable.h"
#include "tests/suite/ConsoleFixture.h"

namespace suite::console {
namespace {

using namespace suite::console::testing;
using platform::ui::Answer;
using platform::ui::ModalForm;

class ConsoleTest : public ConsoleRoot {
 protected:
  void SetUp() override {
    ConsoleRoot::SetUp();
    delivery_ = std::make_unique<clientkit::LoopDelivery>(ui_.loop());
    platform::com::setDelivery(delivery_.get());
    hooks_.previousInstance = [this] { return previous_; };
    hooks_.endProgram = [this] { ++ended_; };
    console_.programPath = "/opt/tks console/TKS_Console";
  }
  void TearDown() override {
    main_.reset();
    platform::com::setDelivery(nullptr);
    ConsoleRoot::TearDown();
  }

  frmMain& open() {
    PrepareConsole(console_);
    main_ = std::make_unique<frmMain>(console_, hooks_);
    main_->Load();
    return *main_;
  }
  // Connects to the local suite server: the first active-set answer is "No Active Set".
  void connect() {
    ui_.expectMessageBox("There currently is no Active Set", Answer::Ok);
    main_->cmdServerTKSHost_Click();
    pump();
    ASSERT_TRUE(main_->functBindServers());
  }
  void pump() { ui_.loop().processEvents(); }
  void ticks(int n) { ui_.loop().advance(500 * n); }
  std::string panel(int row) { return main_->serverCells[row]->panel.Caption(); }
  std::string appPanel(int position) { return main_->applicationCells[position]->panel.Caption(); }

  platform::ui::ScriptedUi ui_;
  platform::ui::ServicesScope scope_{ui_};
  std::unique_ptr<clientkit::LoopDelivery> delivery_;
  Console console_;
  ConsoleHooks hooks_;
  bool previous_ = false;
  int ended_ = 0;
  std::unique_ptr<frmMain> main_;
};

// ---- Start-up ----

TEST_F(ConsoleTest, TheAdministratorTestRemovesALeftOverKeyAndTheIdentityNeedsTheSuiteServer) {
  const char* key = "SOFTWARE\\Tarnwood\\TKSConsole_AdministratorTest";
  {
    platform::registry::SettingsStore store;
    store.create(Hive::LocalMachine, key);
  }
  EXPECT_TRUE(AdministratorTest());
  EXPECT_FALSE(platform::registry::SettingsStore().exists(Hive::LocalMachine, key));
  EXPECT_TRUE(AdministratorTest());

  const std::string id = RegisterSuiteServerIdentity();
  ASSERT_NE(id, "Not Found");
  platform::registry::SettingsStore store;
  EXPECT_EQ(store.text(Hive::ClassesRoot, "AppID\\" + id, "RunAs"), "Interactive User");
  EXPECT_EQ(store.number(Hive::LocalMachine, "SOFTWARE\\Classes\\AppID\\" + id, "AuthenticationLevel"), 1u);

  ASSERT_EQ(platform::sys::Process::start(binary("suite/servers/TKSServer/TKS_Server"), {"-UnregServer"}).wait().code,
            0);
  ui_.expectMessageBox("Unable to Find TKS_Server in Registry", Answer::Ok);
  EXPECT_EQ(RegisterSuiteServerIdentity(), "Not Found");
  EXPECT_FALSE(store.exists(Hive::ClassesRoot, "AppID\\Not Found"));
  // The splash follows all the same.
  settings();
  ui_.expectMessageBox("Unable to Find TKS_Server", Answer::Ok).expectForm("frmSplash", [](ModalForm& f) {
    static_cast<frmSplash&>(f).pressKey('A', 0);
  });
  main_ = StartConsole(console_, hooks_);
  EXPECT_NE(main_, nullptr);
  EXPECT_EQ(ui_.verify(), "");
}

TEST_F(ConsoleTest, TheProcessesCheckDecidesWhetherTheConsoleRuns) {
  settings();
  // Nothing runs: the check never shows, the main window opens and the settings are written.
  ui_.expectForm("frmSplash", [](ModalForm& f) { static_cast<frmSplash&>(f).Unload(); });
  main_ = StartConsole(console_, hooks_);
  ASSERT_NE(main_, nullptr);
  EXPECT_TRUE(main_->Loaded());
  EXPECT_EQ(ui_.verify(), "");
  main_.reset();

  // Only a server process: shown with no application, the stop buttons disabled; Exit ends.
  fs::copy_file("/bin/sleep", root() / "SetupServer");
  clients_.push_back(platform::sys::Process::start(root() / "SetupServer", {"600"}));
  const std::string pid = std::to_string(clients_.back().pid());
  const std::string before = settingsFile();
  Console second;
  ui_.expectForm("frmSplash", [](ModalForm& f) { static_cast<frmSplash&>(f).Unload(); })
      .expectForm("frmProcesses", [&](ModalForm& f) {
        auto& p = static_cast<frmProcesses&>(f);
        EXPECT_EQ(p.lstApplications.ListCount(), 0);
        EXPECT_FALSE(p.cmdStopApplication.Enabled());
        EXPECT_FALSE(p.cmdStopAllApplications.Enabled());
        bool listed = false;
        for (int i = 0; i < p.lstProcesses.ListCount(); ++i)
          listed |= p.lstProcesses.List(i) ==
                    " (" + std::string(3 - std::min<std::size_t>(3, pid.size()), '0') + pid + ") SetupServer.exe";
        EXPECT_TRUE(listed);
        p.cmdExit.click();
      });
  EXPECT_EQ(StartConsole(second, hooks_), nullptr);
  EXPECT_EQ(settingsFile(), before);
  EXPECT_EQ(ui_.verify(), "");

  // The close box with entries left: No ends, Yes starts.
  for (Answer answer : {Answer::No, Answer::Yes}) {
    Console c;
    ui_.expectForm("frmSplash", [](ModalForm& f) { static_cast<frmSplash&>(f).Unload(); })
        .expectForm("frmProcesses", [](ModalForm& f) { f.closedByUser(); })
        .expectMessageBox("Some TKS applications and/or processes are", answer);
    auto window = StartConsole(c, hooks_);
    EXPECT_EQ(window != nullptr, answer == Answer::Yes);
    EXPECT_EQ(ui_.verify(), "");
  }
}

TEST_F(ConsoleTest, WithAutoStartRunningApplicationsAreClosedWithoutAQuestionAndServersLeftRunning) {
  settings([](ConsoleSettings& s, ConsoleTables&) {
    s.autoStart = true;
    s.configuration = 1;  // no connection at load
  });
  startClient("JournalViewer");
  fs::copy_file("/bin/sleep", root() / "TKSDataServer");
  clients_.push_back(platform::sys::Process::start(root() / "TKSDataServer", {"600"}));
  ui_.expectForm("frmSplash", [](ModalForm& f) { static_cast<frmSplash&>(f).Unload(); });
  main_ = StartConsole(console_, hooks_);
  ASSERT_NE(main_, nullptr);
  EXPECT_TRUE(eventually([&] { return !windowOpen("JournalViewer"); }));
  EXPECT_FALSE(clients_.back().wait(std::chrono::milliseconds(0)).has_value());
  EXPECT_EQ(ui_.verify(), "");
}

TEST_F(ConsoleTest, ASecondConsoleShowsPreviousInstanceAndEnds) {
  settings();
  previous_ = true;
  const std::string before = settingsFile();
  ui_.expectForm("frmSplash", [](ModalForm& f) { static_cast<frmSplash&>(f).Unload(); })
      .expectMessageBox("A previous instance of TKS_Console is already running", Answer::Ok);
  EXPECT_EQ(StartConsole(console_, hooks_), nullptr);
  EXPECT_EQ(ended_, 1);
  EXPECT_EQ(settingsFile(), before);
  EXPECT_EQ(ui_.verify(), "");
}

// ---- The main window ----

TEST_F(ConsoleTest, DamagedWindowSettingsFallBackAndTheWindowKeepsItsFloor) {
  settings([](ConsoleSettings& s, ConsoleTables&) {
    s.windowState = 5;
    s.colorTheme = 7;
    s.windowHeight = -400;
    s.windowWidth = -1;
  });
  auto& w = open();
  EXPECT_EQ(w.GetWindowState(), platform::ui::WindowState::Normal);
  EXPECT_EQ(w.Height(), 9500);
  EXPECT_EQ(w.cellFontSize(), 10);
  EXPECT_EQ(console_.settings.colorTheme, 0);
  EXPECT_EQ(w.BackColor(), ColorThemes()[0][5].value());
  EXPECT_TRUE(w.fraServers.Visible());
  EXPECT_FALSE(w.fraApplications.Visible());
  EXPECT_EQ(w.Caption().rfind("TKS Control Console  ", 0), 0u);

  w.resizeByUser(3000, 4000);
  EXPECT_EQ(w.Width(), 5700);
  EXPECT_EQ(w.Height(), 5700);
  EXPECT_GE(w.cellFontSize(), 6);
  EXPECT_EQ(w.applicationCells[0]->button.FontSize(), w.cellFontSize());
  w.Unload();
  const std::string file = settingsFile();
  EXPECT_NE(file.find("WindowState=0"), std::string::npos) << file;
  EXPECT_NE(file.find("ColorTheme=0"), std::string::npos) << file;
  EXPECT_EQ(ui_.verify(), "");
}

TEST_F(ConsoleTest, NotConnectedThePollShowsThePCsOwnTimeAndEveryCellIsEmpty) {
  settings();
  auto& w = open();
  ticks(1);
  EXPECT_EQ(w.staGeneral.PanelText(kTimeSource), "Disconnected");
  EXPECT_TRUE(std::regex_match(w.staGeneral.PanelText(kTime), std::regex(R"(\d\d:\d\d:\d\d)")));
  EXPECT_TRUE(std::regex_match(w.staGeneral.PanelText(kDate), std::regex(R"(\d\d/\d\d/\d{4})")));
  EXPECT_FALSE(w.staGeneral.PanelVisible(kActiveSet));
  EXPECT_EQ(w.staGeneral.PanelText(kActiveSet), "- - -");
  EXPECT_TRUE(w.mnuTools.Enabled());
  for (auto& cell : w.serverCells) {
    EXPECT_FALSE(cell->button.Enabled());
    EXPECT_EQ(cell->button.Caption(), "");
    EXPECT_EQ(cell->panel.BackColor(), 0);
  }
  // A click on a server or an application while not connected.
  w.cmdServers_Click(5);
  w.tlbToolBar.clickButton("keyTKSApplications");
  EXPECT_EQ(appPanel(2), "Off Line");
  ui_.expectMessageBox("Cannot Start the Application \r\r'Log Viewer'", Answer::Ok);
  w.cmdApplication_Click(2);
  EXPECT_TRUE(w.fraServers.Visible());
  // The fifth button leaves no page shown and no button pressed.
  w.tlbToolBar.clickButton("keyTKSClients");
  EXPECT_FALSE(w.fraServers.Visible());
  EXPECT_FALSE(w.fraApplications.Visible());
  for (auto& b : w.tlbToolBar.buttons()) EXPECT_EQ(b.value, 0) << b.key;
  EXPECT_EQ(ui_.verify(), "");
}

// ---- Connecting, the poll and the server buttons ----

TEST_F(ConsoleTest, ConnectingToTheLocalServerStartsTheConnectRowsAndThePollFollowsIt) {
  settings();
  auto& w = open();
  connect();
  // Rows with start code 20 run (KPD's class is not the suite server's and stays unregistered).
  for (int row : {3, 5, 7, 8, 11}) EXPECT_EQ(panel(row), "LOCAL") << row;
  EXPECT_EQ(panel(15), "Not Registered");
  EXPECT_EQ(panel(0), "Off Line");
  for (int row = 16; row < 20; ++row) EXPECT_FALSE(w.serverCells[row]->button.Enabled()) << row;
  EXPECT_EQ(w.cmdServerTKSHost.Caption(), "Di&sconnect");
  EXPECT_EQ(w.fraTKSServerOS.Caption(), "Local Server");
  EXPECT_FALSE(w.mnuConfigure.Enabled());
  EXPECT_EQ(w.functOtherClients(), 0);
  // The active set's pause came with a message that opened and closed the message window.
  EXPECT_EQ(w.messageWindow(), nullptr);

  ticks(1);
  EXPECT_EQ(w.staGeneral.PanelText(kTimeSource), "Local Server");
  EXPECT_TRUE(std::regex_match(w.staGeneral.PanelText(kTime), std::regex(R"(\d\d:\d\d:\d\d)")));
  EXPECT_FALSE(w.staGeneral.PanelVisible(kClients));
  auto other = otherClient();
  ticks(1);
  EXPECT_TRUE(w.staGeneral.PanelVisible(kClients));
  EXPECT_EQ(w.staGeneral.PanelText(kClients), "1 Client(s)");
  EXPECT_EQ(w.functOtherClients(), 1);

  // Server buttons: another client keeps a running server from being stopped.
  ui_.expectMessageBox("This Server has 1 Client(s) connected.\r\rYou cannot stop the servers !", Answer::Ok);
  w.cmdServers_Click(5);
  EXPECT_EQ(status(5), 1);
  other->ClientUnRegister();
  w.cmdServers_Click(5);
  EXPECT_EQ(status(5), 0);
  EXPECT_EQ(panel(5), "Off Line");
  w.cmdServers_Click(5);
  pump();
  EXPECT_EQ(panel(5), "LOCAL");
  // A cell without a server does nothing.
  w.cmdServers_Click(17);
  // A running application refuses every stop.
  startClient("JournalViewer");
  ui_.expectMessageBox("Cannot Stop Servers while Applications are running", Answer::Ok);
  w.cmdServers_Click(5);
  EXPECT_EQ(status(5), 1);
  ui_.expectMessageBox("Cannot Stop Servers while Applications are running", Answer::Ok);
  w.cmdServerDisconnect_Click();
  EXPECT_EQ(status(7), 1);
  EXPECT_EQ(ui_.verify(), "");
}

TEST_F(ConsoleTest, ConnectAllShowsEveryHeldServerLocalAndTheWindowSaysWhatLocalMeans) {
  settings();
  auto& w = open();
  EXPECT_FALSE(w.lblServerStates.Visible()) << "no cell reads LOCAL before connecting";
  connect();
  w.cmdServerConnect_Click();
  pump();
  for (int row = 0; row < 15; ++row) EXPECT_EQ(panel(row), "LOCAL") << row;
  EXPECT_TRUE(w.lblServerStates.Visible());
  EXPECT_EQ(w.lblServerStates.Caption(), frmMain::kServerStatesText);

  // The suite server holds each row's object and does not watch the program: CardWatch's
  // server, ended from outside, still reads LOCAL, as the line says, until it is stopped.
  pid_t cardWatch = 0;
  {
    std::ifstream log(root() / "rowserver.log");
    for (std::string word, row, pid; log >> word >> row >> pid;)
      if (word == "create" && row == "9")
        cardWatch = static_cast<pid_t>(std::stol(pid));
  }
  ASSERT_GT(cardWatch, 0) << readFile(root() / "rowserver.log");
  ASSERT_EQ(::kill(cardWatch, SIGKILL), 0);
  EXPECT_TRUE(eventually([&] {
    const std::string stat = readFile("/proc/" + std::to_string(cardWatch) + "/stat");
    return stat.empty() || stat.find(") Z ") != std::string::npos;
  }));
  w.subRefreshServers();
  EXPECT_EQ(panel(9), "LOCAL");
  EXPECT_TRUE(w.lblServerStates.Visible());
  w.cmdServers_Click(9);
  EXPECT_EQ(panel(9), "Off Line");

  w.cmdServerDisconnect_Click();
  pump();
  for (int row = 0; row < 15; ++row) EXPECT_EQ(panel(row), "Off Line") << row;
  EXPECT_FALSE(w.lblServerStates.Visible()) << "no cell reads LOCAL";
  EXPECT_EQ(ui_.verify(), "");
}

TEST_F(ConsoleTest, DisconnectingWaitsForApplicationsAndHoldsTheConnectButtonOff) {
  settings();
  auto& w = open();
  connect();
  startClient("JournalViewer");
  // No brings the application to the front, Yes asks it to close; the console stays connected.
  ui_.expectMessageBox("'Log Viewer' is still Running", Answer::No);
  w.cmdServerTKSHost_Click();
  EXPECT_TRUE(eventually([&] { return clientLog("JournalViewer").find("raised") != std::string::npos; }));
  EXPECT_TRUE(w.functBindServers());
  ui_.expectMessageBox("'Log Viewer' is still Running", Answer::Yes);
  w.cmdServerTKSHost_Click();
  EXPECT_TRUE(eventually([&] { return !windowOpen("JournalViewer"); }));
  EXPECT_TRUE(w.functBindServers());

  w.cmdServerTKSHost_Click();
  EXPECT_FALSE(w.functBindServers());
  EXPECT_EQ(w.cmdServerTKSHost.Caption(), "Co&nnect");
  EXPECT_FALSE(w.cmdServerTKSHost.Enabled());
  EXPECT_TRUE(w.mnuConfigure.Enabled());
  // A click within the hold-off only disables the button.
  ui_.loop().advance(1000);
  w.cmdServerTKSHost_Click();
  EXPECT_FALSE(w.functBindServers());
  // The poll enables it again at most 4 s after the hold-off.
  const std::int64_t end = w.dtConnectHoldOff;
  while (!w.cmdServerTKSHost.Enabled() && ui_.loop().now() < end + 10000) ticks(1);
  EXPECT_TRUE(w.cmdServerTKSHost.Enabled());
  EXPECT_GE(ui_.loop().now(), end);
  EXPECT_LE(ui_.loop().now(), end + 4000);
  EXPECT_EQ(ui_.verify(), "");
}

TEST_F(ConsoleTest, ARemoteNameThatIsNoHostIsRefusedAndNothingIsRegisteredForIt) {
  settings([](ConsoleSettings& s, ConsoleTables&) { s.configuration = 1; });
  auto& w = open();
  ui_.expectInputBox("Enter the Corvane Servername or IP Address", "fs;rm -rf x");
  w.cmdServerRemote_Click();
  EXPECT_EQ(console_.settings.remoteServerName, "FS;RM -RF X");
  ui_.expectMessageBox("is not a host name or address", Answer::Ok);
  w.cmdServerTKSHost_Click();
  EXPECT_FALSE(w.functBindServers());
  ASSERT_EQ(ui_.shownBoxes().size(), 1u);
  EXPECT_EQ(ui_.shownBoxes()[0].title, "DCom Error: 5");
  EXPECT_EQ(ui_.shownBoxes()[0].text.rfind("'General DCom Error'\r\r", 0), 0u);
  for (const char* file : {"machine.db", "machine.db-wal"})
    EXPECT_EQ(readFile(root() / "Config/Settings" / file).find("FS;RM"), std::string::npos) << file;
  EXPECT_EQ(ui_.verify(), "");
}

// ---- Launching ----

TEST_F(ConsoleTest, ALaunchStartsTheRequiredServersThenTheProgramAndLaterRaisesIt) {
  settings();
  unregisterRow(12);
  auto& w = open();
  connect();
  w.tlbToolBar.clickButton("keyTKSApplications");
  EXPECT_EQ(appPanel(2), "[Ready]");
  EXPECT_EQ(appPanel(3), "UnRegistered");  // Logger's program is missing
  EXPECT_FALSE(w.applicationCells[3]->button.Enabled());
  // One required server cannot start: the others start, the message names it, nothing is launched.
  ui_.expectMessageBox("'Log Server'\r\r Did Not Start. Cannot Launch Application", Answer::Ok);
  w.cmdApplication_Click(2);
  for (int row : {9, 2, 1, 5}) EXPECT_EQ(status(row), 1) << row;
  EXPECT_EQ(status(12), 256);
  EXPECT_FALSE(windowOpen("JournalViewer"));
  EXPECT_EQ(appPanel(2), "[Ready]");

  // CommandDeck with "No Active Set" and Configuration running needs nothing more: launched.
  EXPECT_EQ(appPanel(0), "Ready");
  w.cmdApplication_Click(0);
  EXPECT_TRUE(eventually([&] { return windowOpen("CommandDeck"); }));
  ticks(1);
  EXPECT_EQ(appPanel(0), "Running");
  // A running program is raised, not started again.
  w.cmdApplication_Click(0);
  EXPECT_TRUE(eventually([&] { return clientLog("CommandDeck").find("raised") != std::string::npos; }));
  int decks = 0;
  for (auto& p : ProgramWindows::Running())
    for (auto& window : p.windows) decks += window.caption == "CommandDeck";
  EXPECT_EQ(decks, 1);
  // "Disconnect ALL" with an application open stops nothing.
  ui_.expectMessageBox("Cannot Stop Servers while Applications are running", Answer::Ok);
  w.cmdServerDisconnect_Click();
  EXPECT_EQ(status(9), 1);
  EXPECT_EQ(ui_.verify(), "");
}

TEST_F(ConsoleTest, AProgramOpenedByHandShowsRunningWithinOneTick) {
  settings();
  auto& w = open();
  connect();
  w.tlbToolBar.clickButton("keyTKSTools");
  EXPECT_EQ(w.intApplicationGroup, 1);
  EXPECT_EQ(appPanel(6), "Ready");  // the configuration editor needs no server
  startClient("Corvane Configurator");
  ticks(1);
  EXPECT_EQ(appPanel(6), "Running");
  EXPECT_EQ(ui_.verify(), "");
}

TEST_F(ConsoleTest, AutoStartConnectsAndStartsTheMarkedProgramsInTableOrder) {
  settings([](ConsoleSettings& s, ConsoleTables& t) {
    s.autoStart = true;
    t.applications[3].autoStart = true;   // Log Viewer, group 0
    t.applications[14].autoStart = true;  // Physical Diagnostics, group 2
  });
  ui_.expectMessageBox("There currently is no Active Set", Answer::Ok);
  auto& w = open();
  EXPECT_TRUE(w.functBindServers());
  EXPECT_TRUE(eventually([&] { return windowOpen("JournalViewer") && windowOpen("LinkProbe"); }));
  EXPECT_EQ(w.intApplicationGroup, 2);
  EXPECT_TRUE(w.fraApplications.Visible());
  EXPECT_TRUE(fs::exists(AutoStartEntryPath()));
  // The entry names the program quoted, run by no shell.
  EXPECT_NE(readFile(AutoStartEntryPath()).find("\nExec=\"/opt/tks console/TKS_Console\"\n"), std::string::npos);
  EXPECT_EQ(ui_.verify(), "");
}

// Auto-start on this PC with no suite server registered: the connection fails as a click of
// the connect button would, and the console runs on as with auto-start off.
TEST_F(ConsoleTest, AutoStartWithoutASuiteServerRunsOnNotConnected) {
  settings([](ConsoleSettings& s, ConsoleTables&) {
    s.autoStart = true;
    s.configuration = 0;
  });
  ASSERT_EQ(platform::sys::Process::start(binary("suite/servers/TKSServer/TKS_Server"), {"-UnregServer"}).wait().code,
            0);
  // The boxes of a failed connection are answered with their default buttons.
  auto& w = open();
  EXPECT_FALSE(w.functBindServers());
  ticks(4);
  EXPECT_FALSE(w.functBindServers());
  w.Unload();
}

TEST_F(ConsoleTest, AutoStartWithRemotePCDoesNotConnectAndTheProgramsReportIt) {
  settings([](ConsoleSettings& s, ConsoleTables& t) {
    s.autoStart = true;
    s.configuration = 1;
    s.remoteServerName = "FS1";
    t.applications[3].autoStart = true;
  });
  ui_.expectMessageBox("'Log Viewer'\r\rUntil the TKS Server is Started", Answer::Ok);
  auto& w = open();
  EXPECT_FALSE(w.functBindServers());
  EXPECT_EQ(ui_.verify(), "");
}

// ---- Menus, messages, shutdown ----

TEST_F(ConsoleTest, ConfigureAutoStartAndMessagesFollowTheirRules) {
  settings([](ConsoleSettings& s, ConsoleTables&) { s.remoteServerName = "FS1"; });
  auto& w = open();
  EXPECT_FALSE(fs::exists(AutoStartEntryPath()));
  EXPECT_FALSE(w.mnuSetupAutoStartApplications.Visible());
  // Remote PC with the name prompt cancelled: remote, under the name entered before.
  ui_.expectInputBox("Enter the Corvane Servername", std::nullopt);
  w.mnuConfigureIndex[1]->click();
  EXPECT_FALSE(console_.settings.serverChoiceLocal);
  EXPECT_EQ(console_.settings.remoteServerName, "FS1");
  EXPECT_EQ(w.fraTKSServerOS.Caption(), "(FS1)");
  EXPECT_EQ(w.cmdServerRemote.Caption(), "Remote PC");
  EXPECT_FALSE(w.cmdServerLocal.Enabled());
  // A lower-case name is kept in upper case; Cancel selects the local server.
  ui_.expectInputBox("Enter the Corvane Servername", "fs2.studio");
  w.cmdServerRemote_Click();
  EXPECT_EQ(w.fraTKSServerOS.Caption(), "(FS2.STUDIO)");
  ui_.expectInputBox("Enter the Corvane Servername", std::nullopt);
  w.cmdServerRemote_Click();
  EXPECT_TRUE(console_.settings.serverChoiceLocal);
  w.mnuConfigureIndex[0]->click();
  EXPECT_TRUE(w.mnuConfigureIndex[0]->Checked());

  // Connected, the Configure menu refuses and leaves the tick.
  connect();
  ui_.expectMessageBox("Cannot Reconfigure this Computer while Connected to Servers", Answer::Ok);
  w.mnuConfigureIndex_Click(1);
  EXPECT_TRUE(w.mnuConfigureIndex[0]->Checked());
  EXPECT_FALSE(w.mnuConfigureIndex[1]->Checked());

  // The auto-start entry follows the item.
  w.mnuSetupAutoStartTKSConsole.click();
  EXPECT_TRUE(console_.settings.autoStart);
  EXPECT_TRUE(w.mnuSetupAutoStartApplications.Visible());
  EXPECT_EQ(readFile(AutoStartEntryPath()), AutoStartEntryText("/opt/tks console/TKS_Console"));
  w.mnuSetupAutoStartTKSConsole.click();
  EXPECT_FALSE(fs::exists(AutoStartEntryPath()));

  // 0/-1 opens the message window, other values leave it, 0/0 closes it.
  w.EventTKSMessage(0, -1, "Updating Corvane Set");
  ASSERT_NE(w.messageWindow(), nullptr);
  EXPECT_EQ(w.messageWindow()->lblMessage.Caption(), "Updating Corvane Set");
  EXPECT_EQ(w.messageWindow()->Caption(), "Message from TKS Server");
  w.EventTKSMessage(3, 7, "x");
  EXPECT_NE(w.messageWindow(), nullptr);
  w.EventTKSMessage(0, 0, "");
  EXPECT_EQ(w.messageWindow(), nullptr);
  // A server change outside the table changes nothing.
  const std::string before = panel(5);
  w.EventTKSServerChange(true, 25);
  w.EventTKSServerChange(true, -1);
  EXPECT_EQ(panel(5), before);
  EXPECT_EQ(ui_.verify(), "");
}

TEST_F(ConsoleTest, ShutdownWarnsOfARunningApplicationAndWritesTheSettings) {
  settings();
  auto& w = open();
  // Not connected: no box even with an application open.
  startClient("JournalViewer");
  w.Unload();
  EXPECT_TRUE(ui_.shownBoxes().empty());
  main_.reset();

  auto& again = open();
  connect();
  ui_.expectMessageBox("FORCING Exit !\r\r'Log Viewer' is still Running", Answer::Ok);
  again.Unload();
  EXPECT_FALSE(again.Loaded());
  EXPECT_TRUE(windowOpen("JournalViewer"));
  EXPECT_EQ(again.objTKSServerLocal, nullptr);
  EXPECT_FALSE(again.functBindServers());
  EXPECT_EQ(ui_.verify(), "");
}

TEST_F(ConsoleTest, ExitWhileNotConnectedEndsAndHelpReportsWhatTheOpenerAnswered) {
  settings();
  auto& w = open();
  ui_.expectMessageBox("Help file " + root().string() + "/manuals/index.html not found.", Answer::Ok);
  w.mnuHelpIndex.click();
  fs::create_directories(root() / "manuals");
  std::ofstream(root() / "manuals/index.html") << "<html></html>";
  ui_.setShellOpenResult({platform::ui::ShellOpenResult::Outcome::NoProgram, 3});
  ui_.expectMessageBox(
      "(Error 31) There is no application associated with the given file name extension.\r\n\r\nThe problem might be "
      "caused because Acrobat Reader is not",
      Answer::Ok);
  w.mnuHelpIndex.click();
  ui_.setShellOpenResult({});
  w.mnuHelpIndex.click();
  EXPECT_EQ(ui_.openedDocuments().size(), 2u);
  w.mnuFileExit.click();
  EXPECT_FALSE(w.Loaded());
  EXPECT_EQ(ui_.verify(), "");
}

// ---- Small windows ----

TEST_F(ConsoleTest, TheSmallWindowsCloseAsTheyShould) {
  {
    frmSplash splash("5.15.0-91-generic");
    splash.Load();
    EXPECT_EQ(splash.lblPlatform.Caption(), "Linux 5.15 0");
    EXPECT_EQ(splash.lblCompanyProduct.Caption(), "Corvane Network Suite");
    EXPECT_EQ(splash.lblProductName.Caption(), "TKS Control Console");
    EXPECT_EQ(splash.lblVersion.Caption().rfind("Version ", 0), 0u);
    ui_.loop().advance(3499);
    EXPECT_TRUE(splash.Loaded());
    ui_.loop().advance(1);
    EXPECT_FALSE(splash.Loaded());
    frmSplash other("not a release");
    other.Load();
    EXPECT_EQ(other.lblPlatform.Caption(), "Platform");
    other.pressKey('X', 0);
    EXPECT_FALSE(other.Loaded());
    frmSplash clicked("6.1.0");
    clicked.Load();
    clicked.Frame1.click();
    EXPECT_FALSE(clicked.Loaded());
  }
  {
    // OK writes the same flags back, Cancel changes nothing, the close box acts as OK.
    ConsoleTables tables;
    tables.subInitApplications(bin_.string() + "/", root().string() + "/");
    tables.applications[2].autoStart = true;
    struct Case {
      const char* how;
      bool changeBox;
      bool row2, row5;
    };
    for (auto c :
         {Case{"ok", false, true, false}, Case{"cancel", true, true, false}, Case{"close", true, true, true}}) {
      frmAutoStartSettings f(tables);
      f.Show(false);
      EXPECT_EQ(f.chkApp[1]->Value(), 1);
      EXPECT_EQ(f.chkApp[1]->Caption(), "CP IO Editor");
      if (c.changeBox)
        f.chkApp[4]->click();
      if (std::string(c.how) == "ok")
        f.cmdOk.click();
      else if (std::string(c.how) == "cancel")
        f.cmdCancel.click();
      else
        f.closedByUser();
      EXPECT_FALSE(f.Loaded()) << c.how;
      EXPECT_EQ(tables.applications[2].autoStart, c.row2) << c.how;
      EXPECT_EQ(tables.applications[5].autoStart, c.row5) << c.how;
    }
  }
  {
    // SetInfo missing: the window returns and closes at its first tick.
    ui_.expectForm("frmSetInfo", [&](ModalForm& f) {
      ui_.loop().advance(100);
      EXPECT_FALSE(static_cast<frmSetInfo&>(f).Loaded());
    });
    frmSetInfo window(bin_.string() + "/");
    window.Show(true);
    EXPECT_FALSE(window.started());
    // Present: it runs, the window's events keep running while it does, and then it closes.
    std::ofstream(bin_ / "SetInfo") << "#!/bin/sh\nsleep 0.2\n";
    fs::permissions(bin_ / "SetInfo", fs::perms::owner_all);
    int posted = 0;
    ui_.expectForm("frmSetInfo", [&](ModalForm& f) {
      ui_.loop().post([&] { ++posted; });
      ui_.loop().advance(100);
      EXPECT_FALSE(static_cast<frmSetInfo&>(f).Loaded());
    });
    frmSetInfo present(bin_.string() + "/");
    present.Show(true);
    EXPECT_TRUE(present.started());
    EXPECT_EQ(posted, 1);
  }
  EXPECT_FALSE(functRunAndWait("/nonexistent/SetInfo"));
  EXPECT_EQ(ui_.verify(), "");
}

TEST(ConsoleProcesses, ProcessIdsShowWithThreeDigitsAndEveryMatchingRow) {
  // A process folder of its own: /proc's layout with links to executables.
  const fs::path proc = platform::com::testing::makeTestFolder("cvproc");
  auto process = [&](int pid, const std::string& exe, const std::string& root) {
    fs::create_directories(proc / std::to_string(pid));
    fs::create_symlink(exe, proc / std::to_string(pid) / "exe");
    std::string environ = "HOME=/root";
    environ += '\0';
    if (!root.empty())
      environ += "CORVANE_ROOT=" + root + '\0';
    std::ofstream(proc / std::to_string(pid) / "environ", std::ios::binary) << environ;
  };
  process(7, "/opt/bin/setupserver", "/srv/pc1");
  process(1234, "/opt/bin/CommandDeckServer", "/srv/pc1");
  process(9, "/usr/bin/bash", "/srv/pc1");
  process(12, "/opt/bin/setupserver", "/srv/pc2");  // another installation's
  process(13, "/opt/bin/setupserver", "");
  fs::create_directories(proc / "self");
  ConsoleTables tables;
  tables.subInitServers("/");
  EXPECT_EQ(ServerProcesses(tables, proc.string(), "/srv/pc1"),
            (std::vector<std::string>{" (007) SetupServer.exe", " (1234) CommandDeckServer.exe"}));
  EXPECT_EQ(ServerProcesses(tables, proc.string(), ""), (std::vector<std::string>{" (013) SetupServer.exe"}));
  fs::remove_all(proc);
}

}  // namespace
}  // namespace suite::console

namespace suite::console {
namespace {

using namespace suite::console::testing;
using platform::ui::Answer;

fs::path tlsFile(const char* name) {
  const char* dir = std::getenv("CORVANE_SOURCE_DIR");
  return fs::path(dir ? dir : "../../..") / "platform/com/test/tls" / name;
}

// Two PCs on one machine: the console's PC (the test's root) and the file server (pc2), whose
// activator creates its suite server over TLS on the loopback as "localhost".
class RemoteConsoleTest : public ConsoleTest {
 protected:
  void SetUp() override {
    ConsoleTest::SetUp();
    pc2_ = root() / "pc2";
    fs::create_directories(pc2_);
    port_ = platform::com::testing::freeLoopbackPort();
    ConsoleTables tables;
    tables.subInitServers(bin_.string() + "/");
    asPc2([&] {
      setting("Idle Delay", 5000);
      ASSERT_EQ(platform::sys::Process::start(binary("suite/servers/TKSServer/TKS_Server"), {"-RegServer"}).wait().code,
                0);
      for (int row = 0; row < 15; ++row) registerRow(tables, row);
      configure(pc2_);
      activator_ = std::make_unique<platform::com::testing::Child>(binary("platform/com/activator/corvane-activator"),
                                                                   std::vector<std::string>{"--listen", "127.0.0.1"});
    });
    ASSERT_TRUE(activator_->readLine().has_value());
    configure(root());
    settings([](ConsoleSettings& s, ConsoleTables&) {
      s.configuration = 1;
      s.remoteServerName = "LOCALHOST";
    });
  }
  void TearDown() override {
    ConsoleTest::TearDown();
    activator_.reset();
    platform::com::testing::killServers(pc2_);
  }
  template <typename F>
  void asPc2(F&& f) {
    ::setenv("CORVANE_ROOT", pc2_.c_str(), 1);
    f();
    ::setenv("CORVANE_ROOT", root().c_str(), 1);
  }
  void configure(const fs::path& pcRoot) {
    platform::registry::SettingsStore store(pcRoot);
    const char* key = platform::com::ComSettings::kKey;
    store.setNumber(Hive::LocalMachine, key, "Remote Access", 1);
    store.setNumber(Hive::LocalMachine, key, "Port", port_);
    store.setText(Hive::LocalMachine, key, "CA File", tlsFile("ca.pem").string());
    const fs::path keyFile = pcRoot / "pc.key";
    fs::copy_file(tlsFile("pc.key"), keyFile, fs::copy_options::overwrite_existing);
    fs::permissions(keyFile, fs::perms::owner_read | fs::perms::owner_write);
    store.setText(Hive::LocalMachine, key, "Key File", keyFile.string());
    store.setText(Hive::LocalMachine, key, "Certificate File", tlsFile("pc.pem").string());
  }
  // A host program of the file server's suite server (the CommandDeck, say).
  std::shared_ptr<SuiteServerLink> hostProgram() {
    auto link = SuiteServerLink::Create(std::string("localhost"), {}, {});
    link->ClientRegister("CommandDeck");
    return link;
  }
  // The registered clients of a suite server: a probe registers (an instance's count follows
  // the announcements to the registered), reads the count without itself and goes.
  std::int16_t clientsOf(const std::optional<std::string>& host) {
    auto probe = SuiteServerLink::Create(host, {}, {});
    probe->ClientRegister("Probe");
    const std::int16_t n = probe->intClientCount() - 1;
    probe->ClientUnRegister();
    return n;
  }

  fs::path pc2_;
  std::uint16_t port_ = 0;
  std::unique_ptr<platform::com::testing::Child> activator_;
};

TEST_F(RemoteConsoleTest, AFileServerWithoutAHostProgramIsRefusedAndBothRegistrationsWithdrawn) {
  auto& w = open();
  EXPECT_EQ(w.fraTKSServerOS.Caption(), "(LOCALHOST)");
  ui_.expectMessageBox("You CANNOT run a REMOTE session without a TKS Host running on the server.", Answer::Ok);
  w.cmdServerTKSHost_Click();
  EXPECT_FALSE(w.functBindServers());
  EXPECT_EQ(w.objTKSServerLocal, nullptr);
  EXPECT_EQ(clientsOf(std::nullopt), 0);
  EXPECT_EQ(clientsOf(std::string("localhost")), 0);
  EXPECT_EQ(ui_.verify(), "");
}

// A file server whose suite server cannot be reached: the failed creation is the component
// layer's failure number in the box, and the connection is not made.
TEST_F(RemoteConsoleTest, AFileServerThatCannotBeReachedIsACannotStartBox) {
  activator_.reset();
  auto& w = open();
  ui_.expectMessageBox("'Cannot Start DCom'", Answer::Ok);
  w.cmdServerTKSHost_Click();
  EXPECT_FALSE(w.functBindServers());
  ASSERT_FALSE(ui_.shownBoxes().empty());
  EXPECT_EQ(ui_.shownBoxes()[0].title, "DCom Error: 429");
  EXPECT_EQ(ui_.verify(), "");
}

TEST_F(RemoteConsoleTest, ARemoteSessionShowsTheFileServersTimeAndRefusesItsStops) {
  auto host = hostProgram();
  auto& w = open();
  ui_.expectMessageBox("There currently is no Active Set", Answer::Ok);
  w.cmdServerTKSHost_Click();
  pump();
  ASSERT_TRUE(w.functBindServers());
  EXPECT_EQ(console_.remoteClientNumber, 2);
  EXPECT_EQ(w.fraTKSServerOS.Caption(), "Remote Server");
  EXPECT_EQ(w.functOtherClients(), 0);
  EXPECT_FALSE(w.cmdServerLocal.Enabled());
  ticks(1);
  EXPECT_EQ(w.staGeneral.PanelText(kTimeSource), "LOCALHOST");
  EXPECT_TRUE(std::regex_match(w.staGeneral.PanelText(kTime), std::regex(R"(\(\d\d:\d\d:\d\d\))")));
  EXPECT_TRUE(std::regex_match(w.staGeneral.PanelText(kDate), std::regex(R"(\(\d\d/\d\d/\d{4}\))")));
  EXPECT_FALSE(w.staGeneral.PanelVisible(kClients));
  EXPECT_EQ(w.staGeneral.PanelToolTip(kTime), "Time on LOCALHOST");

  // A file-server row runs there and shows the server's name; a row of this PC shows LOCAL.
  w.cmdServers_Click(7);
  pump();
  EXPECT_EQ(panel(7), "( LOCALHOST )");
  w.cmdServers_Click(5);
  pump();
  EXPECT_EQ(panel(5), "LOCAL");
  ui_.expectMessageBox("Cannot stop TKS Servers from a Remote Client", Answer::Ok);
  w.cmdServers_Click(7);
  EXPECT_EQ(panel(7), "( LOCALHOST )");
  w.cmdServers_Click(5);
  EXPECT_EQ(status(5), 0);
  EXPECT_EQ(panel(5), "Off Line");

  // Programs that run only on the file server are not offered here.
  w.tlbToolBar.clickButton("keyTKSApplications");
  EXPECT_EQ(appPanel(1), "UnSupported");
  EXPECT_FALSE(w.applicationCells[1]->button.Enabled());

  // Closing as the first client of the file server with another present warns before the
  // application check; the application keeps running.
  startClient("JournalViewer");
  console_.remoteClientNumber = 1;
  ui_.expectMessageBox("This Server has 0 Client(s) connected.\r\rYou are FORCING close", Answer::Ok)
      .expectMessageBox("FORCING Exit !", Answer::Ok);
  w.Unload();
  EXPECT_TRUE(windowOpen("JournalViewer"));
  EXPECT_EQ(clientsOf(std::string("localhost")), 1);
  EXPECT_EQ(ui_.verify(), "");
}

TEST_F(RemoteConsoleTest, ExitFromARemoteSessionAsksNothingAboutOtherClients) {
  auto host = hostProgram();
  auto other = otherClient();  // a client of this PC's suite server too
  auto& w = open();
  ui_.expectMessageBox("There currently is no Active Set", Answer::Ok);
  w.cmdServerTKSHost_Click();
  ASSERT_TRUE(w.functBindServers());
  w.mnuFileExit.click();
  EXPECT_FALSE(w.Loaded());
  EXPECT_EQ(ui_.verify(), "");
}

}  // namespace
}  // namespace suite::console

namespace suite::console {
namespace {

using namespace suite::console::testing;

// The program itself: a second start finds the first through the presence service's lock,
// and a stop signal closes the window as its close box does, writing the settings.
TEST_F(ConsoleTest, TheRunningProgramHoldsTheLockAndEndsCleanlyOnAStopSignal) {
  settings([](ConsoleSettings& s, ConsoleTables&) { s.colorTheme = 2; });
  auto program = platform::sys::Process::start(binary("suite/programs/TKSConsole/TKS_Console"), {},
                                               {.outputFile = root() / "console.log"});
  ASSERT_TRUE(eventually([&] { return ProgramWindows::FindByTitlePrefix("TKS Control Console").has_value(); }))
      << readFile(root() / "console.log");
  EXPECT_TRUE(ProgramHooks().previousInstance());
  // The file as the program wrote it after its load: its colour theme.
  EXPECT_NE(settingsFile().find("ColorTheme=2"), std::string::npos);
  fs::remove(SettingsFile(bin_));
  program.signal(SIGTERM);
  EXPECT_EQ(program.wait().code, 0) << readFile(root() / "console.log");
  EXPECT_NE(settingsFile().find("ColorTheme=2"), std::string::npos);
}

}  // namespace
}  // namespace suite::console

namespace suite::console {
namespace {

TEST(ConsoleAutoStart, TheEntryQuotesTheProgramByTheDesktopEntryRules) {
  struct Case {
    const char *program, *exec;
  };
  const Case cases[] = {
      {"/opt/tks/TKS_Console", "Exec=\"/opt/tks/TKS_Console\"\n"},
      {"/opt/tks console/TKS_Console", "Exec=\"/opt/tks console/TKS_Console\"\n"},
      // '"', '$', '`' and '\\' take a backslash inside the quotes, each backslash doubled again;
      // '%' is doubled.
      {"/opt/a\"b$c`d\\e%f/TKS_Console", "Exec=\"/opt/a\\\\\"b\\\\$c\\\\`d\\\\\\\\e%%f/TKS_Console\"\n"},
  };
  for (const auto& c : cases) {
    const std::string text = AutoStartEntryText(c.program);
    EXPECT_EQ(text.rfind("[Desktop Entry]\nType=Application\n", 0), 0u) << text;
    EXPECT_NE(text.find(c.exec), std::string::npos) << c.program << "\n" << text;
  }
}

}  // namespace
}  // namespace suite::console
