#include "suite/programs/RemoteConfig/RemoteConfigForm.h"

#include <optional>

#include "platform/sys/NameLookup.h"
#include "platform/ui/forms/MessageBox.h"
#include "platform/ui/services/UiServices.h"
#include "suite/clients/RemoteSetupCtl/RemoteAddressForm.h"
#include "suite/lib/clientkit/AutomationError.h"
#include "suite/lib/clientkit/ServerRemedy.h"
#include "suite/lib/clientkit/frmAbout.h"

namespace suite::remoteconfig {

namespace ui = platform::ui;
using clientkit::AutomationError;

namespace {

constexpr int kWhite = 0xFFFFFF;
constexpr int kHourglass = 11;
constexpr const char* kNoStartupFolder = "Could not get a path to the startup directory.";
constexpr const char* kPrompt =
    "Enter the IP address of the file server.   To find this address, run the control panel on the fileserver, "
    "select \"Network\", find the TCP/IP protocol, and look at it's properties.";

struct Shortcut {
  const char* link;
  const char* program;
  const char* description;
};
constexpr Shortcut kShortcuts[] = {
    {"/TKS Configuration Server", "SetupServer", "TKS Configuration Server"},
    {"/TKS CommandDeckServer", "CommandDeckServer", "TKS CommandDeckServer"},
};

// The program of the suite folder, found in whatever letter case it lies there.
std::string suiteProgram(const std::string& folder, const char* program) {
  if (auto found = platform::sys::findIgnoringCase(folder, program))
    return found->string();
  return (folder.ends_with('/') ? folder : folder + "/") + program;
}

}  // namespace

RemoteConfigForm::RemoteConfigForm(remotesetup::CRemoteSetupCtlCtrl& control)
    : Form("RemoteConfigForm"), RemoteConfig(control) {
  SetCaption(kMainCaption);
  SetClientSize(5400, 4335);
  SetStartUpPosition(2);
  Label1.Move(240, 240, 1695, 255);
  Label1.SetCaption("TKS Configured for:");
  Label2.Move(1980, 195, 1935, 300);
  Label2.SetBackColor(kWhite);
  Label2.SetBorderStyle(1);
  Command1.Move(4020, 150, 1215, 375);
  Command2.Move(240, 720, 1215, 375);
  Command2.SetCaption("Test");
  Label3.Move(1560, 765, 2355, 300);
  Label3.SetBackColor(kWhite);
  Label3.SetBorderStyle(1);
  Label4.Move(240, 1320, 4935, 255);
  Label4.SetCaption("Local Network Cards - Click to select the card on the Corvane Net");
  List2.Move(240, 1620, 4935, 1515);
  Label5.Move(240, 3195, 4935, 480);
  Label5.SetVisible(false);
  Command3.Move(3960, 3720, 1215, 375);
  Command3.SetCaption("Close");
  on.Load.connect([this] { Form_Load(); });
  List2.on.Click.connect([this] { List2_Click(); });
  Command1.on.Click.connect([this] { Command1_Click(); });
  Command2.on.Click.connect([this] { Command2_Click(); });
  Command3.on.Click.connect([this] { Unload(); });
  MenuFileExit.on.Click.connect([this] { Unload(); });
  MenuHelpAbout.on.Click.connect([] {
    clientkit::frmAbout about({"TKS Setup", "TKS Configuration", "", ""});
    about.Show(true);
  });
}

void RemoteConfigForm::showPlacement(bool local) {
  if (local) {
    Label2.SetCaption("File Server");
    Command1.SetCaption("Remote...");
    CreateConfigShortcut();
  } else {
    Label2.SetCaption("Remote (" + RemoteConfig.GetRemoteIP() + ")");
    Command1.SetCaption("File Server");
    DeleteConfigShortcut();
  }
}

void RemoteConfigForm::Form_Load() {
  Label3.SetCaption("");
  const bool dcom = RemoteConfig.EnableDCOM();
  // Where the configuration server runs; unknown when its class is not registered here.
  std::optional<bool> local;
  std::string failure;
  try {
    local = RemoteConfig.IsConfigLocal();
  } catch (const AutomationError& e) {
    failure = suite::clientkit::WithServerRemedy(e.what(), e, "RemoteConfig");
  }
  // Without a suite folder and a registered configuration server there is no installation:
  // nothing to place and no switch to look for, which the window says in one line instead of
  // the two boxes; the network cards and the test are offered as always.
  const bool installed = local || !RemoteConfig.GetTKSPath().empty();
  if (!dcom && installed)
    remotesetup::ShowSetupError("Could not configure DCOM.  Make sure DCOM 1.2 is installed.");
  const auto noTksInformation = [](const std::string& why) {
    remotesetup::ShowSetupError("Could not get TKS information.  Make sure TKS is installed. <" + why + ">");
  };
  if (!installed) {
    Label2.SetCaption(kNotInstalledPlacement);
    Command1.SetCaption("Remote...");
    Command1.SetEnabled(false);
    Label5.SetCaption(kNotInstalledLine);
    Label5.SetVisible(true);
  } else if (!local) {
    noTksInformation(failure);
  } else {
    try {
      showPlacement(*local);
    } catch (const AutomationError& e) {
      noTksInformation(suite::clientkit::WithServerRemedy(e.what(), e, "RemoteConfig"));
    }
  }
  try {
    List2.SetListIndex(-1);
    List2.Clear();
    LastInterface = -1;
    const auto count = RemoteConfig.NumInterfaces();
    for (std::int16_t i = 0; i < count; ++i) List2.AddItem(RemoteConfig.InterfaceAddress(i));
    // Selecting applies the stored interface once more, through the list's handler.
    List2.SetListIndex(RemoteConfig.SelectedInterface());
    LastInterface = List2.ListIndex();
  } catch (const AutomationError& e) {
    noTksInformation(suite::clientkit::WithServerRemedy(e.what(), e, "RemoteConfig"));
  }
}

void RemoteConfigForm::List2_Click() {
  const int index = List2.ListIndex();
  if (index == LastInterface || index < 0)
    return;
  try {
    RemoteConfig.SelectInterface(static_cast<std::int16_t>(index));
    LastInterface = index;
  } catch (const AutomationError& e) {
    remotesetup::ShowSetupError(suite::clientkit::WithServerRemedy(e.what(), e, "RemoteConfig"));
  }
}

void RemoteConfigForm::Command1_Click() {
  try {
    if (RemoteConfig.IsConfigLocal()) {
      remotesetup::RemoteAddressForm dialog(kPrompt, false);
      if (auto address = dialog.Ask())
        RemoteConfig.RemoteSetupServer(*address);
      dialog.Unload();
      if (!RemoteConfig.IsConfigLocal())
        showPlacement(false);
    } else {
      RemoteConfig.LocalSetupServer();
      showPlacement(true);
    }
  } catch (const AutomationError& e) {
    remotesetup::ShowSetupError(suite::clientkit::WithServerRemedy(e.what(), e, "RemoteConfig"));
  }
}

void RemoteConfigForm::Command2_Click() {
  Label3.SetCaption("Testing...");
  const int pointer = ui::services().mousePointer();
  ui::services().setMousePointer(kHourglass);
  try {
    Label3.SetCaption(RemoteConfig.TestConfig() ? "OKAY" : "FAILED");
    ui::services().setMousePointer(pointer);
  } catch (const AutomationError& e) {
    Label3.SetCaption("FAILED");
    ui::services().setMousePointer(pointer);
    remotesetup::ShowSetupError(suite::clientkit::WithServerRemedy(std::string("Test failed: ") + e.what(), e, "RemoteConfig"));
  }
}

void RemoteConfigForm::CreateConfigShortcut() {
  for (const auto& s : kShortcuts) {
    const std::string folder = RemoteConfig.GetTKSPath();
    if (folder.empty()) {
      remotesetup::ShowSetupError("TKS is not properly installed.  Install TKS before running this utility.");
      return;
    }
    // Without a start-up folder the entry would land at the top of the file system.
    const std::string startup = RemoteConfig.GetStartupPath();
    if (startup.empty()) {
      remotesetup::ShowSetupError(kNoStartupFolder);
      return;
    }
    try {
      RemoteConfig.CreateShortcut(suiteProgram(folder, s.program), startup + s.link, s.description);
    } catch (const AutomationError& e) {
      remotesetup::ShowSetupError(suite::clientkit::WithServerRemedy(e.what(), e, "RemoteConfig"));
      return;
    }
  }
}

void RemoteConfigForm::DeleteConfigShortcut() {
  for (const auto& s : kShortcuts) {
    const std::string startup = RemoteConfig.GetStartupPath();
    if (startup.empty()) {
      remotesetup::ShowSetupError(kNoStartupFolder);
      return;
    }
    const std::string link = startup + s.link + ".lnk";
    // A link that is not there ends the step: the ones after it stay.
    std::error_code ec;
    if (!std::filesystem::exists(remotesetup::ShortcutFile(link), ec))
      return;
    RemoteConfig.DeleteShortcut(link);
  }
}

}  // namespace suite::remoteconfig
