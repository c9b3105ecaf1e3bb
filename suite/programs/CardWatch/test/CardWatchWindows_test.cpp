// CardWatch's window drawn offscreen with two boards (one whose configuration check fails),
// into build/screenshots.
#include <gtest/gtest.h>

#include <QApplication>

#include "platform/registry/test/TempRoot.h"
#include "platform/ui-qt/FormWindow.h"
#include "platform/ui-qt/QtServices.h"
#include "platform/ui-qt/test/ScreenshotCheck.h"
#include "suite/programs/CardWatch/Form1.h"
#include "suite/programs/CardWatch/test/CardWatchFixture.h"

namespace suite::cardwatch {
namespace {

using platform::ui::qt::testing::screenshot;

TEST(CardWatchWindows, TwoBoards) {
  platform::registry::testing::TempRoot root;
  platform::ui::qt::QtServices services;
  platform::ui::ServicesScope scope(services);
  testing::Facility facility;
  facility.boards = {testing::NamedBoard("STUDIO-A"), testing::NamedBoard("STUDIO-B")};
  facility.boards[1].redundant = true;
  facility.boards[1].crc = {0x1234, 0x0BBB};
  facility.boards[1].hello = {0x0101, 0, 60 * 3725};
  facility.boards[1].general.address = "00000A0A0115";
  // A board with more than 2 GB free: its figures show whole, those at the 32-bit count's end
  // marked "or more"; a long version shows whole too.
  facility.boards[1].memory = {4294967295u, 4014080000u, 4294967295u, 0};
  facility.boards[1].general.version = "RouterControl 6.1.1 Dec 16 2026";
  testing::FakeControls controls(facility);
  Form1 form(controls);
  ASSERT_TRUE(form.Start());
  form.Show();
  QApplication::processEvents();
  screenshot(services.windowOf(form), form, "CardWatch-Form1");
  EXPECT_EQ(form.StatusGrid.cellBackColor(2, 6), colour::Bad);
  EXPECT_EQ(form.StatusGrid.TextMatrix(2, 0), "STUDIO-B-R");
  EXPECT_EQ(form.StatusGrid.TextMatrix(2, 8), " 4014080000");
  EXPECT_EQ(form.StatusGrid.TextMatrix(2, 7), " 4294967295 or more");
  form.Unload();
}

}  // namespace
}  // namespace suite::cardwatch
