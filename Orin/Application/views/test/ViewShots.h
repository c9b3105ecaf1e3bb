#pragma once

// The described views drawn by the Qt renderer, offscreen, into build/screenshots:
// each table opened on its fixture in a test main window, shot, its first heading
// checked, and closed.

#include <gtest/gtest.h>

#include <QApplication>
#include <functional>
#include <string>
#include <vector>

#include "Orin/Application/lifecycle/SetNames.h"

#include "Orin/Application/fixtures/TestMainWindow.h"
#include "Orin/Application/tableview/BaseView.h"
#include "Orin/Application/tableview/DeferredRelease.h"
#include "Orin/Application/views/ViewCatalog.h"
#include "Orin/TableModel/fixtures/Fixtures.h"
#include "platform/ui-qt/FormWindow.h"
#include "platform/ui-qt/GridView.h"
#include "platform/ui-qt/QtServices.h"
#include "platform/ui-qt/test/ScreenshotCheck.h"

namespace orin::editor::testing {

struct ViewShot {
  const char* fixture;
  int32_t type;
  const char* set;  // empty for a single table
  const char* shot;
  const char* firstHeading;
  // What the user does before the shot (a cell chosen far right scrolls the grid).
  std::function<void(BaseView&)> before = {};
};

inline void ShootViews(platform::ui::qt::QtServices& services, const std::vector<ViewShot>& cases) {
  views::ViewCatalog::Install();
  for (const auto& c : cases) {
    SCOPED_TRACE(c.shot);
    auto doc = orin::model::fixtures::Build(*orin::model::fixtures::Find(c.fixture));
    fixtures::TestMainWindow main;
    main.TableManager().SetDocument(doc);
    main.Show();
    main.TableManager().Display(c.type, c.set);
    ASSERT_EQ(main.TableManager().TableViews().size(), 1u);
    auto view = main.TableManager().TableViews().front().second->BaseView();
    ASSERT_TRUE(view);
    auto& form = *view->Form;
    QWidget& window = services.windowOf(form);
    if (c.before)
      c.before(*view);
    QApplication::processEvents();
    platform::ui::qt::testing::screenshot(window, form, c.shot);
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

// One shot of a set dialog: the fixture it runs on, what the user does first,
// and the heading that shows.
template <class Dialog>
struct DialogShot {
  const char* fixture;
  const char* shot;
  std::function<void(Dialog&)> act;
  const char* heading;
};

// Each case's dialog shown on its fixture, acted on, shot, and its heading, its controls'
// room and its window title checked.
template <class Dialog>
void ShootSetDialog(platform::ui::qt::QtServices& services, const std::vector<DialogShot<Dialog>>& cases,
                    const std::string& title) {
  for (const auto& c : cases) {
    SCOPED_TRACE(c.shot);
    auto doc = orin::model::fixtures::Build(*orin::model::fixtures::Find(c.fixture));
    SetNames names;
    names.Populate(doc);
    Dialog dialog;
    dialog.Initialize(doc, names, nullptr);
    dialog.Show();
    c.act(dialog);
    QApplication::processEvents();
    EXPECT_EQ(dialog.lblHeading.Caption(), c.heading);
    QWidget& window = services.windowOf(dialog);
    platform::ui::qt::testing::screenshot(window, dialog, c.shot);
    // Every button's caption and every control whole, none on another.
    for (const std::string& fault : platform::ui::qt::testing::cutOrOverlapping(window)) ADD_FAILURE() << fault;
    EXPECT_EQ(window.windowTitle().toStdString(), title);
    dialog.Unload();
    int16_t cancel = 0;
    doc->Shutdown(cancel);
  }
}

}  // namespace orin::editor::testing
