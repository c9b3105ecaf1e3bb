// The console main window's toolbar, menus and help: colours, auto-start, configuration and the
// tools it opens.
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

}  // namespace suite::console
