// "Config Password" on the headless user interface with real files in a working folder of
// the test's own: first use, the check, the change, the plain-text form of older files and a
// password file that cannot be written.
#include "suite/programs/panels/KeyPanel/PasswordForm.h"

#include <gtest/gtest.h>
#include <unistd.h>

#include <fstream>
#include <sstream>

#include "platform/ui/services/ScriptedUi.h"
#include "suite/programs/panels/KeyPanel/PasswordFile.h"

namespace suite::panels {
namespace {

using platform::ui::Answer;

constexpr const char* kWrong = "The password is incorrect.  Passwords are case sensitive. \nPasswords are limited to 8";

class PasswordFormTest : public ::testing::Test {
 protected:
  void SetUp() override {
    folder_ = std::filesystem::path(::testing::TempDir()) /
              ("keypanel-" + std::to_string(::getpid()) + "-" +
               ::testing::UnitTest::GetInstance()->current_test_info()->name());
    std::filesystem::remove_all(folder_);
    std::filesystem::create_directories(folder_);
    made_ = folder_;
  }
  // The folder made, whichever folder the test then gives the form.
  void TearDown() override { std::filesystem::remove_all(made_); }
  // A fresh opening, as the launcher makes one each time.
  PasswordForm& open() {
    form_ = std::make_unique<PasswordForm>(folder_, accepted_);
    accepted_ = false;
    form_->Load();
    return *form_;
  }
  std::string stored() {
    std::ifstream in(folder_ / kPasswordFile, std::ios::binary);
    std::stringstream s;
    s << in.rdbuf();
    return s.str();
  }
  void writeStored(const std::string& text) { std::ofstream(folder_ / kPasswordFile, std::ios::binary) << text; }
  // Types the entries and presses the button.
  bool check(const std::string& entry) {
    auto& f = open();
    f.txtPassword.typeText(entry);
    f.btnOK.click();
    return accepted_;
  }

