#include "suite/programs/RemoteConfig/RemoteConfigForm.h"

#include <gtest/gtest.h>

#include "platform/ui/services/ScriptedUi.h"
#include "suite/clients/RemoteSetupCtl/RemoteAddressForm.h"
#include "suite/clients/RemoteSetupCtl/test/SetupFixture.h"
#include "suite/lib/clientkit/frmAbout.h"

namespace suite::remoteconfig {
namespace {

using platform::registry::Hive;
using platform::ui::Answer;
using remotesetup::RemoteAddressForm;

class TksSetupTest : public remotesetup::testing::SetupFixture {
 protected:
  TksSetupTest() {
    for (int row = 0; row < 3; ++row) registerRow(row);
    folder_ = root_.path() / "BIN";
    std::filesystem::create_directories(folder_);
    setSuiteFolder(folder_.string());
    store_.setText(Hive::LocalMachine, "SOFTWARE\\Microsoft\\Ole", "EnableDCOM", "Y");
    startup_ = startupFolder();
  }
  std::filesystem::path link(const char* name) { return startup_ / (std::string(name) + ".desktop"); }
  bool links(bool config, bool deck) {
    return std::filesystem::exists(link("TKS Configuration Server")) == config &&
           std::filesystem::exists(link("TKS CommandDeckServer")) == deck;
  }
  // The address dialog answered: the text typed, then OK (or Cancel without a text).
  void answerAddress(std::optional<std::string> typed) {
    ui_.expectForm("RemoteAddressForm", [typed](platform::ui::ModalForm& f) {
      auto& dialog = dynamic_cast<RemoteAddressForm&>(f);
      if (!typed)
        return dialog.Command2.click();
      dialog.Text1.SetText(*typed);
      dialog.Command1.click();
      if (dialog.Visible())
        dialog.Command2.click();
    });
  }

