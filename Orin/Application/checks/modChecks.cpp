#include "Orin/Application/checks/modChecks.h"

#include <memory>

#include "Orin/Application/checks/IllegalValueCheck.h"
#include "Orin/Application/checks/KPDDevicesAddressUseCountCheck.h"
#include "Orin/Application/checks/OnlyOneSonyMachinePerPortCheck.h"
#include "Orin/Application/checks/SwitcherDescPlLevelCheck.h"
#include "Orin/Application/checks/UseCountAcrossPropertiesCheck.h"
#include "Orin/Application/checks/UseCountCheck.h"
#include "Orin/Application/shell/EditorTrace.h"
#include "Orin/Common/Procedure.h"

namespace orin::editor::modChecks {

using orin::common::arg;
using orin::common::Procedure;

namespace {
constexpr std::string_view kModChecksModule = "modChecks";
}

CheckPtr CreateIllegalValueCheck(int32_t nPropertyId, const std::string& sIllegalValue,
                                 const std::string& sErrorMessage) {
  Procedure proc(TraceFilter(), kModChecksModule, "Function CreateIllegalValueCheck", arg("nPropertyId", nPropertyId),
                 arg("sIllegalValue", sIllegalValue), arg("sErrorMessage", sErrorMessage));
  auto check = std::make_shared<IllegalValueCheck>();
  check->SetPropertyId(nPropertyId);
  check->SetIllegalValue(sIllegalValue);
  check->SetErrorMessage(sErrorMessage);
  return check;
}

CheckPtr CreateUseCountCheck(int32_t nPropertyId, int16_t nUseCount, const std::string& sErrorMessage) {
  Procedure proc(TraceFilter(), kModChecksModule, "Function CreateUseCountCheck", arg("nPropertyId", nPropertyId),
                 arg("nUseCount", nUseCount), arg("sErrorMessage", sErrorMessage));
  auto check = std::make_shared<UseCountCheck>();
  check->SetPropertyId(nPropertyId);
  check->SetUseCount(nUseCount);
  check->SetErrorMessage(sErrorMessage);
  return check;
}

CheckPtr CreateUseCountAcrossPropertiesCheck(int32_t nPropertyId1, int32_t nPropertyId2, int16_t nUseCount,
                                             const std::string& sErrorMessage, bool bIgnoreIfEitherPropertyIsBlank) {
  Procedure proc(TraceFilter(), kModChecksModule, "Function CreateUseCountAcrossPropertiesCheck",
                 arg("nPropertyId1", nPropertyId1), arg("nPropertyId2", nPropertyId2), arg("nUseCount", nUseCount),
                 arg("sErrorMessage", sErrorMessage),
                 arg("bIgnoreIfEitherPropertyIsBlank", bIgnoreIfEitherPropertyIsBlank));
  auto check = std::make_shared<UseCountAcrossPropertiesCheck>();
  check->SetPropertyId1(nPropertyId1);
  check->SetPropertyId2(nPropertyId2);
  check->SetUseCount(nUseCount);
  check->SetErrorMessage(sErrorMessage);
  check->SetIgnoreIfEitherPropertyIsBlank(bIgnoreIfEitherPropertyIsBlank);
  return check;
}

CheckPtr CreateKPDDevicesAddressUseCountCheck() {
  Procedure proc(TraceFilter(), kModChecksModule, "Function CreateKPDDevicesAddressUseCountCheck");
  return std::make_shared<KPDDevicesAddressUseCountCheck>();
}

CheckPtr CreateSwitcherDescPlLevelCheck(const std::string& sErrorMessage) {
  Procedure proc(TraceFilter(), kModChecksModule, "Function CreateSwitcherDescPlLevelCheck",
                 arg("sErrorMessage", sErrorMessage));
  auto check = std::make_shared<SwitcherDescPlLevelCheck>();
  check->SetErrorMessage(sErrorMessage);
  return check;
}

CheckPtr CreateOnlyOneSonyMachinePerPortCheck(const std::string& sErrorMessage) {
  Procedure proc(TraceFilter(), kModChecksModule, "Function CreateOnlyOneSonyMachinePerPortCheck",
                 arg("sErrorMessage", sErrorMessage));
  auto check = std::make_shared<OnlyOneSonyMachinePerPortCheck>();
  check->SetErrorMessage(sErrorMessage);
  return check;
}

}  // namespace orin::editor::modChecks
