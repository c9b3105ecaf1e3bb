// The console's main window: its controls, menus and layout, its loading, unloading and start-up.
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
#include "suite/programs/TKSConsole/frmMainParts.h"
#include "suite/programs/TKSConsole/frmProcesses.h"

namespace suite::console {

using namespace mainparts;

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
    // Appended piece by piece: GCC 12 reports a false overflow in a chain of concatenations
    // that starts from a literal.
    std::string caption(kComments);
    caption += "  ";
    caption += std::to_string(kVersionMajor);
    caption += ".";
    caption += std::to_string(kVersionMinor);
    caption += ".";
    caption += std::to_string(kVersionRevision);
    SetCaption(std::move(caption));
    Move(Left(), Top(), kDesigned, kDesigned);
    SetStartUpPosition(2);
  });
  step([this] {
    const std::string release = clientkit::ReleaseText();
    if (release.find("x.x.x") == std::string::npos) {
      const auto colon = release.find(':');
      std::string caption(kComments);
      caption += "  ";
      caption += colon == std::string::npos ? release : release.substr(colon + 1);
      SetCaption(std::move(caption));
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
      if (int row = functRunningApplication(); row > 0) {
        std::string text("FORCING Exit !");
        (((text += CR) += CR) += "'") += console_.tables.applications[row].shortCaption;
        (((text += "' is still Running") += CR) += CR);
        box(text, "Exiting TKS CommandDeck...", MessageIcon::Information);
      }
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
