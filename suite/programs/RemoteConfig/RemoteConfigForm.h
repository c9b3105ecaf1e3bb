#pragma once
// TKS Setup's main window: where the configuration server runs (this PC, the file server,
// or a remote PC), the PC's network cards for the control network's multicast traffic, and
// the test of the configuration server. Every change goes through the remote-configuration
// control; the window holds no configuration of its own. UI thread only.

#include <string>

#include "platform/ui/controls/CommandButton.h"
#include "platform/ui/controls/Label.h"
#include "platform/ui/controls/ListBox.h"
#include "platform/ui/forms/Form.h"
#include "platform/ui/forms/Menu.h"
#include "suite/clients/RemoteSetupCtl/CRemoteSetupCtlCtrl.h"

namespace suite::remoteconfig {

inline constexpr const char* kMainCaption = "TKS Configuration";
// Without an installation (no suite folder and the configuration server not registered).
inline constexpr const char* kNotInstalledPlacement = "Not installed";
inline constexpr const char* kNotInstalledLine =
    "Not installed: the placement and DCOM have no meaning here; the network card and Test still work.";

class RemoteConfigForm : public platform::ui::Form {
 public:
  explicit RemoteConfigForm(remotesetup::CRemoteSetupCtlCtrl& control);

  platform::ui::Menu MenuFile{*this, "MenuFile", "&File"};
  platform::ui::Menu MenuFileExit{*this, "MenuFileExit", "E&xit", &MenuFile};
  platform::ui::Menu MenuHelp{*this, "MenuHelp", "&Help"};
  platform::ui::Menu MenuHelpAbout{*this, "MenuHelpAbout", "&About", &MenuHelp};
  platform::ui::Label Label1{*this, "Label1"};
  platform::ui::Label Label2{*this, "Label2"};
  platform::ui::CommandButton Command1{*this, "Command1"};
  platform::ui::CommandButton Command2{*this, "Command2"};
  platform::ui::Label Label3{*this, "Label3"};
  platform::ui::Label Label4{*this, "Label4"};
  platform::ui::ListBox List2{*this, "List2"};
  // Shown only without an installation: what has no meaning on this PC then.
  platform::ui::Label Label5{*this, "Label5"};
  platform::ui::CommandButton Command3{*this, "Command3"};

  int LastInterface = -1;

  // The two start-up entries of the file server, made with the suite folder read now.
  void CreateConfigShortcut();
  void DeleteConfigShortcut();

 private:
  void Form_Load();
  void showPlacement(bool local);
  void List2_Click();
  void Command1_Click();
  void Command2_Click();

  remotesetup::CRemoteSetupCtlCtrl& RemoteConfig;
};

}  // namespace suite::remoteconfig
