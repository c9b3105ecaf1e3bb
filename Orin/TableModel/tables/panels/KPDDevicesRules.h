#pragma once

// The device table's checks of the sets and panels each device names against
// its model (the steps the table's validation runs after its factory rules).

#include <vector>

#include "Orin/TableModel/core/tables/TableDescription.h"

namespace orin::model {

ValidationStep InputSetRuleStep();  // ExecuteInputSetRule
ValidationStep InPanelRuleStep();   // ExecuteInPanelRule
ValidationStep OutputSetRuleStep();  // ExecuteOutputSetRule
ValidationStep OutPanelRuleStep();   // ExecuteOutPanelRule
// ExecuteLevelSetRule, ExecuteOverrideSetRule, ExecuteSequenceSetRule
std::vector<ValidationStep> SetTypeRuleSteps();
ValidationStep MissingRavelinEntriesStep();         // ExecuteMissingRavelinEntries
ValidationStep RavelinDeviceTypeAndProtocolStep();  // ExecuteRavelinDeviceTypeAndProtocolRule
ValidationStep SameBoardStep();                     // ExecuteMainPanelAndExpansionPanelOnSameBoardRule

}  // namespace orin::model
