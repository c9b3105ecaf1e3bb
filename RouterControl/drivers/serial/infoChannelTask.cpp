#include "RouterControl/drivers/serial/infoChannelTask.h"

#include <cstring>

#include "RouterControl/KX7000_BSP/serial/serialLib.h"
#include "RouterControl/core/log/events/exlogLib.h"
#include "RouterControl/drivers/serial/serialMsg.h"
#include "RouterControl/host/clock/tickLib.h"
#include "RouterControl/host/logLib.h"
#include "RouterControl/host/rtosAssert.h"
#include "RouterControl/host/shell/shell.h"

namespace rc {

InfoChannelTask* InfoChannelTask::thisInstance = nullptr;
const RealtimeTask::TaskParameters InfoChannelTask::taskParam = {"tSerInfo", 200, rtos::TASK_SHARES_CARRIER, 10240, 500, 0};

namespace {

constexpr std::uint32_t kNoCardBit = 0x80000000u;
rtos::SEM_ID serialCardReady = nullptr;
std::atomic<int> serialLogStatus{0};
std::atomic<unsigned> readyFlushes{0};

struct EventText {
  const char* text;
  int compared;
  int event;  // 0: "Ready."
  bool received;  // the event carries the received text, else the table's
};

constexpr EventText kTable[] = {
    {"Out of memory!", 8, 92, false},
    {"Heap nearly exhausted! Used:", 7, 93, true},
    {"Heap Free() error! current:", 7, 94, true},
    {"Message transfer during last frame failed to complete.", 31, 95, false},
    {"DPM access failure. Unable to write serial messages.", 5, 96, false},
    {"Message transfer during last sync interval failed to complete.", 31, 97, false},
    {"Message overflow. Outgoing message lost.", 10, 98, false},
    {"Data overrun error Port:", 6, 99, true},
    {"Serial Card Flash Directory Initialized", 9, 100, false},
    {"Primary directory copied from the secondary directory.", 9, 101, false},
    {"updateFlashDirectory writeDir failed to write directory :", 22, 102, true},
    {"Serial Port Error.\n Port:", 9, 103, true},
    {"Frame processor failed to ACK serial message before timeout.:", 8, 104, true},
    {"Ready.", 6, 0, false},
};
constexpr int kEntries = static_cast<int>(std::size(kTable));

rtos::SEM_ID readySem() {
  if (serialCardReady == nullptr) serialCardReady = rtos::semBCreate(rtos::SEM_Q_FIFO, rtos::SEM_EMPTY);
  return serialCardReady;
}

void signalFromInterrupt(std::uint32_t window) {
  InfoChannelTask::SignalTask(window);
}

}  // namespace

InfoChannelTask::InfoChannelTask() : EpisodicTask(taskParam, 0), dpm_(INFO_CHANNEL) {
  RTOS_ASSERT(thisInstance == (InfoChannelTask*)0);
  thisInstance = this;
  event_ = rtos::semBCreate(rtos::SEM_Q_FIFO, rtos::SEM_EMPTY);
  readySem();
  SerialInterruptTargets targets;
  targets.infoTask = &signalFromInterrupt;
  serialInterruptTargetsSet(targets);
  Release();
}

InfoChannelTask* InfoChannelTask::Instance() {
  if (thisInstance == nullptr) new InfoChannelTask;
  return thisInstance;
}

void InfoChannelTask::Forget() {
  thisInstance = nullptr;
  serialCardReady = nullptr;
  serialLogStatus = 0;
}

int InfoChannelTask::DependInit() {
  return 0;
}

int InfoChannelTask::WaitForEvent() {
  return rtos::semTake(event_, rtos::WAIT_FOREVER);
}

void InfoChannelTask::SignalTask(std::uint32_t window) {
  InfoChannelTask* self = thisInstance;
  if (self == nullptr) return;
  const int card = bsp::serialCardNumGet(window);
  self->pending_.fetch_or(card < bsp::MAX_SERIAL_CARDS ? (1u << card) : kNoCardBit);
  rtos::semGive(self->event_);
}

int InfoChannelTask::EventWork() {
  const std::uint32_t pending = pending_.exchange(0);
  if (pending & kNoCardBit) {
    ++readInterrupts_;
    ++unknownCard_;
    rtos::logMsg("tSerInfo: an information interrupt from a window of no card; dropped\n");
  }
  for (int card = 0; card < bsp::MAX_SERIAL_CARDS; ++card) {
    if (pending & (1u << card)) Serve(card);
  }
  return 0;
}

void InfoChannelTask::Serve(int card) {
  ++readInterrupts_;
  dpm_.SetWindow(bsp::serialDpramAddrsGet(card));
  if (swap_) return;  // the message stays in the area until the swap ends
  std::uint8_t* message = nullptr;
  std::uint16_t length = 0;
  if (dpm_.ReadMessage(&message, &length) != 0) {
    ++readErrors_;
    return;
  }
  if (length > MAX_BUFFER_SIZE) {
    ++tooLong_;
    dpmRelease(dpm_.Window(), INFO_CHANNEL);
    rtos::logMsg("tSerInfo: card %d sent an information message of %u bytes (at most %u); dropped\n", card, length,
                 static_cast<unsigned>(MAX_BUFFER_SIZE));
    return;
  }
  std::memcpy(buffer_, message, length);
  dpmRelease(dpm_.Window(), INFO_CHANNEL);
  const int result = serialMsgReceive(buffer_, length);
  serialMsgReply(buffer_, length, result, card);
}

bool InfoChannelTask::WaitReady() {
  const int ticks = 4 * rtos::sysClkRateGet();
  if (!serialTickMovesTime()) return rtos::semTake(readySem(), ticks) == rtos::OK;
  // A shell command that moves virtual time: watch the flushes tick by tick.
  const unsigned seen = readyFlushes.load();
  for (int tick = 0; tick < ticks; ++tick) {
    serialTick();
    if (readyFlushes.load() != seen) return true;
  }
  return false;
}

void InfoChannelTask::ReadyFlush() {
  ++readyFlushes;
  rtos::semFlush(readySem());
}

int InfoChannelTask::SendMessage(const char* text) {
  if (swap_ || text == nullptr) return 0;
  const auto length = static_cast<std::uint16_t>(strnlen(text, kDpmSmallArea));
  if (debugFilterPasses(static_cast<std::uint32_t>(Component::SERIAL))) {
    exlogDebug("\nInfoChannelTask::SendMessage ()message %p lenght = %d\n",
               {reinterpret_cast<std::uintptr_t>(text), static_cast<int>(length)});
  }
  dpm_.WriteMessage(length, reinterpret_cast<const std::uint8_t*>(text));
  return 0;
}

void InfoChannelTask::StopSwap() {
  swap_ = false;
  dpmRelease(dpm_.Window(), INFO_CHANNEL);
  rtos::semFlush(event_);
}

int InfoChannelTask::Show() {
  rtos::shellPrintf("\nSerial Processor Information Channel Task ------------------\n");
  rtos::shellPrintf(" Read interrupts %lu, with no data available %lu errors.\n",
                    static_cast<unsigned long>(readInterrupts_), static_cast<unsigned long>(readErrors_));
  rtos::shellPrintf(" Dropped messages: %lu too long, %lu from no card.\n", static_cast<unsigned long>(tooLong_),
                    static_cast<unsigned long>(unknownCard_));
  dpm_.Show();
  return 0;
}

bool strmatch(const char* a, const char* b, int n) {
  if (a == nullptr || b == nullptr || *a == '\0' || *b == '\0') return false;
  for (int i = 0; i < n && a[i] != '\0' && b[i] != '\0'; ++i) {
    if (a[i] != b[i]) return false;
  }
  return true;
}

int findMessage(const char* text) {
  for (int i = 0; i < kEntries; ++i) {
    if (strmatch(text, kTable[i].text, kTable[i].compared)) return i;
  }
  return kEntries;
}

int serialLogEvent(const char* text) {
  if (serialLogStatus != 0) return 1;
  if (text == nullptr) text = "";
  const int index = findMessage(text);
  // Each kind keeps its own copy of the last text it logged, at most 132 characters.
  static char received[kEntries + 1][133];
  if (index < kEntries && kTable[index].event == 0) {
    InfoChannelTask::ReadyFlush();
    return 0;
  }
  const char* shown = text;
  if (index == kEntries || kTable[index].received) {
    std::strncpy(received[index], text, 132);
    received[index][132] = '\0';
    shown = received[index];
  } else {
    shown = kTable[index].text;
  }
  const int event = index == kEntries ? 105 : kTable[index].event;
  logEvent(Severity::WARN, Component::SERIAL, Effects::AIR, static_cast<std::uint16_t>(event), {shown});
  return 0;
}

int serialLog(int status) {
  return serialLogStatus.exchange(status);
}

int infoChannelShow() {
  InfoChannelTask* task = InfoChannelTask::Existing();
  return task ? task->Show() : 0;
}

int infoDpmShow() {
  InfoChannelTask* task = InfoChannelTask::Existing();
  return task ? task->DpmShow() : 0;
}

}  // namespace rc
