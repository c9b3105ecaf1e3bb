#include "RouterControl/core/tasks/realtimeTask.h"

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <exception>
#include <type_traits>

#include "RouterControl/KX7000_BSP/kx7000Lib.h"
#include "RouterControl/core/log/events/exlogLib.h"
#include "RouterControl/core/tasks/rendezvous.h"
#include "RouterControl/core/tasks/schedulerTable.h"
#include "RouterControl/host/clock/tickLib.h"
#include "RouterControl/host/kernel/intLib.h"
#include "RouterControl/host/kernel/taskLib.h"
#include "RouterControl/host/rtosAssert.h"
#include "RouterControl/host/shell/shell.h"

namespace rc {

std::atomic<int> RealtimeTask::isPreempted{0};

SchedulerTable& schedulerTable() {
  static SchedulerTable table;
  return table;
}

namespace {

constexpr int kAuxClockRate = 256;

// The auxiliary clock's periods since the table last counted them (under the interrupt lock).
// Each of them that passed quietly (only under virtual time) stands for a walk that found no
// countdown ending and, time standing still in an interrupt, took no time.
std::uint64_t PeriodsToCount(SchedulerTable& table) {
  const std::uint64_t periods = rtos::sysAuxClkPeriods();
  const std::uint64_t passed = periods >= table.periodsCounted ? periods - table.periodsCounted : 0;
  table.periodsCounted = periods;  // a clock enabled again counts from 0
  return passed;
}

// Before the table is read or changed outside the routine: the periods that passed quietly are
// counted off (none of them ended a countdown).
void CountQuietPeriods(SchedulerTable& table) {
  const std::uint64_t passed = PeriodsToCount(table);
  if (passed == 0) {
    return;
  }
  for (int i = 0; i < table.nTasks; ++i) {
    std::uint32_t& countdown = table.entries[i].countdown;
    if (countdown != 0) {
      countdown = countdown > passed ? static_cast<std::uint32_t>(countdown - passed) : 1;
    }
  }
  table.durationLow = 0;
}

// Lets the auxiliary clock pass quietly the periods before the first countdown ends.
void QuietUntilNextCountdown(const SchedulerTable& table) {
  std::uint32_t first = 0;
  for (int i = 0; i < table.nTasks; ++i) {
    const std::uint32_t countdown = table.entries[i].countdown;
    if (countdown != 0 && (first == 0 || countdown < first)) {
      first = countdown;
    }
  }
  rtos::sysAuxClkQuiet(first == 0 ? ~std::uint64_t{0} : first - 1);
}

// The auxiliary-clock routine: counts every active entry down and calls the task whose
// period expired. Runs in interrupt context, holding the interrupt lock.
void TaskSchedulerInt(rtos::Arg) {
  SchedulerTable& table = schedulerTable();
  bsp::TimestampTag start;
  bsp::TimestampTag end;
  bsp::timestampLogTime(&start);
  // This period and those that passed quietly before it: no countdown ended in those.
  const std::uint64_t passed = std::max<std::uint64_t>(PeriodsToCount(table), 1);
  if (passed > 1) {
    table.durationLow = 0;
  }
  for (int i = 0; i < table.nTasks; ++i) {
    SchedulerTable::Entry& entry = table.entries[i];
    if (entry.countdown == 0) {
      continue;
    }
    if (entry.countdown <= passed) {
      entry.task->SchedulerCallback();
      entry.countdown = entry.reload;
    } else {
      entry.countdown -= static_cast<std::uint32_t>(passed);
    }
  }
  QuietUntilNextCountdown(table);
  bsp::timestampLogTime(&end);
  const auto took = static_cast<std::uint32_t>(bsp::timestampTickDelta(&end, &start));
  table.durationHigh = std::max(table.durationHigh, took);
  table.durationLow = std::min(table.durationLow, took);
}

// Runs `change` on the table under the interrupt lock, the quiet periods counted off first and
// the clock told when the first countdown now ends.
template <typename Change>
auto ChangeTable(Change change) {
  SchedulerTable& table = schedulerTable();
  const int key = rtos::intLock();
  CountQuietPeriods(table);
  if constexpr (std::is_void_v<decltype(change(table))>) {
    change(table);
    QuietUntilNextCountdown(table);
    rtos::intUnlock(key);
  } else {
    auto result = change(table);
    QuietUntilNextCountdown(table);
    rtos::intUnlock(key);
    return result;
  }
}

unsigned RoundTicks(double ticks) {
  return static_cast<unsigned>(std::floor(ticks + 0.5));
}

}  // namespace

RealtimeTask::RealtimeTask() {
  SchedulerTable& table = schedulerTable();
  // Tasks are made by other tasks too (a director by the storyboard's, a protocol's task by
  // its server's): the count is kept under the interrupt lock, as the table is.
  const int key = rtos::intLock();
  const bool first = table.instanceCount++ == 0;
  rtos::intUnlock(key);
  if (first) {
    rtos::sysAuxClkConnect(&TaskSchedulerInt, 0);
    rtos::sysAuxClkRateSet(kAuxClockRate);
    rtos::sysAuxClkEnable();
  }
  startSem_ = rtos::semBCreate(rtos::SEM_Q_FIFO, rtos::SEM_EMPTY);
}

RealtimeTask::~RealtimeTask() {
  RemoveFromScheduler(this);
  SchedulerTable& table = schedulerTable();
  const int key = rtos::intLock();
  const bool last = table.instanceCount > 0 && --table.instanceCount == 0;
  rtos::intUnlock(key);
  if (last) {
    rtos::sysAuxClkDisable();
  }
  rtos::semDelete(startSem_);
}

const char* RealtimeTask::Name() const {
  return name_;
}

int RealtimeTask::Priority() const {
  int priority = 0;
  rtos::taskPriorityGet(taskId, &priority);
  return priority;
}

void RealtimeTask::SetPriority(int priority) {
  rtos::taskPrioritySet(taskId, priority);
}

bool RealtimeTask::Spawn(const TaskParameters& params, int priority, Entry entry) {
  name_ = params.name;
  taskId = rtos::taskSpawn(params.name, priority, params.options, params.stackSize, entry,
                           reinterpret_cast<rtos::Arg>(this));
  if (taskId == rtos::ERROR) {
    taskId = -1;
    bsp::kx7000DiagDisplayPost(29);
    logEvent(Severity::ERROR, Component::ROUTER, Effects::OPERATIONS, 29, {params.name});
    return false;
  }
  return true;
}

void RealtimeTask::Release() {
  rtos::semGive(startSem_);
}

void RealtimeTask::AwaitRelease() {
  rtos::semTake(startSem_, rtos::WAIT_FOREVER);
}

rtos::SEM_ID RealtimeTask::MeetRendezvous(std::uint16_t condition) {
  Rendezvous* rendezvous = Rendezvous::Instance();
  rendezvous->ConditionWait(condition);
  return rendezvous->GetSemaphore();
}

void RealtimeTask::RecordRun(const bsp::TimestampTag& start, std::uint32_t& maxExecute, std::uint32_t& maxComplete) {
  bsp::TimestampTag end;
  bsp::timestampLogTime(&end);
  const auto took = static_cast<std::uint32_t>(bsp::timestampTickDelta(&end, &start));
  if (isPreempted) {
    maxComplete = std::max(maxComplete, took);
  } else {
    maxExecute = std::max(maxExecute, took);
  }
  maxComplete = std::max(maxComplete, maxExecute);
}

bsp::TimestampTag RealtimeTask::BeginRun(rtos::SEM_ID gate) {
  rtos::semTake(gate, rtos::WAIT_FOREVER);
  bsp::TimestampTag start;
  bsp::timestampLogTime(&start);
  ResetPreemptionFlag();
  return start;
}

double RealtimeTask::ShowLine(const char* format, unsigned long periodUs, std::uint32_t maxExecute,
                              std::uint32_t maxComplete) {
  const double c = TicksToMicroseconds(maxExecute);
  const double u = periodUs != 0 ? c / static_cast<double>(periodUs) : 0.0;
  rtos::shellPrintf(format, Name(), Priority(), periodUs, c, u, TicksToMicroseconds(maxComplete));
  return u;
}

double RealtimeTask::TicksToMicroseconds(std::uint32_t ticks) {
  const double perMicrosecond = bsp::timestampTicksPerMicrosecond();
  return perMicrosecond > 0 ? ticks / perMicrosecond : 0.0;
}

void RealtimeTask::AddToScheduler(RealtimeTask* task, unsigned ticks) {
  RTOS_ASSERT(task != nullptr);
  const int priority = task->Priority();
  // The table's count is read under the same lock as it is changed: tasks join it at once.
  const bool room = ChangeTable([&](SchedulerTable& table) {
    if (table.nTasks >= MAX_TASKS) {
      return false;
    }
    int at = table.nTasks;
    while (at > 0 && table.entries[at - 1].task->Priority() >= priority) {
      table.entries[at] = table.entries[at - 1];
      table.entries[at].task->schedulerIndex = at;
      --at;
    }
    table.entries[at] = {task, ticks, ticks};
    task->schedulerIndex = at;
    ++table.nTasks;
    table.durationHigh = 0;
    table.durationLow = 0xFFFFFFFF;
    return true;
  });
  RTOS_ASSERT(room);
}

void RealtimeTask::RemoveFromScheduler(RealtimeTask* task) {
  RTOS_ASSERT(task != nullptr);
  ChangeTable([&](SchedulerTable& table) {
    for (int i = 0; i < table.nTasks; ++i) {
      if (table.entries[i].task != task) {
        continue;
      }
      for (int j = i + 1; j < table.nTasks; ++j) {
        table.entries[j - 1] = table.entries[j];
        table.entries[j - 1].task->schedulerIndex = j - 1;
      }
      --table.nTasks;
      task->schedulerIndex = -1;
      break;
    }
  });
}

void RealtimeTask::ExtendCurrentPeriod(unsigned ticks) {
  ChangeTable([&](SchedulerTable& table) {
    if (schedulerIndex >= 0 && table.entries[schedulerIndex].countdown != 0) {
      table.entries[schedulerIndex].countdown += ticks;
    }
  });
}

void RealtimeTask::SetCurrentPeriod(unsigned ticks) {
  ChangeTable([&](SchedulerTable& table) {
    if (schedulerIndex >= 0) {
      table.entries[schedulerIndex].countdown = ticks;
    }
  });
}

void RealtimeTask::SetNewPeriod(unsigned ticks) {
  ChangeTable([&](SchedulerTable& table) {
    if (schedulerIndex >= 0) {
      table.entries[schedulerIndex].reload = ticks;
    }
  });
}

unsigned RealtimeTask::CurrentCountdown() const {
  return ChangeTable([&](SchedulerTable& table) -> unsigned {
    return schedulerIndex >= 0 ? table.entries[schedulerIndex].countdown : 0;
  });
}

unsigned RealtimeTask::SchedulerTicksFromMsec(int milliseconds) {
  return RoundTicks(milliseconds * 0.256);
}

unsigned RealtimeTask::SchedulerTicksFromUsec(std::uint32_t microseconds) {
  return RoundTicks(microseconds * 0.000256);
}

void RealtimeTask::AssertNeverDestroyed(const char* file, int line) {
  if (std::uncaught_exceptions() == 0) {
    rtos::assertFailed("0", file, line);
  }
}

void RealtimeTask::Forget() {
  schedulerTable() = SchedulerTable{};
}

int RealtimeTask::TaskCount() {
  return schedulerTable().nTasks;
}

int RealtimeTask::Show() {
  SchedulerTable& table = schedulerTable();
  ChangeTable([](SchedulerTable&) {});  // the periods that passed quietly counted in
  if (table.nTasks == 0) {
    return 0;
  }
  rtos::shellPrintf("Real-time Tasks -------------------------------------------\n\n");
  rtos::shellPrintf("  NAME     PRI  T-PERIOD uS C-EXECUTE uS U=C/T  COMPLETE uS\n");
  rtos::shellPrintf("---------- --- ------------ ------------ ----- ------------\n");
  double sum = 0;
  for (int i = 0; i < table.nTasks; ++i) {
    sum += table.entries[i].task->ShowMetrics();
  }
  rtos::shellPrintf("                                         -----\n");
  rtos::shellPrintf("                                         %3.3f\n\n", sum);
  rtos::shellPrintf("Scheduler interrupt processing takes from %3.1f uS to %3.1f uS\n",
                    TicksToMicroseconds(table.durationLow), TicksToMicroseconds(table.durationHigh));
  rtos::shellPrintf("\n");
  return 0;
}

int RealtimeTask::MetricsReset() {
  SchedulerTable& table = schedulerTable();
  for (int i = 0; i < table.nTasks; ++i) {
    table.entries[i].task->ResetMetrics();
  }
  ChangeTable([](SchedulerTable& t) {
    t.durationHigh = 0;
    t.durationLow = 0xFFFFFFFF;
  });
  return 0;
}

int realtimeTaskShow() {
  return RealtimeTask::Show();
}

int realtimeTaskMetricsReset() {
  return RealtimeTask::MetricsReset();
}

}  // namespace rc
