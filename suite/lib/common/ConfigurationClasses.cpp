#include "suite/lib/common/ConfigurationClasses.h"
#include "suite/lib/ids/IdTable.h"

namespace suite::common {

const std::array<const char*, kConfigurationClassCount>& ConfigurationClasses() {
  static const std::array<const char*, kConfigurationClassCount> list{
      ids::kConfigurationServer.text(),
      ids::kSwitcherDescriptionTable.text(),
      ids::kInputSet.text(),
      ids::kOutputSet.text(),
      ids::kLevelSet.text(),
      ids::kKPDDevicesTable.text(),
      ids::kSwitcherOutputTable.text(),
      ids::kSwitcherInputTable.text(),
      ids::kRegistry.text(),
      ids::kMachineControlTable.text(),
      ids::kNetworkDescriptionTable.text(),
      ids::kActiveIniTable.text(),
      ids::kPathFindingTable.text(),
      ids::kSetConfigComponent.text(),
      ids::kSetConfigNotifyComponent.text(),
      ids::kVantorPanelDefaultComponent.text(),
      ids::kVantorLevelSetComponent.text(),
      ids::kVantorSystemTableComponent.text(),
      ids::kVantorInputSetComponent.text(),
      ids::kVantorControlDescriptionComponent.text(),
      ids::kVantorDelegationComponent.text(),
      ids::kSerialProtocolComponent.text(),
  };
  return list;
}

}  // namespace suite::common
