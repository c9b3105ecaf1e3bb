#include "RouterControl/host/clock/frameClock.h"

#include <fcntl.h>
#include <linux/futex.h>
#include <pthread.h>
#include <sys/file.h>
#include <sys/mman.h>
#include <sys/syscall.h>
#include <unistd.h>

#include <cerrno>
#include <climits>
#include <cstring>
#include <memory>
#include <mutex>
#include <thread>

#include "RouterControl/host/clock/clock.h"
#include "RouterControl/host/clock/virtualClock.h"
#include "RouterControl/host/host.h"
#include "RouterControl/host/kernel/detail/kernel.h"
#include "RouterControl/host/kernel/taskLib.h"

namespace rtos {

namespace {

// The file both boards map. Lock-free atomics only: each process reads and writes them
// in place. `seq` moves at every change and is the word the boards wait on.
struct Shared {
  static constexpr std::uint32_t kMagic = 0x4B58434B;  // "KXCK"
  std::uint32_t magic;
  std::atomic<std::uint32_t> seq;
  std::atomic<std::uint64_t> target;   // the frame tick both boards are to reach
  std::atomic<std::uint64_t> done[2];  // the last frame tick each board has finished
  std::atomic<std::uint32_t> present[2];
};
static_assert(std::atomic<std::uint64_t>::is_always_lock_free && std::atomic<std::uint32_t>::is_always_lock_free);

// How long a wait lasts before it looks again whether the partner is still alive.
constexpr long kLookNs = 2'000'000;

void futexWait(std::atomic<std::uint32_t>& word, std::uint32_t seen) {
  timespec bound{0, kLookNs};
  ::syscall(SYS_futex, reinterpret_cast<std::uint32_t*>(&word), FUTEX_WAIT, seen, &bound, nullptr, 0);
}

void futexWakeAll(std::atomic<std::uint32_t>& word) {
  ::syscall(SYS_futex, reinterpret_cast<std::uint32_t*>(&word), FUTEX_WAKE, INT_MAX, nullptr, nullptr, 0);
}

std::filesystem::path slotFile(const std::filesystem::path& file, int slot) {
  return file.string() + ".slot" + std::to_string(slot);
}

// A slot is held by a write lock of the open file (released when its process ends, however it
// ends). Asking whether another board holds it takes no lock, so the question never makes a
// board that claims the slot at that moment fail.
bool holdSlot(int fd) {
  struct flock lock {};
  lock.l_type = F_WRLCK;
  lock.l_whence = SEEK_SET;
  return ::fcntl(fd, F_OFD_SETLK, &lock) == 0;
}

bool slotHeld(int fd) {
  struct flock lock {};
  lock.l_type = F_WRLCK;
  lock.l_whence = SEEK_SET;
  return ::fcntl(fd, F_OFD_GETLK, &lock) == 0 && lock.l_type != F_UNLCK;
}

thread_local bool followerThread = false;

class Member {
 public:
  Member(int slot, int fileFd, int slotFd, int partnerFd, Shared* shared)
      : slot_(slot), fileFd_(fileFd), slotFd_(slotFd), partnerFd_(partnerFd), shared_(shared) {
    follower_ = std::thread([this] { follow(); });
  }

  ~Member() {
    depart();
    follower_.join();
    ::munmap(shared_, sizeof(Shared));
    ::close(partnerFd_);
    ::close(slotFd_);  // lets go of the slot
    ::close(fileFd_);
  }

  // The partner no longer waits for this board, whose clock stops following the frame.
  void depart() {
    stopping_ = true;
    shared_->present[slot_] = 0;
    bump();
  }

