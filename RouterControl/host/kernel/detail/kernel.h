#pragma once
// The host's task registry and wait machinery. Every blocking host call waits here, so
// the kernel always knows which spawned tasks can run; the virtual clock's settle
// waits until none can. One mutex guards all task, semaphore, queue and watchdog state.

#include <poll.h>
#include <sys/epoll.h>

#include <atomic>
#include <chrono>
#include <condition_variable>
#include <cstdint>
#include <cstdio>
#include <deque>
#include <exception>
#include <functional>
#include <map>
#include <memory>
#include <mutex>
#include <string>
#include <unordered_set>
#include <vector>

#include "RouterControl/host/kernel/detail/taskContext.h"
#include "RouterControl/host/kernel/errnoLib.h"
#include "RouterControl/host/kernel/rtosTypes.h"

namespace rtos::detail {

enum class WakeStatus { None, Ok, Timeout, Deleted };

struct Tcb;
class Fiber;

// Tasks waiting on one object, in FIFO or priority order (FIFO among equals).
struct WaitQueue {
  bool byPriority = false;
  std::vector<Tcb*> waiters;  // a few at most: a vector is quicker to take one out of

  void insert(Tcb* task);
  void remove(Tcb* task);
  Tcb* front() const { return waiters.empty() ? nullptr : waiters.front(); }
};

struct Tcb : std::enable_shared_from_this<Tcb> {
  int id = 0;
  std::string name;  // never changed after creation
  int basePriority = 100;
  int priority = 100;  // base raised by priority inheritance
  int options = 0;
  bool spawned = false;  // counted by settle; foreign threads are not
  bool alive = true;     // changed only by its own thread once it runs: read by it without the lock
  bool waiting = false;       // in a host wait
  bool atCheckpoint = false;  // stopped by a suspension
  WakeStatus wake = WakeStatus::None;
  // Changed under the lock by any task; read without it too by the task itself, whose take of
  // a semaphore that is free goes on without the lock unless it must stop here (semLib.cpp).
  std::atomic<bool> suspended{false};
  std::atomic<bool> deleteRequested{false};
  int external = 0;            // ExternalWait depth, and a ClockWait's
  std::uint64_t deadline = 0;  // tick at which the wait ends; 0 for none
  WaitQueue* queue = nullptr;
  int waitFd = -1;  // the descriptor a waitReadable waits on; -1 for none
  // Under virtual time a spawned task runs only while it holds the processor.
  bool hasCpu = false;
  bool readyQueued = false;    // in the ready list, waiting for the processor
  std::uint64_t readySeq = 0;  // order of becoming ready, the tie-break among equal priorities
  // The watch on a long hold of the processor: when it was last looked at, and the
  // processor time its thread had used then (sampled from the first look after dispatch).
  bool holdWatched = false;
  std::chrono::steady_clock::time_point holdSeen{};
  std::chrono::nanoseconds holdUsed{0};
  std::condition_variable cv;
  std::atomic<std::uint32_t> signals{0};  // counts notifications of cv, read by a spinning waiter
  unsigned long thread = 0;               // pthread_t of a spawned task (the carrier's for a fiber task)
  Fiber* fiber = nullptr;                 // a task that takes its turns on the carrier (see Kernel::startFiber)
  int threadId = 0;                       // its kernel thread id, once it runs
  // Message hand-over while blocked in a queue.
  char* receiveBuffer = nullptr;
  std::size_t receiveMax = 0;
  std::size_t received = 0;
  const char* sendBuffer = nullptr;
  std::size_t sendLength = 0;
  int sendPriority = 0;
};

// Makes `to` the running task's context on this thread (null: the thread's own) and returns
// the one it replaces: for a task that takes its turn on a thread of another (a fiber).
TaskContext* swapTaskContext(TaskContext* to);

// Thrown at a deleted task's next host call; the task's entry wrapper catches it.
struct TaskDeleted {};

struct Watchdog {
  bool armed = false;
  std::uint64_t due = 0;
  std::uint64_t order = 0;
  IsrRoutine routine = nullptr;
  Arg parameter = 0;
};

class Kernel {
 public:
  // Asked by every semaphore take and give: once made, a load and a test, inline; the first
  // ask makes it (out of line). Never destroyed: late threads may still reach it.
  static Kernel& instance() {
    if (Kernel* kernel = made_.load(std::memory_order_acquire)) [[likely]]
      return *kernel;
    return firstInstance();
  }

  std::mutex mutex;  // guards everything below and all object state

