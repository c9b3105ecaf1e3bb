#pragma once
// ExpertSetup's main window: every server of the remote-configuration control's table, one
// line each, with the remote PC's address of those that do not run here; selected servers
// move to a remote address or back to this PC, and the list is rebuilt after each action.
// UI thread only.

#include "platform/ui/controls/CommandButton.h"
#include "platform/ui/controls/ListBox.h"
#include "platform/ui/forms/Form.h"
#include "suite/clients/RemoteSetupCtl/CRemoteSetupCtlCtrl.h"

namespace suite::expertsetup {

class ExpertSetupForm : public platform::ui::Form {
 public:
  explicit ExpertSetupForm(remotesetup::CRemoteSetupCtlCtrl& control);

  platform::ui::ListBox ServerList{*this, "ServerList"};
  platform::ui::CommandButton LocalButton{*this, "LocalButton"};
  platform::ui::CommandButton RemoteButton{*this, "RemoteButton"};
  platform::ui::CommandButton CloseButton{*this, "CloseButton"};

  int ServerCount = 0;

  void FillServerList();
  // Moves the selected servers to the PC of that address.
  void RemoteServers(const std::string& address);

 private:
  void LocalButton_Click();
  void RemoteButton_Click();
  void Form_Resize();

  remotesetup::CRemoteSetupCtlCtrl& RemoteConfig;
};

}  // namespace suite::expertsetup
