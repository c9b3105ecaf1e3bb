// The router utilities' windows drawn offscreen into build/screenshots, over the tables
// that play their controls.
#include <gtest/gtest.h>

#include <QApplication>

#include "platform/registry/test/TempRoot.h"
#include "platform/ui-qt/FormWindow.h"
#include "platform/ui-qt/QtServices.h"
#include "platform/ui-qt/test/ScreenshotCheck.h"
#include "suite/programs/DirectControl/DirectControlForm.h"
#include "suite/programs/DirectControl/test/TableComponents.h"
#include "suite/programs/LockBreaker/Form1.h"
#include "suite/programs/LockBreaker/test/TableComponents.h"
#include "suite/programs/RouterTool/RouterControlForm.h"
#include "suite/programs/RouterTool/test/TableComponents.h"
#include "suite/programs/RouterVault/Form1.h"
#include "suite/programs/RouterVault/Form2.h"
#include "suite/programs/RouterVault/test/TableComponents.h"

namespace suite::routerutils {
namespace {

using platform::ui::qt::testing::screenshot;

bool HasColour(const QImage& image, QColor colour) {
  for (int y = 0; y < image.height(); ++y)
    for (int x = 0; x < image.width(); ++x)
      if (QColor(image.pixel(x, y)) == colour)
        return true;
  return false;
}

class RouterUtilityWindows : public ::testing::Test {
 protected:
  platform::registry::testing::TempRoot root_;
  platform::ui::qt::QtServices services_;
  platform::ui::ServicesScope scope_{services_};
};

TEST_F(RouterUtilityWindows, RouterVaultAndItsSelectionDialog) {
  routervault::testing::TableComponents cmp(3, 12, 8);
  routervault::Form1 form(cmp, "6.0.0", [] {});
  form.Show();
  form.SetClientSize(7500, 5400);
  for (std::int16_t o = 0; o < 12; ++o)
    for (std::int16_t l = 0; l < 3; ++l)
      cmp.change(o, static_cast<std::int16_t>((o + l) % 8), l, o == 2 && l == 1 ? 0x0002 : o == 4 ? 0x0004 : 0, 3);
  form.GridUpdate(0);
  form.SwitcherGrid.SetRedraw(true);
  QApplication::processEvents();
  auto image = screenshot(services_.windowOf(form), form, "RouterVault");
  for (const std::string& fault : platform::ui::qt::testing::cutOrOverlapping(services_.windowOf(form)))
    ADD_FAILURE() << "RouterVault: " << fault;
  EXPECT_TRUE(HasColour(image, QColor(255, 0, 0))) << "the red of a locked cell";
  // At the size it opens with (no size stored yet), and narrower still: nothing at its edges
  // is cut and the counts do not overlap.
  {
    routervault::Form1 opening(cmp, "6.0.0", [] {});
    opening.Show();
    QApplication::processEvents();
    screenshot(services_.windowOf(opening), opening, "RouterVault-opening");
    for (const std::string& fault : platform::ui::qt::testing::cutOrOverlapping(services_.windowOf(opening)))
      ADD_FAILURE() << "RouterVault at its opening size: " << fault;
    opening.SetClientSize(4500, 4000);
    QApplication::processEvents();
    screenshot(services_.windowOf(opening), opening, "RouterVault-narrow");
    for (const std::string& fault : platform::ui::qt::testing::cutOrOverlapping(services_.windowOf(opening)))
      ADD_FAILURE() << "RouterVault narrow: " << fault;
    opening.Unload();
  }
  routervault::Form2 dialog;
  dialog.Initialize(form);
  dialog.Show();
  QApplication::processEvents();
  screenshot(services_.windowOf(dialog), dialog, "RouterVault-Form2");
  for (const std::string& fault : platform::ui::qt::testing::cutOrOverlapping(services_.windowOf(dialog)))
    ADD_FAILURE() << "RouterVault-Form2: " << fault;
  dialog.Unload();
  form.Unload();
}

TEST_F(RouterUtilityWindows, RouterTool) {
  routertool::testing::TableComponents cmp;
  cmp.status[{3, 2}] = {7, 0x0001};
  cmp.status[{3, 0}] = {2, 0x0001};
  routertool::RouterControlForm form(cmp);
  form.Show();
  form.InputList.clickItem(1);
  form.LevelList.clickItem(0);
  QApplication::processEvents();
  screenshot(services_.windowOf(form), form, "RouterTool");
  for (const std::string& fault : platform::ui::qt::testing::cutOrOverlapping(services_.windowOf(form)))
    ADD_FAILURE() << "RouterTool: " << fault;
  // The advance boxes that a right-click sequence shows, at the opening size and taller.
  form.chkAdvanceOutput.SetVisible(true);
  form.chkAdvanceInput.SetVisible(true);
  for (int height : {form.ScaleHeight(), form.ScaleHeight() + 3000}) {
    form.SetClientSize(form.ScaleWidth(), height);
    QApplication::processEvents();
    screenshot(services_.windowOf(form), form, "RouterTool-advance-" + std::to_string(height));
    for (const std::string& fault : platform::ui::qt::testing::cutOrOverlapping(services_.windowOf(form)))
      ADD_FAILURE() << "RouterTool " << height << " high: " << fault;
  }
  form.Unload();
}

TEST_F(RouterUtilityWindows, LockBreaker) {
  lockbreaker::testing::TableComponents cmp(3, 8);
  cmp.statuses[{1, 0}] = {1, 0x0003, 2, 0};
  cmp.statuses[{1, 2}] = {1, 0x0005, 2, 0};
  cmp.statuses[{4, 1}] = {1, 0x0007, 6, 0};
  lockbreaker::Form1 form(cmp);
  form.Show();
  QApplication::processEvents();
  screenshot(services_.windowOf(form), form, "LockBreaker");
  for (const std::string& fault : platform::ui::qt::testing::cutOrOverlapping(services_.windowOf(form)))
    ADD_FAILURE() << "LockBreaker: " << fault;
  form.Unload();
}

TEST_F(RouterUtilityWindows, DirectControl) {
  directcontrol::testing::TableComponents cmp;
  directcontrol::DirectControlForm form(cmp);
  form.Show();
  form.LevelList.clickItem(0);
  form.PhysicalOutput.SetText("12");
  form.PhysicalInput.SetText("7");
  QApplication::processEvents();
  screenshot(services_.windowOf(form), form, "DirectControl");
  for (const std::string& fault : platform::ui::qt::testing::cutOrOverlapping(services_.windowOf(form)))
    ADD_FAILURE() << "DirectControl: " << fault;
  form.Unload();
}

}  // namespace
}  // namespace suite::routerutils