  // The calling thread's task, registering a foreign thread on first use. Asked by every
  // semaphore take and give: the known task is found inline.
  [[gnu::always_inline]] Tcb& self(std::unique_lock<std::mutex>& lock) {
    TaskContext& current = taskContext();
    if (current.task && current.generation == generation_ && current.task->alive) {
      return *current.task;
    }
    return registerSelf(lock);
  }
  // The calling thread's task of this host run, or null (never registers one). Asked many
  // times a tick: inline.
  Tcb* runningTask() const {
    const TaskContext& current = taskContext();
    return current.task && current.generation == generation_ ? current.task.get() : nullptr;
  }
  Tcb* find(int id);  // living tasks only; 0 is the caller
  Tcb* findByName(const std::string& name);
  std::vector<const Tcb*> living() const;  // in id order

  std::shared_ptr<Tcb> createTask(const std::string& name, int priority, int options, bool spawned);
  // self()'s slow path: the calling thread has no task of this run yet (or it ended).
  Tcb& registerSelf(std::unique_lock<std::mutex>& lock);
  void taskEnded(Tcb& task);  // the entry has returned or unwound

  // Waits for `queue` (may be null for a delay) up to `timeoutTicks` (WAIT_FOREVER for
  // ever). Throws TaskDeleted when the task is deleted meanwhile.
  WakeStatus block(std::unique_lock<std::mutex>& lock, Tcb& task, WaitQueue* queue, int timeoutTicks);
  // Ends a task's wait with `status`; removes it from its queue.
  void wake(Tcb& task, WakeStatus status);
  // At each potentially blocking call: stops while suspended, throws when deleted. Inline: a
  // task neither suspended nor deleted, nearly always, goes on at once. True when the task
  // stopped here: the lock was let go meanwhile, and what it guards may have changed.
  bool checkpoint(std::unique_lock<std::mutex>& lock, Tcb& task) {
    if (task.suspended || task.deleteRequested) {
      stopOrEnd(lock, task);
      return true;
    }
    return false;
  }
  // checkpoint's work for a suspended or deleted task.
  void stopOrEnd(std::unique_lock<std::mutex>& lock, Tcb& task);
  void suspend(Tcb& task);
  void resume(Tcb& task);
  void requestDelete(Tcb& task);
  // Waits, the interrupt lock let go, until a task asked to end has ended: true, or false
  // when `bound` passed first. A task in an external wait is not waited for (true).
  bool awaitEnd(Tcb& task, std::chrono::milliseconds bound);
  void setPriority(Tcb& task, int priority);
  // Lock held.
  void changed() {
    changes_.fetch_add(1, std::memory_order_release);
    notifySettled();
  }

  // Under virtual time spawned tasks run one at a time: a task holds the one processor
  // from the moment it is dispatched until it blocks in a host call (or ends, or enters
  // an ExternalWait), and the next is the ready task of the highest priority, among equal
  // priorities the one that became ready first. Tasks become ready under the kernel lock,
  // in the order of the events that woke them, so a run replays the same way each time.
  // A wait also spins a moment before it sleeps: the advance hands work to a task and
  // waits for it to block again many thousand times a second, and a thread that is still
  // on its processor takes such a hand-over far sooner than one the system must wake.
  // Real time neither serialises nor spins.
  void setVirtualScheduling(bool on);
  bool serialised() const { return serial_; }

  // An interrupt routine under virtual time holds the processor while it runs, so the
  // tasks it wakes start, in order, only after it. beginInterrupt takes no lock.
  void beginInterrupt();
  void endInterrupt();
  // endInterrupt, then the settle after the interrupt, under one taking of the lock. When
  // nothing has changed since the board last settled (the interrupt woke no task) and the
  // descriptors were already looked at this tick, there is nothing to wait for: it returns
  // at once. Input from outside is then seen at the next tick's settle; what a task of the
  // board writes for another is still seen in the settle that follows the writer.
  void endInterruptAndSettle();

  // A spawned task's hold on the processor (no-ops under real time and for threads that
  // are not spawned tasks). acquire queues the task as ready and waits to be dispatched.
  void acquireCpu(std::unique_lock<std::mutex>& lock, Tcb& task);
  void releaseCpu(Tcb& task);
  // Queues a task just spawned as ready, in the order of its spawning.
  void readyNew(Tcb& task) {
    if (serial_ && !task.hasCpu && !task.readyQueued) {
      enqueueReady(task);
      dispatch();
    }
  }
  // Gives the processor to the next ready task of the same or a higher priority.
  void yieldCpu(std::unique_lock<std::mutex>& lock, Tcb& task);