  std::uint64_t advance(std::uint64_t ticks, const std::function<void(std::uint64_t)>& progress,
                        const std::atomic<bool>* stop) {
    Shared& s = *shared_;
    const std::uint64_t start = s.done[slot_];
    const std::uint64_t goal = start + ticks;
    raiseTarget(goal);
    std::uint64_t reported = 0;
    bool stopped = false;
    for (bool looked = false;;) {
      const std::uint32_t seen = s.seq.load();
      const std::uint64_t mine = s.done[slot_];
      if (progress && (mine - start) / 256 > reported / 256) {
        reported = mine - start;
        progress(reported / 256 * 256);
      }
      const std::uint64_t wanted = stopped ? s.target.load() : goal;
      if ((mine >= wanted && partnerReached(wanted, looked)) || stopping_) {
        return mine - start;
      }
      if (!stopped && stop != nullptr && *stop) {
        // Both boards end at the tick the further one has reached.
        stopped = true;
        s.target = std::max(s.done[0].load(), s.done[1].load());
        bump();
        continue;
      }
      futexWait(s.seq, seen);
      looked = s.seq.load() == seen;
    }
  }

 private:
  int partner() const { return slot_ ^ 1; }

  void bump() {
    shared_->seq.fetch_add(1);
    futexWakeAll(shared_->seq);
  }

  void raiseTarget(std::uint64_t goal) {
    std::uint64_t target = shared_->target;
    while (target < goal && !shared_->target.compare_exchange_weak(target, goal)) {
    }
    bump();
  }

  // The partner's process holds its slot's lock while it lives.
  bool partnerAlive() const { return slotHeld(partnerFd_); }

  // The partner has reached frame tick `tick`, or is gone. Whether it is alive is asked
  // only after a wait without change (`looked`): the lock costs system calls. A partner
  // found dead is no longer present; a board that takes its slot again says it is.
  bool partnerReached(std::uint64_t tick, bool looked) const {
    Shared& s = *shared_;
    if (!s.present[partner()] || s.done[partner()] >= tick) {
      return true;
    }
    if (looked && !partnerAlive()) {
      std::uint32_t was = 1;
      s.present[partner()].compare_exchange_strong(was, 0);
      return true;
    }
    return false;
  }

  // Frame tick `tick` may start here: the master after the slave's tick - 1, the slave after
  // the master's tick.
  bool myTurn(std::uint64_t tick, bool looked) const { return partnerReached(slot_ == 0 ? tick - 1 : tick, looked); }

  void follow() {
    ::pthread_setname_np(::pthread_self(), "frameFollow");
    followerThread = true;
    Shared& s = *shared_;
    for (bool looked = false; !stopping_;) {
      const std::uint32_t seen = s.seq.load();
      const std::uint64_t next = s.done[slot_] + 1;
      if (next <= s.target && myTurn(next, looked) && Host::running()) {
        VirtualClock::advance(1);
        s.done[slot_] = next;
        bump();
        looked = false;
        continue;
      }
      futexWait(s.seq, seen);
      looked = s.seq.load() == seen;
    }
  }

