#pragma once
// The "Remote Address" dialog of the setup programs: the user types the address of the PC
// where servers are to run. OK with an empty text, or Cancel, gives nothing; OK with a text
// that is not a host name or an IPv4 address says so and stays open. UI thread only.

#include <optional>
#include <string>

#include "platform/ui/controls/CommandButton.h"
#include "platform/ui/controls/Label.h"
#include "platform/ui/controls/TextBox.h"
#include "platform/ui/forms/Form.h"

namespace suite::remotesetup {

// A failure of the setup programs, shown in a message box titled "ERROR".
void ShowSetupError(const std::string& text);

// Whether a typed address may name a PC: a host name or an IPv4 address.
bool IsHostOrIpv4(const std::string& address);

class RemoteAddressForm : public platform::ui::Form {
 public:
  // prompt: the label over the text box; trim: the typed text loses its blanks at both ends.
  RemoteAddressForm(std::string prompt, bool trim);

  platform::ui::Label Label1{*this, "Label1"};
  platform::ui::TextBox Text1{*this, "Text1"};
  platform::ui::CommandButton Command1{*this, "Command1"};
  platform::ui::CommandButton Command2{*this, "Command2"};

  // Shows the dialog modally; the address given with OK, or nothing.
  std::optional<std::string> Ask();

 private:
  void Ok();
  bool trim_;
  std::optional<std::string> address_;
};

}  // namespace suite::remotesetup
