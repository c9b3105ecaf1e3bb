#include "suite/programs/panels/KeyPanel/PasswordForm.h"

#include <cerrno>
#include <cstring>
#include <fstream>
#include <iostream>
#include <sstream>

#include "platform/ui/services/UiServices.h"
#include "suite/programs/panels/KeyPanel/PasswordFile.h"

namespace suite::panels {

using platform::ui::services;

namespace {

void PasswordMessage(const std::string& text) {
  services().messageBox({text, "", platform::ui::Buttons::Ok, platform::ui::MessageIcon::Exclamation});
}

}  // namespace

PasswordForm::PasswordForm(std::filesystem::path folder, bool& passwordAccepted)
    : Form("PasswordForm"), folder_(std::move(folder)), accepted_(passwordAccepted) {
  SetCaption("Config Password");
  SetClientSize(4800, 1680);
  SetStartUpPosition(2);
  lblPassword.Move(120, 180, 1800, 300);
  txtPassword.Move(2040, 120, 2520, 360);
  lblConfirmPassword.SetCaption("Confirm Password:");
  lblConfirmPassword.Move(120, 660, 1800, 300);
  txtConfirmPassword.Move(2040, 600, 2520, 360);
  for (auto* box : {&txtPassword, &txtConfirmPassword}) {
    box->SetMaxLength(static_cast<int>(kPasswordLength));
    box->SetPasswordChar("*");
  }
  btnOK.SetCaption("&OK");
  btnOK.SetDefault(true);
  btnOK.Move(120, 1140, 1440, 420);
  btnCancel.SetCaption("&Cancel");
  btnCancel.SetCancel(true);
  btnCancel.Move(1680, 1140, 1440, 420);
  btnChangePassword.Move(3240, 1140, 1440, 420);
  btnOK.on.Click.connect([this] { btnOK_Click(); });
  btnCancel.on.Click.connect([this] { btnCancel_Click(); });
  btnChangePassword.on.Click.connect([this] { btnChangePassword_Click(); });
  on.Load.connect([this] { load(); });
  enter(Mode::Check);
}

std::filesystem::path PasswordForm::File() const {
  return folder_ / kPasswordFile;
}

void PasswordForm::load() {
  txtPassword.SetText("");
  txtConfirmPassword.SetText("");
  stored_ = std::string();
  enter(Mode::Check);
  std::error_code ec;
  if (!std::filesystem::exists(File(), ec) && !ec) {
    enter(Mode::NewPassword);
    return;
  }
  errno = 0;
  std::ifstream in(File(), std::ios::binary);
  std::ostringstream text;
  const bool regular = std::filesystem::is_regular_file(File(), ec);
  if (in && regular)
    text << in.rdbuf();
  if (!in || !regular || in.bad()) {
    const int reason = regular ? errno : EISDIR;
    PasswordMessage("Could not open password file!");
    // A file removed since the test is the first use; one that cannot be read guards on.
    if (reason != ENOENT) {
      std::cerr << "KeyPanel: " << File().string() << ": " << std::strerror(reason) << "\n";
      stored_.reset();
    }
    return;
  }
  stored_ = StoredPassword(text.str());
}

void PasswordForm::enter(Mode mode) {
  mode_ = mode;
  lblConfirmPassword.SetTag(mode == Mode::Check ? "" : kNewPassword);
  lblPassword.SetCaption(mode == Mode::Check ? "Password:" : mode == Mode::OldPassword ? "Old Password" : "New Password:");
  lblConfirmPassword.SetVisible(mode == Mode::NewPassword);
  txtConfirmPassword.SetVisible(mode == Mode::NewPassword);
  btnOK.SetVisible(mode != Mode::NewPassword);
  btnChangePassword.SetVisible(mode != Mode::OldPassword);
  btnChangePassword.SetCaption(mode == Mode::NewPassword ? "&Apply" : "  Change &Password");
}

bool PasswordForm::matches(const std::string& entry) const {
  return stored_ && PasswordMatches(entry, *stored_);
}

void PasswordForm::refuse(const std::string& text) {
  PasswordMessage(text);
  txtPassword.focus();
}

void PasswordForm::close(bool accepted) {
  accepted_ = accepted;
  Unload();
}

void PasswordForm::btnOK_Click() {
  const std::string entry = txtPassword.Text();
  if (mode_ == Mode::Check && matches(entry)) {
    // A plain-text file becomes the hashed form once its password is known.
    if (!IsPasswordHash(*stored_)) {
      std::string error;
      if (!WritePasswordFile(File(), entry, &error))
        std::cerr << "KeyPanel: could not store the password file in hashed form: " << error << "\n";
    }
    close(true);
  } else if (mode_ == Mode::OldPassword && matches(entry)) {
    enter(Mode::NewPassword);
    txtPassword.SetText("");
    txtPassword.focus();
  } else {
    refuse("The password is incorrect.  Passwords are case sensitive. \nPasswords are limited to 8 characters.");
  }
}

void PasswordForm::btnChangePassword_Click() {
  if (mode_ == Mode::NewPassword && txtPassword.Text() == txtConfirmPassword.Text()) {
    std::string error;
    if (!WritePasswordFile(File(), txtPassword.Text(), &error))
      PasswordMessage("Could not write password file! " + error);
    // Accepted for this opening either way; a password not stored is asked for anew next time.
    close(true);
  } else if (mode_ == Mode::Check) {
    enter(Mode::OldPassword);
    txtPassword.SetText("");
    txtPassword.focus();
  } else {
    refuse("The password is incorrect.  Passwords are case sensitive");
  }
}

void PasswordForm::btnCancel_Click() {
  txtPassword.SetText("");
  close(false);
}

}  // namespace suite::panels
