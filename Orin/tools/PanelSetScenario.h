#pragma once

namespace orin::model::tools {

// The panel-sets demonstration: input sets of two types and a copy between
// them, a level selection following an inserted level, a deleted logical input
// leaving every set, and the findings.
int PanelSetsScenario();

}  // namespace orin::model::tools
