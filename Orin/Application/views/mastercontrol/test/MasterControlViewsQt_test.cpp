// The master-control set views and the Vantor Sets dialog drawn by the Qt
// renderer, offscreen, into build/screenshots.
#include <gtest/gtest.h>

#include "Orin/Application/views/mastercontrol/frmSelectVantorSet.h"
#include "Orin/Application/views/test/ViewShots.h"
#include "platform/registry/test/TempRoot.h"

namespace orin::editor::testing {
namespace {

TEST(MasterControlViewsQtTest, EachViewDrawsItsColumnsAndRows) {
  platform::registry::testing::TempRoot root;  // the editor's trace reads its settings there
  platform::ui::qt::QtServices services;
  platform::ui::ServicesScope scope(services);
  using namespace orin::model;
  ShootViews(services, {
                           {"mc-sets", TABLE_VANTORLEVELSET, "MC LEVELS", "VantorLevelSetView", "Mnemonic"},
                           {"mc-sets", TABLE_VANTORINPUTSET, "MC IN", "VantorInputSetView", "Category"},
                           // The Video list open: the internal matrix's inputs name first.
                           {"mc-sets", TABLE_VANTORINPUTSET, "MC IN", "VantorInputSetView-internal", "Category",
                            [](BaseView& view) { view.FlexGrid->clickCell(1, 4); }},
                           {"mc-sets", TABLE_VANTORTRANSTYPESET, "CUTS", "TransitionTypeSetView", "Vantor Board"},
                           {"mc-sets", TABLE_VANTORFILLKEYSET, "MC IN", "FillKeySetView", "Fill [Category/Entry]"},
                           {"facility", TABLE_VANTOROUTPUTSET, "F1OUT", "VantorOutputSetView", "Mnemonic"},
                           {"facility", TABLE_QUICKPICKSET, "F1QP", "QuickPickSetView", "Category"},
                           {"facility", TABLE_VANMACHCONTROLSET, "F1MCH", "VanMachControlSetView", "Machine Name"},
                       });
}

TEST(MasterControlViewsQtTest, EachSingleTableViewDrawsItsColumnsAndRows) {
  platform::registry::testing::TempRoot root;
  platform::ui::qt::QtServices services;
  platform::ui::ServicesScope scope(services);
  using namespace orin::model;
  ShootViews(services,
             {
                 {"facility", TABLE_MASTERCONTROLDESC, "", "MasterControlView", "Channel Name"},
                 {"facility", TABLE_MASTERCONTROLDESC, "", "MasterControlView-scrolled", "Channel Name",
                  [](BaseView& view) { view.FlexGrid->Select(1, 20, 1, 20); }},
                 {"facility", TABLE_SYSTEMDELEGATION, "", "SystemDelegationView", "Vantor Panel"},
                 {"facility", TABLE_CONTROLPANELDEFAULT, "", "ControlPanelDefaultView", "Vantor Panel"},
                 {"facility", TABLE_VANTORCONTROLDEFAULTS, "", "VantorControlDefaultsView", "Channel"},
                 {"facility", TABLE_DIGITALAUDIOSETUP, "", "DigitalAudioSetupView", "DAP"},
                 {"facility", TABLE_VANTORSYSTEM, "", "VantorSystemView", "Channel"},
                 {"facility", TABLE_VANTORTRANSTYPEORDER, "", "TransitionTypeOrderView", "Transition"},
                 {"facility", TABLE_VANTORUMD, "", "VantorUMDView", "Channel/Panel Name"},
             });
}

TEST(MasterControlViewsQtTest, TheSetDialogInEachMode) {
  platform::registry::testing::TempRoot root;
  platform::ui::qt::QtServices services;
  platform::ui::ServicesScope scope(services);
  using Dialog = frmSelectVantorSet;
  ShootSetDialog<Dialog>(
      services,
      {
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
      },
      "Vantor Sets");
}

}  // namespace
}  // namespace orin::editor::testing