  // The tick interrupt: counts, ends due waits, runs due watchdogs (after unlocking).
  void announceTick();
  // Read without the kernel lock too (tickGet, many times a tick); moved under it.
  std::uint64_t ticks() const { return ticks_.load(std::memory_order_acquire); }

  // Until no spawned task other than the caller can run and none waits for a
  // descriptor that is readable (those are woken first).
  void settle();

  // Fiber tasks. Under virtual time a task spawned with TASK_SHARES_CARRIER runs as a fiber on
  // one thread of the host, the carrier, which also moves the clock (runOnCarrier): handing the
  // processor to such a task and getting it back is a switch of stacks on one thread, not a
  // wake-up of another. The carrier resumes a fiber task only while it holds the processor.
  // Starts `task` (spawned, not yet ready) as the fiber `fiber`, made ready in its turn.
  void startFiber(std::unique_lock<std::mutex>& lock, const std::shared_ptr<Tcb>& task, std::unique_ptr<Fiber> fiber);
  // Runs `job` on the carrier with the caller's task context, and waits for it: inline when
  // the caller is the carrier or no fiber task was ever started. What `job` throws is thrown.
  void runOnCarrier(const std::function<void()>& job);
  bool onCarrier() const;
  // A turn the carrier takes whenever it has no fiber task to run and no job: a board on a
  // frame clock runs its frame's ticks there, where its fiber tasks run, rather than on a
  // thread of its own that would hand each tick to the carrier and wait for it back. A tick
  // then costs each board of the frame one wake-up of its carrier, and no spin.
  struct CarrierTurn {
    // Runs at most one tick (lock not held): true when it did. `looked`: `word` has not moved
    // for `bound` since the carrier began to wait for it.
    virtual bool step(bool looked) = 0;
    // Moved (and woken on, between processes) whenever a step may have become due.
    virtual const std::atomic<std::uint32_t>& word() const = 0;
    std::chrono::nanoseconds bound{0};

   protected:
    ~CarrierTurn() = default;
  };
  // Gives the carrier `turn` in the place of any other (starting the carrier when it has not
  // started).
  void setCarrierTurn(CarrierTurn* turn);
  // Takes `turn` away, and (but on the carrier) waits until a step of it under way has ended.
  void clearCarrierTurn(CarrierTurn* turn);

  // Whether the look at the descriptors after each tick's system tick is made whatever the
  // watch has seen (a board on a frame clock: what its partner wrote between two ticks is read
  // at the same tick in every run). Otherwise that look is made only when the watch has seen
  // something readable since the last look (see stillSettled).
  void setLookEveryTick(bool every) {
    std::lock_guard lock(mutex);
    lookEveryTick_ = every;
  }
  // Runs `gate` (kernel lock held) at the start of every look at the descriptors, before
  // anything is polled: a board on a frame clock waits there until what its partner and itself
  // have sent it has come in (null: no gate).
  void setLookGate(void (*gate)()) { lookGate_.store(gate, std::memory_order_release); }
  // Makes the next look at the descriptors be made whatever the watch has seen so far: the
  // watch's thread may not yet have run for what came in just now. A command that moves the
  // clock (tickAdvance) calls it, so that what was sent to the board before the command is
  // taken at the command's first tick on a loaded machine too.
  void lookAtNextTick() { inputReported_.store(true, std::memory_order_release); }
  // For tests: how many times an armed watch was put to sleep for a loopback connect (quietWatch).
  std::uint64_t watchSleeps() const { return watchSleeps_.load(std::memory_order_acquire); }
  // For tests: how many looks at the descriptors polled them (a look the flags answer polls none).
  std::uint64_t looksPolled() const { return looksPolled_.load(std::memory_order_acquire); }
  // Lock not held: true when nothing has changed since the board last settled (see
  // stillSettled), so an advance need not settle again before the clock moves. Once the
  // descriptors were looked at this tick that is known without the lock: whatever changes
  // after the look is taken in its turn by the settle of the next interrupt that readies a task.
  bool stillIdle() {
    if (serial_ && settledTick_.load(std::memory_order_acquire) == ticks_.load(std::memory_order_acquire) &&
        changes_.load(std::memory_order_acquire) == settledChanges_.load(std::memory_order_acquire) &&
        !(runningTask() != nullptr && runningTask()->hasCpu)) {
      return true;
    }
    std::lock_guard lock(mutex);
    return stillSettled();
  }

