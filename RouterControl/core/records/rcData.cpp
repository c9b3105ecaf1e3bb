#include "RouterControl/core/records/rcData.h"

#include "RouterControl/core/records/rcResponse.h"
#include "RouterControl/host/shell/shell.h"

namespace rc {

namespace {

constexpr const char* kResponseTexts[] = {
    "E_OK",          "E_ILLEGAL",       "E_TRA_RDY",       "E_TIME_OUT",      "E_INVALID",     "E_NOT_ASSIGN",
    "E_ONAIR",       "E_LOCKED",        "E_EXCLUDE",       "E_PASSWORD",      "E_WRONG_PANEL", "E_FOLLOWING_LINKS",
    "E_MEMORY_FAIL", "E_NO_CONNECTION", "E_NOT_AVAILABLE", "E_FULL",          "E_EMPTY",       "E_SECURITY_BRD",
    "E_NOT_FOR_ME",  "E_PROTECTED",     "E_NOT_LOCKED",    "E_NOT_PROTECTED", "E_UNCONFIRMED", "E_UNCHOP",
    "E_CHOP",        "E_PATH_FULL",     "E_RESERVED",      "E_VIRTUAL_ERR",
};

}  // namespace

const char* ResponseCodeText(std::uint16_t code) {
  if (code < std::size(kResponseTexts))
    return kResponseTexts[code];
  if (code == E_UNDEF)
    return "E_UNDEF";
  if (code == E_STANDBY)
    return "E_STANDBY";
  return "UNKNOWN";
}

const char* RouterSwitch::TranslateResponseCode(std::uint16_t code) {
  return ResponseCodeText(code);
}

void RCData::Show(int index) const {
  if (index == 0) {
    rtos::shellPrintf("  ###   lvl     in   out  plvl   pin  pout   vin stat pwd rcpid resp\n");
    rtos::shellPrintf(" ---- -----  ----- ----- ----- ----- ----- ----- ---- --- ----- ----\n");
  }
  rtos::shellPrintf(" %3d: %5d %c%5d %5d %5d %5d %5d %5d %04X %3d %5d %04X %s\n", index, level,
                    (input & 0x8000) != 0 ? 'V' : ' ', input & 0x7FFF, output, physicalLevel, physicalInput,
                    physicalOutput, virtualInput, status, password, responseCpid, response,
                    response == E_OK ? "" : ResponseCodeText(response));
}

}  // namespace rc
