#include "suite/programs/TKSConsole/frmIPAddress.h"

#include <arpa/inet.h>
#include <netdb.h>
#include <unistd.h>

#include "platform/ui/forms/MessageBox.h"
#include "platform/ui/services/UiServices.h"
#include "suite/programs/TKSConsole/modRegistry.h"

namespace suite::console {

namespace {

constexpr int kBlack = 0x000000;
constexpr int kRed = 0x0000FF;  // blue is the high byte
constexpr int kCyan = 0xFFFF00;
constexpr const char* kAddressPrompt = "Enter the desired IP Address using \rthe 'xxx.xxx.xxx.xxx' format";

bool changed(const platform::ui::Frame& frame) {
  return frame.Tag() == "True";
}

void valueLabel(platform::ui::Label& label, int left, int top) {
  label.Move(left, top, 1695, 300);
  label.SetBorderStyle(1);
  label.SetAlignment(2);
  label.SetFontBold(true);
  label.SetFontSize(8.25);
  label.SetBackColor(kBlack);
  label.SetForeColor(kCyan);
}

std::int32_t readNumber(const char* name) {
  auto v = functGetRegistryValue(RootKey::LocalMachine, kNetworkKey, name, kRegDword, std::int32_t{0});
  if (const auto* n = std::get_if<std::int32_t>(&v))
    return *n;
  return 0;
}

}  // namespace

std::string HostAddress() {
  char host[256] = {};
  if (::gethostname(host, sizeof host - 1) != 0)
    return {};
  addrinfo hints{};
  hints.ai_family = AF_INET;
  addrinfo* found = nullptr;
  if (::getaddrinfo(host, nullptr, &hints, &found) != 0 || !found)
    return {};
  char text[INET_ADDRSTRLEN] = {};
  ::inet_ntop(AF_INET, &reinterpret_cast<sockaddr_in*>(found->ai_addr)->sin_addr, text, sizeof text);
  ::freeaddrinfo(found);
  return text;
}

frmIPAddress::frmIPAddress(std::string productFolder, std::function<std::string()> localIp)
    : Form("frmIPAddress"), productFolder_(std::move(productFolder)), localIp_(std::move(localIp)) {
  if (!localIp_)
    localIp_ = HostAddress;
  SetClientSize(4575, 5835);
  SetStartUpPosition(1);
  lblInfo.Move(360, 240, 3975, 495);
  lblInfo.SetAlignment(2);
  lblInfo.SetFontBold(true);
  fraCommunicationPort.Move(240, 840, 1935, 735);
  valueLabel(lblCommunicationPort, 120, 240);
  fraRebootPort.Move(2400, 840, 1935, 735);
  valueLabel(lblRebootPort, 120, 240);
  fraMultiCast.Move(255, 1785, 4095, 1215);
  fraMultiCast.SetToolTipText("Multicast Interface");
  chkMulticast.Move(120, 360, 1695, 255);
  chkMulticast.SetCaption("Primary");
  chkMulticastSecondary.Move(2160, 360, 1695, 255);
  chkMulticastSecondary.SetCaption("Secondary");
  valueLabel(lblMultiCast, 120, 720);
  lblMultiCast.SetToolTipText("Primary Multicast Interface");
  valueLabel(lblMulticastSecondary, 2160, 720);
  lblMulticastSecondary.SetToolTipText("Secondary Multicast Interface");
  fraRouters.Move(255, 3225, 4095, 1815);
  struct Caption {
    platform::ui::Label& label;
    const char* text;
    int top;
  } captions[] = {{lblBaseCaption, "Base IP Address", 405},
                  {lblGatewayCaption, "Gateway", 915},
                  {lblSubnetCaption, "Subnet Mask", 1395}};
  for (auto& c : captions) {
    c.label.Move(540, c.top, 1170, 225);
    c.label.SetAlignment(1);
    c.label.SetCaption(c.text);
  }
  valueLabel(lblIPAddress, 2085, 360);
  lblIPAddress.SetToolTipText("IPAddress");
  valueLabel(lblRouter2, 2085, 855);
  lblRouter2.SetToolTipText("Gateway");
  valueLabel(lblRouter1, 2085, 1350);
  lblRouter1.SetToolTipText("Subnet Mask");
  cmdOK.Move(960, 5325, 1215, 375);
  cmdCancel.Move(2400, 5325, 1215, 375);

  on.Load.connect([this] { Form_Load(); });
  on.QueryUnload.connect([this](bool& cancel, int) { queryUnload(cancel); });
  lblInfo.on.Click.connect([this] { lblInfo.SetCaption("Click on item to change"); });
  lblCommunicationPort.on.Click.connect([this] {
    editPort(values_.communicationPort, fraCommunicationPort, "Enter the desired Communication Port (as HEX)",
             "Communication Port");
  });
  lblRebootPort.on.Click.connect(
      [this] { editPort(values_.rebootPort, fraRebootPort, "Enter the desired Reboot Port (as HEX)", "Reboot Port"); });
  lblIPAddress.on.Click.connect([this] { editAddress(values_.baseAddress); });
  lblRouter1.on.Click.connect([this] { editAddress(values_.subnetMask); });
  lblRouter2.on.Click.connect([this] { editAddress(values_.gateway); });
  lblMulticastSecondary.on.Click.connect([this] { editSecondary(); });
  chkMulticast.on.Click.connect([this] { primaryClicked(); });
  chkMulticastSecondary.on.Click.connect([this] { secondaryClicked(); });
  cmdOK.on.Click.connect([this] { Unload(); });
  cmdCancel.on.Click.connect([this] {
    for (auto* frame : {&fraCommunicationPort, &fraRebootPort, &fraMultiCast, &fraRouters}) frame->SetTag("False");
    Unload();
  });
}

void frmIPAddress::Form_Load() {
  SetCaption("Corvane Settings");
  cmdOK.SetCaption("&OK");
  cmdCancel.SetCaption("&Cancel");
  LoadNetworkSettings();
  lblInfo.SetCaption("Click on item to change");
  refreshPorts();
  refreshMulticast();
  refreshRouters();
  // Flags raised by the loading itself (ticking a box) do not count.
  for (auto* frame : {&fraCommunicationPort, &fraRebootPort, &fraMultiCast, &fraRouters}) frame->SetTag("False");
}

void frmIPAddress::LoadNetworkSettings() {
  values_.rebootPort = readNumber("Reboot Port");
  values_.communicationPort = readNumber("Communication Port");
  // An empty or malformed text gives -1 without a message (shown as 255.255.255.255).
  const std::string base =
      AsText(functGetRegistryValue(RootKey::LocalMachine, kNetworkKey, "Base IP Address", kRegSz, std::string()));
  values_.baseAddress = funct_IPStringToLong(base, false);
  const std::int32_t storedPrimary = readNumber("Multicast Interface");
  values_.secondary = readNumber("Multicast Interface Secondary");
  const std::string own = localIp_();
  const std::int32_t ownAddress = own.empty() ? 0 : funct_IPStringToLong(own);
  if (funct_LongToIPString(storedPrimary) == own) {
    values_.primary = storedPrimary;
    chkMulticast.SetValue(1);
    chkMulticastSecondary.SetValue(0);
  } else {
    values_.secondary = storedPrimary;
    values_.primary = ownAddress;
    chkMulticast.SetValue(0);
    chkMulticastSecondary.SetValue(1);
  }
  values_.primarySelected = chkMulticast.Value() == 1;
  values_.subnetMask = readNumber("Router 1");
  values_.gateway = readNumber("Router 2");
}

void frmIPAddress::refreshPorts() {
  struct Port {
    platform::ui::Frame& frame;
    platform::ui::Label& label;
    const char* caption;
    const char* tip;
    std::int32_t value;
  } ports[] = {{fraCommunicationPort, lblCommunicationPort, "Co&mmunication Port", "Corvane Communication Port (HEX)",
                values_.communicationPort},
               {fraRebootPort, lblRebootPort, "&Reboot Port", "Corvane Reboot Port (HEX)", values_.rebootPort}};
  for (auto& p : ports) {
    p.frame.SetCaption(p.caption);
    p.frame.SetToolTipText(p.tip);
    p.label.SetCaption(PortText(p.value));
    p.label.SetToolTipText(p.tip);
    p.label.SetBackColor(kBlack);
    p.label.SetForeColor(changed(p.frame) ? kRed : kCyan);
  }
}

void frmIPAddress::refreshMulticast() {
  fraMultiCast.SetCaption("Multicast Interface Address");
  chkMulticast.SetEnabled(true);
  chkMulticastSecondary.SetEnabled(true);
  lblMultiCast.SetCaption(funct_LongToIPString(values_.primary));
  lblMultiCast.SetEnabled(chkMulticast.Value() == 1);
  lblMulticastSecondary.SetEnabled(chkMulticastSecondary.Value() == 1);
  lblMulticastSecondary.SetCaption(values_.secondary == 0 ? "Not Available" : funct_LongToIPString(values_.secondary));
  values_.primarySelected = chkMulticast.Value() == 1;
}

void frmIPAddress::refreshRouters() {
  fraRouters.SetCaption("IP Addresses");
  lblIPAddress.SetCaption(funct_LongToIPString(values_.baseAddress));
  if (values_.gateway == 0) {
    values_.subnetMask = 0;
    lblRouter1.SetEnabled(false);
  } else {
    lblRouter1.SetEnabled(true);
  }
  lblRouter1.SetCaption(funct_LongToIPString(values_.subnetMask));
  lblRouter2.SetCaption(funct_LongToIPString(values_.gateway));
  const int fore = changed(fraRouters) ? kRed : kCyan;
  for (auto* label : {&lblIPAddress, &lblRouter1, &lblRouter2}) {
    label->SetBackColor(kBlack);
    label->SetForeColor(fore);
  }
}

void frmIPAddress::editPort(std::int32_t& value, platform::ui::Frame& frame, const char* prompt, const char* title) {
  auto answer = platform::ui::services().inputBox(prompt, title, PortText(value)).value_or("");
  if (answer.size() >= 5) {
    platform::ui::services().messageBox(
        {"Invalid HEX Port Address", "Entry Error", platform::ui::Buttons::Ok, platform::ui::MessageIcon::Exclamation});
  } else if (!answer.empty()) {
    auto n = funct_HexStringToLong(answer);
    if (n != -1) {
      value = n;
      frame.SetTag("True");
    }
  }
  refreshPorts();
}

void frmIPAddress::editAddress(std::int32_t& value) {
  auto answer =
      platform::ui::services().inputBox(kAddressPrompt, "IP Address", funct_LongToIPString(value)).value_or("");
  if (answer.size() > 6) {
    auto n = funct_IPStringToLong(answer);
    if (n != -1) {
      value = n;
      fraRouters.SetTag("True");
    }
  }
  refreshRouters();
}

void frmIPAddress::editSecondary() {
  const std::string current = values_.secondary == 0 ? "Not Available" : funct_LongToIPString(values_.secondary);
  auto answer = platform::ui::services()
                    .inputBox("Enter the Desired MultiCast IPAddress", "Multicast Interface", current)
                    .value_or("");
  auto n = funct_IPStringToLong(answer);
  if (n != -1 && n != 0) {
    values_.secondary = n;
    fraMultiCast.SetTag("True");
  } else {
    values_.secondary = 0;
    chkMulticast.SetValue(1);  // ticking it clears Secondary and raises the flag
  }
  refreshMulticast();
}

void frmIPAddress::primaryClicked() {
  if (chkMulticast.Value() != 1)
    return;
  chkMulticastSecondary.SetValue(0);
  fraMultiCast.SetTag("True");
  refreshMulticast();
}

void frmIPAddress::secondaryClicked() {
  if (chkMulticastSecondary.Value() != 1)
    return;
  chkMulticast.SetValue(0);
  fraMultiCast.SetTag("True");
  refreshMulticast();
}

void frmIPAddress::queryUnload(bool&) {
  bool any = false;
  for (auto* frame : {&fraCommunicationPort, &fraRebootPort, &fraMultiCast, &fraRouters}) any = any || changed(*frame);
  if (!any)
    return;
  auto answer =
      platform::ui::services().messageBox({"Save Changes to Settings ?", "Save Changes To Settings",
                                           platform::ui::Buttons::YesNo, platform::ui::MessageIcon::Question, 0});
  if (answer == platform::ui::Answer::Yes) {
    values_.primarySelected = chkMulticast.Value() == 1;
    SaveNetworkSettings(values_, productFolder_);
  }
}

}  // namespace suite::console
