#pragma once
// The base of the application's real-time tasks. Each task is spawned from a static
// parameter record; a scheduler table of at most MAX_TASKS entries, walked by the
// auxiliary clock 256 times a second, counts each task's period down and calls its
// SchedulerCallback when it expires. Execution times are measured with the board's
// timestamp counter and shown by realtimeTaskShow.
//
// A derived class's constructor spawns the task; the task starts its loop only once the
// concrete class calls Release at the end of its constructor, so that it never runs on a
// half-built object.
//
// The table is changed and walked under the interrupt lock; the preemption flag is atomic.

#include <atomic>
#include <cstdint>

#include "RouterControl/KX7000_BSP/sync/timestamp.h"
#include "RouterControl/host/kernel/rtosTypes.h"
#include "RouterControl/host/kernel/semLib.h"

namespace rc {

inline constexpr std::uint16_t SYSTEM_ENGAGED = 0x0001;

class RealtimeTask {
 public:
  struct TaskParameters {
    const char* name;
    int priority;  // 0: derived from the period (periodic tasks and sporadic servers)
    int options;
    int stackSize;  // bytes
    int period;     // ms; -1 each video field, -2 each video frame
    int budget;     // sporadic server: ms per period (0 the whole period); event server: events
  };

  static constexpr int MAX_TASKS = 32;
  static constexpr double kMicrosecondsPerTick = 3906.25;  // one auxiliary-clock tick

  RealtimeTask();
  virtual ~RealtimeTask();
  RealtimeTask(const RealtimeTask&) = delete;
  RealtimeTask& operator=(const RealtimeTask&) = delete;

  virtual int TaskMainLoop() = 0;
  virtual void SchedulerCallback() = 0;
  virtual double ShowMetrics() = 0;  // prints one line; returns the utilisation
  virtual void ResetMetrics() = 0;

  int TaskId() const { return taskId; }
  const char* Name() const;
  int Priority() const;

  static void AddToScheduler(RealtimeTask* task, unsigned ticks);
  static void RemoveFromScheduler(RealtimeTask* task);
  void ExtendCurrentPeriod(unsigned ticks);
  void SetCurrentPeriod(unsigned ticks);
  void SetNewPeriod(unsigned ticks);
  unsigned CurrentCountdown() const;

  static unsigned SchedulerTicksFromMsec(int milliseconds);
  static unsigned SchedulerTicksFromUsec(std::uint32_t microseconds);

  static void ResetPreemptionFlag() { isPreempted = 0; }
  static int wasPreempted() { return isPreempted; }

  static int Show();          // realtimeTaskShow
  static int MetricsReset();  // realtimeTaskMetricsReset
  static int TaskCount();
  // The application's objects live as long as the system: destroying one is an
  // assertion, except while a deleted task's stack unwinds through its construction.
  static void AssertNeverDestroyed(const char* file, int line);

  // Empties the scheduler table without destroying its tasks (a board restarted within
  // one process).
  static void Forget();

  // Lets the spawned task start its loop; the concrete class calls it last in its
  // constructor, or its owner once what the task needs exists.
  void Release();

 protected:
  using Entry = int (*)(rtos::Arg, rtos::Arg, rtos::Arg, rtos::Arg, rtos::Arg, rtos::Arg, rtos::Arg, rtos::Arg,
                        rtos::Arg, rtos::Arg);

  // Spawns the task; on failure posts diagnostic 29 and event 29 and leaves taskId -1.
  bool Spawn(const TaskParameters& params, int priority, Entry entry);
  // Called first by each task entry: waits until Release.
  void AwaitRelease();
  // Waits at the rendezvous for `condition`; returns the run gate (null without a node).
  rtos::SEM_ID MeetRendezvous(std::uint16_t condition);
  // Waits at the rendezvous and runs `init`: the run gate, or null when the task must end
  // (no gate, or `init` failed; the task has then left the scheduler table).
  template <typename Init>
  rtos::SEM_ID EnterLoop(std::uint16_t condition, Init init) {
    rtos::SEM_ID gate = MeetRendezvous(condition);
    if (gate != nullptr && init() != 0) {
      RemoveFromScheduler(this);
      rtos::semGive(gate);  // a task that ends at start must not hold up the board's stop
      return nullptr;
    }
    return gate;
  }
  // Takes the run gate for one run and returns the run's start time.
  static bsp::TimestampTag BeginRun(rtos::SEM_ID gate);
  // Prints one metrics line (name, priority, period, C, U, complete) and returns U.
  double ShowLine(const char* format, unsigned long periodUs, std::uint32_t maxExecute, std::uint32_t maxComplete);
  // Records one run that started at `start`.
  void RecordRun(const bsp::TimestampTag& start, std::uint32_t& maxExecute, std::uint32_t& maxComplete);
  static double TicksToMicroseconds(std::uint32_t ticks);
  void SetPriority(int priority);

  int taskId = -1;
  int schedulerIndex = -1;

  static std::atomic<int> isPreempted;

 private:
  rtos::SEM_ID startSem_ = nullptr;
  const char* name_ = "";
};

int realtimeTaskShow();
int realtimeTaskMetricsReset();

}  // namespace rc
