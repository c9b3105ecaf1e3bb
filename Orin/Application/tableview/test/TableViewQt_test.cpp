// The grid window and the changes-pending dialog drawn by the Qt renderer,
// offscreen, into build/screenshots; the grid window's widgets against a golden file.
#include <gtest/gtest.h>

#include <QApplication>
#include <QScrollBar>

#include "Orin/Application/fixtures/FixtureView.h"
#include "Orin/Application/fixtures/TestMainWindow.h"
#include "Orin/Application/tableview/DeferredRelease.h"
#include "Orin/Application/tableview/frmChangesPending.h"
#include "Orin/Application/tableview/test/ViewFixture.h"
#include "platform/registry/test/TempRoot.h"
#include "platform/ui-qt/FormWindow.h"
#include "platform/ui-qt/GridView.h"
#include "platform/ui-qt/QtServices.h"
#include "platform/ui-qt/UiApplication.h"
#include "platform/ui-qt/test/ScreenshotCheck.h"

namespace orin::editor::testing {
namespace {

using platform::ui::qt::testing::screenshot;

// The window's widget tree against its golden file here.
void expectDump(const QWidget& window, const char* name) {
  platform::ui::qt::testing::expectDump(window, std::string(CORVANE_EDITOR_TABLEVIEW_TEST_DIR "/golden/") + name);
}

TEST(TableViewQtTest, TheGridWindowShowsItsFindingAndKeepsItsFrozenColumns) {
  platform::registry::testing::TempRoot root;  // the editor's trace reads its settings there
  platform::ui::qt::QtServices services;
  platform::ui::ServicesScope scope(services);
  auto doc = orin::model::Document::Create(ItemCatalog());
  auto table = doc->Table(kItems);
  for (const char* name : {"alpha", "bad", "gamma", "delta"})
    orin::model::fixtures::AddRow(table, {{ITEM_NAME, Value(name)}, {ITEM_NUMBER, Value(table->Count() + 1)}});
  {
    fixtures::TestMainWindow main(4800, 7200);
    main.TableManager().SetDocument(doc);
    fixtures::FixtureOptions options;
    options.frozenColumns = 2;
    TableManager::Registration registration(
        kItems, fixtures::FixtureViewFactory(kItems,
                                             {{"Name", ITEM_NAME, fixtures::StringColumn(20), 20},
                                              {"Number", ITEM_NUMBER, fixtures::NumberColumn(), 20},
                                              {"Password", ITEM_PASSWORD, fixtures::StringColumn(20), 30}},
                                             options));
    main.Show();
    main.TableManager().Display(kItems, "");
    auto view = main.TableManager().TableViews().front().second->BaseView();
    ASSERT_TRUE(view);
    auto& form = *view->Form;
    QWidget& window = services.windowOf(form);
    QApplication::processEvents();
    // The window's size comes from its twips: the main window is too narrow for the
    // grid, so the window takes 90 % of it and the grid scrolls sideways.
    const QImage image = screenshot(window, form, "frmView");
    EXPECT_EQ(view->FlexGrid->Width(), 4320);  // 90 % of the main window
    auto* grid = window.findChild<platform::ui::qt::GridView*>("ctlTable");
    ASSERT_NE(grid, nullptr);
    const QRect marked = grid->cellRect(2, 1);
    ASSERT_FALSE(marked.isEmpty());
    const QPoint inside = grid->viewport()->mapTo(&window, marked.topLeft() + QPoint(2, marked.height() / 2));
    EXPECT_EQ(QColor(image.pixel(inside)), QColor(255, 0, 0)) << "the marked cell is red";

    // Scrolled to the right: the number column and the two frozen columns stay.
    const QRect left = grid->cellRect(1, 1);
    grid->horizontalScrollBar()->setValue(grid->horizontalScrollBar()->maximum());
    QApplication::processEvents();
    const QImage scrolled = screenshot(window, form, "frmView-scrolled");
    EXPECT_GT(grid->horizontalScrollBar()->maximum(), 0);
    EXPECT_EQ(grid->cellRect(1, 1), left);
    EXPECT_EQ(QColor(scrolled.pixel(inside)), QColor(255, 0, 0)) << "the frozen marked cell stays in place";
    grid->horizontalScrollBar()->setValue(0);
    QApplication::processEvents();
    expectDump(window, "frmView.dump");

    int32_t result = 0;
    form.Shutdown(result, true);
    DeferredRelease::Flush();
  }
  int16_t shut = 0;
  doc->Shutdown(shut);
}

TEST(TableViewQtTest, TheChangesPendingDialogIsDrawn) {
  platform::registry::testing::TempRoot root;
  platform::ui::qt::QtServices services;
  platform::ui::ServicesScope scope(services);
  frmChangesPending dialog;
  dialog.Initialize("Switcher Description", "Level Sets", nullptr);
  dialog.Show();
  QApplication::processEvents();
  screenshot(services.windowOf(dialog), dialog, "frmChangesPending");
  expectDump(services.windowOf(dialog), "frmChangesPending.dump");
}

}  // namespace
}  // namespace orin::editor::testing
