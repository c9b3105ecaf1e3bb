#pragma once

namespace orin::model::tools {

// The machines demonstration: the machine-control table and the findings of
// the machine, device and machine-control tables; then the Ampex machine's
// entry is deleted, and the machine with it.
int MachinesScenario();

}  // namespace orin::model::tools
