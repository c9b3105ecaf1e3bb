#include <gtest/gtest.h>

#include <QApplication>

#include "Orin/Application/shell/frmInvalidOM.h"
#include "Orin/Application/shell/modGlobal.h"
#include "platform/ui-qt/FormWindow.h"
#include "platform/ui-qt/QtServices.h"
#include "platform/ui-qt/UiApplication.h"
#include "platform/registry/test/TempRoot.h"
#include "platform/ui-qt/test/ScreenshotCheck.h"

namespace orin::editor {
namespace {

using platform::ui::qt::testing::screenshot;

// The window's widget tree against its golden file (CORVANE_UPDATE_GOLDEN=1 rewrites it).
void expectDump(const QWidget& window, const char* name) {
  platform::ui::qt::testing::expectDump(window, std::string(CORVANE_EDITOR_TEST_DIR "/golden/") + name);
}

TEST(EditorWindowsTest, TheRefusedValueWindowIsDrawn) {
  platform::registry::testing::TempRoot root;  // the editor's trace reads its settings there
  platform::ui::qt::QtServices services;
  platform::ui::ServicesScope scope(services);
  frmInvalidOM form;
  form.Fill("StringField", 3, 2, "abc", modGlobal::InvalidOMReason("L2"));
  form.Show();
  QApplication::processEvents();
  screenshot(services.windowOf(form), form, "frmInvalidOM");
  expectDump(services.windowOf(form), "frmInvalidOM.dump");
}

}  // namespace
}  // namespace orin::editor
