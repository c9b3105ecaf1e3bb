#pragma once
// The console's main window: the applications page (eight cells of the group shown) and the
// servers page (the connection to the suite server and one cell per server row), a toolbar
// that switches between them, a status bar that the 500 ms poll keeps current, and the
// menus. It connects to the suite server of this PC or of the file server, starts and stops
// the suite's servers, launches the client programs and finds their windows through the
// presence service. UI thread only.

#include <array>
#include <cstdint>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "platform/com/activation/Presence.h"
#include "platform/sys/Process.h"
#include "platform/ui/Timer.h"
#include "platform/ui/controls/CommandButton.h"
#include "platform/ui/controls/Frame.h"
#include "platform/ui/controls/Label.h"
#include "platform/ui/controls/Resizer.h"
#include "platform/ui/controls/SplitterCell.h"
#include "platform/ui/controls/StatusBar.h"
#include "platform/ui/controls/Toolbar.h"
#include "platform/ui/forms/Form.h"
#include "platform/ui/forms/Menu.h"
#include "suite/programs/TKSConsole/ConsoleMain.h"
#include "suite/programs/TKSConsole/SuiteServerLink.h"

namespace suite::console {

class frmMessage;

// One cell of a page: the splitter with its status panel above its button.
struct ConsoleCell {
  ConsoleCell(platform::ui::Form& form, const std::string& cell, const std::string& panel, const std::string& button,
              int index, platform::ui::Control* container);
  platform::ui::SplitterCell split;
  platform::ui::Label panel;
  platform::ui::CommandButton button;
};

// The status-bar panels by key.
enum StatusPanel { kTimeSource = 1, kTime = 2, kDate = 3, kActiveSet = 4, kClients = 5 };

class frmMain : public platform::ui::Form {
 public:
  // The line below the server cells.
  static constexpr const char* kServerStatesText =
      "LOCAL: started and held by this PC's suite server; the file server's name in brackets: held by that PC's. "
      "The suite server does not watch the program: a server that has since ended still shows it until it is "
      "stopped.";

  frmMain(Console& console, ConsoleHooks hooks);
  ~frmMain() override;

  // The window object ends: gives up what is left of the registrations, asks "BOOTPD" to
  // close, writes the settings (once; the destructor runs it when nobody did).
  void Form_Terminate();

  platform::ui::Timer tmrTimer{*this, "tmrTimer"};
  platform::ui::Toolbar tlbToolBar{*this, "tlbToolBar"};
  platform::ui::StatusBar staGeneral{*this, "staGeneral"};
  platform::ui::Frame fraApplications{*this, "fraApplications"};
  platform::ui::Frame fraServers{*this, "fraServers"};
  platform::ui::Frame fraTKSServer{*this, "fraTKSServer", &fraServers};
  platform::ui::Frame fraTKSServerOS{*this, "fraTKSServerOS", &fraTKSServer};
  platform::ui::CommandButton cmdServerTKSHost{*this, "cmdServerTKSHost", &fraTKSServerOS};
  platform::ui::CommandButton cmdServerLocal{*this, "cmdServerLocal", &fraTKSServerOS};
  platform::ui::CommandButton cmdServerRemote{*this, "cmdServerRemote", &fraTKSServerOS};
  platform::ui::Label lblTKSServerName{*this, "lblTKSServerName", &fraTKSServerOS};
  platform::ui::Label lblTKSServerOS{*this, "lblTKSServerOS", &fraTKSServerOS};
  platform::ui::Label lblTKSServerVersion{*this, "lblTKSServerVersion", &fraTKSServerOS};
  platform::ui::CommandButton cmdServerConnect{*this, "cmdServerConnect", &fraTKSServer};
  platform::ui::CommandButton cmdServerDisconnect{*this, "cmdServerDisconnect", &fraTKSServer};
  std::vector<std::unique_ptr<ConsoleCell>> applicationCells;  // spltApplication, pnlApplication, cmdApplication
  std::vector<std::unique_ptr<ConsoleCell>> serverCells;       // spltServers, pnlServers, cmdServers
  // Below the server cells while any of them reads "LOCAL" or a file server's name: what
  // those words say about the server.
  platform::ui::Label lblServerStates{*this, "lblServerStates", &fraServers};
  platform::ui::Resizer szrfraTKSServer{*this, "szrfraTKSServer", &fraTKSServer};
  platform::ui::Resizer szrFraApplications{*this, "szrFraApplications", &fraApplications};
  platform::ui::Resizer szrfraServers{*this, "szrfraServers", &fraServers};
  platform::ui::Resizer szrfrmMain{*this, "szrfrmMain"};

