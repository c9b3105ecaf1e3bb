#pragma once

// The factories through which the table views make their checks. Each creates
// one check, sets its parameters in a fixed order and returns it; nothing is
// validated: any property id, count or text is stored unchanged. The view passes
// the result to Checks::Add. UI thread only.

#include <cstdint>
#include <string>

#include "Orin/Application/checks/ICheck.h"

namespace orin::editor::modChecks {

// Refuses the text sIllegalValue in the column of nPropertyId.
CheckPtr CreateIllegalValueCheck(int32_t nPropertyId, const std::string& sIllegalValue,
                                 const std::string& sErrorMessage);
// Lets at most nUseCount live rows hold one text in the column of nPropertyId.
CheckPtr CreateUseCountCheck(int32_t nPropertyId, int16_t nUseCount, const std::string& sErrorMessage);
// Lets at most nUseCount live rows hold one pair of texts in two columns; with
// bIgnoreIfEitherPropertyIsBlank a pair with an empty side is never counted.
CheckPtr CreateUseCountAcrossPropertiesCheck(int32_t nPropertyId1, int32_t nPropertyId2, int16_t nUseCount,
                                             const std::string& sErrorMessage,
                                             bool bIgnoreIfEitherPropertyIsBlank = false);
// Device addresses unique per board (and port); carries its own messages.
CheckPtr CreateKPDDevicesAddressUseCountCheck();
// Different switchers on one board never share a physical level number.
CheckPtr CreateSwitcherDescPlLevelCheck(const std::string& sErrorMessage);
// One Sony machine per board and port.
CheckPtr CreateOnlyOneSonyMachinePerPortCheck(const std::string& sErrorMessage);

}  // namespace orin::editor::modChecks