  platform::ui::ScriptedUi ui_;
  platform::ui::ServicesScope scope_{ui_};
  std::filesystem::path folder_, made_;
  bool accepted_ = false;
  std::unique_ptr<PasswordForm> form_;
};

TEST_F(PasswordFormTest, FirstUseAsksForANewPasswordAndStoresItHashed) {
  auto& f = open();
  EXPECT_EQ(f.mode(), PasswordForm::Mode::NewPassword);
  EXPECT_EQ(f.lblPassword.Caption(), "New Password:");
  EXPECT_EQ(f.lblConfirmPassword.Tag(), "NEWPASSWORD");
  EXPECT_TRUE(f.txtConfirmPassword.Visible());
  EXPECT_FALSE(f.btnOK.Visible());
  EXPECT_EQ(f.btnChangePassword.Caption(), "&Apply");
  EXPECT_EQ(f.txtPassword.PasswordChar(), "*");
  f.txtPassword.typeText("Studio12345");
  EXPECT_EQ(f.txtPassword.Text(), "Studio12") << "at most 8 characters";
  f.txtConfirmPassword.typeText("Studio13");
  ui_.expectMessageBox("The password is incorrect.  Passwords are case sensitive", Answer::Ok);
  f.btnChangePassword.click();
  EXPECT_FALSE(accepted_);
  EXPECT_EQ(f.txtConfirmPassword.Text(), "Studio13") << "the entries stay";
  f.txtConfirmPassword.SetText("Studio12");
  f.btnChangePassword.click();
  EXPECT_TRUE(accepted_);
  EXPECT_FALSE(f.Loaded());
  EXPECT_TRUE(IsPasswordHash(StoredPassword(stored())));
  EXPECT_EQ(stored().find("Studio12"), std::string::npos);

  EXPECT_EQ(open().mode(), PasswordForm::Mode::Check);
  EXPECT_EQ(form_->lblPassword.Caption(), "Password:");
  EXPECT_EQ(form_->btnChangePassword.Caption(), "  Change &Password");
  EXPECT_TRUE(check("Studio12"));
  ui_.expectMessageBox(kWrong, Answer::Ok);
  EXPECT_FALSE(check("studio12")) << "letter case counts";
  EXPECT_TRUE(form_->Loaded());
  EXPECT_EQ(form_->txtPassword.Text(), "studio12");
  EXPECT_EQ(ui_.verify(), "");
}

TEST_F(PasswordFormTest, TheEmptyPasswordOnceSetIsAcceptedAndRemovingTheFileReturnsToFirstUse) {
  auto& f = open();
  f.btnChangePassword.click();  // two empty entries
  EXPECT_TRUE(accepted_);
  EXPECT_TRUE(check(""));
  ui_.expectMessageBox(kWrong, Answer::Ok);
  EXPECT_FALSE(check("x"));
  std::filesystem::remove(folder_ / kPasswordFile);
  EXPECT_EQ(open().mode(), PasswordForm::Mode::NewPassword);
  EXPECT_EQ(ui_.verify(), "");
}

TEST_F(PasswordFormTest, APlainTextFileCountsItsFirstEightCharactersAndIsThenStoredHashed) {
  writeStored("Operator99\r\n");
  ui_.expectMessageBox(kWrong, Answer::Ok);
  EXPECT_FALSE(check("operator"));
  EXPECT_EQ(stored(), "Operator99\r\n") << "a refusal leaves the file";
  EXPECT_TRUE(check("Operator99")) << "the box takes the first 8, which is all that counts";
  const std::string line = StoredPassword(stored());
  EXPECT_TRUE(IsPasswordHash(line)) << stored();
  EXPECT_TRUE(check("Operator"));
  EXPECT_EQ(ui_.verify(), "");
}

TEST_F(PasswordFormTest, AChangeAsksForTheOldPasswordThenTheNewOneTwice) {
  writeStored("old\n");
  auto& f = open();
  f.btnChangePassword.click();
  EXPECT_EQ(f.mode(), PasswordForm::Mode::OldPassword);
  EXPECT_EQ(f.lblPassword.Caption(), "Old Password");
  EXPECT_FALSE(f.btnChangePassword.Visible());
  EXPECT_FALSE(f.txtConfirmPassword.Visible());
  f.txtPassword.typeText("wrong");
  ui_.expectMessageBox(kWrong, Answer::Ok);
  f.btnOK.click();
  EXPECT_EQ(f.mode(), PasswordForm::Mode::OldPassword);
  f.txtPassword.SetText("old");
  f.btnOK.click();
  EXPECT_EQ(f.mode(), PasswordForm::Mode::NewPassword);
  EXPECT_EQ(f.txtPassword.Text(), "");
  f.txtPassword.typeText("n3w");
  f.txtConfirmPassword.typeText("n3w");
  f.btnChangePassword.click();
  EXPECT_TRUE(accepted_);
  EXPECT_TRUE(IsPasswordHash(StoredPassword(stored())));
  EXPECT_TRUE(check("n3w"));
  ui_.expectMessageBox(kWrong, Answer::Ok);
  EXPECT_FALSE(check("old"));
  // Cancel refuses in every mode.
  auto& g = open();
  g.txtPassword.typeText("n3w");
  g.btnCancel.click();
  EXPECT_FALSE(accepted_);
  EXPECT_EQ(ui_.verify(), "");
}

TEST_F(PasswordFormTest, AFileThatCannotBeWrittenIsShownAndAskedForAgainNextTime) {
  folder_ /= "missing";  // no such folder: nothing can be written there
  auto& f = open();
  f.txtPassword.typeText("pw");
  f.txtConfirmPassword.typeText("pw");
  ui_.expectMessageBox("Could not write password file!", Answer::Ok);
  f.btnChangePassword.click();
  EXPECT_TRUE(accepted_) << "accepted for this opening";
  EXPECT_EQ(open().mode(), PasswordForm::Mode::NewPassword);
  EXPECT_EQ(ui_.verify(), "");
}

TEST_F(PasswordFormTest, ADamagedHashIsAWrongPasswordNeverTheEmptyOne) {
  const std::string hash = *HashPassword("pw");
  writeStored(hash.substr(0, hash.size() - 4) + "\n");
  ui_.expectMessageBox(kWrong, Answer::Ok);
  EXPECT_FALSE(check(""));
  ui_.expectMessageBox(kWrong, Answer::Ok);
  EXPECT_FALSE(check("pw"));
  // A password file that is there but cannot be read guards on: nothing matches.
  std::filesystem::remove(folder_ / kPasswordFile);
  std::filesystem::create_directory(folder_ / kPasswordFile);
  ui_.expectMessageBox("Could not open password file!", Answer::Ok);
  ui_.expectMessageBox(kWrong, Answer::Ok);
  EXPECT_FALSE(check(""));
  EXPECT_EQ(ui_.verify(), "");
}

}  // namespace
}  // namespace suite::panels
