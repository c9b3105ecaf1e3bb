#include <gtest/gtest.h>

#include <QApplication>
#include <QTimer>

#include "Orin/Common/ErrorInterceptorForm.h"
#include "Orin/Logger/Viewer/frmViewer.h"
#include "platform/registry/test/TempRoot.h"
#include "platform/ui-qt/FormWindow.h"
#include "platform/ui-qt/QtServices.h"
#include "platform/ui-qt/test/ScreenshotCheck.h"

namespace orin::logger {
namespace {

using platform::ui::qt::testing::screenshot;

TEST(ViewerWindowTest, TheTraceViewerAndTheErrorWindowAreDrawn) {
  platform::registry::testing::TempRoot root;
  platform::ui::qt::QtServices services;
  platform::ui::ServicesScope scope(services);

  auto viewer = StartViewer(std::string(CORVANE_LOGGER_TEST_DIR) + "/golden/small-run.nci");
  ASSERT_NE(viewer, nullptr);
  viewer->Show();
  QApplication::processEvents();
  screenshot(services.windowOf(*viewer), *viewer, "traceviewer");

  orin::common::ErrorInterceptorForm interceptor;
  interceptor.Show();
  QApplication::processEvents();
  screenshot(services.windowOf(interceptor), interceptor, "error-interceptor");
}

TEST(ViewerWindowTest, TheErrorWindowStaysModalUntilOk) {
  platform::ui::qt::QtServices services;
  platform::ui::ServicesScope scope(services);
  orin::common::ErrorInterceptorForm form;
  // The user types while the window is up, then presses OK.
  QTimer::singleShot(50, [&] {
    EXPECT_TRUE(services.windowOf(form).isModal());
    form.TypeExplanation("saving the set");
    form.cmdOK_Click();
  });
  form.Load();
  services.showModal(form);
  EXPECT_FALSE(form.visible());
  EXPECT_EQ(form.Explanation(), "saving the set");
  form.Close();
  EXPECT_EQ(form.Explanation(), "");
}

}  // namespace
}  // namespace orin::logger
