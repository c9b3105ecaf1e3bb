#pragma once
// The repeating replies of one ES panel: a cycle names a cycle time (BCD hours, minutes,
// seconds and frames) and the ES code of the reply to repeat. Up to 16 cycles, each found by
// its code; each is carried by a deferred actor on the storyboard that becomes due one cycle
// time plus one frame after it was armed, has the owning translator send the reply, and arms
// the cycle again.
//
// Thread-safety: every operation takes the handler's recursive mutex, so the translator's task
// (adding and clearing) and the storyboard's director (running actors) are serialised. The
// mutex lives in a block the handler's actors share: an actor that could not be taken back
// from the storyboard and runs after its handler is gone does nothing.

#include <cstdint>
#include <memory>

namespace rc {

class Schedule;

class CycleHandler {
 public:
  static constexpr int MAX_NUMBER_OF_CYCLES = 16;
  static constexpr std::uint8_t kNoSlot = 0xFF;
  enum State : std::uint32_t { FREE = 0, ARMED = 1, SCHEDULED = 2 };

  struct CYCLE_PARAMETERS {
    std::uint32_t cycleTime;  // BCD: hours << 24 | minutes << 16 | seconds << 8 | frames
    std::uint32_t state;      // State, kept by the handler
    std::uint8_t interfaceCode;
    std::uint8_t dataLength;
    std::uint8_t data[258];
  };

  // The ES translator that owns the handler. Both are called from the storyboard's director
  // under the handler's mutex.
  class Owner {
   public:
    virtual ~Owner() = default;
    // Adds the reply that belongs to cycle->interfaceCode to the translator's response.
    virtual void UpdateCycles(CYCLE_PARAMETERS* cycle) = 0;
    // Closes the translator's response, which sends what UpdateCycles added.
    virtual int CloseCycleReply() = 0;
  };

  explicit CycleHandler(Owner* translator);
  ~CycleHandler();
  CycleHandler(const CycleHandler&) = delete;
  CycleHandler& operator=(const CycleHandler&) = delete;

  // Arms a cycle for cycle->interfaceCode, replacing any cycle the code already has; ignored
  // when all 16 slots hold cycles of other codes.
  void AddCycle(const CYCLE_PARAMETERS* cycle);
  // Schedules every armed cycle.
  void AddCyclesToSchedule();
  // Schedules the code's cycle when it is armed.
  void AddCycleToSchedule(std::uint8_t code);
  // Runs the code's cycle when it is scheduled (the actor's work).
  void RunCycles(std::uint8_t code);
  // Ends the code's cycle (its actor taken back from the storyboard); no cycle: nothing.
  void ClearCycle(std::uint8_t code);
  // Ends every cycle; every slot free, every code unmapped.
  void ClearAllCycles();

  // The due time, now, of a cycle of `cycleTime`.
  static std::uint32_t NewTime(std::uint32_t cycleTime);
  // The due time of a cycle of `cycleTime` armed at the SMPTE time `now` with `rate` frames a
  // second: one frame after `now` plus the cycle time, wrapping at 24 hours; with `dropFrame`
  // counted as drop-frame timecode counts frames (SmpteDueTime).
  static std::uint32_t NewTime(std::uint32_t cycleTime, std::uint32_t now, unsigned rate, bool dropFrame);

  // Maps the code to the first free slot: 0, or -1 when all are in use.
  int SetCycleIfIndex(std::uint8_t code);
  // The code's slot, or kNoSlot.
  std::uint8_t GetCycleIfIndex(std::uint8_t code) const { return ifMap[code]; }
  void ClearCycleIfIndex(std::uint8_t code) { ifMap[code] = kNoSlot; }

  // A copy of a slot, for shows and tests.
  CYCLE_PARAMETERS Slot(int slot) const;
  // Actors the storyboard refused (their slot freed).
  std::uint32_t Rejected() const;

  // The schedule cycle actors are filed in; null (the default) is the board's storyboard.
  static void SetSchedule(Schedule* schedule);

  struct Shared;  // the mutex and the owner, shared with the actors

 private:
  friend class CycleActor;
  void Run(std::uint8_t code, std::uint32_t serial);
  void ScheduleSlot(int slot);
  void TakeBack(int slot);

  std::shared_ptr<Shared> shared;
  Owner* owner;
  CYCLE_PARAMETERS slots[MAX_NUMBER_OF_CYCLES];
  class CycleActor* actors[MAX_NUMBER_OF_CYCLES] = {};
  std::uint32_t serials[MAX_NUMBER_OF_CYCLES] = {};  // of the actor that may run each slot
  std::uint8_t ifMap[256];
  std::uint32_t nextSerial = 0;
  std::uint32_t rejected = 0;
};

}  // namespace rc
