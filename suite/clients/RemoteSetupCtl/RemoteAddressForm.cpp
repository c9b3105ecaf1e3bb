#include "suite/clients/RemoteSetupCtl/RemoteAddressForm.h"

#include "platform/com/activation/ComPtr.h"
#include "platform/ui/forms/MessageBox.h"
#include "platform/ui/services/UiServices.h"

namespace suite::remotesetup {

void ShowSetupError(const std::string& text) {
  platform::ui::services().messageBox(
      {text, "ERROR", platform::ui::Buttons::Ok, platform::ui::MessageIcon::Critical, 0});
}

bool IsHostOrIpv4(const std::string& address) {
  if (address.find(':') != std::string::npos)
    return false;
  try {
    platform::com::CheckHostName(address);
  } catch (const std::exception&) {
    return false;
  }
  return true;
}

RemoteAddressForm::RemoteAddressForm(std::string prompt, bool trim) : Form("RemoteAddressForm"), trim_(trim) {
  SetCaption("Remote Address");
  SetClientSize(4680, 1920);
  SetStartUpPosition(1);
  Label1.Move(120, 120, 4440, 855);
  Label1.SetCaption(std::move(prompt));
  Text1.Move(120, 1080, 4440, 315);
  Command1.Move(1080, 1500, 1215, 375);
  Command1.SetCaption("OK");
  Command1.SetDefault(true);
  Command2.Move(2400, 1500, 1215, 375);
  Command2.SetCaption("Cancel");
  Command2.SetCancel(true);
  Command1.on.Click.connect([this] { Ok(); });
  Command2.on.Click.connect([this] { Hide(); });
}

std::optional<std::string> RemoteAddressForm::Ask() {
  address_.reset();
  Show(true);
  return address_;
}

void RemoteAddressForm::Ok() {
  std::string text = Text1.Text();
  if (trim_) {
    const auto first = text.find_first_not_of(" \t");
    text = first == std::string::npos ? "" : text.substr(first, text.find_last_not_of(" \t") - first + 1);
  }
  if (!text.empty() && !IsHostOrIpv4(text)) {
    platform::ui::services().messageBox({"\"" + text + "\" is not a host name or an IPv4 address.", "Remote Address",
                                         platform::ui::Buttons::Ok, platform::ui::MessageIcon::Exclamation, 0});
    return;
  }
  if (!text.empty())
    address_ = text;
  Hide();
}

}  // namespace suite::remotesetup
