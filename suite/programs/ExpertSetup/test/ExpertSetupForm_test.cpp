#include "suite/programs/ExpertSetup/ExpertSetupForm.h"

#include <gtest/gtest.h>

#include "platform/ui/services/ScriptedUi.h"
#include "suite/clients/RemoteSetupCtl/RemoteAddressForm.h"
#include "suite/clients/RemoteSetupCtl/test/SetupFixture.h"

namespace suite::expertsetup {
namespace {

class ExpertSetupTest : public remotesetup::testing::SetupFixture {
 protected:
  ExpertSetupTest() {
    for (int row = 0; row < 8; ++row) registerRow(row);
    setSuiteFolder((root_.path() / "BIN").string());
  }
  void answerAddress(const std::string& typed) {
    ui_.expectForm("RemoteAddressForm", [typed](platform::ui::ModalForm& f) {
      auto& dialog = dynamic_cast<remotesetup::RemoteAddressForm&>(f);
      dialog.Text1.SetText(typed);
      dialog.Command1.click();
    });
  }
  std::vector<std::string> lines(ExpertSetupForm& form) {
    std::vector<std::string> out;
    for (int i = 0; i < form.ServerList.ListCount(); ++i) out.push_back(form.ServerList.List(i));
    return out;
  }
  int selected(ExpertSetupForm& form) { return form.ServerList.SelCount(); }

  platform::ui::ScriptedUi ui_;
  platform::ui::ServicesScope scope_{ui_};
  remotesetup::CRemoteSetupCtlCtrl control_;
};

TEST_F(ExpertSetupTest, EveryServerHasALineWithTheAddressOfThoseElsewhere) {
  control_.MakeServerRemote(1, "10.0.0.9");
  ExpertSetupForm form(control_);
  form.Show();
  EXPECT_EQ(form.Caption(), "Advanced TKS Configuration");
  EXPECT_EQ(form.ServerCount, 15);
  auto l = lines(form);
  ASSERT_EQ(l.size(), 15u);
  EXPECT_EQ(l[0], "Corvane Configuration Server");
  EXPECT_EQ(l[1], "Corvane CommandDeckServer (10.0.0.9)");
  EXPECT_EQ(l[8], "Corvane Machine Control Server");  // not installed here: its name alone
  // The layout follows the window's size.
  form.resizeByUser(9000, 6000);
  EXPECT_EQ(form.CloseButton.Left() + form.CloseButton.Width(), form.ScaleWidth() - 120);
  EXPECT_EQ(form.ServerList.Width(), form.LocalButton.Left() - 240);
  EXPECT_EQ(form.ServerList.Height(), form.ScaleHeight() - 240);
  EXPECT_EQ(ui_.verify(), "");
}

TEST_F(ExpertSetupTest, WithNoLineSelectedNothingChanges) {
  ExpertSetupForm form(control_);
  form.Show();
  control_.MakeServerRemote(3, "10.0.0.5");
  form.LocalButton.click();
  answerAddress("10.0.0.7");
  form.RemoteButton.click();
  EXPECT_EQ(control_.ServerRemoteIP(3), "10.0.0.5");
  for (std::int16_t row = 0; row < 8; ++row) {
    EXPECT_EQ(control_.IsServerLocal(row), row != 3) << row;
  }
  EXPECT_EQ(ui_.verify(), "");
}

TEST_F(ExpertSetupTest, SelectedServersMoveTogetherAndTheListIsRebuiltUnselected) {
  control_.MakeServerRemote(4, "10.0.0.5");
  ExpertSetupForm form(control_);
  form.Show();
  form.ServerList.clickItem(2);
  form.ServerList.clickItem(4, 2);  // Ctrl: a remote and a local server
  ASSERT_EQ(selected(form), 2);
  answerAddress("  10.0.0.8 ");  // trimmed
  form.RemoteButton.click();
  auto l = lines(form);
  EXPECT_EQ(l[2], "Corvane TFTP Server (10.0.0.8)");
  EXPECT_EQ(l[4], "Corvane Error Status Server (10.0.0.8)");
  EXPECT_EQ(selected(form), 0);
  EXPECT_TRUE(control_.IsConfigLocal());

  // Local on a local server leaves its start command as it is; the remote one comes back.
  form.ServerList.clickItem(0);
  form.ServerList.clickItem(4, 2);
  form.LocalButton.click();
  EXPECT_EQ(value("CLSID\\" + remotesetup::ServerTable()[0].appId() + "\\LocalServer32", ""), "/build/SetupServer.exe");
  EXPECT_EQ(lines(form)[4], "Corvane Error Status Server");
  EXPECT_EQ(lines(form)[2], "Corvane TFTP Server (10.0.0.8)");
  EXPECT_EQ(selected(form), 0);
  EXPECT_EQ(ui_.verify(), "");
}

}  // namespace
}  // namespace suite::expertsetup
