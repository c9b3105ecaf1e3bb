#pragma once

// The device table's checks of the sets and panels each device names against
// its model (the steps the table's validation runs after its factory rules).

#include "Orin/TableModel/core/TableDescription.h"

namespace orin::model {

ValidationStep InputSetRuleStep();  // ExecuteInputSetRule
ValidationStep InPanelRuleStep();   // ExecuteInPanelRule
ValidationStep OutputSetRuleStep();  // ExecuteOutputSetRule
ValidationStep OutPanelRuleStep();   // ExecuteOutPanelRule

}  // namespace orin::model
