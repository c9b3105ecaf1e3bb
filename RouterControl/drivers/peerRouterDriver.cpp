#include "RouterControl/drivers/peerRouterDriver.h"

#include <algorithm>

#include "RouterControl/config/boardConfig.h"
#include "RouterControl/config/images/engine/configData.h"
#include "RouterControl/config/images/network/networkDescriptionImage.h"
#include "RouterControl/config/images/switcher/switcherDescriptionImage.h"
#include "RouterControl/core/records/rcResponse.h"
#include "RouterControl/core/storyboard/storyboard.h"
#include "RouterControl/drivers/driverCommands.h"
#include "RouterControl/host/shell/shell.h"
#include "RouterControl/routing/actors/deferredTake.h"
#include "RouterControl/routing/actors/logicalSwitchActor.h"

namespace rc {

PeerRouterDriver* PeerRouterDriver::thisInstance = nullptr;

void PeerRouterDriver::SetScheduler(ScheduleFunction schedule) {
  DeferredTake::SetScheduler(schedule);
}

PeerRouterDriver::PeerRouterDriver() {
  thisInstance = this;
  BoardConfig& config = BoardConfig::Instance();
  network = config.GetNetworkDescriptionImage();
  description = config.GetSwitcherDescriptionImage();
  boardNumber = ConfigData::GetMyEquivalentBoardNumber();
  takes = OtherBoardTakes(description, network);
  if (Storyboard* storyboard = Storyboard::Current())
    storyboard->SetReschedulePolicy(100);
}

PeerRouterDriver::~PeerRouterDriver() {
  if (thisInstance == this)
    thisInstance = nullptr;
}

void PeerRouterDriver::ScheduleActor() {
  LogicalSwitchActor* actor = current;
  current = nullptr;
  if (debug)
    rtos::shellPrintf("PeerRouterDriver: schedule %d deferred takes\n", actor->GetListPtr()->listCount);
  DeferredTake::FileActor(actor);  // a refused actor is destroyed: its list is answered as rejected
}

void PeerRouterDriver::DoSwitch(RCDataList& list) {
  current = nullptr;
  const int count = std::clamp(list.listCount, 0, RCDataList::kMaxEntries);
  const auto otherBoards = [this](const RCData& entry) {
    return description->GetMBoardNo(entry.GetLevel()) != boardNumber;
  };
  // Most lists hold neither another board's take nor one deferred onto a tie line: they leave
  // nothing to send or to schedule, and take no lock.
  if (std::none_of(list.rcData, list.rcData + count, [&](const RCData& entry) {
        const std::uint16_t response = entry.GetResponse();
        return response == kDeferredTake || (response == E_OK && otherBoards(entry));
      }))
    return;
  std::lock_guard lock(mutex);
  takes.Start(list.cpid);
  for (int i = 0; i < count; ++i) {
    RCData& entry = list.rcData[i];
    const std::uint16_t response = entry.GetResponse();
    if (response != E_OK && response != kDeferredTake)
      continue;
    if (otherBoards(entry)) {
      entry.SetResponse(E_NOT_FOR_ME);
      takes.Add(
          {entry.GetLevel(), entry.GetInput(), entry.GetOutput(), entry.GetResponseCpid(), 0, entry.GetPassword()});
      ++takesSent;
      if (debug)
        rtos::shellPrintf("PeerRouterDriver: take ll %d lo %d\n", entry.GetLevel(), entry.GetOutput());
    } else if (response == kDeferredTake) {
      entry.SetResponse(E_NOT_FOR_ME);
      if (current == nullptr) {
        current = new LogicalSwitchActor(static_cast<unsigned long>(DeferredTake::NewTime(4)), nullptr);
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
  takes.Send();
  if (current != nullptr && current->GetListPtr()->listCount > 0)
    ScheduleActor();
}

void PeerRouterDriver::DoRefreshSwitch(RCDataList& list) {
  std::lock_guard lock(mutex);
  list.takeCount = 0;
}

int PeerRouterDriver::Show() const {
  rtos::shellPrintf("\n== PeerRouterDriver ====================================\n");
  const LegacyTaskInt* link = LegacyTaskInt::Instance();
  rtos::shellPrintf("\ntakes sent = %lu", static_cast<unsigned long>(link ? link->SwitchesSent(true) : 0));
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

void PeerRouterDriver::CommandsAdd() {
  using Driver = PeerRouterDriver;
  rtos::Shell& shell = rtos::Shell::instance();
  shell.addFunction("peerDriverShow", "the peer-board driver: takes sent to peer boards, and the boards",
                    &drivercommands::Show<&Driver::Instance>);
  shell.addFunction("peerDebugOn", "trace the peer-board driver",
                    &drivercommands::SetTrace<&Driver::Instance, &Driver::DebugOn>);
  shell.addFunction("peerDebugOff", "stop tracing the peer-board driver",
                    &drivercommands::SetTrace<&Driver::Instance, &Driver::DebugOff>);
  shell.addFunction(
      "PeerRouterDriverShow", "the peer-board driver's name", +[] {
        rtos::shellPrintf("\nPeerRouterDriver::Show()");
        return 0;
      });
}

}  // namespace rc
