#pragma once

namespace orin::model::tools {

// The panels demonstration: each device's address in the model's and the
// file's form, then the device table's findings in order.
int PanelsScenario();

}  // namespace orin::model::tools
