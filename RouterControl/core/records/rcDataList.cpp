#include "RouterControl/core/records/rcDataList.h"

#include <algorithm>

#include "RouterControl/core/records/rcResponse.h"
#include "RouterControl/core/time/localTime.h"
#include "RouterControl/host/kernel/taskLib.h"
#include "RouterControl/host/shell/shell.h"

namespace rc {

namespace {

struct Bit {
  const char* label;
  const char* legend;
};

constexpr Bit kBits[RCDataList::kStatusBits] = {
    {"1OK", "T1 - Switches successfully queued"},
    {"1RS", "T1 - Failed in resolver"},
    {"1RJ", "T1 - Actor rejected"},
    {"1ER", "T1 - Actor deleted, didn't run, not rejected"},
    {"2OK", "T2 - Switches succesfully sent to router"},
    {"2ER", "T2 - Failed to send switches to router"},
    {"2ST", "T2 - Switch in standby mode"},
    {"ROK", "RF - Refresh switches succesfully sent to router"},
    {"RER", "RF - Failed to send refresh switches to router"},
    {"3OK", "T3 - Status returned ok"},
    {"3CH", "T3 - Status changed"},
    {"NTF", "Notify called for list"},
    {"NFA", "NotifyAll called for list"},
};

std::string TimeText(const VideoFrameTime& t) {
  return LocalTime::Format("%Y%m%d.%H%M%S", static_cast<std::time_t>(t.seconds));
}

}  // namespace

const char* const RCDataList::STAT_HEADER_1 = " 1 1 1 1 2 2 2 R R 3 3 N N ";
const char* const RCDataList::STAT_HEADER_2 = " O R R E O E S O E O C T F ";
const char* const RCDataList::STAT_HEADER_3 = " K S J R K R T K R K H F A ";
const char* const RCDataList::STAT_HEADER_4 = "+-+-+-+-+-+-+-+-+-+-+-+-+-+";

std::atomic<std::uint16_t> RCDataList::theSwitchId{0};

const char* RCDataList::BitLabel(int bit) {
  return bit >= 0 && bit < kStatusBits ? kBits[bit].label : "   ";
}

const char* RCDataList::BitLegend(int bit) {
  return bit >= 0 && bit < kStatusBits ? kBits[bit].legend : "";
}

RCDataList::RCDataList(std::int32_t listIndex) : index(listIndex) {
  Reset();
}

void RCDataList::Reset() {
  const int used = std::clamp(std::max(listCount, usedEntries) + 1, 0, static_cast<int>(kMaxEntries));
  executeTime = {};
  submitTime = videoTimeNow();
  switchId = theSwitchId.fetch_add(1);
  switchStatus = 0;
  activeGeneration = 0;
  observerCount = 0;
  listCount = 0;
  cpid = 0;
  password = 0;
  step = 0;
  allResponsesOk = true;
  notifyCalled = false;
  pathFunction = nullptr;
  serialWaitCount = 0;
  lanWaitCount = 0;
  // The entries beyond are as the last clear left them: no use wrote them.
  for (int i = 0; i < used; ++i) rcData[i].ClearOutcome();
  usedEntries = 0;
}

char* RCDataList::GetStatus(char* buffer) const {
  buffer[0] = '|';
  for (int k = 0; k < 14; ++k) {
    buffer[2 * k + 1] = (switchStatus & (1u << k)) != 0 ? 'X' : ' ';
    buffer[2 * k + 2] = '|';
  }
  buffer[28] = '\0';
  return buffer;
}

void RCDataList::Show() const {
  rtos::shellPrintf("== RCDataList ===============================================\n");
  rtos::shellPrintf("         index = %d\n", index);
  rtos::shellPrintf("      switchId = %d\n", switchId);
  rtos::shellPrintf("  switchStatus = 0x%X\n", switchStatus);
  rtos::shellPrintf("          cpid = %d\n", cpid);
  rtos::shellPrintf("      password = %d\n", password);
  rtos::shellPrintf("allResponsesOk = %d\n", allResponsesOk ? 1 : 0);
  rtos::shellPrintf("     takeCount = %d\n", takeCount);
  rtos::shellPrintf("          step = %d\n", step);
  rtos::shellPrintf("     listCount = %d\n", listCount);
  rtos::shellPrintf(" observerCount = %d\n", observerCount.load());
  rtos::shellPrintf("   submit time = %s:%02d\n", TimeText(submitTime).c_str(), submitTime.frame);
  if (executeTime.seconds == 0) {
    rtos::shellPrintf("  execute time = null\n");
  } else {
    rtos::shellPrintf("  execute time = %s:%02d\n", TimeText(executeTime).c_str(), executeTime.frame);
  }
  const char* name = taskId != 0 && rtos::taskIdVerify(taskId) == rtos::OK ? rtos::taskName(taskId) : nullptr;
  rtos::shellPrintf("       task id = 0x%08X (%s)\n", static_cast<unsigned>(taskId), name != nullptr ? name : "???");
  rtos::shellPrintf("  routerSwitch = %p\n", static_cast<const void*>(routerSwitch));
  rtos::shellPrintf("  routerStatus = %p\n", static_cast<const void*>(routerStatus));
  rtos::shellPrintf("  &(rcData[0]) = %p\n", static_cast<const void*>(&rcData[0]));
  const int count = listCount < 0 ? 0 : (listCount > kMaxEntries ? kMaxEntries : listCount);
  for (int i = 0; i < count; ++i) rcData[i].Show(i);
  rtos::shellPrintf("=============================================== RCDataList ==\n");
}

}  // namespace rc
