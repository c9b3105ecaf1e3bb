#include <gtest/gtest.h>

#include <QApplication>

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

}  // namespace
}  // namespace orin::logger
