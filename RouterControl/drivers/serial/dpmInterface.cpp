#include "RouterControl/drivers/serial/dpmInterface.h"

#include <cstring>

#include "RouterControl/KX7000_BSP/serial/serialLib.h"
#include "RouterControl/host/kernel/semLib.h"
#include "RouterControl/host/kernel/taskLib.h"
#include "RouterControl/host/shell/shell.h"

namespace rc {

std::uint32_t DpmAccessRetriesMax = 1000;
std::int32_t DPM_w_timeout = 0;
std::int32_t DPM_r_timeout = 2000;

bool DpmInterface::serialInitialized = false;

namespace {
rtos::SEM_ID classMutex = nullptr;
SerialInterruptTargets targets;
bool serviceRegistered = false;
}  // namespace

void serialInterruptTargetsSet(const SerialInterruptTargets& t) {
  targets = t;
}

DpmInterface::DpmInterface(ChannelType channel) : channel_(channel) {
  if (classMutex == nullptr) {
    classMutex = rtos::semMCreate(rtos::SEM_Q_PRIORITY | rtos::SEM_DELETE_SAFE | rtos::SEM_INVERSION_SAFE);
  }
  rtos::semTake(classMutex, rtos::WAIT_FOREVER);
  if (!serialInitialized) InitializeDpm();
  rtos::semGive(classMutex);
}

void DpmInterface::Reset() {
  serialInitialized = false;
  serviceRegistered = false;
  targets = {};
  dpmDriverReset();
}

void DpmInterface::InitializeDpm() {
  const int cards = bsp::serialAutoInstall();
  for (int i = 0; i < cards; ++i) {
    bsp::serialWatchDogDisable(bsp::serialIoAddrsGet(i));
    dpmDriverInit(bsp::serialDpramAddrsGet(i));
  }
  if (cards > 0 && !serviceRegistered) {
    serviceRegistered = bsp::serialAddSvcRoutine(&DpmInterface::SerialServiceRoutine) == 0;
    serialInitialized = serviceRegistered;
  }
}

void DpmInterface::SerialServiceRoutine(std::uint16_t reason, std::uint32_t window) {
  if (reason & kReasonInfo) {
    if (targets.infoTask) targets.infoTask(window);
  }
  const std::uint16_t serial = reason & (kReasonData | kReasonControl | kReasonWatchdog);
  if (serial != 0 && targets.serialTask) targets.serialTask(serial, window);
}

void DpmInterface::WriteMessage(std::uint16_t length, const std::uint8_t* message) {
  ++writeAttempts_;
  writeRetries_ = 0;
  int rounds = 0;
  std::uint8_t* area = nullptr;
  while ((area = dpmWriteMalloc(window_, channel_, length, 0, DPM_NEW_MESSAGE)) == nullptr) {
    const std::uint32_t before = writeRetries_++;
    if (before > DpmAccessRetriesMax) {
      largestRetries_ = before;
      writeRetries_ = 0;
      if (++rounds == 2) {
        ++lostMessages_;
        return;
      }
      serialTick();
    }
  }
  if (writeRetries_ > largestRetries_) largestRetries_ = writeRetries_;
  std::memcpy(area, message, length);
  if (dpmSend(window_, channel_) != length) ++sendErrors_;
}

int DpmInterface::ReadMessage(std::uint8_t** message, std::uint16_t* length) {
  ++readAttempts_;
  std::uint16_t count = 0;
  std::uint8_t* at = dpmReadMalloc(window_, channel_, &count, 0);
  if (at == nullptr) {
    ++readErrors_;
    return -1;
  }
  *message = at;
  *length = count;
  return 0;
}

int DpmInterface::Show() {
  rtos::shellPrintf("\nDpm Interface  ------------------------------------------");
  rtos::shellPrintf(
      "\nSerial Initialized  = %s\nSerial Init Error   = %lu\nDpm Read Attempts   = %lu\nDpm Read Errors     = "
      "%lu\nDpm Write Attempts  = %-9lu WriteMessage counter\nDpm Write retries   = %-9lu Dynamic value 0 to "
      "limit\nDpm Write max       = %-9lu Largest count successful, now reset\nDpm Write limit     = %-9lu "
      "DpmAccessRetries shell variable\nDpm Malloc Errors   = %-9lu Lost messages!\nDpm Send Errors     = %lu\nDpm "
      "Sem Take Errors = %lu\n",
      serialInitialized ? "yes" : "no", static_cast<unsigned long>(initErrors_),
      static_cast<unsigned long>(readAttempts_), static_cast<unsigned long>(readErrors_),
      static_cast<unsigned long>(writeAttempts_), static_cast<unsigned long>(writeRetries_),
      static_cast<unsigned long>(largestRetries_), static_cast<unsigned long>(DpmAccessRetriesMax),
      static_cast<unsigned long>(lostMessages_), static_cast<unsigned long>(sendErrors_),
      static_cast<unsigned long>(semTakeErrors_));
  largestRetries_ = 0;
  return 0;
}

}  // namespace rc
