// The console's forms drawn offscreen: pictures into build/screenshots and their widget
// trees against golden files.
#include <gtest/gtest.h>

#include <QApplication>

#include "platform/registry/SettingsStore.h"
#include "platform/registry/test/TempRoot.h"
#include "platform/ui-qt/FormWindow.h"
#include "platform/ui-qt/QtServices.h"
#include "platform/ui-qt/test/ScreenshotCheck.h"
#include "suite/lib/clientkit/frmAbout.h"
#include "suite/programs/TKSConsole/frmIPAddress.h"

namespace suite::console {
namespace {

using platform::ui::qt::testing::expectDump;
using platform::ui::qt::testing::screenshot;

const std::string kGolden = std::string(CORVANE_CONSOLE_TEST_DIR) + "/golden/";

TEST(ConsoleWindows, NetworkSettingsWindow) {
  platform::registry::testing::TempRoot root;
  platform::registry::SettingsStore store;
  store.setNumber(platform::registry::Hive::LocalMachine, kNetworkKey, "Communication Port", 0x1F00);
  store.setNumber(platform::registry::Hive::LocalMachine, kNetworkKey, "Router 2", 0xC0A80101);
  store.setText(platform::registry::Hive::LocalMachine, kNetworkKey, "Base IP Address", "192.168.1.10");
  platform::ui::qt::QtServices services;
  platform::ui::ServicesScope scope(services);
  frmIPAddress form(root.path().string() + "/", [] { return std::string("10.1.1.5"); });
  form.Show();
  QApplication::processEvents();
  auto image = screenshot(services.windowOf(form), form, "frmIPAddress");
  // The communication port's label: black behind cyan text.
  const int x = (240 + 120) / 15 + 3, y = (840 + 240) / 15 + 6;
  EXPECT_EQ(QColor(image.pixel(x, y)), QColor(0, 0, 0));
  expectDump(services.windowOf(form), kGolden + "frmIPAddress.dump");
  form.Unload();
}

TEST(ConsoleWindows, AboutDialog) {
  platform::ui::qt::QtServices services;
  platform::ui::ServicesScope scope(services);
  suite::clientkit::frmAbout form({"TKS Console", "TKS Control Console", "Notice", "6.0.0"});
  form.Show();
  QApplication::processEvents();
  auto image = screenshot(services.windowOf(form), form, "frmAbout");
  // The logo's dark blue.
  EXPECT_EQ(QColor(image.pixel(240 / 15 + 4, 120 / 15 + 4)), QColor(0x00, 0x30, 0x80));
  expectDump(services.windowOf(form), kGolden + "frmAbout.dump");
  form.Unload();
}

}  // namespace
}  // namespace suite::console
