// The router views drawn by the Qt renderer, offscreen, into build/screenshots.
#include <gtest/gtest.h>

#include <QApplication>

#include "Orin/Application/fixtures/TestMainWindow.h"
#include "Orin/Application/tableview/BaseView.h"
#include "Orin/Application/tableview/DeferredRelease.h"
#include "Orin/Application/views/ViewCatalog.h"
#include "Orin/TableModel/fixtures/Fixtures.h"
#include "platform/registry/test/TempRoot.h"
#include "platform/ui-qt/FormWindow.h"
#include "platform/ui-qt/GridView.h"
#include "platform/ui-qt/QtServices.h"
#include "platform/ui-qt/test/ScreenshotCheck.h"

namespace orin::editor::testing {
namespace {

using platform::ui::qt::testing::screenshot;

TEST(RouterViewsQtTest, EachViewDrawsItsColumnsAndRows) {
  struct Case {
    const char* fixture;
    int32_t type;
    const char* shot;
    const char* firstHeading;
    const char* set = "";
  };
  const Case cases[] = {
      {"boards", orin::model::TABLE_NETWORKDESCRIPTION, "NetworkDescriptionView", "Board Name"},
      {"boards", orin::model::TABLE_SERIALPROTOCOL, "SerialProtocolView", "Board"},
      {"passwords", orin::model::TABLE_PASSWORD, "PasswordView", "Password"},
      {"switchers", orin::model::TABLE_SWITCHERDESCRIPTION, "SwitcherDescriptionView", "Switcher"},
      // The switchers' inputs and outputs, path finding, time and display options.
      {"pathfinding", orin::model::TABLE_SWITCHERINPUT, "SwitcherInputView", "Logical Input Name", "STUDIO"},
      {"switcher-io", orin::model::TABLE_SWITCHEROUTPUT, "SwitcherOutputView", "Logical Output Name", "MCR"},
      {"pathfinding", orin::model::TABLE_PATHFINDINGSEQ, "PathFindingSequentialView", "Path Finding Group Name"},
      {"pathfinding", orin::model::TABLE_PATHFINDINGNONSEQ, "PathFindingNonSequentialView", "Path Finding Group"},
      {"pathfinding", orin::model::TABLE_YLINE, "YLineView", "Level"},
      {"pathfinding", orin::model::TABLE_EXCLUSION, "ExclusionView", "Logical Input"},
      {"mastercontrol", orin::model::TABLE_TIMESTANDARD, "TimeStandardView", "Board"},
      {"mastercontrol", orin::model::TABLE_VIDEOREFERENCE, "VideoReferenceView", "Sync Standard"},
      {"status", orin::model::TABLE_KXVGAOPTION, "KXVgaOptionView", "Option Name"},
  };
  platform::registry::testing::TempRoot root;  // the editor's trace reads its settings there
  platform::ui::qt::QtServices services;
  platform::ui::ServicesScope scope(services);
  views::ViewCatalog::Install();
  for (const auto& c : cases) {
    auto doc = orin::model::fixtures::Build(*orin::model::fixtures::Find(c.fixture));
    fixtures::TestMainWindow main;
    main.TableManager().SetDocument(doc);
    main.Show();
    main.TableManager().Display(c.type, c.set);
    ASSERT_EQ(main.TableManager().TableViews().size(), 1u) << c.shot;
    auto view = main.TableManager().TableViews().front().second->BaseView();
    ASSERT_TRUE(view);
    auto& form = *view->Form;
    QWidget& window = services.windowOf(form);
    QApplication::processEvents();
    screenshot(window, form, c.shot);
    auto* grid = window.findChild<platform::ui::qt::GridView*>("ctlTable");
    ASSERT_NE(grid, nullptr);
    EXPECT_EQ(grid->model()->headerData(0, Qt::Horizontal).toString().toStdString(), c.firstHeading);
    int32_t result = 0;
    form.Shutdown(result, true);
    DeferredRelease::Flush();
    int16_t cancel = 0;
    doc->Shutdown(cancel);
  }
}

}  // namespace
}  // namespace orin::editor::testing
