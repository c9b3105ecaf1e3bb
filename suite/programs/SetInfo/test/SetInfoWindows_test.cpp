// SetInfo's window drawn offscreen after a request, with three boards (one waiting for a
// reboot) and the log of a finished upload, into build/screenshots.
#include <gtest/gtest.h>

#include <QApplication>
#include <fstream>

#include "platform/registry/test/TempRoot.h"
#include "platform/ui-qt/FormWindow.h"
#include "platform/ui-qt/QtServices.h"
#include "platform/ui-qt/test/ScreenshotCheck.h"
#include "suite/programs/SetInfo/frmSetInfo.h"
#include "suite/programs/SetInfo/test/SetInfoFixture.h"

namespace suite::setinfo {
namespace {

using platform::ui::qt::testing::screenshot;

TEST(SetInfoWindows, TheWindowAfterARequest) {
  platform::registry::testing::TempRoot root;
  platform::ui::qt::QtServices services;
  platform::ui::ServicesScope scope(services);
  testing::Network network;
  network.pc.rootPath = root.path().string();
  network.pending[2] = {0, 1};
  testing::FakeControls controls(network);
  frmSetInfo form(controls);
  form.LoadWait = [] {};
  form.Show();
  network.server->on.OperatorMessage("Requested the Configuration Information by multicast to 225.0.0.6.");
  network.server->on.SetInfo(testing::Answer(0, "STUDIO-A", "192.168.100.20"));
  network.server->on.SetInfo(testing::Answer(1, "STUDIO-B", "192.168.100.21"));
  network.server->on.SetInfo(testing::Answer(2, "STUDIO-C", "192.168.100.22"));
  form.lstSetInfo.clickItem(1);
  QApplication::processEvents();
  const auto image = screenshot(services.windowOf(form), form, "SetInfo-frmSetInfo");
  // The frames' controls lie inside their borders, below their captions, each whole.
  for (const std::string& fault : platform::ui::qt::testing::cutOrOverlapping(services.windowOf(form)))
    ADD_FAILURE() << fault;
  EXPECT_EQ(form.lstSetInfo.ListCount(), 3);
  EXPECT_NE(form.lstSetInfo.List(2).find("**PENDING REBOOT**"), std::string::npos);
  EXPECT_TRUE(form.btnUpload.Enabled());
  form.Unload();
}

}  // namespace
}  // namespace suite::setinfo