  // The descriptor `task` waits on in waitReadable (-1: none). Lock held.
  void setWaitFd(Tcb& task, int fd);

  // Lock held. The objects named last are remembered in a small table beside the set: a board
  // names the same few semaphores many times a tick.
  bool validObject(const void* object) const {
    const void*& recent = recentObjects_[recentSlot(object)];
    if (recent == object && object != nullptr) {
      return true;
    }
    if (objects_.count(object) == 0) {
      return false;
    }
    recent = object;
    return true;
  }
  void addObject(const void* object) { objects_.insert(object); }
  void removeObject(const void* object) {
    const void*& recent = recentObjects_[recentSlot(object)];
    if (recent == object) {
      recent = nullptr;
    }
    objects_.erase(object);
  }

  void armWatchdog(Watchdog& wd, int delay);
  void disarmWatchdog(Watchdog& wd);

  // Host start and stop: a fresh registry and tick count; every task deleted.
  void reset();
  void deleteAll(std::chrono::milliseconds bound);
  int generation() const { return generation_; }

 private:
  static Kernel* create();
  // instance()'s first ask: makes the kernel once, whichever thread asks first.
  static Kernel& firstInstance();
  static inline std::atomic<Kernel*> made_{nullptr};
  // Asked of every spawned task at each look of a settle: inline.
  bool runnable(const Tcb& task, const Tcb* except) const {
    // Most tasks wait in a host call that has not ended: told first, in three looks.
    if (task.waiting && task.wake == WakeStatus::None && !task.deleteRequested) {
      return false;
    }
    if (&task == except || !task.spawned || !task.alive || task.external > 0) {
      return false;
    }
    if (task.deleteRequested) {
      return true;
    }
    if (task.suspended && (task.waiting || task.atCheckpoint)) {
      return false;
    }
    return !(task.waiting && task.wake == WakeStatus::None);
  }
  // The fast path of endInterruptAndSettle, lock held: true when the board is still settled
  // (only the descriptors looked at, once a tick), false when a settle must follow.
  bool stillSettled();
  // Wakes every task whose waitReadable descriptor is readable or closed; true when any.
  bool wakeReadable();
  // With the lock released, spins until `counter` moves from `seen` (true) or `until`
  // passes (false); the caller then checks its condition again under the lock.
  bool spinWhile(std::unique_lock<std::mutex>& lock, const std::atomic<std::uint32_t>& counter, std::uint32_t seen,
                 std::chrono::steady_clock::time_point until);
  // Spins a moment (under virtual time) until `ready()` holds; the caller then waits.
  template <typename Ready>
  void spinUntil(std::unique_lock<std::mutex>& lock, const std::atomic<std::uint32_t>& counter, Ready ready);

  // Queues `task` as ready when what it waits for has happened, and dispatches.
  void offer(Tcb& task);
  void enqueueReady(Tcb& task);
  // Gives the free processor to the best ready task.
  void dispatch();
  // Waits until `task` holds the processor, taking it beside a holder that is stuck outside
  // the host (blocked on a lock that a waiting task holds, it would otherwise stop the board
  // for good).
  void awaitCpu(std::unique_lock<std::mutex>& lock, Tcb& task);
  // True when `holder` has held the processor for the hold bound without a host call, its
  // thread asleep at every look (not running, not waiting for the disk) and using almost no
  // processor time meanwhile: it sleeps outside the host. A holder that computes or reads and
  // writes its files, however slowly on a loaded machine, is never stuck.
  bool stuck(Tcb& holder, std::chrono::steady_clock::time_point now);

  // The carrier: its thread's loop, and the resumption of one fiber task that holds the
  // processor (true when one ran). Lock held on entry and return.
  void carrierMain();
  void startCarrier();  // lock held: once
  bool runFiber(std::unique_lock<std::mutex>& lock);
  bool fiberDue() const;
  // Waits, as a fiber, until `ready()` holds: back to the carrier, resumed when it holds the
  // processor.
  template <typename Ready>
  void fiberWait(std::unique_lock<std::mutex>& lock, Tcb& task, Ready ready);

