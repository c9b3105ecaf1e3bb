// LineLoader's window drawn offscreen after a download was commanded, into build/screenshots.
#include <gtest/gtest.h>

#include <QApplication>
#include <fstream>

#include "platform/registry/test/TempRoot.h"
#include "platform/ui-qt/FormWindow.h"
#include "platform/ui-qt/QtServices.h"
#include "platform/ui-qt/test/ScreenshotCheck.h"
#include "suite/programs/LineLoader/LineLoadForm.h"
#include "suite/programs/LineLoader/test/LineLoadFixture.h"

namespace suite::lineloader {
namespace {

using platform::ui::qt::testing::screenshot;

TEST(LineLoaderWindows, TheWindowWithABoardChosen) {
  platform::registry::testing::TempRoot root;
  platform::ui::qt::QtServices services;
  platform::ui::ServicesScope scope(services);
  testing::Facility facility;
  facility.boards = {{"STUDIO-PL", "P"}, {"STUDIO-LX", "Q", 5}, {"STUDIO-A", "W"}};
  testing::FakeControls controls(facility);
  std::filesystem::create_directories(root.path() / "Active");
  const auto file = (root.path() / "Active" / "PARTY.PL").string();
  std::ofstream(file) << "party lines";
  LineLoadForm form(controls);
  form.Show();
  form.listPLBoards.clickItem(1);
  form.DownloadFile.SetText(file);
  QApplication::processEvents();
  screenshot(services.windowOf(form), form, "LineLoader-LineLoadForm");
  EXPECT_TRUE(form.btnDoDownload.Enabled());
  form.Unload();
}

}  // namespace
}  // namespace suite::lineloader
