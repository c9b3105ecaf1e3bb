#include "RouterControl/host/kernel/detail/kernel.h"

#include <linux/futex.h>
#include <poll.h>
#include <pthread.h>
#include <sched.h>
#include <sys/epoll.h>
#include <sys/syscall.h>

#include <unistd.h>
#include <algorithm>
#include <cerrno>
#include <cstdio>
#include <cstring>
#include <ctime>
#include <optional>
#include <set>
#include <thread>
#include <utility>

#include "RouterControl/host/kernel/detail/descriptorWrites.h"
#include "RouterControl/host/kernel/detail/fiber.h"
#include "RouterControl/host/kernel/errnoLib.h"
#include "RouterControl/host/kernel/intLib.h"
#include "RouterControl/host/logLib.h"

namespace rtos::detail {

namespace {

thread_local TaskContext threadContext;

// How long settle waits before it names the tasks that keep running.
constexpr auto kSettleReport = std::chrono::seconds(5);

// How long a wait under virtual time spins before it sleeps.
constexpr auto kSpinTime = std::chrono::microseconds(150);
// How long a task made ready spins for the processor before it sleeps: it is next, or
// nearly, and a thread still on its processor takes the hand-over far sooner.
constexpr auto kCpuSpinTime = std::chrono::milliseconds(2);

// How long a task may hold the processor under virtual time without a host call and
// without using processor time before a ready task runs beside it, how much processor time
// in that span shows it computing rather than asleep (a thread that is on a busy machine
// still gets far more), and how often a ready task looks. Wall time alone would let a
// slow start on a loaded machine run two tasks at once, and the run would not replay.
constexpr auto kHoldBound = std::chrono::seconds(2);
constexpr auto kHoldWorking = std::chrono::milliseconds(20);
constexpr auto kHoldCheck = std::chrono::milliseconds(250);
// How long settle waits for tasks that compute without a host call before it names them.
constexpr auto kSettleReportBusy = std::chrono::seconds(60);

// Whether the kernel thread `threadId` of this process sleeps (state S: on a lock, a pipe, a
// timer); false while it runs, waits for the disk, or cannot be read.
bool asleep(int threadId) {
  if (threadId <= 0) {
    return false;
  }
  char path[64];
  std::snprintf(path, sizeof path, "/proc/self/task/%d/stat", threadId);
  std::FILE* file = std::fopen(path, "re");
  if (file == nullptr) {
    return false;
  }
  char line[512] = {};
  const bool read = std::fgets(line, sizeof line, file) != nullptr;
  std::fclose(file);
  const char* close = read ? std::strrchr(line, ')') : nullptr;  // the name may hold spaces or ')'
  return close != nullptr && close[1] == ' ' && close[2] == 'S';
}

// A spin pays only while the machine has a processor to spare: the thread it waits for runs
// meanwhile and hands over to one still on its processor. On a machine with more threads to run
// than processors, a spinner's offer of its processor is taken by another thread for a whole
// time slice, and the hand-over it waits for comes while it is off its processor: later than a
// wake-up would bring it. An offer that took longer than kCrowdedYield shows that: every spin
// is left out then, for kCrowdedFor, and the waits sleep at once (as they do under real time).
constexpr auto kCrowdedYield = std::chrono::microseconds(250);
constexpr auto kCrowdedFor = std::chrono::milliseconds(100);
std::atomic<std::chrono::steady_clock::rep> crowdedUntil{0};

bool crowded() {
  return std::chrono::steady_clock::now().time_since_epoch().count() <
         crowdedUntil.load(std::memory_order_relaxed);
}

// One step of a spin: mostly a processor pause, now and then the processor offered to
// another thread, so that the spinner does not hold back the thread it waits for. False when
// that offer showed the machine crowded: the spin ends.
bool relax(unsigned step) {
  if (step % 8 == 0) {
    const auto offered = std::chrono::steady_clock::now();
    sched_yield();
    const auto back = std::chrono::steady_clock::now();
    if (back - offered > kCrowdedYield) {
      crowdedUntil.store((back + kCrowdedFor).time_since_epoch().count(), std::memory_order_relaxed);
      return false;
    }
    return true;
  }
#if defined(__x86_64__) || defined(__i386__)
  __builtin_ia32_pause();
#elif defined(__aarch64__)
  asm volatile("yield");
#endif
  return true;
}

}  // namespace

void WaitQueue::insert(Tcb* task) {
  if (!byPriority) {
    waiters.push_back(task);
    return;
  }
  auto at = std::find_if(waiters.begin(), waiters.end(), [task](Tcb* t) { return t->priority > task->priority; });
  waiters.insert(at, task);
}

void WaitQueue::remove(Tcb* task) {
  auto at = std::find(waiters.begin(), waiters.end(), task);
  if (at != waiters.end()) {
    waiters.erase(at);
  }
}

constinit thread_local TaskContext* runningContext = nullptr;  // null: the thread's own, not used yet

TaskContext& threadTaskContext() {
  // Reached when no context runs on this thread: from now on the thread's own runs, named
  // by the pointer, so that later reads find it there without reaching the thread's
  // object (whose first use is checked at each read). A context swapped in and out later
  // gives this one back alike.
  TaskContext& own = threadContext;
  runningContext = &own;
  return own;
}

TaskContext* swapTaskContext(TaskContext* to) {
  TaskContext* from = runningContext;
  runningContext = to;
  return from;
}

Kernel* Kernel::create() {
  return new Kernel;
}

Kernel& Kernel::firstInstance() {
  static Kernel* kernel = [] {
    Kernel* made = create();
    made_.store(made, std::memory_order_release);
    return made;
  }();
  return *kernel;
}

std::shared_ptr<Tcb> Kernel::createTask(const std::string& name, int priority, int options, bool spawned) {
  auto task = std::make_shared<Tcb>();
  task->id = nextId_++;
  task->name = name.empty() ? "t" + std::to_string(task->id - 0x1000) : name;
  task->basePriority = task->priority = priority;
  task->options = options;
  task->spawned = spawned;
  tasks_[task->id] = task;
  all_.push_back(task.get());
  if (spawned) {
    ++liveThreads_;
    spawned_.push_back(task.get());
  }
  changed();
  return task;
}

Tcb& Kernel::registerSelf(std::unique_lock<std::mutex>&) {
  TaskContext& current = taskContext();
  current.task = createTask(tasks_.empty() ? "tRootTask" : "", 100, 0, false);
  current.generation = generation_;
  return *current.task;
}

Tcb* Kernel::find(int id) {
  auto at = tasks_.find(id);
  return at == tasks_.end() || !at->second->alive ? nullptr : at->second.get();
}

Tcb* Kernel::findByName(const std::string& name) {
  for (auto& [id, task] : tasks_) {
    if (task->alive && task->name == name) {
      return task.get();
    }
  }
  return nullptr;
}

std::vector<const Tcb*> Kernel::living() const {
  std::vector<const Tcb*> list;
  for (const auto& [id, task] : tasks_) {
    if (task->alive) {
      list.push_back(task.get());
    }
  }
  return list;
}

void Kernel::taskEnded(Tcb& task) {
  releaseCpu(task);
  if (task.readyQueued) {
    ready_.erase(std::remove(ready_.begin(), ready_.end(), &task), ready_.end());
    task.readyQueued = false;
  }
  task.alive = false;
  if (task.queue != nullptr) {
    task.queue->remove(&task);
    task.queue = nullptr;
  }
  spawned_.erase(std::remove(spawned_.begin(), spawned_.end(), &task), spawned_.end());
  all_.erase(std::remove(all_.begin(), all_.end(), &task), all_.end());
  if (tasks_.erase(task.id) != 0 && task.spawned) {
    --liveThreads_;  // a task of an earlier host run no longer counts
  }
  changed();
}

WakeStatus Kernel::block(std::unique_lock<std::mutex>& lock, Tcb& task, WaitQueue* queue, int timeoutTicks) {
  task.waiting = true;
  task.wake = WakeStatus::None;
  task.queue = queue;
  if (queue != nullptr) {
    queue->insert(&task);
  }
  task.deadline = timeoutTicks == WAIT_FOREVER ? 0 : ticks_ + static_cast<std::uint64_t>(std::max(timeoutTicks, 1));
  if (task.deadline != 0) {
    earliestDeadline_ = std::min(earliestDeadline_, task.deadline);
  }
  changed();
  releaseCpu(task);
  // The interrupt lock is let go (and taken back below) outside the kernel lock: the order in
  // which the two are taken. A task that holds none skips both.
  const int depth = taskContext().lockDepth;
  if (depth > 0) {
    lock.unlock();
    releaseIntLock();
    lock.lock();
  }
  auto woken = [&] { return task.deleteRequested || (task.wake != WakeStatus::None && !task.suspended); };
  // Under virtual time a woken task queued for the processor is told when it is dispatched,
  // not when it is woken: its thread wakes once, to run. It still looks now and then, so
  // that it can run beside a holder stuck outside the host (awaitCpu).
  auto go = [&] { return woken() && (task.hasCpu || !task.readyQueued); };
  if (task.fiber != nullptr) {
    fiberWait(lock, task, go);
  } else {
    spinUntil(lock, task.signals, go);
    if (!serial_) {
      task.cv.wait(lock, go);
    }
    while (!task.cv.wait_for(lock, kHoldCheck, go) && !woken()) {
    }
  }
  acquireCpu(lock, task);
  task.waiting = false;
  task.deadline = 0;
  if (task.queue != nullptr) {
    task.queue->remove(&task);
    task.queue = nullptr;
  }
  WakeStatus status = task.wake;
  bool deleted = task.deleteRequested;
  if (depth > 0) {
    lock.unlock();
    retakeIntLock(depth);
    lock.lock();
  }
  if (deleted) {
    throw TaskDeleted{};
  }
  return status;
}

void Kernel::wake(Tcb& task, WakeStatus status) {
  task.wake = status;
  if (task.queue != nullptr) {
    task.queue->remove(&task);
    task.queue = nullptr;
  }
  offer(task);
  if (!task.readyQueued && !task.hasCpu) {  // queued or dispatched: dispatch tells it
    task.signals.fetch_add(1, std::memory_order_release);
    task.cv.notify_all();
  }
  changed();
}

void Kernel::stopOrEnd(std::unique_lock<std::mutex>& lock, Tcb& task) {
  if (task.suspended && !task.deleteRequested) {
    task.atCheckpoint = true;
    releaseCpu(task);
    changed();
    lock.unlock();
    int depth = releaseIntLock();
    lock.lock();
    auto go = [&] { return task.deleteRequested || !task.suspended; };
    if (task.fiber != nullptr) {
      fiberWait(lock, task, [&] { return go() && (task.hasCpu || !task.readyQueued); });
    } else {
      task.cv.wait(lock, go);
    }
    acquireCpu(lock, task);
    task.atCheckpoint = false;
    lock.unlock();
    retakeIntLock(depth);
    lock.lock();
  }
  if (task.deleteRequested) {
    throw TaskDeleted{};
  }
}

void Kernel::suspend(Tcb& task) {
  task.suspended = true;
  // A task whose wait has ended but that has not yet gone on from it (queued for the processor,
  // or handed it) stays in its wait while suspended: it gives up its place, which resume gives
  // back. Handed the processor, it would hold it in a wait that does not end, and no other task
  // would run again.
  if (task.waiting || task.atCheckpoint) {
    if (task.readyQueued) {
      ready_.erase(std::remove(ready_.begin(), ready_.end(), &task), ready_.end());
      task.readyQueued = false;
    }
    releaseCpu(task);
  }
  changed();
}

void Kernel::resume(Tcb& task) {
  task.suspended = false;
  task.signals.fetch_add(1, std::memory_order_release);
  task.cv.notify_all();
  offer(task);
  changed();
}

void Kernel::requestDelete(Tcb& task) {
  task.deleteRequested = true;
  if (task.queue != nullptr) {
    task.queue->remove(&task);
    task.queue = nullptr;
  }
  task.signals.fetch_add(1, std::memory_order_release);
  task.cv.notify_all();
  offer(task);
  changed();
}

bool Kernel::awaitEnd(Tcb& task, std::chrono::milliseconds bound) {
  std::unique_lock lock(mutex);
  if (!task.alive || task.external > 0) {
    return true;
  }
  Tcb* me = runningTask();
  if (me != nullptr && me->fiber != nullptr) {
    return false;  // a fiber task waits on the carrier's thread: it ends at its next host call
  }
  const bool held = me != nullptr && me->hasCpu;
  if (held) {
    releaseCpu(*me);  // the ending task needs the processor to unwind
  }
  lock.unlock();
  const int depth = releaseIntLock();
  lock.lock();
  const bool ended = waitSettled(lock, bound, [&] { return !task.alive; });
  if (held) {
    acquireCpu(lock, *me);
  }
  lock.unlock();
  retakeIntLock(depth);
  return ended;
}

void Kernel::setPriority(Tcb& task, int priority) {
  task.priority = priority;
  applyPriority(task);
}

bool Kernel::spinWhile(std::unique_lock<std::mutex>& lock, const std::atomic<std::uint32_t>& counter,
                       std::uint32_t seen, std::chrono::steady_clock::time_point until) {
  if (crowded()) {
    return counter.load(std::memory_order_acquire) != seen;
  }
  lock.unlock();
  bool moved = false;
  bool spins = true;
  for (unsigned i = 1;; ++i) {
    if (counter.load(std::memory_order_acquire) != seen) {
      moved = true;
      break;
    }
    if ((i % 64 == 0 && std::chrono::steady_clock::now() >= until) || !(spins = relax(i))) {
      break;
    }
  }
  // The thread that moved the counter still holds the lock: waiting for it here is
  // cheaper than sleeping on the lock and being woken.
  for (unsigned i = 1; !lock.try_lock(); ++i) {
    if (!spins || (i % 64 == 0 && std::chrono::steady_clock::now() >= until) || !(spins = relax(i))) {
      lock.lock();
      break;
    }
  }
  return moved;
}

template <typename Ready>
void Kernel::spinUntil(std::unique_lock<std::mutex>& lock, const std::atomic<std::uint32_t>& counter, Ready ready) {
  if (spinning_.load(std::memory_order_relaxed) && !ready()) {
    const auto until = std::chrono::steady_clock::now() + kSpinTime;
    while (!ready() && spinWhile(lock, counter, counter.load(std::memory_order_acquire), until)) {
    }
  }
}

void Kernel::setVirtualScheduling(bool on) {
  std::lock_guard lock(mutex);
  spinning_.store(on, std::memory_order_relaxed);
  serial_ = on;
  for (Tcb* task : ready_) {
    task->readyQueued = false;
  }
  ready_.clear();
  holders_ = 0;
  for (auto& [id, task] : tasks_) {
    task->hasCpu = false;
    task->signals.fetch_add(1, std::memory_order_release);
    task->cv.notify_all();
  }
  changed();
}

void Kernel::beginInterrupt() {
  if (serial_) {
    interrupts_.fetch_add(1);  // seen by every dispatch, which the routine's gives call under the lock
  }
}

void Kernel::endInterrupt() {
  std::lock_guard lock(mutex);
  if (interrupts_.load() > 0) {
    interrupts_.fetch_sub(1);
    dispatch();
  }
}

void Kernel::offer(Tcb& task) {
  if (!serial_ || !task.spawned || !task.alive || task.hasCpu || task.readyQueued || task.external > 0) {
    return;
  }
  bool wants = false;
  if (task.waiting) {
    wants = task.deleteRequested || (task.wake != WakeStatus::None && !task.suspended);
  } else if (task.atCheckpoint) {
    wants = task.deleteRequested || !task.suspended;
  }
  if (wants) {
    enqueueReady(task);
    dispatch();
  }
}

void Kernel::enqueueReady(Tcb& task) {
  task.readyQueued = true;
  task.readySeq = readySeq_++;
  ready_.push_back(&task);
}

void Kernel::dispatch() {
  while (serial_ && holders_ == 0 && interrupts_.load() == 0 && !ready_.empty()) {
    auto best = std::min_element(ready_.begin(), ready_.end(), [](const Tcb* a, const Tcb* b) {
      return a->priority != b->priority ? a->priority < b->priority : a->readySeq < b->readySeq;
    });
    Tcb* task = *best;
    ready_.erase(best);
    task->readyQueued = false;
    task->hasCpu = true;
    task->holdWatched = false;
    ++holders_;
    if (task->fiber != nullptr) {
      changes_.fetch_add(1, std::memory_order_release);
      notifySettled();
      wakeCarrier();
    } else {
      task->signals.fetch_add(1, std::memory_order_release);
      task->cv.notify_all();
    }
  }
}

void Kernel::acquireCpu(std::unique_lock<std::mutex>& lock, Tcb& task) {
  if (!serial_ || !task.spawned || task.hasCpu || task.external > 0 || !task.alive) {
    return;
  }
  if (!task.readyQueued) {
    enqueueReady(task);
    dispatch();
  }
  awaitCpu(lock, task);
}

void Kernel::releaseCpu(Tcb& task) {
  if (task.hasCpu) {
    task.hasCpu = false;
    --holders_;
    dispatch();
  }
}

void Kernel::yieldCpu(std::unique_lock<std::mutex>& lock, Tcb& task) {
  if (!serial_ || !task.hasCpu) {
    return;
  }
  const bool other =
      std::any_of(ready_.begin(), ready_.end(), [&](const Tcb* t) { return t->priority <= task.priority; });
  if (!other) {
    return;
  }
  enqueueReady(task);
  task.hasCpu = false;
  --holders_;
  dispatch();
  changed();
  awaitCpu(lock, task);
}

void Kernel::awaitCpu(std::unique_lock<std::mutex>& lock, Tcb& task) {
  auto has = [&] { return task.hasCpu || !serial_; };
  if (task.fiber != nullptr) {
    fiberWait(lock, task, has);
    return;
  }
  if (!has() && spinning_.load(std::memory_order_relaxed)) {
    const auto until = std::chrono::steady_clock::now() + kCpuSpinTime;
    while (!has() && spinWhile(lock, task.signals, task.signals.load(std::memory_order_acquire), until)) {
    }
  }
  while (!has()) {
    if (task.cv.wait_for(lock, kHoldCheck, has)) {
      break;
    }
    const auto now = std::chrono::steady_clock::now();
    for (auto& [id, holder] : tasks_) {
      if (holder->hasCpu && stuck(*holder, now)) {
        std::fprintf(
            stderr, "virtual clock: %s has slept %lld s outside the host; %s runs beside it\n", holder->name.c_str(),
            static_cast<long long>(std::chrono::duration_cast<std::chrono::seconds>(now - holder->holdSeen).count()),
            task.name.c_str());
        holder->holdWatched = false;
        ready_.erase(std::remove(ready_.begin(), ready_.end(), &task), ready_.end());
        task.readyQueued = false;
        task.hasCpu = true;
        task.holdWatched = false;
        ++holders_;
        break;
      }
    }
  }
}

bool Kernel::stuck(Tcb& holder, std::chrono::steady_clock::time_point now) {
  clockid_t cpuClock;
  timespec spent{};
  if (holder.thread == 0 || pthread_getcpuclockid(static_cast<pthread_t>(holder.thread), &cpuClock) != 0 ||
      clock_gettime(cpuClock, &spent) != 0) {
    return false;
  }
  const auto used = std::chrono::seconds(spent.tv_sec) + std::chrono::nanoseconds(spent.tv_nsec);
  if (!holder.holdWatched || used - holder.holdUsed >= kHoldWorking || !asleep(holder.threadId)) {
    holder.holdWatched = true;  // first look, or it computes: the span starts again
    holder.holdSeen = now;
    holder.holdUsed = used;
    return false;
  }
  return now - holder.holdSeen >= kHoldBound;
}

void Kernel::announceTick() {
  std::vector<Watchdog> due;
  {
    std::lock_guard lock(mutex);
    ++ticks_;
    if (earliestDeadline_ <= ticks_) {
      earliestDeadline_ = ~std::uint64_t{0};
      for (Tcb* task : all_) {
        if (task->waiting && task->deadline != 0 && task->wake == WakeStatus::None) {
          if (task->deadline <= ticks_) {
            wake(*task, WakeStatus::Timeout);
          } else {
            earliestDeadline_ = std::min(earliestDeadline_, task->deadline);
          }
        }
      }
    }
    if (std::none_of(armed_.begin(), armed_.end(), [&](const Watchdog* wd) { return wd->due <= ticks_; })) {
      return;
    }
    std::vector<Watchdog*> keep;
    std::vector<Watchdog*> fire;
    for (Watchdog* wd : armed_) {
      (wd->due <= ticks_ ? fire : keep).push_back(wd);
    }
    armed_.swap(keep);
    std::sort(fire.begin(), fire.end(),
              [](Watchdog* a, Watchdog* b) { return a->due != b->due ? a->due < b->due : a->order < b->order; });
    for (Watchdog* wd : fire) {
      wd->armed = false;
      due.push_back(*wd);
    }
  }
  for (const Watchdog& wd : due) {
    wd.routine(wd.parameter);
  }
}

void Kernel::armWatchdog(Watchdog& wd, int delay) {
  if (!wd.armed) {
    armed_.push_back(&wd);
  }
  wd.armed = true;
  wd.due = ticks_ + static_cast<std::uint64_t>(std::max(delay, 1));
  wd.order = watchdogOrder_++;
}

void Kernel::disarmWatchdog(Watchdog& wd) {
  wd.armed = false;
  armed_.erase(std::remove(armed_.begin(), armed_.end(), &wd), armed_.end());
}

CpuLent::CpuLent() {
  Kernel& kernel = Kernel::instance();
  std::lock_guard lock(kernel.mutex);
  const TaskContext& current = taskContext();
  if (current.task && current.generation == kernel.generation() && current.task->hasCpu) {
    task_ = current.task;
    kernel.releaseCpu(*task_);
    kernel.changed();
  }
}

CpuLent::~CpuLent() {
  if (task_) {
    Kernel& kernel = Kernel::instance();
    std::unique_lock lock(kernel.mutex);
    kernel.acquireCpu(lock, *task_);
  }
}

ClockWait::ClockWait() {
  Kernel& kernel = Kernel::instance();
  std::lock_guard lock(kernel.mutex);
  const TaskContext& current = taskContext();
  if (current.task && current.generation == kernel.generation()) {
    task_ = current.task;
    // Counted with the outside waits, which settles pass over too; the processor is not
    // touched (the caller has lent it, or holds none).
    ++task_->external;
    kernel.changed();
  }
}

ClockWait::~ClockWait() {
  end();
}

void ClockWait::end() {
  if (task_) {
    Kernel& kernel = Kernel::instance();
    std::lock_guard lock(kernel.mutex);
    --task_->external;
    task_ = nullptr;
    kernel.changed();
  }
}

void Kernel::settle() {
  // Lent only by a caller that holds the processor (its own task's hold changes only while it
  // waits to be dispatched, not while it settles): the carrier's advances hold none.
  std::optional<CpuLent> lent;
  if (const Tcb* me = runningTask(); me != nullptr && me->hasCpu) {
    lent.emplace();
  }
  std::unique_lock lock(mutex);
  const Tcb* me = runningTask();
  auto busy = [&] {
    return std::any_of(spawned_.begin(), spawned_.end(), [&](const Tcb* task) { return runnable(*task, me); });
  };
  const bool carrier = onCarrier();
  // On the carrier the fiber tasks that hold the processor run here, one after another, and
  // every wait below ends when one is dispatched.
  auto runFibers = [&] {
    while (carrier && runFiber(lock)) {
    }
  };
  auto idle = [&] {
    runFibers();
    return !busy();
  };
  // Whether the board was idle at the last look: each look goes through every task, and a
  // settle that finds the board idle at once looks only once.
  bool quiet = idle();
  if (spinning_.load(std::memory_order_relaxed) && !quiet) {
    const auto until = std::chrono::steady_clock::now() + kSpinTime;
    while (!(quiet = idle()) && spinWhile(lock, changes_, changes_.load(std::memory_order_acquire), until)) {
    }
  }
  for (;;) {
    // Named when a holder sleeps outside the host, or when tasks have computed for a minute
    // without a host call; a slow start on a loaded machine says nothing.
    auto waited = std::chrono::steady_clock::duration::zero();
    bool reported = false;
    while (!quiet) {
      if (!waitSettled(lock, kSettleReport, [&] { return !busy() || (carrier && fiberDue()); })) {
        waited += kSettleReport;
        const auto now = std::chrono::steady_clock::now();
        if (!reported &&
            (waited >= kSettleReportBusy || std::any_of(tasks_.begin(), tasks_.end(), [&](const auto& entry) {
               return entry.second->hasCpu && stuck(*entry.second, now);
             }))) {
          reported = true;
          std::string names;
          for (auto& [id, task] : tasks_) {
            if (runnable(*task, me)) {
              names += " " + task->name;
            }
          }
          std::fprintf(stderr, "virtual clock: still waiting for tasks that do not block:%s\n", names.c_str());
        }
      }
      quiet = idle();
    }
    if (!wakeReadable()) {
      break;
    }
    quiet = idle();
  }
  settledChanges_ = changes_.load(std::memory_order_acquire);
  settledTick_ = ticks_.load();
}

bool Kernel::stillSettled() {
  if (serial_ && changes_.load(std::memory_order_acquire) == settledChanges_ &&
      !(runningTask() != nullptr && runningTask()->hasCpu)) {
    // Still settled: only the descriptors are looked at, once a tick.
    if (settledTick_ == ticks_ || !wakeReadable()) {
      settledTick_ = ticks_.load();
      return true;
    }
  }
  return false;
}

void Kernel::endInterruptAndSettle() {
  {
    std::lock_guard lock(mutex);
    if (interrupts_.load() > 0) {
      interrupts_.fetch_sub(1);
      dispatch();
    }
    if (stillSettled()) {
      return;
    }
  }
  settle();
}

bool Kernel::syncWatched() {
  if (epollFd_ < 0) {
    epollFd_ = ::epoll_create1(EPOLL_CLOEXEC);
    if (epollFd_ < 0) {
      return false;
    }
    watchedFds_.clear();
    fdWaitsSeen_ = fdWaits_ - 1;
    startWatch();
  }
  if (fdWaitsSeen_ == fdWaits_) {
    return watchedAnswers_;
  }
  wantedFds_.clear();
  for (const Tcb* task : spawned_) {
    if (task->alive && task->waitFd >= 0) {
      wantedFds_.push_back(task->waitFd);
    }
  }
  std::sort(wantedFds_.begin(), wantedFds_.end());
  wantedFds_.erase(std::unique(wantedFds_.begin(), wantedFds_.end()), wantedFds_.end());
  for (int fd : watchedFds_) {
    // One closed since it was added left the set with its file (there is nothing to take out);
    // its mark is spent here, and a number opened again is added afresh below.
    if (!std::binary_search(wantedFds_.begin(), wantedFds_.end(), fd) && !takeClosed(fd)) {
      (void)::epoll_ctl(epollFd_, EPOLL_CTL_DEL, fd, nullptr);
    }
  }
  previousFds_.swap(watchedFds_);
  watchedFds_.clear();
  bool kept = true;
  for (int fd : wantedFds_) {
    // One in the set and not closed since still names the file it was added as.
    const bool known = std::binary_search(previousFds_.begin(), previousFds_.end(), fd);
    if (!takeClosed(fd) && known) {
      watchedFds_.push_back(fd);
      continue;
    }
    // One not kept from the last sync (new, or closed and opened again under the same number) is
    // added as the file it now names; one the set still holds as that file (EEXIST) is modified
    // in place.
    epoll_event event{};
    event.events = EPOLLIN;
    event.data.fd = fd;
    if (::epoll_ctl(epollFd_, EPOLL_CTL_ADD, fd, &event) == 0 ||
        (errno == EEXIST && ::epoll_ctl(epollFd_, EPOLL_CTL_MOD, fd, &event) == 0)) {
      watchedFds_.push_back(fd);
    } else {
      kept = false;  // a closed descriptor (or one epoll does not take): every look is made
    }
  }
  if (kept) {
    fdWaitsSeen_ = fdWaits_;
    watchedAnswers_ = true;
  }
  return kept;
}

void Kernel::setWaitFd(Tcb& task, int fd) {
  task.waitFd = fd;
  if (fd < 0 || (watchedAnswers_ && fdWaitsSeen_ == fdWaits_ &&
                 std::binary_search(watchedFds_.begin(), watchedFds_.end(), fd) && !wasClosed(fd))) {
    return;  // an end, or a start on a descriptor the set answers for as the same file
  }
  ++fdWaits_;
}

bool Kernel::inputQuiet() const {
  return !lookEveryTick_ && watching_.load(std::memory_order_relaxed) && watchedAnswers_ && fdWaitsSeen_ == fdWaits_ &&
         descriptorWrites() == writesSeen_ && !inputReported_.load(std::memory_order_acquire);
}

void Kernel::startWatch() {
  watchFd_ = ::epoll_create1(EPOLL_CLOEXEC);
  if (watchFd_ < 0) {
    return;  // no watch: every look is made
  }
  epoll_event event{};
  event.events = EPOLLIN | EPOLLONESHOT;
  event.data.fd = epollFd_;
  if (::epoll_ctl(watchFd_, EPOLL_CTL_ADD, epollFd_, &event) != 0) {
    ::close(watchFd_);
    watchFd_ = -1;
    return;
  }
  const int watch = watchFd_;
  watching_.store(true, std::memory_order_relaxed);
  setLoopbackConnectHook([] { Kernel::instance().quietWatch(); });
  // Lives for the whole run of the process, asleep in the system until the set has something.
  std::thread([this, watch] {
    for (;;) {
      epoll_event seen{};
      const int n = ::epoll_wait(watch, &seen, 1, -1);
      if (n > 0) {
        inputReported_.store(true, std::memory_order_release);  // one-shot: asleep until the look re-arms it
      } else if (n < 0 && errno != EINTR) {
        watching_.store(false, std::memory_order_relaxed);  // every look is made from now on
        return;
      }
    }
  }).detach();
}

void Kernel::quietWatch() {
  // inputReported_ false: the watch is armed, and no look is due.
  if (inputReported_.load(std::memory_order_acquire)) {
    return;
  }
  std::lock_guard guard(watchLock_);
  if (inputReported_.load(std::memory_order_acquire)) {
    return;
  }
  epoll_event event{};
  event.events = EPOLLONESHOT;  // nothing to wait for: asleep until a look arms it again
  event.data.fd = epollFd_;
  (void)::epoll_ctl(watchFd_, EPOLL_CTL_MOD, epollFd_, &event);
  // The next look is made, and arms the watch again when it finds nothing.
  inputReported_.store(true, std::memory_order_release);
  watchSleeps_.fetch_add(1, std::memory_order_acq_rel);
}

bool Kernel::wakeReadable() {
  auto waitsOn = [](const Tcb* task) {
    return task->alive && task->waiting && task->waitFd >= 0 && task->wake == WakeStatus::None;
  };
  if (auto* gate = lookGate_.load(std::memory_order_acquire); gate != nullptr) {
    gate();
  }
  // The few flags first, the tasks after: either way there is nothing to look at.
  if (inputQuiet()) {
    return false;  // nothing can have become readable since the last look
  }
  polled_.clear();
  for (const Tcb* task : spawned_) {
    if (waitsOn(task)) {
      polled_.push_back({task->waitFd, POLLIN, 0});
    }
  }
  if (polled_.empty()) {
    return false;
  }
  writesSeen_ = descriptorWrites();
  const bool hadWatch = watchFd_ >= 0;
  bool rearm = hadWatch && inputReported_.exchange(false, std::memory_order_acq_rel);
  // Every descriptor waited on is polled as the file its number names now (a terminal's input
  // is brought in by the poll), and the kept set beside them: it is readable when an entry of it
  // reports something, which the watch armed now would wake for at once.
  const bool withSet = epollFd_ >= 0 && !watchedFds_.empty();
  if (withSet) {
    polled_.push_back({epollFd_, POLLIN, 0});
  }
  looksPolled_.fetch_add(1, std::memory_order_relaxed);
  int n;
  do {
    n = ::poll(polled_.data(), polled_.size(), 0);
  } while (n < 0 && errno == EINTR);
  const bool setReports = withSet && polled_.back().revents != 0;
  if (withSet) {
    polled_.pop_back();
  }
  // Woken in the order of the tasks, as they are looked at.
  bool woke = false;
  if (n > 0) {
    readable_.clear();
    for (const pollfd& p : polled_) {
      if (p.revents != 0) {
        readable_.push_back(p.fd);
      }
    }
    for (Tcb* task : spawned_) {
      if (waitsOn(task) && std::find(readable_.begin(), readable_.end(), task->waitFd) != readable_.end()) {
        wake(*task, WakeStatus::Ok);
        woke = true;
      }
    }
  }
  if (woke) {
    // What this look found is there until its tasks have read it: a watch armed now would wake
    // at once for it. It is armed at the first look that finds nothing, and until then every
    // look is made.
    if (rearm) {
      inputReported_.store(true, std::memory_order_release);
    }
    return true;
  }
  // Nothing found: the set is brought up to date only now, so that a descriptor waited on for a
  // moment (a connection read once and closed) never enters it, and the watch is armed on it. A
  // set that reports what no descriptor waited on has may hold one no task waits on any more: it
  // is taken out here.
  if (setReports) {
    ++fdWaits_;
  }
  const bool answers = syncWatched();
  if (!hadWatch && watchFd_ >= 0) {
    rearm = inputReported_.exchange(false, std::memory_order_acq_rel);  // the watch started here
  }
  if (rearm) {
    if (!answers || setReports) {
      // The set does not answer for every descriptor waited on, or reports what none of their
      // files has (an entry of a file closed under a number that lives on in a copy): every look
      // is made while that lasts.
      inputReported_.store(true, std::memory_order_release);
    } else {
      // Armed after a look that found nothing: what came in since the look, or comes in from
      // now on, wakes the watch (the set's readiness is taken as the watch is armed).
      epoll_event event{};
      event.events = EPOLLIN | EPOLLONESHOT;
      event.data.fd = epollFd_;
      std::lock_guard guard(watchLock_);
      if (::epoll_ctl(watchFd_, EPOLL_CTL_MOD, epollFd_, &event) != 0) {
        inputReported_.store(true, std::memory_order_release);
      }
    }
  }
  return false;
}

void Kernel::reset() {
  std::lock_guard lock(mutex);
  ++generation_;
  tasks_.clear();
  all_.clear();
  spawned_.clear();
  ready_.clear();
  holders_ = 0;
  armed_.clear();
  earliestDeadline_ = ~std::uint64_t{0};
  ticks_ = 0;
  settledTick_ = ~std::uint64_t{0};
  fdWaitsSeen_ = fdWaits_ - 1;
  liveThreads_ = 0;
}

void Kernel::deleteAll(std::chrono::milliseconds bound) {
  std::unique_lock lock(mutex);
  for (auto& [id, task] : tasks_) {
    if (task->spawned && task->alive) {
      requestDelete(*task);
    }
  }
  if (!waitSettled(lock, bound, [&] { return liveThreads_ == 0; })) {
    std::fprintf(stderr, "host: %d task(s) did not end at stop\n", liveThreads_);
  }
}

template <typename Ready>
void Kernel::fiberWait(std::unique_lock<std::mutex>& lock, Tcb& task, Ready ready) {
  while (!ready()) {
    // The lock stays taken across the switch: the carrier goes on on this same thread with it,
    // and hands it back taken when it resumes the task (runFiber).
    lock.release();
    task.fiber->suspend();
    lock = std::unique_lock<std::mutex>(mutex, std::adopt_lock);
  }
}

bool Kernel::onCarrier() const {
  return carrierStarted_ && static_cast<unsigned long>(pthread_self()) == carrierThread_;
}

bool Kernel::fiberDue() const {
  if (serial_ && holders_ == 0) {
    return false;  // no task holds the processor: no fiber task may run
  }
  return std::any_of(fibers_.begin(), fibers_.end(), [&](const FiberTask& f) {
    return f.generation == generation_ && !f.fiber->finished() && (f.task->hasCpu || !serial_);
  });
}

bool Kernel::runFiber(std::unique_lock<std::mutex>& lock) {
  if (serial_ && holders_ == 0) {
    return false;  // no task holds the processor: no fiber task may run
  }
  for (std::size_t i = 0; i < fibers_.size(); ++i) {
    FiberTask& f = fibers_[i];
    if (f.generation != generation_ || f.fiber->finished() || !(f.task->hasCpu || !serial_)) {
      continue;
    }
    Fiber* fiber = f.fiber.get();
    f.task->threadId = carrierThreadId_;
    // A task that has begun waits in fiberWait, where it goes on with the lock taken: it is
    // handed over taken with the switch, on this same thread, and comes back taken with the next.
    // A task that has not begun, or has ended, holds none.
    if (std::exchange(f.begun, true)) {
      lock.release();
    } else {
      lock.unlock();
    }
    try {
      fiber->resume();
    } catch (...) {
      lock = std::unique_lock<std::mutex>(mutex, std::defer_lock);  // ended by what it threw: none held
      throw;
    }
    lock =
        fiber->finished() ? std::unique_lock<std::mutex>(mutex) : std::unique_lock<std::mutex>(mutex, std::adopt_lock);
    if (fiber->finished()) {
      auto at =
          std::find_if(fibers_.begin(), fibers_.end(), [&](const FiberTask& t) { return t.fiber.get() == fiber; });
      if (at != fibers_.end()) {
        at->task->fiber = nullptr;
        fibers_.erase(at);
      }
    }
    return true;
  }
  return false;
}

void Kernel::wakeCarrier() {
  carrierSignals_.fetch_add(1, std::memory_order_release);
  if (carrierAsleep_) {
    ::syscall(SYS_futex, reinterpret_cast<std::uint32_t*>(&carrierSignals_), FUTEX_WAKE_PRIVATE, 1, nullptr, nullptr,
              0);
  }
}

bool Kernel::carrierSleep(std::uint32_t seen, const std::atomic<std::uint32_t>* turnWord, std::uint32_t word,
                          std::chrono::steady_clock::time_point until) {
  auto* signals = reinterpret_cast<std::uint32_t*>(&carrierSignals_);
  if (turnWord == nullptr) {
    ::syscall(SYS_futex, signals, FUTEX_WAIT_PRIVATE, seen, nullptr, nullptr, 0);
    return true;
  }
  auto* shared = reinterpret_cast<std::uint32_t*>(const_cast<std::atomic<std::uint32_t>*>(turnWord));
  // The steady clock is the monotonic one, which the wait's end is told in.
  const auto since = until.time_since_epoch();
  const auto seconds = std::chrono::duration_cast<std::chrono::seconds>(since);
  timespec end{static_cast<time_t>(seconds.count()),
               static_cast<long>(std::chrono::duration_cast<std::chrono::nanoseconds>(since - seconds).count())};
  futex_waitv waits[2] = {};
  waits[0].val = seen;
  waits[0].uaddr = reinterpret_cast<std::uintptr_t>(signals);
  waits[0].flags = FUTEX_32 | FUTEX_PRIVATE_FLAG;
  waits[1].val = word;
  waits[1].uaddr = reinterpret_cast<std::uintptr_t>(shared);
  waits[1].flags = FUTEX_32;  // moved and woken on by the other process too
  if (::syscall(SYS_futex_waitv, waits, 2, 0, &end, CLOCK_MONOTONIC) >= 0) {
    return true;
  }
  if (errno == ENOSYS) {
    // A system without the wait on both: the turn's word alone, its own signals looked at once
    // the bound has passed.
    const auto left = std::max(until - std::chrono::steady_clock::now(), std::chrono::steady_clock::duration::zero());
    const auto whole = std::chrono::duration_cast<std::chrono::seconds>(left);
    timespec bound{static_cast<time_t>(whole.count()),
                   static_cast<long>(std::chrono::duration_cast<std::chrono::nanoseconds>(left - whole).count())};
    return ::syscall(SYS_futex, shared, FUTEX_WAIT, word, &bound, nullptr, 0) == 0 || errno != ETIMEDOUT;
  }
  return errno != ETIMEDOUT;
}

void Kernel::carrierMain() {
  std::unique_lock lock(mutex);
  carrierThreadId_ = static_cast<int>(::gettid());
  // The turn's word as the carrier last saw it, and since when it has not moved.
  const CarrierTurn* wordKnown = nullptr;
  std::uint32_t lastWord = 0;
  std::chrono::steady_clock::time_point wordSince{};
  for (;;) {
    if (runFiber(lock)) {
      continue;
    }
    if (job_ != nullptr) {
      const std::function<void()>* job = job_;
      TaskContext* context = jobContext_;
      job_ = nullptr;
      lock.unlock();
      TaskContext* own = swapTaskContext(context);
      std::exception_ptr thrown;
      try {
        (*job)();
      } catch (...) {
        thrown = std::current_exception();
      }
      swapTaskContext(own);
      lock.lock();
      jobThrown_ = thrown;
      ++jobsDone_;
      jobSignals_.fetch_add(1, std::memory_order_release);
      jobDone_.notify_all();
      continue;
    }
    auto due = [&] { return job_ != nullptr || fiberDue(); };
    if (CarrierTurn* turn = turn_; turn != nullptr) {
      const std::atomic<std::uint32_t>& shared = turn->word();
      const std::uint32_t word = shared.load(std::memory_order_acquire);
      const auto now = std::chrono::steady_clock::now();
      if (wordKnown != turn || word != lastWord) {
        wordKnown = turn;
        lastWord = word;
        wordSince = now;
      }
      const bool looked = now - wordSince >= turn->bound;
      runningTurn_ = turn;
      lock.unlock();
      const bool ran = turn->step(looked);
      lock.lock();
      runningTurn_ = nullptr;
      turnIdle_.notify_all();
      if (ran) {
        wordKnown = nullptr;
        continue;
      }
      if (looked) {
        wordSince = now;  // the next look one bound later
      }
      // Once its step has ended a turn may be taken away, its owner gone, as soon as the lock is
      // let go: only its word, which outlives it, is used then.
      if (due() || turn_ != turn) {
        continue;
      }
      const auto until = wordSince + turn->bound;
      // No spin: what the turn waits for is the other process's tick, and what comes in between
      // (a fiber task readied by a task of another thread, a job) wakes the carrier as well.
      const std::uint32_t seen = carrierSignals_.load(std::memory_order_acquire);
      carrierAsleep_ = true;
      lock.unlock();
      carrierSleep(seen, &shared, word, until);
      lock.lock();
      carrierAsleep_ = false;
      continue;
    }
    spinUntil(lock, carrierSignals_, due);
    while (!due() && turn_ == nullptr) {
      const std::uint32_t seen = carrierSignals_.load(std::memory_order_acquire);
      carrierAsleep_ = true;
      lock.unlock();
      carrierSleep(seen, nullptr, 0, {});
      lock.lock();
      carrierAsleep_ = false;
    }
  }
}

void Kernel::startCarrier() {
  if (!carrierStarted_) {
    carrierStarted_ = true;
    std::thread carrier([this] { carrierMain(); });  // lives for the whole run of the process
    carrierThread_ = static_cast<unsigned long>(carrier.native_handle());
    carrier.detach();
  }
}

void Kernel::setCarrierTurn(CarrierTurn* turn) {
  std::lock_guard lock(mutex);
  startCarrier();
  turn_ = turn;
  wakeCarrier();
}

void Kernel::clearCarrierTurn(CarrierTurn* turn) {
  std::unique_lock lock(mutex);
  if (turn_ == turn) {
    turn_ = nullptr;
    wakeCarrier();
  }
  if (!onCarrier()) {
    turnIdle_.wait(lock, [&] { return runningTurn_ != turn; });
  }
}

void Kernel::startFiber(std::unique_lock<std::mutex>&, const std::shared_ptr<Tcb>& task, std::unique_ptr<Fiber> fiber) {
  startCarrier();
  task->fiber = fiber.get();
  task->thread = carrierThread_;
  task->threadId = carrierThreadId_;
  fibers_.push_back(FiberTask{task, std::move(fiber), generation_});
  readyNew(*task);
  wakeCarrier();
}

void Kernel::runOnCarrier(const std::function<void()>& job) {
  std::unique_lock lock(mutex);
  if (!carrierStarted_ || onCarrier()) {
    lock.unlock();
    job();
    return;
  }
  jobDone_.wait(lock, [&] { return job_ == nullptr && jobsDone_ == jobsPosted_; });  // one job at a time
  job_ = &job;
  jobContext_ = &taskContext();
  const std::uint64_t mine = ++jobsPosted_;
  wakeCarrier();
  auto done = [&] { return jobsDone_ >= mine; };
  spinUntil(lock, jobSignals_, done);
  jobDone_.wait(lock, done);
  std::exception_ptr thrown = std::exchange(jobThrown_, nullptr);
  jobDone_.notify_all();
  lock.unlock();
  if (thrown) {
    std::rethrow_exception(thrown);
  }
}

void adoptTask(std::shared_ptr<Tcb> task) {
  TaskContext& current = taskContext();
  current.task = std::move(task);
  current.generation = Kernel::instance().generation();
}

const char* stableName(const std::string& name) {
  static auto* names = new std::set<std::string>;  // guarded by the kernel mutex
  return names->insert(name).first->c_str();
}

int fail(int errnoValue) {
  errno = errnoValue;
  return ERROR;
}

}  // namespace rtos::detail