  struct FiberTask {
    std::shared_ptr<Tcb> task;
    std::unique_ptr<Fiber> fiber;
    int generation = 0;
    bool begun = false;  // resumed once: it waits in fiberWait whenever it is not running
  };
  std::vector<FiberTask> fibers_;
  bool carrierStarted_ = false;
  unsigned long carrierThread_ = 0;
  int carrierThreadId_ = 0;
  // Lock held: the carrier's signals moved, and the carrier woken when it sleeps on them.
  void wakeCarrier();
  // Lock not held: the carrier's sleep until its signals move from `seen`, or also (with a
  // turn) the turn's word from `word`, or `until` passes. False when `until` passed.
  bool carrierSleep(std::uint32_t seen, const std::atomic<std::uint32_t>* turnWord, std::uint32_t word,
                    std::chrono::steady_clock::time_point until);
  bool carrierAsleep_ = false;  // in carrierSleep: a move of its signals wakes it
  CarrierTurn* turn_ = nullptr;
  CarrierTurn* runningTurn_ = nullptr;  // the turn whose step the carrier is inside
  std::condition_variable turnIdle_;    // a step ended
  std::condition_variable jobDone_;
  const std::function<void()>* job_ = nullptr;
  TaskContext* jobContext_ = nullptr;
  std::exception_ptr jobThrown_;
  std::uint64_t jobsPosted_ = 0;
  std::uint64_t jobsDone_ = 0;
  // Moved at each job posted, fiber task dispatched or turn given, and at each job done: what
  // the carrier and a job's poster spin on a moment before they sleep (a clock moved a tick at
  // a time posts a job a tick), and what the carrier sleeps on.
  std::atomic<std::uint32_t> carrierSignals_{0};
  std::atomic<std::uint32_t> jobSignals_{0};

  bool serial_ = false;
  int holders_ = 0;  // tasks holding the processor
  // Interrupt routines holding it: taken without the lock when one begins (the advance that runs
  // it has settled the board, no task holds the processor), let go under it.
  std::atomic<int> interrupts_{0};
  std::vector<Tcb*> ready_;
  std::uint64_t readySeq_ = 0;
  std::map<int, std::shared_ptr<Tcb>> tasks_;
  // Every task of tasks_, in the same (id) order: what the tick's look for waits that end goes
  // through.
  std::vector<Tcb*> all_;
  // The spawned tasks of tasks_, in the same (id) order: what a settle and the look at the
  // descriptors go through, many times a tick.
  std::vector<Tcb*> spawned_;
  std::unordered_set<const void*> objects_;
  static constexpr std::size_t kRecentObjects = 256;
  static std::size_t recentSlot(const void* object) {
    const auto bits = reinterpret_cast<std::uintptr_t>(object);
    return ((bits >> 4) ^ (bits >> 12)) % kRecentObjects;
  }
  mutable const void* recentObjects_[kRecentObjects] = {};
  std::vector<Watchdog*> armed_;
  // No wait ends before this tick (a bound: a wait that ended early leaves it lower), so a
  // tick before it ends none and looks at no task.
  std::uint64_t earliestDeadline_ = ~std::uint64_t{0};
  // The look at the descriptors, many times a tick, is one poll of the descriptors tasks wait
  // on, with the set kept for the watch beside them (readable when an entry reports something).
  // The set holds the sockets, pipes and terminals waited on when a look last found nothing; it is
  // brought up to date only at such a look, and only when a wait has started on a descriptor it
  // does not hold as that file since (fdWaits_ moved), so a descriptor waited on between two
  // quiet looks never enters it. A wait that ends leaves its descriptor in the set, and a wait
  // that starts again on it (a client's read that timed out, a second later) finds it there: the
  // next look is not made for it. One left in the set that reports with no task waiting on it has
  // the set brought up to date at the look the watch makes for it.
  int epollFd_ = -1;
  std::uint64_t fdWaits_ = 0;
  std::uint64_t fdWaitsSeen_ = ~std::uint64_t{0};
  std::vector<int> watchedFds_;  // in the set, ascending
  std::vector<int> wantedFds_;
  std::vector<int> previousFds_;  // watchedFds_ at the last bringing up to date
  std::vector<pollfd> polled_;    // a look's poll
  std::vector<int> readable_;     // what it found
  // Whether the set answers for every descriptor waited on (a closed one is not in it).
  bool watchedAnswers_ = false;
  // The watch: a thread of its own waits on the kept set (through a second set that holds the
  // first one-shot) and says when it has something to report, so that the look after a tick on
  // which no task ran costs no system call while nothing came in. Input from outside comes at a
  // tick that depends on the wall clock whichever way; what a task of the board writes is read
  // at the look after that task's settle (descriptorWrites.h).
  int watchFd_ = -1;
  std::atomic<bool> inputReported_{true};  // since the last look (true until the watch runs)
  std::atomic<bool> watching_{false};      // the watch's thread waits on the set
  std::atomic<std::uint64_t> watchSleeps_{0};
  std::atomic<std::uint64_t> looksPolled_{0};
  bool lookEveryTick_ = false;
  std::atomic<void (*)()> lookGate_{nullptr};
  void startWatch();
  // Any thread, kernel lock not held: an armed watch is disarmed and the next look made, before
  // a connect to a loopback address (descriptorWrites.h) makes the set readable: one system
  // call, where waking the watch's thread cost two of its own and a hand-over between threads.
  // watchLock_ orders the disarming with the look's arming (taken inside the kernel lock).
  void quietWatch();
  std::mutex watchLock_;
  // descriptorWrites() when the last look began.
  std::uint64_t writesSeen_ = ~std::uint64_t{0};
  // Lock held: true when a look could find nothing the last one did not: the kept set answers
  // for every descriptor waited on and is up to date, no thread of the process has written,
  // sent, connected or closed since the last look, and the watch has seen nothing come in.
  bool inputQuiet() const;
  // Brings the set up to date; false when it does not answer for every descriptor waited on
  // (a closed one, or one the set does not take): then the watch is not armed.
  bool syncWatched();
  std::condition_variable settled_;
  int settledWaiters_ = 0;  // threads waiting on settled_ (lock held to count and to notify)
  void notifySettled() {
    if (settledWaiters_ > 0) {
      settled_.notify_all();
    }
  }
  // settled_.wait_for, counted.
  template <typename Predicate>
  bool waitSettled(std::unique_lock<std::mutex>& lock, std::chrono::nanoseconds bound, Predicate done) {
    ++settledWaiters_;
    const bool met = settled_.wait_for(lock, bound, done);
    --settledWaiters_;
    return met;
  }
  std::atomic<std::uint32_t> changes_{0};
  // changes_ and the tick when a settle last ended (endInterruptAndSettle).
  // Written under the lock, read without it too (stillIdle).
  std::atomic<std::uint32_t> settledChanges_{0};
  std::atomic<std::uint64_t> settledTick_{~std::uint64_t{0}};
  std::atomic<bool> spinning_{false};
  std::atomic<std::uint64_t> ticks_{0};
  std::uint64_t watchdogOrder_ = 0;
  int nextId_ = 0x1000;
  int generation_ = 1;
  int liveThreads_ = 0;  // spawned threads not yet ended
};

// While it lives, the calling task (when it holds the processor) lets it go: for a task
// that drives the virtual clock and waits for the others to settle.
class CpuLent {
 public:
  CpuLent();
  ~CpuLent();
  CpuLent(const CpuLent&) = delete;
  CpuLent& operator=(const CpuLent&) = delete;

