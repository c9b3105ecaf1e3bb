#pragma once

namespace orin::model::tools {

// The `status` scenario of orin-model: party lines and status displays of a set
// saved into a temporary folder, before and after its missing page file is written.
int StatusScenario();

}  // namespace orin::model::tools
