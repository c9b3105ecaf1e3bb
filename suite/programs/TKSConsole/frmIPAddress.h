#pragma once
// The "Corvane Settings" window: shows the PC's network settings from the registry, edits
// them through input boxes on a click of a value, and saves them to the registry and the
// product's settings file when a changed group is confirmed on closing. UI thread only.

#include <functional>
#include <string>

#include "platform/ui/controls/CheckBox.h"
#include "platform/ui/controls/CommandButton.h"
#include "platform/ui/controls/Frame.h"
#include "platform/ui/controls/Label.h"
#include "platform/ui/forms/Form.h"
#include "suite/programs/TKSConsole/NetworkSettings.h"

namespace suite::console {

class frmIPAddress : public platform::ui::Form {
 public:
  // productFolder: where BIN/CORVANE.INI lies; localIp: the PC's own address as dotted text
  // (by default the first IPv4 address of the host name).
  explicit frmIPAddress(std::string productFolder, std::function<std::string()> localIp = {});

  // Fills the held values from the registry and the PC's own address.
  void LoadNetworkSettings();
  const NetworkValues& Values() const { return values_; }

  platform::ui::Label lblInfo{*this, "lblInfo"};
  platform::ui::Frame fraCommunicationPort{*this, "fraCommunicationPort"};
  platform::ui::Label lblCommunicationPort{*this, "lblCommunicationPort", &fraCommunicationPort};
  platform::ui::Frame fraRebootPort{*this, "fraRebootPort"};
  platform::ui::Label lblRebootPort{*this, "lblRebootPort", &fraRebootPort};
  platform::ui::Frame fraMultiCast{*this, "fraMultiCast"};
  platform::ui::CheckBox chkMulticast{*this, "chkMulticast", &fraMultiCast};
  platform::ui::CheckBox chkMulticastSecondary{*this, "chkMulticastSecondary", &fraMultiCast};
  platform::ui::Label lblMultiCast{*this, "lblMultiCast", &fraMultiCast};
  platform::ui::Label lblMulticastSecondary{*this, "lblMulticastSecondary", &fraMultiCast};
  platform::ui::Frame fraRouters{*this, "fraRouters"};
  platform::ui::Label lblBaseCaption{*this, "lblBaseCaption", &fraRouters};
  platform::ui::Label lblGatewayCaption{*this, "lblGatewayCaption", &fraRouters};
  platform::ui::Label lblSubnetCaption{*this, "lblSubnetCaption", &fraRouters};
  platform::ui::Label lblIPAddress{*this, "lblIPAddress", &fraRouters};
  platform::ui::Label lblRouter2{*this, "lblRouter2", &fraRouters};
  platform::ui::Label lblRouter1{*this, "lblRouter1", &fraRouters};
  platform::ui::CommandButton cmdOK{*this, "cmdOK"};
  platform::ui::CommandButton cmdCancel{*this, "cmdCancel"};

 private:
  void Form_Load();
  void refreshPorts();
  void refreshMulticast();
  void refreshRouters();
  void editPort(std::int32_t& value, platform::ui::Frame& frame, const char* prompt, const char* title);
  void editAddress(std::int32_t& value);
  void editSecondary();
  void primaryClicked();
  void secondaryClicked();
  void queryUnload(bool& cancel);

  std::string productFolder_;
  std::function<std::string()> localIp_;
  NetworkValues values_;
};

// The first IPv4 address of this PC's host name as dotted text; empty when it has none.
std::string HostAddress();

}  // namespace suite::console