  const int slot_;
  const int fileFd_, slotFd_, partnerFd_;
  Shared* const shared_;
  std::atomic<bool> stopping_{false};
  std::thread follower_;
};

std::mutex memberMutex;
std::shared_ptr<Member> member;  // guarded by memberMutex
// The thread that ends the member left last, once it has joined the one before it; guarded by
// memberMutex. Joined by settle() or at the process's exit, never detached: no member outlives
// the clock it moves.
struct Retiring {
  std::thread thread;
  ~Retiring() {
    if (thread.joinable()) {
      thread.join();
    }
  }
} retiring;

// Whether a member lives, read without the lock (an advance asks once a tick).
std::atomic<bool> isJoined{false};

std::shared_ptr<Member> current() {
  std::lock_guard lock(memberMutex);
  return member;
}

bool refuse(std::string* error, const std::string& why) {
  if (error != nullptr) {
    *error = why;
  }
  return false;
}

}  // namespace

bool FrameClock::join(const std::filesystem::path& file, int slot, std::string* error) {
  std::lock_guard lock(memberMutex);
  if (member) {
    return refuse(error, "this board has joined a frame clock already");
  }
  if (!Host::running() || !clock().isVirtual()) {
    return refuse(error, "only a board on virtual time joins a frame clock");
  }
  slot &= 1;
  const auto fail = [&](const std::filesystem::path& path, int fds[3]) {
    std::string why = "cannot use " + path.string() + ": " + std::strerror(errno);
    for (int i = 0; i < 3; ++i) {
      if (fds[i] >= 0) {
        ::close(fds[i]);
      }
    }
    return refuse(error, why);
  };
  int fds[3] = {-1, -1, -1};  // the clock file, this slot's lock, the partner's lock
  fds[0] = ::open(file.c_str(), O_RDWR | O_CREAT | O_CLOEXEC, 0644);
  if (fds[0] < 0) {
    return fail(file, fds);
  }
  fds[1] = ::open(slotFile(file, slot).c_str(), O_RDWR | O_CREAT | O_CLOEXEC, 0644);
  if (fds[1] < 0) {
    return fail(slotFile(file, slot), fds);
  }
  if (!holdSlot(fds[1])) {
    errno = EBUSY;  // a second clock for the slot is refused
    return fail(slotFile(file, slot), fds);
  }
  fds[2] = ::open(slotFile(file, slot ^ 1).c_str(), O_RDWR | O_CREAT | O_CLOEXEC, 0644);
  if (fds[2] < 0) {
    return fail(slotFile(file, slot ^ 1), fds);
  }
  while (::flock(fds[0], LOCK_EX) != 0 && errno == EINTR) {
  }
  if (::ftruncate(fds[0], sizeof(Shared)) != 0) {
    return fail(file, fds);
  }
  void* map = ::mmap(nullptr, sizeof(Shared), PROT_READ | PROT_WRITE, MAP_SHARED, fds[0], 0);
  if (map == MAP_FAILED) {
    return fail(file, fds);
  }
  auto* shared = static_cast<Shared*>(map);
  const int partner = slot ^ 1;
  const bool partnerAlive = slotHeld(fds[2]);
  if (shared->magic != Shared::kMagic || !partnerAlive) {
    // A frame without a live partner starts afresh at this board's tick 0.
    shared->seq = 0;
    shared->target = 0;
    shared->done[0] = shared->done[1] = 0;
    shared->present[0] = shared->present[1] = 0;
    shared->magic = Shared::kMagic;
  }
  // A board joining a running partner takes the partner's tick as its own.
  shared->done[slot] = partnerAlive && shared->present[partner] ? shared->done[partner].load() : shared->target.load();
  shared->present[slot] = 1;
  shared->seq.fetch_add(1);
  ::flock(fds[0], LOCK_UN);
  futexWakeAll(shared->seq);
  member = std::make_shared<Member>(slot, fds[0], fds[1], fds[2], shared);
  isJoined = true;
  // What the partner writes for this board between two ticks is read at the same tick every run.
  detail::Kernel::instance().setLookEveryTick(true);
  return true;
}

void FrameClock::leave() {
  std::shared_ptr<Member> gone;
  {
    std::lock_guard lock(memberMutex);
    gone = std::move(member);
    isJoined = false;
  }
  if (gone) {
    detail::Kernel::instance().setLookEveryTick(false);
    gone->depart();
    // The follower may be inside a tick that waits for this board's tasks: it ends, and the
    // partner is let go, on a thread of its own (or with an advance still under way).
    std::lock_guard lock(memberMutex);
    retiring.thread = std::thread([gone = std::move(gone), before = std::move(retiring.thread)]() mutable {
      ::pthread_setname_np(::pthread_self(), "frameLeave");
      if (before.joinable()) {
        before.join();
      }
      gone.reset();
    });
  }
}

void FrameClock::settle() {
  std::thread last;
  {
    std::lock_guard lock(memberMutex);
    last = std::move(retiring.thread);
  }
  if (last.joinable()) {
    last.join();
  }
}

void FrameClock::abandon() {
  std::lock_guard lock(memberMutex);
  if (retiring.thread.joinable()) {
    retiring.thread.detach();
  }
}

bool FrameClock::joined() {
  return isJoined.load();
}

std::uint64_t FrameClock::advance(std::uint64_t ticks, const std::function<void(std::uint64_t)>& progress,
                                  const std::atomic<bool>* stop) {
  auto joined = current();
  if (!joined) {
    return 0;
  }
  // The frame's ticks run on the follower thread, whose advance waits for this board's
  // tasks to block: a task that waits here lets it.
  ExternalWait outside;
  return joined->advance(ticks, progress, stop);
}

namespace detail {
bool onFrameClockThread() {
  return followerThread;
}
}  // namespace detail

}  // namespace rtos
