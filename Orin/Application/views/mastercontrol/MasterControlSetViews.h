#pragma once

// The descriptions of the master-control set views: one per kind of named set
// (level, input, output, quick-pick, transition type, fill/key, machine control).

#include "Orin/Application/views/ViewDescription.h"

namespace orin::editor::views {

const ViewDescription& VantorLevelSetView();
const ViewDescription& VantorInputSetView();
const ViewDescription& VantorOutputSetView();
const ViewDescription& QuickPickSetView();
const ViewDescription& TransitionTypeSetView();
const ViewDescription& FillKeySetView();
const ViewDescription& VanMachControlSetView();

}  // namespace orin::editor::views
