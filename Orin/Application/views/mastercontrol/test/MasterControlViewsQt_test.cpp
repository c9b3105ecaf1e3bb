// The master-control set views and the Vantor Sets dialog drawn by the Qt
// renderer, offscreen, into build/screenshots.
#include <gtest/gtest.h>

#include <functional>

#include "Orin/Application/lifecycle/SetNames.h"
#include "Orin/Application/views/mastercontrol/frmSelectVantorSet.h"
#include "Orin/Application/views/test/ViewShots.h"
#include "platform/registry/test/TempRoot.h"

namespace orin::editor::testing {
namespace {

using platform::ui::qt::testing::screenshot;

TEST(MasterControlViewsQtTest, EachViewDrawsItsColumnsAndRows) {
  platform::registry::testing::TempRoot root;  // the editor's trace reads its settings there
  platform::ui::qt::QtServices services;
  platform::ui::ServicesScope scope(services);
  using namespace orin::model;
  ShootViews(services, {
                           {"mc-sets", TABLE_VANTORLEVELSET, "MC LEVELS", "VantorLevelSetView", "Mnemonic"},
                           {"mc-sets", TABLE_VANTORINPUTSET, "MC IN", "VantorInputSetView", "Category"},
                           {"mc-sets", TABLE_VANTORTRANSTYPESET, "CUTS", "TransitionTypeSetView", "Vantor Board"},
                           {"mc-sets", TABLE_VANTORFILLKEYSET, "MC IN", "FillKeySetView", "Fill [Category/Entry]"},
                       });
}

TEST(MasterControlViewsQtTest, TheSetDialogInEachMode) {
  platform::registry::testing::TempRoot root;
  platform::ui::qt::QtServices services;
  platform::ui::ServicesScope scope(services);
  using Dialog = frmSelectVantorSet;
  struct Case {
    const char* fixture;
    const char* shot;
    std::function<void(Dialog&)> act;
    const char* heading;
  };
  const Case cases[] = {
      {"passwords", "frmSelectVantorSet-new", [](Dialog&) {}, "New Input Set:"},
      {"mc-sets", "frmSelectVantorSet-select", [](Dialog& d) { d.List.clickItem(0); }, "Input Set \"MC IN\":"},
      {"mc-sets", "frmSelectVantorSet-copy",
       [](Dialog& d) {
         d.rbSetType[Dialog::TransitionType].click();
         d.List.clickItem(0);
         d.btnCmd[Dialog::Copy].click();
         d.txtName.typeText("tt2");
       },
       "Copy \"CUTS\" ------> new set:"},
  };
  for (const auto& c : cases) {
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
    screenshot(window, dialog, c.shot);
    EXPECT_EQ(window.windowTitle().toStdString(), "Vantor Sets");
    dialog.Unload();
    int16_t cancel = 0;
    doc->Shutdown(cancel);
  }
}

}  // namespace
}  // namespace orin::editor::testing
