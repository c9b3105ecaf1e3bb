#pragma once
// "Config Password": the launcher's check of the panel-configuration password before the
// panel sets may be chosen. Check mode asks for the password; Change Password asks for the
// old one, then for the new one twice (Apply); without a password file it asks for a new
// one at once. The verdict is left in the launcher's passwordAccepted.

#include <filesystem>
#include <optional>
#include <string>

#include "platform/ui/controls/CommandButton.h"
#include "platform/ui/controls/Label.h"
#include "platform/ui/controls/TextBox.h"
#include "platform/ui/forms/Form.h"

namespace suite::panels {

class PasswordForm : public platform::ui::Form {
 public:
  static constexpr const char* kNewPassword = "NEWPASSWORD";

  // `folder` is the working folder that holds the password file (the current one when empty).
  PasswordForm(std::filesystem::path folder, bool& passwordAccepted);

  std::filesystem::path File() const;
  enum class Mode { Check, OldPassword, NewPassword };
  Mode mode() const { return mode_; }

  platform::ui::Label lblPassword{*this, "lblPassword"};
  platform::ui::TextBox txtPassword{*this, "txtPassword"};
  platform::ui::Label lblConfirmPassword{*this, "lblConfirmPassword"};
  platform::ui::TextBox txtConfirmPassword{*this, "txtConfirmPassword"};
  platform::ui::CommandButton btnOK{*this, "btnOK"};
  platform::ui::CommandButton btnCancel{*this, "btnCancel"};
  platform::ui::CommandButton btnChangePassword{*this, "btnChangePassword"};

  void btnOK_Click();
  void btnCancel_Click();
  void btnChangePassword_Click();

 private:
  void load();
  void enter(Mode mode);
  bool matches(const std::string& entry) const;
  void refuse(const std::string& text);
  void close(bool accepted);

  std::filesystem::path folder_;
  bool& accepted_;
  Mode mode_ = Mode::Check;
  // The stored line; nothing when the file could not be read, which no entry matches.
  std::optional<std::string> stored_;
};

}  // namespace suite::panels
