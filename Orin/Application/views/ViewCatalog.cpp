#include "Orin/Application/views/ViewCatalog.h"

#include <algorithm>
#include <memory>

#include "Orin/Application/views/DescribedView.h"
#include "Orin/Application/views/devices/DeviceViews.h"
#include "Orin/Application/views/mastercontrol/MasterControlSetViews.h"
#include "Orin/Application/views/mastercontrol/MasterControlSystemViews.h"
#include "Orin/Application/views/panels/PanelViews.h"
#include "Orin/Application/views/router/RouterViews.h"

namespace orin::editor::views {

const std::vector<const ViewDescription*>& ViewCatalog::Descriptions() {
  static const std::vector<const ViewDescription*> all = [] {
    std::vector<const ViewDescription*> v = {&PasswordView(), &NetworkDescriptionView(), &SerialProtocolView(),
                                             &SwitcherDescriptionView()};
    // The switchers' inputs and outputs, path finding, time and display options.
    v.insert(v.end(), {&SwitcherInputView(), &SwitcherOutputView(), &PathFindingSequentialView(),
                       &PathFindingNonSequentialView(), &YLineView(), &ExclusionView(), &TimeStandardView(),
                       &VideoReferenceView(), &KXVgaOptionView()});
    std::ranges::sort(v, {}, &ViewDescription::tableType);
    // The control-panel devices and sets, each at its table type's place.
    for (const auto* p : {&KPDDevicesView(), &CategorySetView(), &LevelSetView(), &OverrideSetView(),
                          &SequenceSetView(), &InputSetView(), &InputSet6350View(), &InputSet6120LView(),
                          &OutputSetView(), &OutputSet6350View(), &OutputSet6120LView(), &OutputSet6120DView()})
      v.insert(std::ranges::upper_bound(v, p->tableType, {}, &ViewDescription::tableType), p);
    // The device, party-line, status display and tally views, each at its table type's place.
    for (const auto* p :
         {&MachineControlView(), &MachinesView(), &ProtocolDependentDevicesView(), &DelegationGroupsView(),
          &DXC1DeviceCodesView(), &PartyLineDescriptionView(), &PartyLineInputView(), &PartyLineOutputView(),
          &PartyLineLevelView(), &StatusDisplayHeaderView(), &VGAStatusDisplayView(), &StatusLevelView(),
          &StatusOutputView(), &TallyRelayView(), &TallyDependencyView()})
      v.insert(std::ranges::upper_bound(v, p->tableType, {}, &ViewDescription::tableType), p);
    // The master-control sets, each at its table type's place.
    for (const auto* p : {&VantorLevelSetView(), &VantorInputSetView(), &VantorOutputSetView(), &QuickPickSetView(),
                          &TransitionTypeSetView(), &FillKeySetView(), &VanMachControlSetView()})
      v.insert(std::ranges::upper_bound(v, p->tableType, {}, &ViewDescription::tableType), p);
    // The single master-control tables, each at its table type's place.
    for (const auto* p : {&MasterControlView(), &SystemDelegationView(), &ControlPanelDefaultView(),
                          &VantorControlDefaultsView(), &DigitalAudioSetupView(), &VantorSystemView(),
                          &TransitionTypeOrderView(), &VantorUMDView()})
      v.insert(std::ranges::upper_bound(v, p->tableType, {}, &ViewDescription::tableType), p);
    return v;
  }();
  return all;
}

const ViewDescription* ViewCatalog::Find(int32_t eTable) {
  for (const auto* d : Descriptions())
    if (d->tableType == eTable)
      return d;
  return nullptr;
}

TableManager::Factory ViewCatalog::Factory(const ViewDescription& description) {
  return [&description] { return std::make_shared<DescribedView>(description); };
}

void ViewCatalog::Install() {
  // Kept for the life of the process and given back at its exit. The table manager's class
  // table is made by the first registration, so it is destroyed after them.
  static const std::vector<std::unique_ptr<TableManager::Registration>> registrations = [] {
    std::vector<std::unique_ptr<TableManager::Registration>> r;
    for (const auto* d : Descriptions())
      r.push_back(std::make_unique<TableManager::Registration>(d->tableType, Factory(*d)));
    return r;
  }();
}

}  // namespace orin::editor::views
