#include "RouterControl/drivers/peerRouterDriver.h"

#include <algorithm>
#include <atomic>

#include "RouterControl/KX7000_BSP/kx7000Lib.h"
#include "RouterControl/config/boardConfig.h"
#include "RouterControl/config/images/configData.h"
#include "RouterControl/config/images/networkDescriptionImage.h"
#include "RouterControl/config/images/switcherDescriptionImage.h"
#include "RouterControl/core/records/rcResponse.h"
#include "RouterControl/core/storyboard/storyboard.h"
#include "RouterControl/core/time/timeKeeper.h"
#include "RouterControl/host/shell.h"
#include "RouterControl/router-control/actors/logicalSwitchActor.h"

namespace rc {

PeerRouterDriver* PeerRouterDriver::thisInstance = nullptr;

namespace {

std::atomic<PeerRouterDriver::ScheduleFunction> scheduleHook{nullptr};

std::uint32_t FileActor(Actor* actor) {
  if (auto hook = scheduleHook.load())
    return hook(actor);
  return Storyboard::Instance()->AddToSchedule(actor);
}

std::uint32_t ToBcd(int value) {
  return static_cast<std::uint32_t>((value / 10) << 4 | (value % 10));
}

}  // namespace

void PeerRouterDriver::SetScheduler(ScheduleFunction schedule) {
  scheduleHook = schedule;
}

PeerRouterDriver::PeerRouterDriver() {
  thisInstance = this;
  BoardConfig& config = BoardConfig::Instance();
  network = config.GetNetworkDescriptionImage();
  description = config.GetSwitcherDescriptionImage();
  boardNumber = ConfigData::GetMyEquivalentBoardNumber();
  if (Storyboard* storyboard = Storyboard::Current())
    storyboard->SetReschedulePolicy(100);
}

PeerRouterDriver::~PeerRouterDriver() {
  if (thisInstance == this)
    thisInstance = nullptr;
}

std::uint32_t PeerRouterDriver::NewTime(std::uint32_t now, std::uint32_t offset, unsigned rate) {
  const auto field = [](std::uint32_t t, int shift) { return BCDToBin(static_cast<std::uint8_t>(t >> shift)); };
  const int fps = rate > 0 ? static_cast<int>(rate) : 30;
  int frames = field(offset, 0) + field(now, 0) + 1;
  int carry = frames / fps;
  frames %= fps;
  int seconds = carry + field(offset, 8) + field(now, 8);
  carry = seconds / 60;
  seconds %= 60;
  int minutes = carry + field(offset, 16) + field(now, 16);
  carry = minutes / 60;
  minutes %= 60;
  const int hours = (carry + field(offset, 24) + field(now, 24)) % 24;
  return ToBcd(hours) << 24 | ToBcd(minutes) << 16 | ToBcd(seconds) << 8 | ToBcd(frames);
}

std::uint32_t PeerRouterDriver::NewTime(std::uint32_t offset) {
  return NewTime(TimeKeeper::SmpteTime(), offset, bsp::syncFrameRateGet());
}

void PeerRouterDriver::ScheduleActor() {
  LogicalSwitchActor* actor = current;
  current = nullptr;
  if (debug)
    rtos::shellPrintf("PeerRouterDriver: schedule %d deferred takes\n", actor->GetListPtr()->listCount);
  const std::uint32_t word = FileActor(actor);
  if ((word & Schedule::ACTOR_REJECTED) != 0)
    delete actor;  // its list is answered as rejected
}

void PeerRouterDriver::DoSwitch(RCDataList& list) {
  current = nullptr;
  std::lock_guard lock(mutex);
  message.count = 0;
  message.cpid = list.cpid;
  const int count = std::clamp(list.listCount, 0, RCDataList::kMaxEntries);
  for (int i = 0; i < count; ++i) {
    RCData& entry = list.rcData[i];
    const std::uint16_t response = entry.GetResponse();
    if (response != E_OK && response != kDeferredTake)
      continue;
    if (description->GetMBoardNo(entry.GetLevel()) != boardNumber) {
      entry.SetResponse(E_NOT_FOR_ME);
      message.entries[message.count++] = {
          entry.GetLevel(), entry.GetInput(), entry.GetOutput(), entry.GetResponseCpid(), 0, entry.GetPassword()};
      ++takesSent;
      if (debug)
        rtos::shellPrintf("PeerRouterDriver: take ll %d lo %d\n", entry.GetLevel(), entry.GetOutput());
    } else if (response == kDeferredTake) {
      entry.SetResponse(E_NOT_FOR_ME);
      if (current == nullptr) {
        current = new LogicalSwitchActor(static_cast<unsigned long>(NewTime(4)), nullptr);
        RCDataList* later = current->GetListPtr();
        later->cpid = list.cpid;
        later->password = list.password;
        later->deferredEvent = nullptr;
        later->listCount = 0;
      }
      RCDataList& later = *current->GetListPtr();
      RCData& copy = later.rcData[later.listCount++];
      copy.SetMode(1);
      copy.SetInput(entry.GetInput());
      copy.SetOutput(entry.GetOutput());
      copy.SetLevel(entry.GetLevel());
      if (later.listCount >= RCDataList::kMaxEntries)
        ScheduleActor();
    }
  }
  if (message.count > 0) {
    if (LegacyTaskInt* legacy = LegacyTaskInt::Instance())
      legacy->SendLegacySwitches(message);
  }
  if (current != nullptr && current->GetListPtr()->listCount > 0)
    ScheduleActor();
}

void PeerRouterDriver::DoRefreshSwitch(RCDataList& list) {
  std::lock_guard lock(mutex);
  list.takeCount = 0;
}

int PeerRouterDriver::Show() const {
  rtos::shellPrintf("\n== PeerRouterDriver ====================================\n");
  rtos::shellPrintf("\ntakes sent = %lu", static_cast<unsigned long>(takesSent));
  const auto boards = static_cast<int>(network->GetNumberOfBoards());
  rtos::shellPrintf("\nnumberOfBoards %d", boards);
  for (int board = 0; board < boards; ++board) {
    const char type = network->GetBoardType(static_cast<std::uint16_t>(board));
    rtos::shellPrintf("\nboard %d type %d %c", board, type, type);
    if (type == 'W')
      rtos::shellPrintf(" Board is RV");
  }
  rtos::shellPrintf("\n");
  return 0;
}

namespace {
int peerDriverShow() {
  return PeerRouterDriver::Instance() != nullptr ? PeerRouterDriver::Instance()->Show() : -1;
}
int peerDebugOn() {
  if (PeerRouterDriver::Instance() != nullptr)
    PeerRouterDriver::Instance()->DebugOn();
  return 0;
}
int peerDebugOff() {
  if (PeerRouterDriver::Instance() != nullptr)
    PeerRouterDriver::Instance()->DebugOff();
  return 0;
}
int PeerRouterDriverShow() {
  rtos::shellPrintf("\nPeerRouterDriver::Show()");
  return 0;
}
}  // namespace

void PeerRouterDriver::CommandsAdd() {
  rtos::Shell& shell = rtos::Shell::instance();
  shell.addFunction("peerDriverShow", "the peer-board driver: takes sent and the boards", &peerDriverShow);
  shell.addFunction("peerDebugOn", "trace the peer-board driver", &peerDebugOn);
  shell.addFunction("peerDebugOff", "stop tracing the peer-board driver", &peerDebugOff);
  shell.addFunction("PeerRouterDriverShow", "the peer-board driver's name", &PeerRouterDriverShow);
}

}  // namespace rc
