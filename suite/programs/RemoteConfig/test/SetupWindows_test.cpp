// TKS Setup's windows and ExpertSetup's drawn offscreen into build/screenshots, over an
// installation root of the test's own.
#include <gtest/gtest.h>

#include <QApplication>

#include "platform/ui-qt/FormWindow.h"
#include "platform/ui-qt/QtServices.h"
#include "platform/ui-qt/test/ScreenshotCheck.h"
#include "suite/clients/RemoteSetupCtl/RemoteAddressForm.h"
#include "suite/clients/RemoteSetupCtl/test/SetupFixture.h"
#include "suite/programs/ExpertSetup/ExpertSetupForm.h"
#include "suite/programs/RemoteConfig/RemoteConfigForm.h"

namespace suite::remoteconfig {
namespace {

using platform::registry::Hive;
using platform::ui::qt::testing::screenshot;

class SetupWindows : public remotesetup::testing::SetupFixture {
 protected:
  SetupWindows() {
    for (int row = 0; row < 8; ++row) registerRow(row);
    setSuiteFolder((root_.path() / "BIN").string());
    store_.setText(Hive::LocalMachine, "SOFTWARE\\Microsoft\\Ole", "EnableDCOM", "Y");
    startupFolder();
  }
  platform::ui::qt::QtServices services_;
  platform::ui::ServicesScope scope_{services_};
  remotesetup::CRemoteSetupCtlCtrl control_{[] {
    return std::vector<std::uint32_t>{0xC0A80114u, 0x0A000002u, 0xAC100005u};
  }};
};

TEST_F(SetupWindows, TksSetupAndItsAddressDialog) {
  store_.setNumber(Hive::LocalMachine, "SOFTWARE\\Tarnwood\\Corvane\\Network", "Multicast Interface", 0x0A000002u);
  RemoteConfigForm form(control_);
  form.Show();
  form.Label3.SetCaption("OKAY");
  QApplication::processEvents();
  screenshot(services_.windowOf(form), form, "RemoteConfig");
  remotesetup::RemoteAddressForm dialog(
      "Enter the IP address of the file server.   To find this address, run the control panel on the fileserver, "
      "select \"Network\", find the TCP/IP protocol, and look at it's properties.",
      false);
  dialog.Show();
  dialog.Text1.SetText("192.168.1.10");
  QApplication::processEvents();
  screenshot(services_.windowOf(dialog), dialog, "RemoteConfig-RemoteAddressForm");
  dialog.Unload();
  form.Unload();
}

TEST_F(SetupWindows, TksSetupWithoutAnInstallation) {
  store_.deleteTree(Hive::ClassesRoot, "CLSID");
  store_.deleteTree(Hive::LocalMachine, "SOFTWARE\\Microsoft");
  store_.deleteTree(Hive::LocalMachine, "SOFTWARE\\Tarnwood");
  RemoteConfigForm form(control_);
  form.Show();
  QApplication::processEvents();
  screenshot(services_.windowOf(form), form, "RemoteConfig-not-installed");
  EXPECT_TRUE(form.Label5.Visible());
  form.Unload();
}

TEST_F(SetupWindows, ExpertSetup) {
  control_.MakeServerRemote(1, "192.168.1.10");
  control_.MakeServerRemote(5, "192.168.1.11");
  expertsetup::ExpertSetupForm form(control_);
  form.Show();
  form.ServerList.clickItem(3);
  QApplication::processEvents();
  screenshot(services_.windowOf(form), form, "ExpertSetup");
  form.Unload();
}

}  // namespace
}  // namespace suite::remoteconfig
