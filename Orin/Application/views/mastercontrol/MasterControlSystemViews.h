#pragma once

// The descriptions of the single master-control tables' views: the channels, the
// consoles' delegation and start-up defaults, the channels' control defaults and
// system sets, the digital audio processors, the transition order and the
// under-monitor displays.

#include "Orin/Application/views/ViewDescription.h"

namespace orin::editor::views {

const ViewDescription& MasterControlView();
const ViewDescription& SystemDelegationView();
const ViewDescription& ControlPanelDefaultView();
const ViewDescription& VantorControlDefaultsView();
const ViewDescription& DigitalAudioSetupView();
const ViewDescription& VantorSystemView();
const ViewDescription& TransitionTypeOrderView();
const ViewDescription& VantorUMDView();

}  // namespace orin::editor::views
