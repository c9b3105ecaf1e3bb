// The device views drawn by the Qt renderer, offscreen, into build/screenshots:
// machine control with its two frozen columns, and one view of each family.
#include <gtest/gtest.h>

#include "Orin/Application/views/test/ViewShots.h"
#include "platform/registry/test/TempRoot.h"

namespace orin::editor::testing {
namespace {

TEST(DeviceViewsQtTest, EachFamilyDrawsItsColumnsAndRows) {
  platform::registry::testing::TempRoot root;  // the editor's trace reads its settings there
  platform::ui::qt::QtServices services;
  platform::ui::ServicesScope scope(services);
  using namespace orin::model;
  ShootViews(services, {
                           {"facility", TABLE_MACHINECONTROL, "", "MachineControlView", "Device Name"},
                           {"machines", TABLE_MACHINE, "", "MachinesView", "Machine Name"},
                           {"machines", TABLE_PROTODEPENDDEVICES, "", "ProtocolDependentDevicesView", "Device Name"},
                           {"facility", TABLE_DXC1DEVICECODES, "", "DXC1DeviceCodesView", "Machine"},
                           {"status", TABLE_PARTYLINEDESCRIPTION, "", "PartyLineDescriptionView", "Board"},
                           {"status", TABLE_VGASTATUSDISPLAY, "", "VGAStatusDisplayView", "Board"},
                           {"facility", TABLE_TALLYDEPENDENCY, "", "TallyDependencyView", "Name"},
                       });
}

}  // namespace
}  // namespace orin::editor::testing
