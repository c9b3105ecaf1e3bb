#include "suite/programs/TKSConsole/frmMain.h"

#include <chrono>
#include <cmath>
#include <cstdio>
#include <ctime>
#include <filesystem>
#include <iostream>

#include "platform/com/common/HResult.h"
#include "platform/ui/forms/MessageBox.h"
#include "platform/ui/services/UiServices.h"
#include "suite/lib/clientkit/AutomationError.h"
#include "suite/lib/clientkit/ReleaseText.h"
#include "suite/lib/clientkit/frmAbout.h"
#include "suite/programs/TKSConsole/ConsoleFormats.h"
#include "suite/programs/TKSConsole/ConsoleWindows.h"
#include "suite/programs/TKSConsole/DComChecks.h"
#include "suite/programs/TKSConsole/DComRegistration.h"
#include "suite/programs/TKSConsole/frmIPAddress.h"
#include "suite/programs/TKSConsole/frmProcesses.h"

namespace suite::console {

namespace fs = std::filesystem;
using platform::com::ProgramWindows;
using platform::ui::Answer;
using platform::ui::Buttons;
using platform::ui::MessageIcon;
using platform::ui::services;

namespace {

constexpr const char* CR = "\r";
constexpr const char* CRLF = "\r\n";

constexpr int rgb(int r, int g, int b) {
  return r | (g << 8) | (b << 16);
}
constexpr int kBlack = rgb(0, 0, 0), kWhite = rgb(255, 255, 255), kRed = rgb(255, 0, 0), kGreen = rgb(0, 255, 0),
              kYellow = rgb(255, 255, 0), kCyan = rgb(0, 255, 255), kGrayText = rgb(128, 128, 128);

// Border looks of a status panel: none, sunken (running), raised (busy).
constexpr int kFlat = 0, kRunningLook = 1, kBusyLook = 2;

constexpr std::int64_t kHoldOffMs = 5000;
constexpr int kDesigned = 9500;  // the window's opening height and width, twips
constexpr int kFloor = 5700;     // 9500 * 0.6

// Runs one step; a step that fails is skipped.
template <typename F>
void step(F&& f) {
  try {
    f();
  } catch (const std::exception&) {
  }
}

void box(const std::string& text, const std::string& title, MessageIcon icon) {
  services().messageBox({text, title, Buttons::Ok, icon});
}

// The servers every application needs first, and the start and check lists after them.
const std::vector<int>& startList(int row) {
  static const std::vector<int> lists[16] = {
      {},  {10, 9},    {9, 6},  {9, 2, 12, 1, 5}, {9, 2, 12, 1, 5}, {4, 5}, {4, 5, 13}, {4, 5, 0, 1},
      {9}, {4, 9, 14}, {9, 14}, {4, 5},           {9, 6},           {4, 5}, {6, 5},     {}};
  static const std::vector<int> none;
  return row >= 0 && row < 16 ? lists[row] : none;
}
constexpr int kFirstServers[3] = {11, 7, 3};

std::tm localNow() {
  std::time_t now = std::time(nullptr);
  std::tm t{};
  ::localtime_r(&now, &t);
  return t;
}

std::string upper(std::string s) {
  for (auto& c : s) c = static_cast<char>(std::toupper(static_cast<unsigned char>(c)));
  return s;
}

}  // namespace

ConsoleCell::ConsoleCell(platform::ui::Form& form, const std::string& cell, const std::string& panelName,
                         const std::string& buttonName, int index, platform::ui::Control* container)
    : split(form, cell + "(" + std::to_string(index) + ")", container),
      panel(form, panelName + "(" + std::to_string(index) + ")", &split.UpperPane()),
      button(form, buttonName + "(" + std::to_string(index) + ")", &split.LowerPane()) {
  split.Move(120 + 2160 * (index % 4), 0, 2055, 855);
  split.SetSplitPosition(360);
  panel.Move(30, 30, 1995, 300);
  panel.SetAlignment(2);
  panel.SetFontBold(true);
  panel.SetBackColor(kBlack);
  panel.SetForeColor(kCyan);
  button.Move(30, 30, 1995, 435);
}

frmMain::frmMain(Console& console, ConsoleHooks hooks) : Form("frmMain"), console_(console), hooks_(std::move(hooks)) {
  buildControls();
  buildMenus();
  on.Load.connect([this] { Form_Load(); });
  on.Resize.connect([this] { Form_Resize(); });
  on.Unload.connect([this](bool&) { Form_Unload(); });
  tmrTimer.on.Timer.connect([this] { tmrTimer_Timer(); });
}

frmMain::~frmMain() {
  if (!terminated_)
    step([this] { Form_Terminate(); });
}

void frmMain::buildControls() {
  Move(0, 0, 11025, 11745);
  SetStartUpPosition(2);
  SetBackColor(rgb(0, 0, 128));
  tmrTimer.SetInterval(500);
  tlbToolBar.Move(0, 0, 11025, 840);
  struct ToolButton {
    const char *key, *image, *caption, *tip;
  };
  for (auto b : {ToolButton{"keyTKSApplications", "keyComputer", "TKS Applications", "Click to show TKS Applications"},
                 ToolButton{"keyTKSTools", "keyTools", "TKS Tools", "Click to Show TKS Tools"},
                 ToolButton{"keyTKSUtilities", "keyUtilities", "TKS Utilities", "Click to Show TKS Utilities"},
                 ToolButton{"keyTKSServers", "keyServers", "TKS Servers", "Click to Show TKS Servers"},
                 ToolButton{"keyTKSClients", "keyClients", "TKS Clicents", "Click to show TKS Clients"}}) {
    tlbToolBar.AddButton(b.key, b.image, b.tip);
    tlbToolBar.SetButtonCaption(b.key, b.caption);
  }
  tlbToolBar.on.ButtonClick.connect([this](const std::string& key) { tlbToolBar_ButtonClick(key); });
  staGeneral.Move(0, 11745 - 300 - 315, 11025, 315);
  struct Panel {
    const char *text, *tip;
  };
  for (auto p : {Panel{"Server", "Server Name"}, Panel{"(Time)", "Curent Time"}, Panel{"(Date)", "Current Date"},
                 Panel{"(TKS Active Set)", "TKS Active Set"}, Panel{"Clients", "Remote Clients Connected"}}) {
    int i = staGeneral.AddPanel(p.text, 1900);
    staGeneral.SetPanelToolTip(i, p.tip);
  }

  fraApplications.Move(240, 1080, 8775, 2295);
  fraApplications.SetVisible(false);
  for (int i = 0; i < 8; ++i) {
    auto cell = std::make_unique<ConsoleCell>(*this, "spltApplication", "pnlApplication", "cmdApplication", i,
                                              &fraApplications);
    cell->split.SetTop(360 + 960 * (i / 4));
    cell->button.on.Click.connect([this, i] { cmdApplication_Click(i); });
    cell->panel.on.Click.connect([this, i] { cmdApplication_Click(i); });
    applicationCells.push_back(std::move(cell));
  }
  fraServers.Move(240, 3480, 8775, 6855);
  fraServers.SetVisible(false);
  fraTKSServer.Move(120, 360, 8535, 1575);
  fraTKSServerOS.Move(120, 360, 6255, 1095);
  cmdServerTKSHost.Move(2160, 240, 1815, 735);
  cmdServerLocal.Move(4200, 240, 1815, 375);
  cmdServerLocal.SetToolTipText("Select Local TKS Server");
  cmdServerRemote.Move(4200, 600, 1815, 375);
  cmdServerRemote.SetToolTipText("Select Remote TKS Server");
  int top = 240;
  for (auto* label : {&lblTKSServerName, &lblTKSServerOS, &lblTKSServerVersion}) {
    label->Move(120, top, 1815, 255);
    label->SetBackColor(kBlack);
    label->SetForeColor(kCyan);
    label->SetBorderStyle(1);
    label->SetAlignment(2);
    label->SetFontBold(true);
    label->SetFontSize(8.25);
    top += 240;
  }
  cmdServerConnect.Move(6600, 480, 1815, 375);
  cmdServerConnect.SetToolTipText("Connect ALL TKS Servers");
  cmdServerDisconnect.Move(6600, 1080, 1815, 375);
  cmdServerDisconnect.SetToolTipText("Disconnect ALL TKS Servers");
  for (int i = 0; i < kServerRows; ++i) {
    auto cell = std::make_unique<ConsoleCell>(*this, "spltServers", "pnlServers", "cmdServers", i, &fraServers);
    cell->split.SetTop(2040 + 960 * (i / 4));
    cell->button.on.Click.connect([this, i] { cmdServers_Click(i); });
    cell->panel.on.Click.connect([this, i] { cmdServers_Click(i); });
    serverCells.push_back(std::move(cell));
  }
  // In the place of the fifth row of cells, whose rows have no server.
  lblServerStates.Move(120, 2040 + 960 * 4, 8535, 720);
  lblServerStates.SetCaption(kServerStatesText);
  lblServerStates.SetVisible(false);
  cmdServerTKSHost.on.Click.connect([this] { cmdServerTKSHost_Click(); });
  cmdServerLocal.on.Click.connect([this] { cmdServerLocal_Click(); });
  cmdServerRemote.on.Click.connect([this] { cmdServerRemote_Click(); });
  cmdServerConnect.on.Click.connect([this] { cmdServerConnect_Click(); });
  cmdServerDisconnect.on.Click.connect([this] { cmdServerDisconnect_Click(); });
  lblTKSServerName.on.Click.connect([this] { lblTKSServerName_Click(); });
  lblTKSServerOS.on.Click.connect([this] { lblTKSServerOS_Click(); });
  lblTKSServerVersion.on.Click.connect([this] { lblTKSServerVersion_Click(); });
}

void frmMain::buildMenus() {
  mnuFileRestoreSize.SetShortcut('R', 2);
  mnuFileRestoreSize.on.Click.connect([this] { mnuFileRestoreSize_Click(); });
  mnuFileExit.on.Click.connect([this] { mnuFileExit_Click(); });
  const char* configure[] = {"&File Server", "&Remote PC", "Remote PC E&xtended"};
  for (int i = 0; i < 3; ++i) {
    auto item = std::make_unique<platform::ui::Menu>(*this, "mnuConfigureIndex(" + std::to_string(i) + ")",
                                                     configure[i], &mnuConfigure);
    item->on.Click.connect([this, i] { mnuConfigureIndex_Click(i); });
    mnuConfigureIndex.push_back(std::move(item));
  }
  const char* colours[] = {"&Blue", "&Cyan", "&Green", "&Yellow", "G&ray"};
  for (int i = 0; i < 5; ++i) {
    auto item = std::make_unique<platform::ui::Menu>(*this, "mnuSetupColorsIndex(" + std::to_string(i) + ")",
                                                     colours[i], &mnuSetupColors);
    item->on.Click.connect([this, i] { mnuSetupColorsIndex_Click(i); });
    mnuSetupColorsIndex.push_back(std::move(item));
  }
  mnuSetupColorsIndex[0]->SetChecked(true);
  mnuSetupAutoStartTKSConsole.SetChecked(true);
  mnuSetupAutoStartTKSConsole.on.Click.connect([this] { mnuSetupAutoStartTKSConsole_Click(); });
  mnuSetupAutoStartApplications.on.Click.connect([this] { mnuSetupAutoStartApplications_Click(); });
  mnuToolsDComConfiguration.on.Click.connect([] { mnuToolsDComConfiguration_Click(); });
  mnuToolsDComProtocol.on.Click.connect([] { mnuToolsDComProtocol_Click(); });
  mnuToolsCorvaneSettings.on.Click.connect([this] { mnuToolsCorvaneSettings_Click(); });
  mnuToolsSetInfo.on.Click.connect([this] { mnuToolsSetInfo_Click(); });
  mnuHelpIndex.on.Click.connect([this] { mnuHelpIndex_Click(); });
  mnuHelpAbout.on.Click.connect([this] { mnuHelpAbout_Click(); });
}

// ---- Load and resize ----

void frmMain::Form_Load() {
  bool previous = false;
  step([&] { previous = hooks_.previousInstance && hooks_.previousInstance(); });
  if (previous) {
    previousInstance_ = true;
    terminated_ = true;  // this console ends at once: nothing of it is written
    services().messageBox({"A previous instance of " + std::string(kProgramFileName) + " is already running",
                           "Previous Instance Detected", Buttons::Ok, MessageIcon::Critical});
    if (hooks_.endProgram)
      hooks_.endProgram();
    return;
  }
  // The resizer stays off while the window takes its opening places.
  step([this] { mnuSetupColorsIndex_Click(console_.settings.colorTheme); });
  step([this] {
    auto& state = console_.settings.windowState;
    if (state < 0 || state > 2)
      state = 0;
    SetWindowState(static_cast<platform::ui::WindowState>(state));
  });
  step([this] {
    SetCaption(std::string(kComments) + "  " + std::to_string(kVersionMajor) + "." + std::to_string(kVersionMinor) +
               "." + std::to_string(kVersionRevision));
    Move(Left(), Top(), kDesigned, kDesigned);
    SetStartUpPosition(2);
  });
  step([this] {
    const std::string release = clientkit::ReleaseText();
    if (release.find("x.x.x") == std::string::npos) {
      const auto colon = release.find(':');
      SetCaption(std::string(kComments) + "  " + (colon == std::string::npos ? release : release.substr(colon + 1)));
    }
  });
  step([this] {
    const int top = tlbToolBar.Height() + Height() / 16;
    fraApplications.Move(250, top, fraApplications.Width(), fraApplications.Height());
    fraServers.Move(250, top, fraServers.Width(), fraServers.Height());
  });
  step([this] {
    szrfraTKSServer.Start();
    szrFraApplications.Start();
    szrfraServers.Start();
    szrfrmMain.Start();
  });
  intApplicationGroup = 0;
  step([this] { tlbToolBar_ButtonClick("keyTKSServers"); });
  step([this] {
    const int choice = console_.settings.configuration;
    for (int i = 0; i < 3; ++i) mnuConfigureIndex[i]->SetChecked(i == choice);
    RegistrationContext context{console_.tables, console_.settings, console_.suiteFolder};
    subApplyConfiguration(context, console_.settings.configuration);
  });
  console_.settings.localServerLabel = "Local Server";
  if (console_.settings.autoStart) {
    step([this] {
      mnuSetupAutoStartTKSConsole.SetChecked(false);
      mnuSetupAutoStartTKSConsole_Click();
    });
    if (console_.settings.configuration == 0) {
      dtConnectHoldOff = 0;
      step([this] { cmdServerTKSHost_Click(); });
    }
  } else {
    step([this] {
      mnuSetupAutoStartTKSConsole.SetChecked(false);
      mnuSetupAutoStartTKSConsole_Click();
      mnuSetupAutoStartTKSConsole_Click();
    });
  }
  step([this] { subRefreshApplications(); });
  step([this] { subRefreshServers(); });
  step([this] { subStartApplications(); });
  tmrTimer.SetEnabled(true);
}

void frmMain::Form_Resize() {
  auto& s = console_.settings;
  auto clamp16 = [](int v) { return static_cast<std::int16_t>(std::max(-32768, std::min(32767, v))); };
  s.windowState = static_cast<std::int16_t>(GetWindowState());
  s.windowHeight = clamp16(Height());
  s.windowWidth = clamp16(Width());
  s.windowTop = clamp16(Top());
  s.windowLeft = clamp16(Left());
  if (GetWindowState() == platform::ui::WindowState::Normal && Top() < 0)
    Move(Left(), 0, Width(), Height());
  if (Height() < kFloor || Width() < kFloor) {
    Move(Left(), Top(), std::max(Width(), kFloor), std::max(Height(), kFloor));
    return;  // the move raised Resize again with the floor applied
  }
  // The toolbar keeps to the top and the status bar to the bottom, whatever the resizer did.
  tlbToolBar.Move(0, 0, ScaleWidth(), 840);
  staGeneral.Move(0, std::max(0, ScaleHeight() - 315), ScaleWidth(), 315);
  fontSize_ = (Height() + Width()) / 2.0 / 950.0;
  for (auto& cells : {&applicationCells, &serverCells})
    for (auto& cell : *cells) {
      cell->panel.SetFontSize(fontSize_);
      cell->button.SetFontSize(fontSize_);
    }
}

// ---- Connecting ----

void frmMain::dcomFailure(const std::exception& e) {
  int number = 0;
  std::string description = e.what();
  if (auto* com = dynamic_cast<const platform::com::ComError*>(&e)) {
    number = ConsoleErrorNumber(com->code());
  } else if (auto* failed = dynamic_cast<const clientkit::AutomationError*>(&e); failed && failed->server()) {
    // A failed call of the suite server: its result, and its own text whole.
    const auto& answer = *failed->server();
    number = ConsoleErrorNumber(answer.result);
    if (answer.text)
      description = *answer.text;
  }
  const std::string first = number == 70                    ? "'Access is Denied'"
                            : number == 91 || number == 429 ? "'Cannot Start DCom'"
                                                            : "'General DCom Error'";
  const std::string C = kComments;
  std::string text =
      first + CR + CR + "Make sure that the TKS File Server and the remote client are both" + CR +
      "logged in with the same username AND password." + CR + CR + "The error may be caused because the " + C +
      " on the" + CR + "      TKS File Server is not running. Start the " + C + " on the" + CR +
      "      TKS File Server and try again..." + CR + CR + "NOTE: If the Server is an XP machine, make sure that" + CR +
      "      Administrative Tools/Local Security Policy/Local Policies/Security Options" + CR +
      "      has the \"Network access: Sharing and security model for local accounts\" set to" + CR +
      "      \"Classic - local users authenticate as themselves\"" + CR + CR +
      "NOTE: You may need to configure other DCom Remote Access Permissions." + CR + CR +
      "If this does not solve the problem, read the errors in the" + CR +
      "Administative Tools/Event Viewer on the File Server and the client." + CR + CR + "(" + description + ")";
  box(text, "DCom Error: " + std::to_string(number), MessageIcon::Critical);
}

std::shared_ptr<SuiteServerLink> frmMain::makeLink(const std::optional<std::string>& host, bool local) {
  return SuiteServerLink::Create(
      host, [this, local](std::int16_t idx) { EventTKSServerChange(local, idx); },
      [this](std::int16_t m, std::int16_t v, const std::string& s) { EventTKSMessage(m, v, s); });
}

void frmMain::releaseLinks() {
  objTKSServerLocal.reset();
  objTKSServerRemote.reset();
}

void frmMain::cmdServerTKSHost_Click() {
  if (functBindServers())
    disconnect();
  else
    connect();
}

void frmMain::connect() {
  // Each failure shows box 6 and the procedure goes on with the next step.
  auto dcomStep = [this](auto&& f) {
    try {
      f();
      return true;
    } catch (const std::exception& e) {
      dcomFailure(e);
      return false;
    }
  };
  auto& s = console_.settings;
  if (dtConnectHoldOff > services().loop().now()) {
    cmdServerTKSHost.SetEnabled(false);
    return;
  }
  // A remote name that is no host name or address is refused before anything is registered.
  if (console_.settings.configuration != 0 && !s.remoteServerName.empty() &&
      !dcomStep([&] { platform::com::CheckHostName(s.remoteServerName); }))
    return;
  dcomStep([&] {
    RegistrationContext context{console_.tables, s, console_.suiteFolder};
    subApplyConfiguration(context, s.configuration);
  });
  if ((s.serverChoiceLocal && s.localServerLabel.empty()) || (!s.serverChoiceLocal && s.remoteServerName.empty())) {
    box("You must select a LOCAL or REMOTE Server before connecting", "Select LOCAL or REMOTE Server",
        MessageIcon::Exclamation);
    return;
  }
  dcomStep([&] {
    lblTKSServerOS.SetCaption("Connecting...");
    lblTKSServerOS.SetBackColor(kYellow);
    lblTKSServerOS.SetForeColor(kBlack);
  });
  dcomStep([&] { objTKSServerLocal = makeLink(std::nullopt, true); });
  dcomStep([&] {
    objTKSServerRemote =
        makeLink(s.serverChoiceLocal ? std::nullopt : std::optional<std::string>(s.remoteServerName), false);
  });
  bool bound = false;
  dcomStep([&] { bound = functBindServers(); });
  if (bound) {
    dcomStep([&] {
      mnuConfigure.SetEnabled(false);
      mnuTools.SetEnabled(false);
      fraTKSServerOS.SetCaption(s.serverChoiceLocal ? s.localServerLabel : s.remoteServerName);
    });
    dcomStep([&] { console_.localClientNumber = objTKSServerLocal->ClientRegister("ClientName"); });
    dcomStep([&] { console_.remoteClientNumber = objTKSServerRemote->ClientRegister("ClientName"); });
    if (s.serverChoiceLocal) {
      for (int i = 0; i < kServerRows; ++i) {
        const auto& row = console_.tables.servers[i];
        if (row.startCode != 20)
          continue;
        dcomStep([&] {
          auto& link = row.host == 1 ? objTKSServerLocal : objTKSServerRemote;
          if ((row.host == 1 || row.host == 2) && link)
            link->ReqTKSServerStart(static_cast<std::int16_t>(i));
        });
      }
      cmdServerRemote.SetEnabled(false);
    } else if (console_.remoteClientNumber == 1) {
      box(std::string("Make sure that the TKS File Server and the remote client are both") + CR +
              "logged in with the same username AND password." + CR + CR + CR +
              "Also, A TKS Host application (such as the CommandDeck)" + CR +
              "must be running on the TKS File Server!" + CR +
              "You CANNOT run a REMOTE session without a TKS Host running on the server.",
          kProgramTitle, MessageIcon::Critical);
      dcomStep([&] { objTKSServerRemote->ClientUnRegister(); });
      objTKSServerRemote.reset();
      console_.remoteClientNumber = 0;
      dcomStep([&] { objTKSServerLocal->ClientUnRegister(); });
      objTKSServerLocal.reset();
      console_.localClientNumber = 0;
      dcomStep([&] { subRefreshFileServer(); });
      dcomStep([&] { subRefreshServers(); });
      return;
    } else {
      cmdServerLocal.SetEnabled(false);
      dcomStep([&] { subRefreshFileServer(); });
      services().loop().processEvents();
      for (int i = 0; i < kServerRows; ++i) {
        const auto& row = console_.tables.servers[i];
        if (row.startCode == 21 && row.host == 1)
          dcomStep([&] { objTKSServerLocal->ReqTKSServerStart(static_cast<std::int16_t>(i)); });
      }
    }
  } else {
    releaseLinks();
  }
  if (objTKSServerLocal && objTKSServerRemote) {
    dcomStep([&] {
      if (objTKSServerRemote->GetServerInfo_ActiveSet() == "No Active Set")
        box(std::string("There currently is no Active Set on the TKS File Server") + CR + CR +
                "Many TKS Applications will not run properly" + CR + "without an Active Set !" + CR + CR +
                "Run the Corvane Compiler and/or" + CR + "CommandDeck to make your selection.",
            "No Active CORVANE Set Selected", MessageIcon::Exclamation);
    });
  }
  dcomStep([&] { subRefreshFileServer(); });
  dcomStep([&] { subRefreshServers(); });
  dcomStep([&] { functBindServers(); });
}

void frmMain::disconnect() {
  auto dcomStep = [this](auto&& f) {
    try {
      f();
    } catch (const std::exception& e) {
      dcomFailure(e);
    }
  };
  if (dtConnectHoldOff > services().loop().now()) {
    cmdServerTKSHost.SetEnabled(false);
    return;
  }
  if (console_.settings.serverChoiceLocal) {
    const int others = functOtherClients();
    if (others > 0 &&
        services().messageBox({"This Server has " + std::to_string(others) +
                                   " Client(s) connected, do you want to Disconnect?" + CR + CR +
                                   "The Remote Client(s) will NOT be disconnected from the TKS_Server...",
                               "Disconnect Server", Buttons::YesNo, MessageIcon::Question, 1}) == Answer::No)
      return;
  }
  if (int row = functRunningApplication(); row > 0) {
    const Answer a = services().messageBox({std::string("Cannot Disconnect !") + CR + CR + "'" +
                                                console_.tables.applications[row].shortCaption + "' is still Running" +
                                                CR + CR + "Do you want to Close the Application?",
                                            "Cannot Disconnect TKS Server", Buttons::YesNo, MessageIcon::Critical});
    if (a == Answer::Yes)
      closeWindow(row);
    else
      raiseWindow(row);
    return;
  }
  dcomStep([&] {
    console_.localClientNumber = 0;
    if (objTKSServerLocal)
      objTKSServerLocal->ClientUnRegister();
  });
  objTKSServerLocal.reset();
  dcomStep([&] {
    console_.remoteClientNumber = 0;
    if (objTKSServerRemote)
      objTKSServerRemote->ClientUnRegister();
  });
  objTKSServerRemote.reset();
  functBindServers();
  mnuConfigure.SetEnabled(console_.configurationAllowed);
  mnuTools.SetEnabled(true);
  step([this] { console_.tables.subCheckApplicationFiles(); });
  cmdServerLocal.SetEnabled(true);
  cmdServerRemote.SetEnabled(true);
  dtConnectHoldOff = services().loop().now() + kHoldOffMs;
  dcomStep([&] { subRefreshFileServer(); });
  dcomStep([&] { subRefreshServers(); });
  functBindServers();
}

void frmMain::cmdServerLocal_Click() {
  if (functBindServers())
    return;
  console_.settings.serverChoiceLocal = true;
  console_.settings.localServerLabel = "Local Server";
  step([this] { subRefreshServerChoice(); });
}

void frmMain::cmdServerRemote_Click() {
  if (functBindServers())
    return;
  auto answer = services().inputBox("Enter the Corvane Servername or IP Address", "Remote Server Name",
                                    console_.settings.remoteServerName);
  const std::string name = upper(answer.value_or(""));
  if (!name.empty()) {
    console_.settings.serverChoiceLocal = false;
    console_.settings.remoteServerName = name;
  } else {
    cmdServerLocal_Click();
  }
  step([this] { subRefreshServerChoice(); });
}

// ---- The poll ----

void frmMain::tmrTimer_Timer() {
  auto& s = console_.settings;
  reapLaunched();
  if (objTKSServerLocal) {
    step([&] {
      mnuConfigure.SetEnabled(console_.configurationAllowed);
      mnuTools.SetEnabled(false);
      staGeneral.SetPanelVisible(kActiveSet, true);
      staGeneral.SetPanelToolTip(kTimeSource, "Server Name");
    });
    if (s.serverChoiceLocal) {
      step([&] {
        const std::tm now = localNow();
        staGeneral.SetPanelText(kTimeSource, s.localServerLabel);
        staGeneral.SetPanelText(kTime, TimeText(now));
        staGeneral.SetPanelToolTip(kTime, "Time on " + s.localServerLabel);
        staGeneral.SetPanelText(kDate, DateText(now));
        staGeneral.SetPanelToolTip(kDate, "Date on " + s.localServerLabel);
        const int others = functOtherClients();
        if (others > 0) {
          staGeneral.SetPanelVisible(kClients, true);
          staGeneral.SetPanelText(kClients, std::to_string(others) + " Client(s)");
          staGeneral.SetPanelToolTip(kClients, "Server Clients");
        } else {
          staGeneral.SetPanelVisible(kClients, false);
        }
      });
    } else {
      step([&] {
        staGeneral.SetPanelVisible(kClients, false);
        staGeneral.SetPanelText(kTimeSource, s.remoteServerName);
        if (!objTKSServerRemote)
          return;
        // A value that is no date leaves the panels as they were.
        const auto date = FromAutomationDate(objTKSServerRemote->GetServerInfo_Time());
        if (!date)
          return;
        const std::tm& t = *date;
        staGeneral.SetPanelText(kTime, "(" + TimeText(t) + ")");
        staGeneral.SetPanelToolTip(kTime, "Time on " + s.remoteServerName);
        staGeneral.SetPanelText(kDate, "(" + DateText(t) + ")");
        staGeneral.SetPanelToolTip(kDate, "Date on " + s.remoteServerName);
      });
    }
  } else {
    const std::tm now = localNow();
    staGeneral.SetPanelVisible(kClients, false);
    staGeneral.SetPanelText(kTimeSource, "Disconnected");
    staGeneral.SetPanelToolTip(kTimeSource, "Server Disconnected");
    staGeneral.SetPanelText(kTime, TimeText(now));
    staGeneral.SetPanelToolTip(kTime, "Time on Local PC");
    staGeneral.SetPanelText(kDate, DateText(now));
    staGeneral.SetPanelToolTip(kDate, "Date on Local PC");
    mnuConfigure.SetEnabled(console_.configurationAllowed);
    mnuTools.SetEnabled(true);
    staGeneral.SetPanelVisible(kActiveSet, false);
    staGeneral.SetPanelText(kActiveSet, "- - -");
    staGeneral.SetPanelToolTip(kActiveSet, "Active Set Not Available");
  }
  for (int i = 0; i < 8; ++i) {
    step([&] {
      auto& cell = *applicationCells[i];
      if (!cell.split.Visible())
        return;
      const int r = applicationRowOfCell(i);
      auto& row = console_.tables.applications.at(r);
      windows_[r] = findWindow(r);
      row.windowHandle = windows_[r] ? windows_[r]->pid : 0;
      if ((row.windowHandle > 0 && row.status != 6) || (row.windowHandle <= 0 && row.status == 6))
        subShowApplicationStatus(r);
    });
  }
  if (message_)
    closeMessageWindow();
  ++intTickCount;
  switch (intTickCount) {
    case 0:
    case 3:
    case 6:
      step([&] {
        if (!objTKSServerLocal)
          return;
        if (functRunningApplication() > 0)
          cmdServerDisconnect.SetEnabled(false);
        else if (!s.serverChoiceLocal)
          cmdServerDisconnect.SetEnabled(false);
        else if (console_.localClientNumber == 1)
          cmdServerDisconnect.SetEnabled(functOtherClients() == 0);
      });
      break;
    case 1:
    case 2:
    case 4:
      if (cmdServerTKSHost.Caption() == "Co&nnect" && cmdServerTKSHost.Tag() == "True")
        cmdServerTKSHost.SetEnabled(dtConnectHoldOff <= services().loop().now());
      break;
    case 5:
      step([&] { subScanApplications(); });
      break;
    case 7:
    case 8:
    case 9:
      step([&] {
        if (!objTKSServerRemote)
          return;
        staGeneral.SetPanelText(kActiveSet, objTKSServerRemote->GetServerInfo_ActiveSet());
        staGeneral.SetPanelToolTip(kActiveSet, "Active Set on " + objTKSServerRemote->GetServerInfo_ComputerName());
      });
      break;
    default:
      intTickCount = -1;
  }
}

// ---- Server buttons ----

void frmMain::cmdServers_Click(int index) {
  if (!functBindServers())
    return;
  auto link = rowLinks_.at(index);
  if (!link)
    return;
  const auto idx = static_cast<std::int16_t>(index);
  std::int32_t code = -1;
  try {
    code = link->GetTKSServerStatus(idx);
  } catch (const std::exception&) {
  }
  if (code == 0) {
    step([&] { link->ReqTKSServerStart(idx); });
  } else if (code == 1) {
    if (functRunningApplication() > 0) {
      box("Cannot Stop Servers while Applications are running", "Applications Are Running", MessageIcon::Information);
      return;
    }
    if (console_.settings.serverChoiceLocal) {
      const int others = functOtherClients();
      if (others == 0)
        step([&] { objTKSServerLocal->ReqTKSServerStop(idx); });
      else
        box("This Server has " + std::to_string(others) + " Client(s) connected." + CR + CR +
                "You cannot stop the servers !",
            "Cannot Stop Server", MessageIcon::Information);
    } else {
      const int host = console_.tables.servers[index].host;
      if (host == 1)
        step([&] { link->ReqTKSServerStop(idx); });
      else if (host == 2)
        box("Cannot stop TKS Servers from a Remote Client", "Cannot Stop Server", MessageIcon::Information);
    }
  }
  step([&] { subShowServerStatus(index, link->GetTKSServerStatus(idx)); });
}

// ---- Toolbar, menus, help ----

void frmMain::tlbToolBar_ButtonClick(const std::string& key) {
  for (const char* k : {"keyTKSApplications", "keyTKSTools", "keyTKSUtilities", "keyTKSServers"})
    tlbToolBar.SetButtonValue(k, 0);
  const auto* button = tlbToolBar.button(key);
  const std::string caption = upper(button ? button->caption : "");
  struct Group {
    const char *caption, *key, *frameCaption;
    std::int16_t group;
  };
  for (auto g : {Group{"TKS APPLICATIONS", "keyTKSApplications", "TKS Applications", 0},
                 Group{"TKS TOOLS", "keyTKSTools", "TKS Tools", 1},
                 Group{"TKS UTILITIES", "keyTKSUtilities", "TKS Utilities", 2}}) {
    if (caption != g.caption)
      continue;
    tlbToolBar.SetButtonValue(g.key, 1);
    fraServers.SetVisible(false);
    intApplicationGroup = g.group;
    fraApplications.SetCaption(g.frameCaption);
    fraApplications.SetVisible(true);
    step([this] { subRefreshApplications(); });
    return;
  }
  if (caption == "TKS SERVERS") {
    tlbToolBar.SetButtonValue("keyTKSServers", 1);
    fraApplications.SetVisible(false);
    step([this] { subRefreshServers(); });
    fraServers.SetVisible(true);
    return;
  }
  fraApplications.SetVisible(false);
  fraServers.SetVisible(false);
}

void frmMain::subStartApplications() {
  if (!console_.settings.autoStart)
    return;
  auto& loop = services().loop();
  for (int r = 1; r < kApplicationRows; ++r) {
    const auto& row = console_.tables.applications[r];
    if (!row.autoStart)
      continue;
    const char* keys[] = {"keyTKSApplications", "keyTKSTools", "keyTKSUtilities"};
    if (row.group < 0 || row.group > 2)
      continue;
    tlbToolBar_ButtonClick(keys[row.group]);
    loop.processEvents();
    cmdApplication_Click(row.position);
    loop.processEvents();
  }
}

void frmMain::mnuFileRestoreSize_Click() {
  step([this] {
    SetWindowState(platform::ui::WindowState::Normal);
    Move(Left(), Top(), kDesigned, kDesigned);
  });
}

void frmMain::mnuFileExit_Click() {
  if (!objTKSServerLocal) {
    Unload();
    return;
  }
  if (console_.settings.serverChoiceLocal) {
    const int others = functOtherClients();
    if (others > 0 &&
        services().messageBox({"This Server has " + std::to_string(others) +
                                   " Client(s) connected, do you want to close this application?" + CR + CR +
                                   "The Remote Client(s) will NOT be disconnected from the TKS_Server...",
                               "Disconnect Server", Buttons::YesNo, MessageIcon::Question, 1}) == Answer::No)
      return;
  }
  if (int row = functRunningApplication(); row > 0) {
    box(std::string("Cannot Exit the TKS Console") + CR + CR + "The '" +
            console_.tables.applications[row].shortCaption + "' is still Running" + CR + CR +
            "Close Application then Exit",
        "Cannot Exit TKS CommandDeck", MessageIcon::Critical);
    raiseWindow(row);
    return;
  }
  step([this] { objTKSServerLocal->ClientUnRegister(); });
  objTKSServerLocal.reset();
  Unload();
}

void frmMain::mnuHelpAbout_Click() {
  clientkit::frmAbout about(clientkit::ProgramIdentity{
      kProgramTitle, kComments, "",
      std::to_string(kVersionMajor) + "." + std::to_string(kVersionMinor) + "." + std::to_string(kVersionRevision)});
  about.Show(true);
  about.Unload();
}

void frmMain::mnuSetupColorsIndex_Click(int index) {
  step([&] {
    for (auto& item : mnuSetupColorsIndex) item->SetChecked(false);
    if (index >= 0 && index < static_cast<int>(mnuSetupColorsIndex.size()))
      mnuSetupColorsIndex[index]->SetChecked(true);
    console_.settings.colorTheme = static_cast<std::int16_t>(index);
    subApplyColors();
  });
}

void frmMain::subOpenHelpFile(const std::string& name) {
  const fs::path path = fs::path(console_.productFolder + name);
  const std::string title = std::string(kProgramTitle) + " Help";
  std::error_code ec;
  if (!fs::is_regular_file(path, ec)) {
    box("Help file " + path.string() + " not found.", title, MessageIcon::None);
    return;
  }
  const auto result = services().shellOpen(path);
  if (result.opened())
    return;
  // The opener's answers as the shell's codes: no program for the type is 31, a missing file 2.
  int code = 0;
  if (result.outcome == platform::ui::ShellOpenResult::Outcome::NoProgram)
    code = 31;
  else if (result.exitStatus == 2)
    code = 2;
  else if (result.exitStatus == 4)
    code = 5;
  struct Failure {
    int code;
    const char* text;
  };
  static const Failure failures[] = {
      {2, "File Not Found"},     {3, "Path Not Found"},
      {5, "Access Denied"},      {8, "Out Of Memory"},
      {26, "Sharing Violation"}, {27, "The file name association is incomplete or invalid."},
      {28, "DDE Timed Out"},     {29, "DDE Failed"},
      {30, "DDE Busy"},          {31, "There is no application associated with the given file name extension."},
      {32, "DLL Not Found"},
  };
  std::string text = "Unknown Error";
  for (const auto& f : failures)
    if (f.code == code)
      text = f.text;
  box("(Error " + std::to_string(code) + ") " + text + CRLF + CRLF +
          "The problem might be caused because Acrobat Reader is not" + CRLF +
          "installed or because the wrong version of Acrobat Reader is installed." + CRLF + CRLF +
          "To access help, Adobe Acrobat Reader 4.0 or later is required." + CRLF +
          "Acrobat Reader is found on the Corvane Configurator installation CD.",
      title, MessageIcon::None);
}

void frmMain::mnuConfigureIndex_Click(int index) {
  if (functBindServers()) {
    box("Cannot Reconfigure this Computer while Connected to Servers", "Configuration NOT allowed at this time",
        MessageIcon::Critical);
    return;
  }
  try {
    for (auto& item : mnuConfigureIndex) item->SetChecked(false);
    mnuConfigureIndex.at(index)->SetChecked(true);
    if (index == 0)
      cmdServerLocal_Click();
    else
      cmdServerRemote_Click();
    console_.settings.configuration = static_cast<std::int16_t>(index);
    RegistrationContext context{console_.tables, console_.settings, console_.suiteFolder};
    subApplyConfiguration(context, console_.settings.configuration);
    subRefreshServerChoice();
  } catch (const std::exception&) {
  }
}

void frmMain::mnuSetupAutoStartTKSConsole_Click() {
  try {
    if (mnuSetupAutoStartTKSConsole.Checked()) {
      mnuSetupAutoStartTKSConsole.SetChecked(false);
      DeleteAutoStartEntry();
    } else {
      mnuSetupAutoStartTKSConsole.SetChecked(true);
      WriteAutoStartEntry(console_.programPath);
    }
    console_.settings.autoStart = mnuSetupAutoStartTKSConsole.Checked();
    mnuSetupAutoStartApplications.SetVisible(console_.settings.autoStart);
  } catch (const std::exception& e) {
    std::cerr << "TKS_Console: " << e.what() << "\n";
    mnuSetupAutoStartTKSConsole.SetChecked(false);
    console_.settings.autoStart = false;
    mnuSetupAutoStartApplications.SetVisible(false);
    DeleteAutoStartEntry();
  }
}

void frmMain::mnuSetupAutoStartApplications_Click() {
  frmAutoStartSettings settings(console_.tables);
  settings.Show(true);
}

void frmMain::mnuToolsCorvaneSettings_Click() {
  frmIPAddress settings(console_.productFolder);
  settings.Show(true);
}

void frmMain::mnuToolsSetInfo_Click() {
  frmSetInfo window(console_.suiteFolder);
  window.Show(true);
}

void frmMain::mnuHelpIndex_Click() {
  subOpenHelpFile("manuals/index.html");
}

void frmMain::subApplyColors() {
  auto& theme = console_.settings.colorTheme;
  if (theme < 0 || theme > 4)
    theme = 0;
  const auto& colours = ColorThemes()[theme];
  for (int i = 0; i < 7; ++i) console_.colors[i] = colours[i].value();
  SetBackColor(console_.colors[5]);
  step([this] { subRefreshApplications(); });
  step([this] { subRefreshServers(); });
}

void frmMain::EventTKSMessage(std::int16_t intMessage, std::int16_t intVar, const std::string& strVar) {
  if (intMessage == 0 && intVar == -1) {
    if (!message_)
      message_ = std::make_unique<frmMessage>();
    message_->Load();
    message_->lblMessage.SetCaption(strVar);
    message_->SetCaption("Message from TKS Server");
    message_->Show(false);
  } else if (intMessage == 0 && intVar == 0) {
    closeMessageWindow();
  }
}

void frmMain::closeMessageWindow() {
  if (!message_)
    return;
  message_->Unload();
  message_.reset();
}

// ---- Refresh routines ----

void frmMain::frameLook(platform::ui::Frame& frame) {
  frame.SetBackColor(console_.colors[4]);
  frame.SetForeColor(console_.colors[4] ^ rgb(192, 192, 192));
}

void frmMain::buttonLook(platform::ui::CommandButton& button) {
  button.SetBackColor(console_.colors[1]);
  button.SetForeColor(console_.colors[1] ^ rgb(207, 207, 207));
}

int frmMain::applicationRowOfCell(int index) const {
  const int row = std::stoi(applicationCells.at(index)->split.Tag());
  if (row < 0 || row >= kApplicationRows)
    throw std::out_of_range("no application row " + std::to_string(row));
  return row;
}

void frmMain::subRefreshApplications() {
  step([this] { frameLook(fraApplications); });
  for (auto& cell : applicationCells) {
    cell->split.SetVisible(false);
    buttonLook(cell->button);
    cell->button.SetEnabled(false);
  }
  step([this] { console_.tables.subCheckApplicationFiles(); });
  for (int r = 1; r < kApplicationRows; ++r) {
    auto& row = console_.tables.applications[r];
    if (row.group != intApplicationGroup || row.position < 0 || row.position > 7)
      continue;
    auto& cell = *applicationCells[row.position];
    cell.split.SetVisible(true);
    cell.split.SetTag(std::to_string(r));
    step([&] { subShowApplicationStatus(r); });
    buttonLook(cell.button);
    cell.button.SetCaption(row.shortCaption);
    cell.button.SetToolTipText(row.longCaption);
    cell.button.SetEnabled(row.status == 4 || row.status == 5 || row.status == 6);
  }
}

void frmMain::subRefreshFileServer() {
  fraTKSServer.SetCaption("TKS File Server");
  fraTKSServer.SetBackColor(console_.colors[1]);
  fraTKSServerOS.SetBackColor(fraTKSServer.BackColor());
  cmdServerConnect.SetCaption("&Connect ALL");
  cmdServerDisconnect.SetCaption("&Disconnect ALL");
  if (!objTKSServerLocal) {
    cmdServerConnect.SetEnabled(false);
    cmdServerDisconnect.SetEnabled(false);
  } else {
    cmdServerConnect.SetEnabled(true);
    step([this] {
      if (functRunningApplication() > 0)
        cmdServerDisconnect.SetEnabled(false);
      else if (!console_.settings.serverChoiceLocal)
        cmdServerDisconnect.SetEnabled(false);
      else if (console_.remoteClientNumber == 1)
        cmdServerDisconnect.SetEnabled(objTKSServerLocal->intClientCount() <= 1);
    });
  }
  subRefreshServerChoice();
}

void frmMain::subRefreshServerChoice() {
  step([this] { lblTKSServerName_Click(); });
  step([this] { lblTKSServerOS_Click(); });
  step([this] { lblTKSServerVersion_Click(); });
  const auto& s = console_.settings;
  const bool connected = functBindServers();
  if (connected)
    fraTKSServerOS.SetCaption(s.serverChoiceLocal ? "Local Server" : "Remote Server");
  else
    fraTKSServerOS.SetCaption(s.serverChoiceLocal ? "(Local Server)" : "(" + s.remoteServerName + ")");
  cmdServerLocal.SetCaption("File Server");
  cmdServerLocal.SetEnabled(mnuConfigureIndex[0]->Checked());
  if (mnuConfigureIndex[1]->Checked()) {
    cmdServerRemote.SetCaption("Remote PC");
    cmdServerRemote.SetEnabled(true);
  } else if (mnuConfigureIndex[2]->Checked()) {
    cmdServerRemote.SetCaption("Extended PC");
    cmdServerRemote.SetEnabled(true);
  } else {
    cmdServerRemote.SetCaption("Remote PC");
    cmdServerRemote.SetEnabled(false);
  }
  if (!connected) {
    cmdServerTKSHost.SetToolTipText("Connect to TKS Server");
    cmdServerTKSHost.SetCaption("Co&nnect");
    const bool known = s.serverChoiceLocal ? !s.localServerLabel.empty() : !s.remoteServerName.empty();
    cmdServerTKSHost.SetEnabled(known);
    cmdServerTKSHost.SetTag(known ? "True" : "False");
  } else {
    cmdServerTKSHost.SetEnabled(true);
    cmdServerTKSHost.SetCaption("Di&sconnect");
    cmdServerTKSHost.SetToolTipText("Disconnect from TKS Server");
    cmdServerTKSHost.SetTag("True");
  }
  if (dtConnectHoldOff > services().loop().now())
    cmdServerTKSHost.SetEnabled(false);
}

void frmMain::subRefreshServers() {
  fraServers.SetCaption("TKS Servers");
  step([this] { frameLook(fraServers); });
  lblServerStates.SetBackColor(fraServers.BackColor());
  lblServerStates.SetForeColor(fraServers.ForeColor());
  step([this] { subRefreshFileServer(); });
  for (int i = 0; i < kServerRows; ++i) {
    auto& cell = *serverCells[i];
    buttonLook(cell.button);
    const int host = console_.tables.servers[i].host;
    const auto& link = host == 1 ? objTKSServerLocal : host == 2 ? objTKSServerRemote : nullptr;
    if ((host == 1 || host == 2) && link) {
      cell.button.SetEnabled(true);
      const auto idx = static_cast<std::int16_t>(i);
      step([&] { cell.button.SetCaption(link->GetTKSServerName(idx)); });
      step([&] { subShowServerStatus(i, link->GetTKSServerStatus(idx)); });
      if (cell.panel.Caption() == "Invalid Server")
        cell.button.SetEnabled(false);
    } else {
      cell.button.SetEnabled(false);
      cell.button.SetCaption("");
      cell.panel.SetCaption("");
      cell.panel.SetBackColor(kBlack);
      cell.panel.SetForeColor(kCyan);
      cell.panel.SetBorderStyle(kFlat);
    }
  }
  showServerStatesLine();
}

void frmMain::lblTKSServerName_Click() {
  if (!objTKSServerRemote) {
    lblTKSServerName.SetVisible(false);
    lblTKSServerName.SetCaption("");
    lblTKSServerName.SetToolTipText("Server Name");
    lblTKSServerName.SetBackColor(kRed);
    lblTKSServerName.SetForeColor(kWhite);
    return;
  }
  lblTKSServerName.SetVisible(true);
  lblTKSServerName.SetBackColor(kBlack);
  lblTKSServerName.SetForeColor(kCyan);
  lblTKSServerName.SetCaption(objTKSServerRemote->GetServerInfo_ComputerName());
}

void frmMain::lblTKSServerOS_Click() {
  lblTKSServerOS.SetVisible(true);
  if (!objTKSServerRemote) {
    lblTKSServerOS.SetCaption("Not Connected");
    lblTKSServerOS.SetToolTipText("Server Operating System");
    lblTKSServerOS.SetBackColor(kRed);
    lblTKSServerOS.SetForeColor(kWhite);
    return;
  }
  lblTKSServerOS.SetBackColor(kBlack);
  lblTKSServerOS.SetForeColor(kCyan);
  switch (objTKSServerRemote->GetServerInfo_OSPlatform()) {
    case 0:
      lblTKSServerOS.SetCaption("Win");
      break;
    case 1:
      lblTKSServerOS.SetCaption("WIN95/98");
      break;
    case 2:
      lblTKSServerOS.SetCaption("WINNT " + std::to_string(objTKSServerRemote->GetServerInfo_OSVersionMajor()) + "." +
                                std::to_string(objTKSServerRemote->GetServerInfo_OSVersionMinor()) + "." +
                                std::to_string(objTKSServerRemote->GetServerInfo_OSVersionBuild()));
      break;
    default:
      lblTKSServerOS.SetCaption("UnKnown");
  }
}

void frmMain::lblTKSServerVersion_Click() {
  if (!objTKSServerRemote) {
    lblTKSServerVersion.SetVisible(false);
    lblTKSServerVersion.SetCaption("");
    lblTKSServerVersion.SetToolTipText("Server Version");
    lblTKSServerVersion.SetBackColor(kRed);
    lblTKSServerVersion.SetForeColor(kWhite);
    return;
  }
  lblTKSServerVersion.SetVisible(true);
  lblTKSServerVersion.SetBackColor(kBlack);
  lblTKSServerVersion.SetForeColor(kCyan);
  std::string release = objTKSServerRemote->GetServerInfo_AppReleaseVersion();
  const auto colon = release.find(':');
  if (colon != std::string::npos) {
    release = release.substr(colon + 1);
    if (!release.empty() && release.front() == ' ')
      release.erase(0, 1);
  }
  lblTKSServerVersion.SetCaption(release);
}

// ---- The status model ----

bool frmMain::functBindServers() {
  auto empty = [this] {
    for (auto& link : rowLinks_) link.reset();
    return false;
  };
  try {
    if (!objTKSServerLocal || !objTKSServerRemote)
      return empty();
    bool valid = true;
    for (int i = 0; i < kServerRows; ++i) {
      switch (console_.tables.servers[i].host) {
        case 0:
          rowLinks_[i].reset();
          break;
        case 1:
          rowLinks_[i] = objTKSServerLocal;
          break;
        case 2:
          rowLinks_[i] = objTKSServerRemote;
          break;
        default:
          valid = false;
      }
    }
    return valid ? true : empty();
  } catch (const std::exception&) {
    return empty();
  }
}

int frmMain::functMissingServer(int row) {
  if (!functBindServers())
    return -1;
  std::array<bool, kServerRows> running{};
  std::int32_t code = 0;
  for (int i = 0; i < kServerRows; ++i) {
    // A status that cannot be read counts as the one read before it.
    step([&] {
      if (rowLinks_[i])
        code = rowLinks_[i]->GetTKSServerStatus(static_cast<std::int16_t>(i));
      else
        throw std::runtime_error("no connection");
    });
    running[i] = code == 1;
  }
  if (row == 15)
    return -1;
  int answer = -1;
  for (int r : kFirstServers)
    if (!running[r])
      answer = r;
  if (row == 1) {
    std::string activeSet;
    step([&] { activeSet = objTKSServerRemote->GetServerInfo_ActiveSet(); });
    if (activeSet == "No Active Set") {
      if (!running[7])
        answer = -1;
    } else if (!running[9]) {
      answer = 9;
    }
    return answer;
  }
  for (int r : startList(row))
    if (!running[r])
      answer = r;
  return answer;
}

void frmMain::subShowServerStatus(int index, std::int32_t code) {
  auto& cell = *serverCells.at(index);
  const int host = console_.tables.servers[index].host;
  if (code == 1 && remoteSelected() && host == 2)
    code = 2;
  std::string name;
  step([&] {
    if (rowLinks_[index])
      name = rowLinks_[index]->GetTKSServerName(static_cast<std::int16_t>(index));
  });
  struct Look {
    std::string caption;
    int back, fore;
    bool panelEnabled, cellVisible;
    std::string tip;
    int border;
  };
  Look look;
  switch (code) {
    case -1:
      look = {"Invalid Server", kBlack, kRed, true, false, name + " Server is not supported", kFlat};
      break;
    case 0:
      look = {"Off Line", kBlack, kGreen, true, true, "Click to Connect " + name + " Server", cell.panel.BorderStyle()};
      break;
    case 1:
      look = {"LOCAL", kGreen, kBlack, true, true, "Click to Disconnect " + name + " Server", kRunningLook};
      break;
    case 2:
      look = {"( " + console_.settings.remoteServerName + " )",
              kGreen,
              kBlack,
              true,
              true,
              "Click to Disconnect " + name + " Server",
              cell.panel.BorderStyle()};
      break;
    case 256:
      look = {"Not Registered", kBlack, kRed, true, true, name + " Server is not Registered", kFlat};
      break;
    case 257:
      look = {"Registered", kBlack, kGreen, true, true, name + " Server is Registered", cell.panel.BorderStyle()};
      break;
    case 513:
      look = {"Server Not Available", kRed, kWhite, true, true, name + " is not Available", kFlat};
      break;
    default:
      look = {"Invalid Status", kRed, kWhite, false, true, name + " Server is not supported", cell.panel.BorderStyle()};
  }
  cell.split.SetVisible(look.cellVisible);
  cell.split.SetEnabled(look.cellVisible);
  cell.panel.SetEnabled(look.panelEnabled);
  cell.panel.SetCaption(look.caption);
  cell.panel.SetBackColor(look.back);
  cell.panel.SetForeColor(look.fore);
  cell.panel.SetBorderStyle(look.border);
  cell.panel.SetToolTipText(look.tip);
  cell.button.SetToolTipText(look.tip);
  showServerStatesLine();
}

void frmMain::showServerStatesLine() {
  const std::string remote = "( " + console_.settings.remoteServerName + " )";
  bool held = false;
  for (const auto& c : serverCells) held = held || c->panel.Caption() == "LOCAL" || c->panel.Caption() == remote;
  lblServerStates.SetVisible(held);
}

void frmMain::subShowApplicationStatus(int r) {
  auto& row = console_.tables.applications.at(r);
  if (!functBindServers()) {
    row.status = 0;
  } else {
    auto window = findWindow(r);
    if (window) {
      windows_[r] = window;
      row.windowHandle = window->pid;
      row.status = 6;
    } else {
      if (remoteSelected() && row.kind == 101)
        row.status = -1;
      if (row.status != -1 && row.status != 2)
        row.status = functMissingServer(r) == -1 ? 5 : 4;
    }
  }
  if (row.position < 0 || row.position > 7)
    return;
  auto& panel = applicationCells[row.position]->panel;
  panel.SetToolTipText(row.programFile);
  struct Look {
    const char* caption;
    int back, fore;
  };
  Look look{"Error", kRed, kWhite};
  switch (row.status) {
    case -1:
      look = {"UnSupported", kBlack, kGrayText};
      break;
    case 0:
      look = {"Off Line", kBlack, kGrayText};
      break;
    case 2:
      look = {"UnRegistered", kBlack, kRed};
      break;
    case 3:
      look = {"Registered", kBlack, kYellow};
      break;
    case 4:
      look = {"[Ready]", kBlack, kGreen};
      break;
    case 5:
      look = {"Ready", kBlack, kGreen};
      break;
    case 6:
      look = {"Running", kGreen, kBlack};
      break;
  }
  panel.SetCaption(look.caption);
  panel.SetBackColor(look.back);
  panel.SetForeColor(look.fore);
  panel.SetBorderStyle(row.status == 6 ? kRunningLook : kFlat);
}

std::optional<platform::com::ProgramWindow> frmMain::findWindow(int row) {
  const auto& title = console_.tables.applications.at(row).windowTitle;
  if (title.empty())
    return std::nullopt;
  return ProgramWindows::FindByTitle(title);
}

int frmMain::functRunningApplication() {
  for (int r = 1; r < kApplicationRows; ++r) {
    auto& row = console_.tables.applications[r];
    windows_[r] = findWindow(r);
    row.windowHandle = windows_[r] ? windows_[r]->pid : 0;
    if (row.windowHandle > 0)
      return r;
  }
  return 0;
}

int frmMain::functOtherClients() {
  if (!objTKSServerLocal)
    return 0;
  return objTKSServerLocal->intClientCount() - (console_.settings.serverChoiceLocal ? 2 : 1);
}

void frmMain::raiseWindow(int row) {
  if (windows_.at(row))
    ProgramWindows::BringToFront(*windows_[row]);
}

void frmMain::closeWindow(int row) {
  if (windows_.at(row))
    ProgramWindows::PostClose(*windows_[row]);
}

void frmMain::EventTKSServerChange(bool fromLocal, std::int16_t idxServer) {
  if (idxServer < 0 || idxServer >= kServerRows)
    return;
  const int host = console_.tables.servers[idxServer].host;
  if (host != (fromLocal ? 1 : 2))
    return;
  auto& link = fromLocal ? objTKSServerLocal : objTKSServerRemote;
  if (!link)
    return;
  step([&] { subShowServerStatus(idxServer, link->GetTKSServerStatus(idxServer)); });
}

// ---- Launching ----

void frmMain::cmdApplication_Click(int index) {
  if (!functBindServers()) {
    step([&] {
      const int r = applicationRowOfCell(index);
      box(std::string("Cannot Start the Application ") + CR + CR + "'" + console_.tables.applications[r].shortCaption +
              "'" + CR + CR + "Until the TKS Server is Started",
          "TKS Server is NOT Connected", MessageIcon::Information);
    });
    tlbToolBar_ButtonClick("keyTKSServers");
    return;
  }
  int r = 0;
  try {
    r = applicationRowOfCell(index);
  } catch (const std::exception&) {
    return;
  }
  auto& row = console_.tables.applications[r];
  auto& panel = applicationCells.at(index)->panel;
  auto busy = [&](const char* caption) {
    panel.SetCaption(caption);
    panel.SetBackColor(kYellow);
    panel.SetForeColor(kBlack);
    panel.SetBorderStyle(kBusyLook);
  };
  if (row.status == 4) {
    busy("Servers");
    step([&] { subStartRequiredServers(r); });
    step([&] { subShowApplicationStatus(r); });
  }
  switch (row.status) {
    case 4: {
      std::string name;
      step([&] { name = console_.tables.servers.at(functMissingServer(r)).displayName; });
      box(std::string("The Required TKS Server") + CR + CR + "'" + name + " Server'" + CR + CR +
              " Did Not Start. Cannot Launch Application",
          "TKS Servers", MessageIcon::Exclamation);
      break;
    }
    case 5: {
      busy("Application");
      const int pointer = services().mousePointer();
      services().setMousePointer(11);
      step([&] {
        auto program = FindProgram(row.folder, row.programFile);
        if (!program)
          throw std::runtime_error("no program " + row.programFile + " in " + row.folder);
        platform::sys::Process::Options options;
        options.workingDirectory = row.folder;
        launched_.push_back(platform::sys::Process::start(*program, {}, options));
      });
      row.status = 6;
      services().setMousePointer(pointer);
      break;
    }
    case 6:
      raiseWindow(r);
      break;
    default:
      break;
  }
  step([&] { subShowApplicationStatus(r); });
}

void frmMain::subStartRequiredServers(int row) {
  if (!functBindServers())
    return;
  for (int r : kFirstServers) subStartServer(r);
  for (int r : startList(row)) subStartServer(r);
}

void frmMain::subStartServer(int index) {
  const int pointer = services().mousePointer();
  services().setMousePointer(11);
  step([&] {
    if (rowLinks_.at(index))
      rowLinks_[index]->ReqTKSServerStart(static_cast<std::int16_t>(index));
  });
  services().setMousePointer(pointer);
}

void frmMain::subStopServer(int index) {
  step([&] {
    if (rowLinks_.at(index))
      rowLinks_[index]->ReqTKSServerStop(static_cast<std::int16_t>(index));
  });
}

void frmMain::cmdServerConnect_Click() {
  if (!functBindServers())
    return;
  for (int r : {3, 7, 11}) subStartServer(r);
  for (int r = 0; r < kServerRows; ++r) subStartServer(r);
}

void frmMain::cmdServerDisconnect_Click() {
  if (!functBindServers())
    return;
  if (functRunningApplication() > 0) {
    box("Cannot Stop Servers while Applications are running", "Applications Are Running", MessageIcon::Information);
    return;
  }
  for (int r = 0; r < kServerRows; ++r) subStopServer(r);
}

void frmMain::subScanApplications() {
  if (!functBindServers())
    return;
  if (!remoteSelected() && functOtherClients() != 0)
    return;
  for (int r = 1; r < kApplicationRows; ++r) {
    windows_[r] = findWindow(r);
    console_.tables.applications[r].windowHandle = windows_[r] ? windows_[r]->pid : 0;
  }
}

void frmMain::reapLaunched() {
  std::erase_if(launched_, [](platform::sys::Process& p) { return p.wait(std::chrono::milliseconds(0)).has_value(); });
}

// ---- Shutdown ----

void frmMain::writeSettings() {
  step([this] { subWriteSettings(console_.suiteFolder, console_.settings, console_.tables); });
}

void frmMain::Form_Unload() {
  tmrTimer.SetEnabled(false);
  closeMessageWindow();
  if (objTKSServerRemote) {
    step([this] {
      if (console_.remoteClientNumber == 1 && objTKSServerRemote->intClientCount() >= 2) {
        int n = 0;
        step([&] {
          if (objTKSServerLocal)  // the local link may have failed where the remote one did not
            n = objTKSServerLocal->intClientCount() - 1;
        });
        box("This Server has " + std::to_string(n) + " Client(s) connected." + CR + CR +
                "You are FORCING close of this application..." + CR + CR +
                "The Remote Client(s) will NOT be disconnected from the TKS_Server...",
            "Disconnecting Server", MessageIcon::Critical);
      }
    });
    step([this] {
      if (int row = functRunningApplication(); row > 0)
        box(std::string("FORCING Exit !") + CR + CR + "'" + console_.tables.applications[row].shortCaption +
                "' is still Running" + CR + CR,
            "Exiting TKS CommandDeck...", MessageIcon::Information);
    });
    step([this] {
      if (objTKSServerLocal)
        objTKSServerLocal->ClientUnRegister();
    });
    objTKSServerLocal.reset();
    step([this] { objTKSServerRemote->ClientUnRegister(); });
    objTKSServerRemote.reset();
    functBindServers();
  }
  writeSettings();
}

void frmMain::Form_Terminate() {
  terminated_ = true;
  closeMessageWindow();
  if (objTKSServerLocal) {
    step([this] { objTKSServerLocal->ClientUnRegister(); });
    objTKSServerLocal.reset();
  }
  if (objTKSServerRemote) {
    step([this] { objTKSServerRemote->ClientUnRegister(); });
    objTKSServerRemote.reset();
  }
  // The BOOTP server has no window here (dnsmasq); nothing is found then.
  step([] {
    if (auto w = ProgramWindows::FindByTitle("BOOTPD"))
      ProgramWindows::PostClose(*w);
  });
  functBindServers();
  writeSettings();
}

// ---- Start-up ----

std::unique_ptr<frmMain> StartConsole(Console& console, ConsoleHooks hooks) {
  PrepareConsole(console);
  step([] {
    frmSplash splash;
    splash.Show(true);
  });
  bool okay = true;
  step([&] {
    frmProcesses processes(console);
    processes.Show(true);
    okay = processes.OkayToRunTKSConsole();
  });
  if (!okay)
    return nullptr;
  auto main = std::make_unique<frmMain>(console, std::move(hooks));
  main->Load();
  if (main->previousInstanceDetected())
    return nullptr;
  subWriteSettings(console.suiteFolder, console.settings, console.tables);
  return main;
}

}  // namespace suite::console
