#include "RouterControl/protocols/es/cycleHandler.h"

#include <atomic>
#include <cstring>
#include <mutex>

#include "RouterControl/KX7000_BSP/board/kxAssert.h"
#include "RouterControl/KX7000_BSP/kx7000Lib.h"
#include "RouterControl/core/log/events/exlogLib.h"
#include "RouterControl/core/storyboard/actor.h"
#include "RouterControl/core/storyboard/infinitePort.h"
#include "RouterControl/core/storyboard/storyboard.h"
#include "RouterControl/core/time/timeKeeper.h"
#include "RouterControl/core/time/videoFrameTime.h"
#include "RouterControl/host/kernel/mutex.h"
#include "RouterControl/host/logLib.h"

namespace rc {

struct CycleHandler::Shared {
  rtos::RecursiveMutex mutex;
  CycleHandler* handler = nullptr;  // null once the handler is gone; guarded by mutex
};

namespace {

std::atomic<Schedule*> scheduleSeam{nullptr};

Schedule* TheSchedule() {
  Schedule* schedule = scheduleSeam.load();
  return schedule != nullptr ? schedule : Storyboard::Instance();
}

}  // namespace

// One run of one cycle: due at its time of day, it has the handler run the cycle of its code.
// The serial tells whether the handler still expects this actor for the code's slot.
class CycleActor : public Actor {
 public:
  static constexpr std::uint32_t kExecutionCost = 200;

  CycleActor(std::uint32_t dueTime, std::shared_ptr<CycleHandler::Shared> shared, std::uint8_t code,
             std::uint32_t serial)
      : Actor(static_cast<unsigned long>(dueTime)), shared(std::move(shared)), code(code), serial(serial) {}

  void Action() override {
    std::lock_guard lock(shared->mutex);
    if (shared->handler != nullptr)
      shared->handler->Run(code, serial);
  }
  std::uint32_t ExecutionCost() const override { return kExecutionCost; }
  const PortCapacity* PortImpact() const override { return &port; }
  void SetCycleIf(std::uint8_t value) { code = value; }

