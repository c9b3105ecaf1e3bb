// The control-panel views and the set dialog drawn by the Qt renderer,
// offscreen, into build/screenshots.
#include <gtest/gtest.h>

#include "Orin/Application/views/panels/frmSelectCPSet.h"
#include "Orin/Application/views/test/ViewShots.h"
#include "Orin/TableModel/fixtures/PanelSetFixture.h"
#include "Orin/TableModel/global/PanelSetTypes.h"
#include "Orin/TableModel/tables/panels/KPDDevicesTable.h"
#include "platform/registry/test/TempRoot.h"

namespace orin::editor::testing {
namespace {

TEST(PanelViewsQtTest, EachViewDrawsItsColumnsAndRows) {
  platform::registry::testing::TempRoot root;  // the editor's trace reads its settings there
  platform::ui::qt::QtServices services;
  platform::ui::ServicesScope scope(services);
  using namespace orin::model;
  ShootViews(services, {
                           {"panels", TABLE_KPDDEVICES, "", "KPDDevicesView", "KPD Devices"},
                           // DESK1 on the RV board and DESK2X, made a CP-7100, on the S board name
                           // one sequence set: validated, DESK2X's sequence set cell is marked.
                           {"panels", TABLE_KPDDEVICES, "", "KPDDevicesView-sequences", "KPD Devices",
                            [](BaseView& view) {
                              auto set = orin::model::fixtures::AddPanelSet(*view.Document, TABLE_SEQUENCESET, "SALVOS",
                                                                            CPSEQSETTYPE_7100);
                              const auto devices = view.Document->Table(TABLE_KPDDEVICES)->Rows();
                              devices[1]->SetValue(KPDDEVICES_PROP_PANELTYPE, int32_t{KPDDEVICES_TYPE_CP7100});
                              for (int row : {1, 2}) {
                                const auto& device = devices[row - 1];
                                device->SetValue(KPDDEVICES_PROP_SEQUENCESET, orin::model::Value(set));
                                device->Update(EVENTSOURCE_APPLICATION);
                              }
                              const int col = view.FieldByProperty(KPDDEVICES_PROP_SEQUENCESET)->Column();
                              view.FlexGrid->Select(2, col, 2, col);
                            }},
                           {"panel-sets", TABLE_CATEGORYSET, "IN7100", "CategorySetView", "Mnemonic"},
                           {"panel-sets", TABLE_LEVELSET, "LEVELS", "LevelSetView", "Mnemonic"},
                           {"panel-sets", TABLE_OVERRIDESET, "OVERRIDES", "OverrideSetView", "Override"},
                           {"panel-sets", TABLE_SEQUENCESET, "SEQUENCES", "SequenceSetView", "Sequence"},
                           {"panel-sets", TABLE_INPUTSET, "STUDIO6100", "InputSetView", "Category"},
                           {"panel-sets", TABLE_INPUTSET6350, "PANEL6350", "InputSet6350View", "Logical Input"},
                           {"panel-sets", TABLE_OUTPUTSET, "MONITORS", "OutputSetView", "Category"},
                           {"panel-sets", TABLE_OUTPUTSET, "SERIAL", "OutputSetView-serial", "Entry"},
                           {"panel-sets", TABLE_OUTPUTSET6350, "PANEL6350", "OutputSet6350View", "Logical Output"},
                       });
}

TEST(PanelViewsQtTest, TheSetDialogInEachMode) {
  platform::registry::testing::TempRoot root;
  platform::ui::qt::QtServices services;
  platform::ui::ServicesScope scope(services);
  ShootSetDialog<frmSelectCPSet>(services,
                                 {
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
                                 },
                                 "Control Panel Sets");
}

}  // namespace
}  // namespace orin::editor::testing
