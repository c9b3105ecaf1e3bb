#include "RouterControl/host/clock/frameClock.h"

#include <arpa/inet.h>
#include <fcntl.h>
#include <linux/futex.h>
#include <linux/sock_diag.h>
#include <netinet/in.h>
#include <poll.h>
#include <pthread.h>
#include <sys/file.h>
#include <sys/mman.h>
#include <sys/syscall.h>
#include <unistd.h>

#include <cerrno>
#include <chrono>
#include <climits>
#include <cstring>
#include <ctime>
#include <memory>
#include <mutex>
#include <thread>

#include "RouterControl/host/clock/clock.h"
#include "RouterControl/host/clock/detail/frameShared.h"
#include "RouterControl/host/clock/virtualClock.h"
#include "RouterControl/host/host.h"
#include "RouterControl/host/kernel/detail/descriptorWrites.h"
#include "RouterControl/host/kernel/detail/kernel.h"
#include "RouterControl/host/kernel/taskLib.h"

namespace rtos {

namespace {

using Shared = detail::FrameShared;

// How long a wait lasts before it looks again whether the partner is still alive. A live
// partner's tick wakes the wait itself: the bound serves only to find a dead one, and a shorter
// one woke the waits many times a tick on a loaded machine, where a tick takes milliseconds.
constexpr long kLookNs = 10'000'000;

// Who waits on the frame's word: each board's carrier, told of every change, and the advances
// under way, told only of a tick that may end one (a tick reached, every 256th for their
// progress) and of the frame's other changes. An advance woken at every tick of a long one took a
// processor from the ticks themselves on a loaded machine.
constexpr std::uint32_t kTurnWaiters = 1;
constexpr std::uint32_t kAdvanceWaiters = 2;
constexpr std::uint32_t kAllWaiters = FUTEX_BITSET_MATCH_ANY;

// An advance's wait, until the word moves from `seen` and it is told, or kLookNs has passed.
void futexWait(std::atomic<std::uint32_t>& word, std::uint32_t seen) {
  timespec until{};
  ::clock_gettime(CLOCK_MONOTONIC, &until);  // the wait's end is told in the monotonic clock
  until.tv_nsec += kLookNs;
  if (until.tv_nsec >= 1'000'000'000) {
    until.tv_nsec -= 1'000'000'000;
    ++until.tv_sec;
  }
  ::syscall(SYS_futex, reinterpret_cast<std::uint32_t*>(&word), FUTEX_WAIT_BITSET, seen, &until, nullptr,
            kAdvanceWaiters);
}

void futexWake(std::atomic<std::uint32_t>& word, std::uint32_t waiters) {
  ::syscall(SYS_futex, reinterpret_cast<std::uint32_t*>(&word), FUTEX_WAKE_BITSET, INT_MAX, nullptr, nullptr, waiters);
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

// This board's end of the frame's link, kept whatever the clock: the sockets its datagrams
// arrive on, its own address and port there and the groups it listens to. Published in the
// frame's file while the board is joined.
constexpr int kLinkSockets = 4;
std::atomic<int> linkFds[kLinkSockets] = {-1, -1, -1, -1};
std::atomic<std::uint32_t> ownLinkAddress{0};
std::atomic<std::uint32_t> ownLinkPort{0};
std::atomic<std::uint64_t> ownLinkGroups[4] = {};
// Datagrams this board's tasks have taken from those sockets.
std::atomic<std::uint64_t> linkTaken{0};

// The joined frame as the watchers of datagrams and the look's gate see it (null: none). The
// mapping stays for the life of the process once published: a watcher may run on any thread
// at the moment the board leaves.
std::atomic<Shared*> linkShared{nullptr};
std::atomic<int> linkSlot{0};
std::atomic<int> linkPartnerFd{-1};

void publishLink(Shared& s, int slot) {
  s.linkAddress[slot] = ownLinkAddress.load();
  s.linkGroups[slot][0] = ownLinkGroups[0].load();
  s.linkGroups[slot][1] = ownLinkGroups[1].load();
  s.linkGroups[slot][2] = ownLinkGroups[2].load();
  s.linkGroups[slot][3] = ownLinkGroups[3].load();
  s.linkPort[slot] = ownLinkPort.load();
}

void republishLink() {
  if (Shared* s = linkShared.load(std::memory_order_acquire)) {
    publishLink(*s, linkSlot.load());
  }
}

// A datagram this process has sent: counted for each board of the frame that receives it on the
// link (at its address, or in a group it listens to, on its port).
void linkSent(const sockaddr* to, socklen_t length) {
  Shared* s = linkShared.load(std::memory_order_acquire);
  if (s == nullptr || to->sa_family != AF_INET || length < static_cast<socklen_t>(sizeof(sockaddr_in))) {
    return;
  }
  const auto* in = reinterpret_cast<const sockaddr_in*>(to);
  const std::uint32_t port = ntohs(in->sin_port);
  const std::uint32_t address = ntohl(in->sin_addr.s_addr);
  const int self = linkSlot.load(std::memory_order_relaxed);
  for (int board : {self, self ^ 1}) {
    if (port == 0 || s->linkPort[board].load(std::memory_order_acquire) != port ||
        (board != self && !s->present[board].load(std::memory_order_acquire))) {
      continue;
    }
    const bool group = (address >> 8) == (0xE1000000u >> 8);  // 225.0.0.x
    if (group ? (s->linkGroups[board][(address & 0xFF) / 64].load(std::memory_order_acquire) >> (address % 64)) & 1
              : in->sin_addr.s_addr == s->linkAddress[board].load(std::memory_order_acquire)) {
      s->owed[board].fetch_add(1, std::memory_order_acq_rel);
    }
  }
}

void linkTakenFrom(int fd, int count) {
  for (const auto& linked : linkFds) {
    if (linked.load(std::memory_order_relaxed) == fd) {
      linkTaken.fetch_add(static_cast<std::uint64_t>(count), std::memory_order_acq_rel);
      return;
    }
  }
}

// Datagrams that have come in on the link's sockets and not been taken, and those the system
// dropped there (a full buffer): they came and will be taken by no one.
std::uint64_t linkWaiting() {
  std::uint64_t waiting = 0;
  for (const auto& linked : linkFds) {
    const int fd = linked.load(std::memory_order_relaxed);
    if (fd < 0) {
      continue;
    }
    // Each look with a peek offset moves past one datagram; the offset is off again after.
    int offset = 0;
    if (::setsockopt(fd, SOL_SOCKET, SO_PEEK_OFF, &offset, sizeof offset) == 0) {
      char byte;
      iovec part{&byte, 1};
      msghdr message{};
      message.msg_iov = &part;
      message.msg_iovlen = 1;
      while (::recvmsg(fd, &message, MSG_PEEK | MSG_DONTWAIT | MSG_TRUNC) >= 0) {
        ++waiting;
      }
      offset = -1;
      ::setsockopt(fd, SOL_SOCKET, SO_PEEK_OFF, &offset, sizeof offset);
    }
    std::uint32_t memory[SK_MEMINFO_VARS] = {};
    socklen_t size = sizeof memory;
    if (::getsockopt(fd, SOL_SOCKET, SO_MEMINFO, memory, &size) == 0 &&
        size > SK_MEMINFO_DROPS * sizeof(std::uint32_t)) {
      waiting += memory[SK_MEMINFO_DROPS];
    }
  }
  return waiting;
}

// What came in on the link without being owed (from outside the frame, or before this board
// joined) less what was owed and never came (its sender died first): the arrivals counted
// against what the frame's boards have sent this one. Moved by the gate only, kernel lock held.
std::int64_t linkUnowed = 0;
std::uint64_t linkConfirmed = 0;  // what was owed at the gate's last pass

std::int64_t linkArrived() {
  return static_cast<std::int64_t>(linkTaken.load(std::memory_order_acquire) + linkWaiting()) - linkUnowed;
}

// The last resort of the gate: what is owed and has not come in by then is taken as lost.
constexpr auto kLinkGuard = std::chrono::seconds(1);

// The gate of every look at the board's descriptors: what the frame's boards have sent this
// one on the link (its partner in its last turn, itself before this look) has come in before
// the look, so the look finds it at the same tick in every run. A partner found dead owes
// nothing more.
void linkGate() {
  Shared* s = linkShared.load(std::memory_order_acquire);
  if (s == nullptr) {
    return;
  }
  const std::uint64_t owed = s->owed[linkSlot.load(std::memory_order_relaxed)].load(std::memory_order_acquire);
  if (owed == linkConfirmed) {
    return;
  }
  const auto guard = std::chrono::steady_clock::now() + kLinkGuard;
  for (int round = 0;; ++round) {
    const std::int64_t arrived = linkArrived();
    const auto wanted = static_cast<std::int64_t>(owed);
    if (arrived >= wanted) {
      linkUnowed += arrived - wanted;
      break;
    }
    const int partnerFd = linkPartnerFd.load(std::memory_order_relaxed);
    if ((partnerFd >= 0 && !slotHeld(partnerFd)) || std::chrono::steady_clock::now() >= guard) {
      linkUnowed -= wanted - arrived;
      break;
    }
    // On its way: the system delivers it in a moment.
    if (round < 100) {
      std::this_thread::yield();
    } else {
      ::usleep(200);
    }
  }
  linkConfirmed = owed;
}

// A joined board: its clock follows the frame's on the carrier, which runs this board's ticks
// in their turn between its fiber tasks' turns (Kernel::CarrierTurn).
class Member final : public detail::Kernel::CarrierTurn {
 public:
  Member(int slot, int fileFd, int slotFd, int partnerFd, Shared* shared)
      : slot_(slot), fileFd_(fileFd), slotFd_(slotFd), partnerFd_(partnerFd), shared_(shared) {
    bound = std::chrono::nanoseconds(kLookNs);
    detail::Kernel::instance().setCarrierTurn(this);
  }

  ~Member() {
    depart();
    detail::Kernel::instance().clearCarrierTurn(this);
    // The mapping stays: a watcher of datagrams on another thread may still read it (linkShared).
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

  void bump(std::uint32_t waiters = kAllWaiters) {
    shared_->seq.fetch_add(1);
    futexWake(shared_->seq, waiters);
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

  // The frame's next tick, when it is this board's turn: run whole here, then the partner's.
  bool step(bool looked) override {
    Shared& s = *shared_;
    const std::uint64_t next = s.done[slot_] + 1;
    if (stopping_ || next > s.target || !myTurn(next, looked) || !Host::running()) {
      return false;
    }
    VirtualClock::advanceOwn(1);
    s.done[slot_] = next;
    bump(next >= s.target || next % 256 == 0 ? kAllWaiters : kTurnWaiters);
    return true;
  }
  const std::atomic<std::uint32_t>& word() const override { return shared_->seq; }

  const int slot_;
  const int fileFd_, slotFd_, partnerFd_;
  Shared* const shared_;
  std::atomic<bool> stopping_{false};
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
    shared->owed[0] = shared->owed[1] = 0;
    shared->linkPort[0] = shared->linkPort[1] = 0;
    shared->magic = Shared::kMagic;
  }
  // What has come in on the link so far was sent before this board joined: none of it is owed.
  {
    std::lock_guard kernel(detail::Kernel::instance().mutex);
    linkUnowed = static_cast<std::int64_t>(linkTaken.load() + linkWaiting());
    linkConfirmed = 0;
  }
  shared->owed[slot] = 0;
  publishLink(*shared, slot);
  // A board joining a running partner takes the partner's tick as its own.
  shared->done[slot] = partnerAlive && shared->present[partner] ? shared->done[partner].load() : shared->target.load();
  shared->present[slot] = 1;
  shared->seq.fetch_add(1);
  ::flock(fds[0], LOCK_UN);
  futexWake(shared->seq, kAllWaiters);
  member = std::make_shared<Member>(slot, fds[0], fds[1], fds[2], shared);
  isJoined = true;
  linkSlot = slot;
  linkPartnerFd = fds[2];
  linkShared.store(shared, std::memory_order_release);
  detail::setDatagramWatchers(linkSent, linkTakenFrom);
  detail::Kernel::instance().setLookGate(linkGate);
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
    // Taking the kernel's lock to say so also waits for a gate under way.
    detail::Kernel::instance().setLookGate(nullptr);
    detail::setDatagramWatchers(nullptr, nullptr);
    linkShared.store(nullptr, std::memory_order_release);
    detail::Kernel::instance().setLookEveryTick(false);
    gone->depart();
    // The carrier may be inside a tick that waits for this board's tasks: its turn ends, and
    // the partner is let go, on a thread of its own (or with an advance still under way).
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

void FrameClock::linkSocket(int fd, bool on) {
  for (auto& linked : linkFds) {
    int was = on ? -1 : fd;
    if (linked.compare_exchange_strong(was, on ? fd : -1)) {
      return;
    }
  }
}

void FrameClock::linkAddress(std::uint32_t address, std::uint16_t port) {
  ownLinkAddress = address;
  ownLinkPort = port;
  republishLink();
}

void FrameClock::linkGroup(std::uint32_t group, bool on) {
  const std::uint32_t address = ntohl(group);
  if ((address >> 8) != (0xE1000000u >> 8)) {
    return;  // only the groups 225.0.0.x are the link's
  }
  const std::uint64_t bit = std::uint64_t{1} << (address % 64);
  auto& word = ownLinkGroups[(address & 0xFF) / 64];
  if (on) {
    word.fetch_or(bit);
  } else {
    word.fetch_and(~bit);
  }
  republishLink();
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
  // The frame's ticks run on the carrier, whose advance waits for this board's tasks to
  // block: a task that waits here lets it.
  ExternalWait outside;
  return joined->advance(ticks, progress, stop);
}

}  // namespace rtos