  platform::ui::Menu mnuFile{*this, "mnuFile", "&File"};
  platform::ui::Menu mnuFileRestoreSize{*this, "mnuFileRestoreSize", "&Restore Size", &mnuFile};
  platform::ui::Menu mnuFileExit{*this, "mnuFileExit", "E&xit", &mnuFile};
  platform::ui::Menu mnuConfigure{*this, "mnuConfigure", "Confi&gure"};
  std::vector<std::unique_ptr<platform::ui::Menu>> mnuConfigureIndex;  // 0..2
  platform::ui::Menu mnuSetup{*this, "mnuSetup", "&Setup"};
  platform::ui::Menu mnuSetupColors{*this, "mnuSetupColors", "&Colors", &mnuSetup};
  std::vector<std::unique_ptr<platform::ui::Menu>> mnuSetupColorsIndex;  // 0..4
  platform::ui::Menu mnuSetupFonts{*this, "mnuSetupFonts", "&Fonts", &mnuSetup};
  platform::ui::Menu mnuSetupAutoStartTKSConsole{*this, "mnuSetupAutoStartTKSConsole", "Auto &Start TKS Console",
                                                 &mnuSetup};
  platform::ui::Menu mnuSetupAutoStartApplications{*this, "mnuSetupAutoStartApplications", "Auto Start &Applications",
                                                   &mnuSetup};
  platform::ui::Menu mnuTools{*this, "mnuTools", "&Tools"};
  platform::ui::Menu mnuToolsDComConfiguration{*this, "mnuToolsDComConfiguration", "&DCom Configuration", &mnuTools};
  platform::ui::Menu mnuToolsDComProtocol{*this, "mnuToolsDComProtocol", "DCom &Protocol", &mnuTools};
  platform::ui::Menu mnuToolsCorvaneSettings{*this, "mnuToolsCorvaneSettings", "Corvane Settings", &mnuTools};
  platform::ui::Menu mnuToolsSetInfo{*this, "mnuToolsSetInfo", "&KX-7000 Configuration Info and Set Upload", &mnuTools};
  platform::ui::Menu mnuHelp{*this, "mnuHelp", "&Help"};
  platform::ui::Menu mnuHelpIndex{*this, "mnuHelpIndex", "Help &Index", &mnuHelp};
  platform::ui::Menu mnuHelpAbout{*this, "mnuHelpAbout", "&About", &mnuHelp};

  // The handlers and routines, public for the other windows and for tests.
  void cmdServerTKSHost_Click();
  void cmdServerLocal_Click();
  void cmdServerRemote_Click();
  void cmdServers_Click(int index);
  void cmdApplication_Click(int index);
  void cmdServerConnect_Click();
  void cmdServerDisconnect_Click();
  void tlbToolBar_ButtonClick(const std::string& key);
  void tmrTimer_Timer();
  void mnuFileRestoreSize_Click();
  void mnuFileExit_Click();
  void mnuHelpAbout_Click();
  void mnuSetupColorsIndex_Click(int index);
  void mnuConfigureIndex_Click(int index);
  void mnuSetupAutoStartTKSConsole_Click();
  void mnuSetupAutoStartApplications_Click();
  void mnuToolsCorvaneSettings_Click();
  void mnuToolsSetInfo_Click();
  void mnuHelpIndex_Click();
  void subOpenHelpFile(const std::string& name);
  void subStartApplications();
  void subApplyColors();
  void subRefreshApplications();
  void subRefreshFileServer();
  void subRefreshServerChoice();
  void subRefreshServers();
  void lblTKSServerName_Click();
  void lblTKSServerOS_Click();
  void lblTKSServerVersion_Click();
  bool functBindServers();
  int functMissingServer(int row);
  void subShowServerStatus(int index, std::int32_t code);
  // Shows the line below the server cells while a cell reads "LOCAL" or the file server's name.
  void showServerStatesLine();
  void subShowApplicationStatus(int row);
  int functRunningApplication();
  int functOtherClients();
  void subStartRequiredServers(int row);
  void subStartServer(int index);
  void subStopServer(int index);
  void subScanApplications();
  void EventTKSServerChange(bool fromLocal, std::int16_t idxServer);
  void EventTKSMessage(std::int16_t intMessage, std::int16_t intVar, const std::string& strVar);

  // The window's state.
  std::shared_ptr<SuiteServerLink> objTKSServerLocal;
  std::shared_ptr<SuiteServerLink> objTKSServerRemote;
  std::int64_t dtConnectHoldOff = 0;  // on the loop's clock, in milliseconds
  std::int16_t intApplicationGroup = 0;
  std::int16_t intTickCount = 0;

  Console& console() const { return console_; }
  // The open message window, or null.
  frmMessage* messageWindow() const { return message_.get(); }
  // Whether the load found another console running (and ended the program).
  bool previousInstanceDetected() const { return previousInstance_; }
  // The font size the last resize gave the cells' panels and buttons.
  double cellFontSize() const { return fontSize_; }

 private:
  void Form_Load();
  void Form_Resize();
  void Form_Unload();
  void buildControls();
  void buildMenus();
  void connect();
  void disconnect();
  void dcomFailure(const std::exception& e);
  std::shared_ptr<SuiteServerLink> makeLink(const std::optional<std::string>& host, bool local);
  void releaseLinks();
  std::optional<platform::com::ProgramWindow> findWindow(int row);
  void raiseWindow(int row);
  void closeWindow(int row);
  void closeMessageWindow();
  void writeSettings();
  void frameLook(platform::ui::Frame& frame);
  void buttonLook(platform::ui::CommandButton& button);
  int applicationRowOfCell(int index) const;
  void reapLaunched();
  bool remoteSelected() const { return !console_.settings.serverChoiceLocal; }

  Console& console_;
  ConsoleHooks hooks_;
  std::array<std::shared_ptr<SuiteServerLink>, kServerRows> rowLinks_;
  std::array<std::optional<platform::com::ProgramWindow>, kApplicationRows> windows_;
  std::unique_ptr<frmMessage> message_;
  std::vector<platform::sys::Process> launched_;
  double fontSize_ = 0;
  bool terminated_ = false;
  bool previousInstance_ = false;
};

// The whole start-up: prepares the console, shows the splash window and the processes
// check, then loads the main window (connecting when the settings say so) and writes the
// settings. Null when the console is not to run.
std::unique_ptr<frmMain> StartConsole(Console& console, ConsoleHooks hooks);

}  // namespace suite::console
