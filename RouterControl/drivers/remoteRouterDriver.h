#pragma once
// What the serial and LAN router drivers share: both carry takes to routers over a link of
// their own and learn later, from the routers' reports, what was switched. The skeleton holds
// the board's tables, the status table and the queue of lists that wait for status, the
// refresh position and the take counters, and does the steps that are the same for both:
// answering the waiting list from the status table, finding the entry a router's report
// names, clearing the unconfirmed mark under confirm-all, and walking the refresh. What
// differs (which levels a driver serves, how long a list waits, what a refresh re-sends)
// comes in as parameters.

#include <algorithm>
#include <cstdint>
#include <functional>
#include <mutex>

#include "RouterControl/drivers/refreshScan.h"
#include "RouterControl/host/kernel/mutex.h"
#include "RouterControl/routing/lists/switchListQueue.h"
#include "RouterControl/routing/status/status.h"
#include "RouterControl/routing/switching/routerDriver.h"

namespace rc {

class SwitcherDescriptionImage;
class SwitcherInputImage;
class SwitcherOutputImage;
class RouterControlImage;
class SwitchListQueue;

class RemoteRouterDriver : public RouterDriver {
 public:
  // The panel a status change that a router made on its own is reported under.
  static constexpr std::uint16_t kRemoteCp = Status::kRouterOwnChange;

  bool DebugOn() const { return debug; }
  std::uint32_t TakesSent() const { return takesSent; }
  std::uint32_t RefreshTakesSent() const { return refreshTakesSent; }

 protected:
  // Reads the board's tables, the status table and the status queue.
  RemoteRouterDriver();

  // What AnswerWaitingList does after each entry when it is given nothing to do.
  struct NoEach {
    void operator()(RCDataList&, const RCData&, Status::PhysicalStatusStruct&) const {}
  };
  // Answers the list waiting at the head of the status queue from the status table: each
  // entry `serves` accepts takes its output's panel, response and status, and, once no
  // reply is pending, its input; then `each` sees the entry and its status. The list's
  // member `waitCount` counts the calls in a row that found a reply pending (0 when none
  // was). The list answered, or null when none waits. A template, so that a status pass,
  // which calls it for every driver each frame, builds no function objects.
  template <class Serves, class Each = NoEach>
  RCDataList* AnswerWaitingList(std::uint16_t RCDataList::*waitCount, Serves&& serves, Each&& each = {}) {
    RCDataList* head = WaitingHead();
    if (head == nullptr)
      return nullptr;
    bool waiting = false;
    const int count = std::clamp(head->listCount, 0, RCDataList::kMaxEntries);
    for (int i = 0; i < count; ++i) {
      RCData& entry = head->rcData[i];
      if (!serves(static_cast<const RCData&>(entry)))
        continue;
      Status::PhysicalStatusStruct* physical = status->GetStatus(entry.GetPhysicalLevel(), entry.GetPhysicalOutput());
      if (physical == nullptr)
        continue;
      waiting = !AnswerEntry(entry, *physical) || waiting;
      each(*head, static_cast<const RCData&>(entry), *physical);
    }
    head->*waitCount = waiting ? static_cast<std::uint16_t>(head->*waitCount + 1) : 0;
    return head;
  }
  // The list at the head of the status queue, or null. Asked at every status pass, a list
  // waiting or not: inline.
  RCDataList* WaitingHead() const { return statusQueue != nullptr ? statusQueue->Current() : nullptr; }
  // Gives `entry` its output's panel, response and status and, when no reply is pending, its
  // input; false while a reply is pending.
  bool AnswerEntry(RCData& entry, const Status::PhysicalStatusStruct& physical) const;
  // The status entry of the physical output a router reported, with its logical `level`
  // and `output`; null when the level or output is not in this board's table.
  Status::PhysicalStatusStruct* ReportedEntry(std::uint16_t physicalLevel, std::uint16_t physicalOutput,
                                              std::uint16_t& level, std::uint16_t& output) const;
  // Under confirm-all every report confirms: clears the entry's unconfirmed mark; true when
  // it was set.
  static bool ClearUnconfirmed(Status::PhysicalStatusStruct& entry);
  // One refresh pass of RefreshScan::Walk over this board's levels.
  RefreshScan::Pass RefreshWalk(int positions, int takes, const std::function<bool(std::uint16_t)>& serves,
                                const std::function<RefreshScan::Step(std::uint16_t, std::uint16_t)>& visit) {
    return scan.Walk(positions, takes, numberOfLevels, *description, serves, visit);
  }

  Status* status = nullptr;
  SwitchListQueue* statusQueue = nullptr;
  bool debug = false;
  rtos::Mutex mutex;
  SwitcherDescriptionImage* description = nullptr;
  SwitcherOutputImage* outputs = nullptr;
  SwitcherInputImage* inputs = nullptr;
  RouterControlImage* routerImage = nullptr;
  std::uint16_t numberOfLevels = 0;
  RefreshScan scan;
  std::uint32_t takesSent = 0;
  std::uint32_t refreshTakesSent = 0;
};

}  // namespace rc