  platform::ui::ScriptedUi ui_;
  platform::ui::ServicesScope scope_{ui_};
  std::filesystem::path folder_;
  std::filesystem::path startup_;
  remotesetup::CRemoteSetupCtlCtrl control_{[] { return std::vector<std::uint32_t>{0x0A000001u, 0xC0A80114u}; }};
};

TEST_F(TksSetupTest, OnTheFileServerTheWindowMakesTheStartupEntriesAndAppliesTheStoredCard) {
  store_.setNumber(Hive::LocalMachine, "SOFTWARE\\Tarnwood\\Corvane\\Network", "Multicast Interface", 0xC0A80114u);
  RemoteConfigForm form(control_);
  form.Show();
  EXPECT_EQ(form.Caption(), "TKS Configuration");
  EXPECT_EQ(form.Label2.Caption(), "File Server");
  EXPECT_EQ(form.Command1.Caption(), "Remote...");
  ASSERT_EQ(form.List2.ListCount(), 2);
  EXPECT_EQ(form.List2.List(1), "192.168.1.20");
  EXPECT_EQ(form.List2.ListIndex(), 1);
  EXPECT_EQ(form.LastInterface, 1);
  EXPECT_TRUE(links(true, true));
  EXPECT_NE(remotesetup::testing::readText(link("TKS Configuration Server"))
                .find("Exec=\"" + (folder_ / "SetupServer").string() + "\""),
            std::string::npos);
  // A click of another card applies it; the same card again changes nothing.
  form.List2.clickItem(0);
  EXPECT_EQ(store_.number(Hive::LocalMachine, "SOFTWARE\\Tarnwood\\Corvane\\Network", "Multicast Interface"),
            0x0A000001u);
  EXPECT_EQ(form.LastInterface, 0);
  // About, then Exit ends the window.
  ui_.expectForm("frmAbout", [](platform::ui::ModalForm& f) {
    auto& about = dynamic_cast<clientkit::frmAbout&>(f);
    EXPECT_EQ(about.Caption(), "About TKS Setup");
    about.Unload();
  });
  form.MenuHelpAbout.click();
  form.MenuFileExit.click();
  EXPECT_FALSE(form.Loaded());
  EXPECT_EQ(ui_.verify(), "");
}

TEST_F(TksSetupTest, GoingRemoteDeletesTheLinksAndComingBackMakesThemWithTheFolderOfThatMoment) {
  RemoteConfigForm form(control_);
  form.Show();
  answerAddress("10.0.0.2");
  form.Command1.click();
  EXPECT_EQ(form.Label2.Caption(), "Remote (10.0.0.2)");
  EXPECT_EQ(form.Command1.Caption(), "File Server");
  EXPECT_FALSE(control_.IsConfigLocal());
  EXPECT_EQ(control_.ServerRemoteIP(2), "10.0.0.2");
  EXPECT_TRUE(links(false, false));

  const auto moved = root_.path() / "suite2";
  std::filesystem::create_directories(moved);
  setSuiteFolder(moved.string());
  form.Command1.click();
  EXPECT_EQ(form.Label2.Caption(), "File Server");
  EXPECT_EQ(form.Command1.Caption(), "Remote...");
  EXPECT_TRUE(control_.IsConfigLocal());
  EXPECT_TRUE(links(true, true));
  EXPECT_NE(remotesetup::testing::readText(link("TKS CommandDeckServer")).find((moved / "CommandDeckServer").string()),
            std::string::npos);
  EXPECT_EQ(ui_.verify(), "");
}

TEST_F(TksSetupTest, CancelAnEmptyAddressOrOneThatNamesNoPcChangesNothing) {
  RemoteConfigForm form(control_);
  form.Show();
  answerAddress(std::nullopt);
  form.Command1.click();
  answerAddress("");
  form.Command1.click();
  answerAddress("bad host!");
  ui_.expectMessageBox("\"bad host!\" is not a host name or an IPv4 address.", Answer::Ok);
  form.Command1.click();
  EXPECT_EQ(form.Label2.Caption(), "File Server");
  EXPECT_TRUE(control_.IsConfigLocal());
  EXPECT_TRUE(links(true, true));
  EXPECT_EQ(ui_.verify(), "");
}

TEST_F(TksSetupTest, OnAClientTheWindowDeletesTheLinksUpToAMissingOne) {
  control_.RemoteSetupServer("fileserver");
  for (bool configLinkThere : {true, false}) {
    SCOPED_TRACE(configLinkThere);
    std::ofstream(link("TKS CommandDeckServer")) << "[Desktop Entry]\n";
    if (configLinkThere)
      std::ofstream(link("TKS Configuration Server")) << "[Desktop Entry]\n";
    RemoteConfigForm form(control_);
    form.Show();
    EXPECT_EQ(form.Label2.Caption(), "Remote (fileserver)");
    // With the configuration server's link missing the step ends: the other stays.
    EXPECT_TRUE(links(false, !configLinkThere));
    form.Unload();
  }
  EXPECT_EQ(ui_.verify(), "");
}

TEST_F(TksSetupTest, MissingPiecesAreSaid) {
  store_.setText(Hive::LocalMachine, "SOFTWARE\\Microsoft\\Ole", "EnableDCOM", "N");
  setSuiteFolder("");
  ui_.expectMessageBox("Could not configure DCOM.  Make sure DCOM 1.2 is installed.", Answer::Ok);
  ui_.expectMessageBox("TKS is not properly installed.  Install TKS before running this utility.", Answer::Ok);
  RemoteConfigForm form(control_);
  form.Show();
  EXPECT_TRUE(links(false, false));
  EXPECT_EQ(form.List2.ListCount(), 2);
  // The configuration server's class is not registered here: the test fails with its text.
  ui_.expectMessageBox("Test failed: Could not create a Network Description Table.", Answer::Ok);
  form.Command2.click();
  EXPECT_EQ(form.Label3.Caption(), "FAILED");
  EXPECT_EQ(ui_.mousePointer(), 0);
  EXPECT_EQ(ui_.shownBoxes().at(0).title, "ERROR");
  form.Unload();

  // A PC whose configuration server is not registered at all.
  store_.deleteTree(Hive::ClassesRoot, "CLSID");
  store_.setText(Hive::LocalMachine, "SOFTWARE\\Microsoft\\Ole", "EnableDCOM", "Y");
  setSuiteFolder(folder_.string());
  std::filesystem::remove_all(startup_);
  ui_.expectMessageBox("Could not get TKS information.  Make sure TKS is installed. <Could not access TKS", Answer::Ok);
  RemoteConfigForm bare(control_);
  bare.Show();
  EXPECT_EQ(ui_.verify(), "");
}

TEST_F(TksSetupTest, WithoutAnInstallationTheWindowSaysWhatHasNoMeaningAndTheCardsAndTheTestWork) {
  // No suite folder, no registered server, no switch of the component layer: a PC where
  // nothing was installed.
  store_.deleteTree(Hive::ClassesRoot, "CLSID");
  store_.deleteTree(Hive::LocalMachine, "SOFTWARE\\Microsoft");
  store_.deleteTree(Hive::LocalMachine, "SOFTWARE\\Tarnwood");
  RemoteConfigForm form(control_);
  form.Show();
  EXPECT_TRUE(form.Visible());
  EXPECT_EQ(form.Label2.Caption(), "Not installed");
  EXPECT_FALSE(form.Command1.Enabled()) << "no server to place";
  EXPECT_TRUE(form.Label5.Visible());
  EXPECT_EQ(form.Label5.Caption(), kNotInstalledLine);
  EXPECT_TRUE(links(false, false));
  // The network cards are offered and a click keeps the card.
  ASSERT_EQ(form.List2.ListCount(), 2);
  EXPECT_EQ(form.List2.ListIndex(), -1);
  form.List2.clickItem(1);
  EXPECT_EQ(store_.number(Hive::LocalMachine, "SOFTWARE\\Tarnwood\\Corvane\\Network", "Multicast Interface"),
            0xC0A80114u);
  // The test runs and says why it failed.
  ui_.expectMessageBox("Test failed: Could not create a Network Description Table.", Answer::Ok);
  form.Command2.click();
  EXPECT_EQ(form.Label3.Caption(), "FAILED");
  form.Unload();
  EXPECT_EQ(ui_.verify(), "") << "no box at the start";

  // Installed, the line stays hidden.
  registerRow(0);
  setSuiteFolder(folder_.string());
  RemoteConfigForm installed(control_);
  ui_.expectMessageBox("Could not configure DCOM.  Make sure DCOM 1.2 is installed.", Answer::Ok);
  installed.Show();
  EXPECT_FALSE(installed.Label5.Visible());
  EXPECT_EQ(installed.Label2.Caption(), "File Server");
  EXPECT_TRUE(installed.Command1.Enabled());
  installed.Unload();
  EXPECT_EQ(ui_.verify(), "");
}

}  // namespace
}  // namespace suite::remoteconfig
