// The control-panel views and the set dialog drawn by the Qt renderer,
// offscreen, into build/screenshots.
#include <gtest/gtest.h>

#include <QApplication>

#include "Orin/Application/fixtures/TestMainWindow.h"
#include "Orin/Application/lifecycle/SetNames.h"
#include "Orin/Application/tableview/BaseView.h"
#include "Orin/Application/tableview/DeferredRelease.h"
#include "Orin/Application/views/ViewCatalog.h"
#include "Orin/Application/views/panels/frmSelectCPSet.h"
#include "Orin/TableModel/fixtures/Fixtures.h"
#include "platform/registry/test/TempRoot.h"
#include "platform/ui-qt/FormWindow.h"
#include "platform/ui-qt/GridView.h"
#include "platform/ui-qt/QtServices.h"
#include "platform/ui-qt/test/ScreenshotCheck.h"

namespace orin::editor::testing {
namespace {

using platform::ui::qt::testing::screenshot;

TEST(PanelViewsQtTest, EachViewDrawsItsColumnsAndRows) {
  struct Case {
    const char* fixture;
    int32_t type;
    const char* set;
    const char* shot;
    const char* firstHeading;
  };
  const Case cases[] = {
      {"panels", orin::model::TABLE_KPDDEVICES, "", "KPDDevicesView", "KPD Devices"},
      {"panel-sets", orin::model::TABLE_CATEGORYSET, "IN7100", "CategorySetView", "Mnemonic"},
      {"panel-sets", orin::model::TABLE_LEVELSET, "LEVELS", "LevelSetView", "Mnemonic"},
      {"panel-sets", orin::model::TABLE_OVERRIDESET, "OVERRIDES", "OverrideSetView", "Override"},
      {"panel-sets", orin::model::TABLE_SEQUENCESET, "SEQUENCES", "SequenceSetView", "Sequence"},
      {"panel-sets", orin::model::TABLE_INPUTSET, "STUDIO6100", "InputSetView", "Category"},
      {"panel-sets", orin::model::TABLE_INPUTSET6350, "PANEL6350", "InputSet6350View", "Logical Input"},
      {"panel-sets", orin::model::TABLE_OUTPUTSET, "MONITORS", "OutputSetView", "Category"},
      {"panel-sets", orin::model::TABLE_OUTPUTSET, "SERIAL", "OutputSetView-serial", "Entry"},
      {"panel-sets", orin::model::TABLE_OUTPUTSET6350, "PANEL6350", "OutputSet6350View", "Logical Output"},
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

TEST(PanelViewsQtTest, TheSetDialogInEachMode) {
  platform::registry::testing::TempRoot root;
  platform::ui::qt::QtServices services;
  platform::ui::ServicesScope scope(services);
  struct Case {
    const char* fixture;
    const char* shot;
    std::function<void(frmSelectCPSet&)> act;
    const char* heading;
  };
  const Case cases[] = {
      {"passwords", "frmSelectCPSet-new", [](frmSelectCPSet&) {}, "New Category Set:"},
      {"panel-sets", "frmSelectCPSet-select",
       [](frmSelectCPSet& d) {
         d.rbSetType[0].click();
         d.List.clickItem(0);
       },
       "Input Set \"MCR7100\":"},
      {"panel-sets", "frmSelectCPSet-copy",
       [](frmSelectCPSet& d) {
         d.rbSetType[1].click();
         d.List.clickItem(0);
         d.btnCmd[frmSelectCPSet::Copy].click();
         d.txtName.typeText("mon2");
       },
       "Copy \"MONITORS\" ------> new set:"},
  };
  for (const auto& c : cases) {
    auto doc = orin::model::fixtures::Build(*orin::model::fixtures::Find(c.fixture));
    SetNames names;
    names.Populate(doc);
    frmSelectCPSet dialog;
    dialog.Initialize(doc, names, nullptr);
    dialog.Show();
    c.act(dialog);
    QApplication::processEvents();
    EXPECT_EQ(dialog.lblHeading.Caption(), c.heading);
    QWidget& window = services.windowOf(dialog);
    screenshot(window, dialog, c.shot);
    EXPECT_EQ(window.windowTitle().toStdString(), "Control Panel Sets");
    dialog.Unload();
    int16_t cancel = 0;
    doc->Shutdown(cancel);
  }
}

}  // namespace
}  // namespace orin::editor::testing