 private:
  std::shared_ptr<CycleHandler::Shared> shared;
  InfinitePort port;
  std::uint8_t code;
  std::uint32_t serial;
};

CycleHandler::CycleHandler(Owner* translator) : shared(std::make_shared<Shared>()), owner(translator) {
  shared->handler = this;
  std::memset(slots, 0, sizeof slots);
  std::memset(ifMap, kNoSlot, sizeof ifMap);
  ClearAllCycles();
}

CycleHandler::~CycleHandler() {
  std::lock_guard lock(shared->mutex);
  ClearAllCycles();
  shared->handler = nullptr;
}

void CycleHandler::SetSchedule(Schedule* schedule) {
  scheduleSeam = schedule;
}

int CycleHandler::SetCycleIfIndex(std::uint8_t code) {
  for (int slot = 0; slot < MAX_NUMBER_OF_CYCLES; ++slot) {
    if (slots[slot].state == FREE) {
      ifMap[code] = static_cast<std::uint8_t>(slot);
      return 0;
    }
  }
  return -1;
}

void CycleHandler::AddCycle(const CYCLE_PARAMETERS* cycle) {
  std::lock_guard lock(shared->mutex);
  // A code has one cycle: a new one replaces the old, which would otherwise run on unreachable.
  ClearCycle(cycle->interfaceCode);
  if (SetCycleIfIndex(cycle->interfaceCode) != 0)
    return;
  CYCLE_PARAMETERS& slot = slots[ifMap[cycle->interfaceCode]];
  slot.cycleTime = cycle->cycleTime;
  slot.interfaceCode = cycle->interfaceCode;
  slot.dataLength = cycle->dataLength;
  std::memcpy(slot.data, cycle->data, sizeof slot.data);
  slot.state = ARMED;
}

void CycleHandler::AddCyclesToSchedule() {
  std::lock_guard lock(shared->mutex);
  for (int slot = 0; slot < MAX_NUMBER_OF_CYCLES; ++slot) {
    if (slots[slot].state == ARMED)
      ScheduleSlot(slot);
  }
}

void CycleHandler::AddCycleToSchedule(std::uint8_t code) {
  std::lock_guard lock(shared->mutex);
  const std::uint8_t slot = ifMap[code];
  KX_ASSERT(slot < MAX_NUMBER_OF_CYCLES);
  if (slots[slot].state == ARMED)
    ScheduleSlot(slot);
}

void CycleHandler::ScheduleSlot(int slot) {
  CYCLE_PARAMETERS& cycle = slots[slot];
  const std::uint32_t serial = ++nextSerial;
  auto* actor = new CycleActor(NewTime(cycle.cycleTime), shared, cycle.interfaceCode, serial);
  cycle.state = SCHEDULED;
  const std::uint32_t status = TheSchedule()->AddToSchedule(actor);
  if ((status & Schedule::ACTOR_REJECTED) != 0) {
    // A refused cycle would hold its slot for ever without running: it ends, and says so.
    ++rejected;
    if (debugFilterPasses(static_cast<std::uint32_t>(Severity::WARN) |
                          static_cast<std::uint32_t>(Component::AUTOMATION))) {
      exlogDebug("\nError scheduling cycle actor, ACTOR REJECTED");
    }
    rtos::logMsg("cycle of code 0x%02X ended: the storyboard refused its actor (status 0x%X)\n", cycle.interfaceCode,
                 static_cast<unsigned>(status));
    delete actor;
    actors[slot] = nullptr;
    serials[slot] = 0;
    ifMap[cycle.interfaceCode] = kNoSlot;
    cycle.state = FREE;
    return;
  }
  actors[slot] = actor;
  serials[slot] = serial;
}

void CycleHandler::RunCycles(std::uint8_t code) {
  std::lock_guard lock(shared->mutex);
  const std::uint8_t slot = ifMap[code];
  if (slot < MAX_NUMBER_OF_CYCLES)
    Run(code, serials[slot]);
}

void CycleHandler::Run(std::uint8_t code, std::uint32_t serial) {
  std::lock_guard lock(shared->mutex);
  const std::uint8_t slot = ifMap[code];
  // Only the actor the slot expects runs it: one that was cleared but could no longer be
  // taken back from the storyboard finds another serial, or no slot.
  if (slot >= MAX_NUMBER_OF_CYCLES || slots[slot].state != SCHEDULED || serials[slot] != serial)
    return;
  // The storyboard deletes the running actor once its Action returns.
  actors[slot] = nullptr;
  serials[slot] = 0;
  if (owner != nullptr) {
    owner->UpdateCycles(&slots[slot]);
    owner->CloseCycleReply();
  }
  slots[slot].state = ARMED;
  AddCycleToSchedule(code);
}

void CycleHandler::TakeBack(int slot) {
  if (actors[slot] != nullptr) {
    // A removed actor is ours again; one the storyboard keeps (due within a few frames, or
    // already with a director) runs, finds its serial gone and does nothing.
    if (TheSchedule()->RemoveFromSchedule(actors[slot]) == 0)
      delete actors[slot];
    actors[slot] = nullptr;
  }
  serials[slot] = 0;
}

void CycleHandler::ClearCycle(std::uint8_t code) {
  std::lock_guard lock(shared->mutex);
  const std::uint8_t slot = ifMap[code];
  if (slot >= MAX_NUMBER_OF_CYCLES)
    return;
  TakeBack(slot);
  slots[slot].state = FREE;
  ClearCycleIfIndex(code);
}

void CycleHandler::ClearAllCycles() {
  std::lock_guard lock(shared->mutex);
  for (int slot = 0; slot < MAX_NUMBER_OF_CYCLES; ++slot) {
    if (slots[slot].state != FREE) {
      TakeBack(slot);
      if (ifMap[slots[slot].interfaceCode] == slot)
        ClearCycleIfIndex(slots[slot].interfaceCode);
    }
    slots[slot].state = FREE;
  }
}

CycleHandler::CYCLE_PARAMETERS CycleHandler::Slot(int slot) const {
  std::lock_guard lock(shared->mutex);
  return slots[slot];
}

std::uint32_t CycleHandler::Rejected() const {
  std::lock_guard lock(shared->mutex);
  return rejected;
}

std::uint32_t CycleHandler::NewTime(std::uint32_t cycleTime) {
  return NewTime(cycleTime, TimeKeeper::SmpteTime(), bsp::syncFrameRateGet(), bsp::syncIsSmpteDropFrame() != 0);
}

std::uint32_t CycleHandler::NewTime(std::uint32_t cycleTime, std::uint32_t now, unsigned rate, bool dropFrame) {
  return SmpteDueTime(now, cycleTime, rate, dropFrame);
}

}  // namespace rc
