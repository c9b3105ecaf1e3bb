#pragma once
// A switch list: up to 200 switch records built in place with the list, the number in use,
// the requesting control panel with its password level, and what carries the list along its
// path: its path function and step, its progress bits, the number of observers that hold it.
// A list built outside the pool has index -1.
//
// Counters that several tasks change without a lock (observerCount, the class's switch-id
// counter) are atomic: tasks are threads.

#include <atomic>
#include <cstdint>

#include "RouterControl/core/records/rcData.h"
#include "RouterControl/core/records/routerStatusList.h"
#include "RouterControl/core/time/videoFrameTime.h"
#include "RouterControl/host/kernel/rtosTypes.h"

namespace rc {

struct DeferredEvent;  // the requester's record of a deferred event

// Final: nothing derives from it, so a list's index, outcome and release through a list's own
// reference or pointer are direct calls, inline.
class RCDataList final : public RouterStatusList {
 public:
  static constexpr int kMaxEntries = 200;

  // The outcome a stage reports when it hands a list on.
  enum ListStatus { LIST_OK = 0, LIST_EXCEPTION = 1, LIST_STANDBY = 2 };

  // The list's path function: takes step, outcome and list, stores the next step in the list,
  // then puts the list into its next place, and returns the next step.
  using PathFunction = int (*)(int step, ListStatus status, RCDataList* list);

  // Progress bits of switchStatus, in bit order.
  enum : std::uint32_t {
    SW_1OK = 0x0001,  // switches successfully queued
    SW_1RS = 0x0002,  // failed in resolver
    SW_1RJ = 0x0004,  // actor rejected
    SW_1ER = 0x0008,  // actor deleted, didn't run, not rejected
    SW_2OK = 0x0010,  // switches sent to router
    SW_2ER = 0x0020,  // failed to send switches to router
    SW_2ST = 0x0040,  // standby: switches not sent
    SW_ROK = 0x0080,  // refresh sent
    SW_RER = 0x0100,  // refresh failed
    SW_3OK = 0x0200,  // status returned ok
    SW_3CH = 0x0400,  // status changed
    SW_NTF = 0x0800,  // notify called for list
    SW_NFA = 0x1000,  // notify-all called for list
  };
  static constexpr int kStatusBits = 13;
  // The three-character label and the legend of progress bit `bit` (0 to 12).
  static const char* BitLabel(int bit);
  static const char* BitLegend(int bit);

  // The column heads of the progress-bit text, 27 characters each.
  static const char* const STAT_HEADER_1;
  static const char* const STAT_HEADER_2;
  static const char* const STAT_HEADER_3;
  static const char* const STAT_HEADER_4;

  // Serial number counter of list uses; wraps from 65535 to 0.
  static std::atomic<std::uint16_t> theSwitchId;

  explicit RCDataList(std::int32_t listIndex = -1);
  RCDataList(const RCDataList&) = delete;
  RCDataList& operator=(const RCDataList&) = delete;
  ~RCDataList() override = default;

  // Starts a new use: times, a new switch id, progress bits, counts, step and path cleared,
  // every entry's response E_OK and status 0. takeCount, task id, index and deferredEvent
  // are kept. Only the entries the last use can have written are cleared (see usedEntries).
  void Reset();

  // Calls the path function with (step, s, this) and returns the next step, which the path
  // function stores. Inline: every stage ends each list with it.
  int Done(ListStatus s) {
    usedEntries = usedEntries > listCount ? usedEntries : listCount;
    // The path function hands the list on, and the task of its next place may take it at
    // once: the next step is stored by the path function before that, and not written or read
    // here after.
    return pathFunction != nullptr ? pathFunction(step, s, this) : step;
  }
  void SetPathFunction(PathFunction f) { pathFunction = f; }
  PathFunction GetPathFunction() const { return pathFunction; }
  int GetStep() const { return step; }
  void SetStep(int value) { step = value; }

  bool AllResponsesOk() const override { return allResponsesOk; }
  void ErrorResponse() { allResponsesOk = false; }

  int IncrementObserverCount() { return ++observerCount; }
  void DoneWithList() override { --observerCount; }
  bool IsFree() const { return observerCount == 0; }
  int GetObserverCount() const { return observerCount; }

  void NotifyCalled() { notifyCalled = true; }
  bool IsNotifyCalled() const { return notifyCalled; }

  std::int32_t GetIndex() const override { return index; }

  // The progress bits as 28 characters under the column heads; `buffer` holds at least 29.
  char* GetStatus(char* buffer) const;
  void Show() const override;

  RouterSwitch* routerSwitch = &rcData[0];
  std::int32_t listCount = 0;
  std::uint16_t cpid = 0;
  std::uint8_t password = 0;
  VideoFrameTime submitTime{};
  VideoFrameTime executeTime{};  // seconds 0: not executed
  rtos::TASK_ID taskId = 0;
  DeferredEvent* deferredEvent = nullptr;
  // Set by the logical switch actor carrying the list as it runs, after which the storyboard
  // deletes that actor: a deferred event that kept the actor to take it back must not touch it.
  std::atomic<bool> actorRan{false};
  std::int32_t index;
  RouterStatus* routerStatus = &rcData[0];
  std::atomic<std::int32_t> observerCount{0};
  std::uint32_t switchStatus = 0;
  std::int32_t takeCount = 0;
  std::uint16_t switchId = 0;
  // The frame's generation in which this board, as the active one, sent the list on to change
  // the status table (its routers' switches, or its locks and protects); 0 when the board was
  // not active then or the list has not been sent on. The list's answer stamps the table with it.
  std::uint32_t activeGeneration = 0;
  // While a driver holds the list back before it changes the table (the crosspoint bus has no
  // room for it yet), the answer gate's ticket that keeps the answers after it waiting; 0: none.
  std::uint64_t answerTicket = 0;
  RCData rcData[kMaxEntries];
  std::uint16_t serialWaitCount = 0;
  std::uint16_t lanWaitCount = 0;

 private:
  std::int32_t step = 0;
  // The most entries the list has held since its last Reset, as each stage handed it on
  // (Done): a use writes its entries below its count, and a resolver may fill the entry at its
  // count before it decides to keep it, so Reset clears the entries up to one past this and
  // the count it finds. A new list clears them all.
  std::int32_t usedEntries = kMaxEntries;
  bool notifyCalled = false;
  PathFunction pathFunction = nullptr;
  bool allResponsesOk = true;
};

}  // namespace rc