 private:
  std::shared_ptr<Tcb> task_;
};

// While it lives, or until end(), the calling task (if it is one) is not waited for by a settle:
// for a task that has lent the processor to move the virtual clock and waits for an advance
// of another thread to end before its own begins. That advance's settle would otherwise wait
// for it to block, and it would wait for the advance: neither would move again.
class ClockWait {
 public:
  ClockWait();
  ~ClockWait();
  ClockWait(const ClockWait&) = delete;
  ClockWait& operator=(const ClockWait&) = delete;
  void end();  // the task's own advance begins: from here on it is the one that settles

 private:
  std::shared_ptr<Tcb> task_;
};

// Makes `task` the calling thread's task (a spawned task's thread at its start).
void adoptTask(std::shared_ptr<Tcb> task);

// A copy of `name` that stays valid for the whole run.
const char* stableName(const std::string& name);

// Sets errno and returns ERROR.
int fail(int errnoValue);

// Runs `f(lock)` under the kernel lock when `object` is a living host object;
// ERROR with S_objLib_OBJ_ID_ERROR otherwise.
template <typename F>
int withObject(const void* object, F f) {
  Kernel& kernel = Kernel::instance();
  std::unique_lock lock(kernel.mutex);
  if (!kernel.validObject(object)) {
    return fail(S_objLib_OBJ_ID_ERROR);
  }
  return f(lock);
}

// The interrupt lock depth of the calling thread, released around a wait.
int releaseIntLock();
void retakeIntLock(int depth);

// Scheduling policy applied to spawned threads (SCHED_FIFO mapping or none).
void applyPriority(const Tcb& task);

}  // namespace rtos::detail
