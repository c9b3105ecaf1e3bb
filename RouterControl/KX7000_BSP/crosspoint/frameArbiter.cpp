#include "RouterControl/KX7000_BSP/crosspoint/frameArbiter.h"

#include <fcntl.h>
#include <poll.h>
#include <sys/eventfd.h>
#include <sys/file.h>
#include <sys/mman.h>
#include <sys/syscall.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>
#include <ctime>
#include <stdexcept>
#include <string>

namespace bsp {

struct FrameArbiter::Shared {
  static constexpr std::uint32_t kMagic = 0x4B584652;  // "KXFR"
  std::uint32_t magic;
  std::int32_t owner;  // slot in control of the frame, or -1
  std::uint16_t control[2];
  std::uint16_t state[2];
  std::int32_t pid[2];
  // The slot active last, plus one (0: none yet); a file of an older layout reads 0.
  std::int32_t lastActivePlusOne;
  // How many times a board has become active in this frame (0 in a file of an older layout):
  // one generation of the frame per active board, in the order of time.
  std::uint32_t generation;
  // How the frame last came to each slot (a Grant; 0, a claim, in a file of an older layout).
  std::uint8_t grant[2];
  // Whether the board in each slot has engaged (runs its routing) in its present life.
  std::uint8_t engaged[2];
  // Whether the board in each slot is leaving (its stop has begun) in its present life.
  std::uint8_t leaving[2];
  // When each slot's watchdog runs out (ns of CLOCK_MONOTONIC; 0: none runs, as in a file of
  // an older layout).
  std::uint64_t watchdogDeadline[2];
};

namespace {

std::runtime_error frameError(const std::string& what, const std::filesystem::path& path) {
  return std::runtime_error(what + " " + path.string() + ": " + std::strerror(errno));
}

std::filesystem::path slotFile(const std::filesystem::path& frame, int slot) {
  return frame.string() + ".slot" + std::to_string(slot);
}

// A slot is held by a write lock over its whole file, owned by the open file (it ends when the
// holder's descriptor closes, with its process). It is a record lock rather than flock because a
// record lock can be tested without being taken: a look at the partner's slot that took the
// lock, however briefly, would turn away a partner starting in that instant.
struct flock wholeFile() {
  struct flock lock {};
  lock.l_type = F_WRLCK;
  lock.l_whence = SEEK_SET;
  return lock;
}

// Holds the slot's lock for the life of the board; -1 when a live board holds it.
int claimSlot(const std::filesystem::path& frame, int slot) {
  int fd = ::open(slotFile(frame, slot).c_str(), O_RDWR | O_CREAT | O_CLOEXEC, 0644);
  if (fd < 0) {
    throw frameError("cannot open frame slot", slotFile(frame, slot));
  }
  struct flock lock = wholeFile();
  if (::fcntl(fd, F_OFD_SETLK, &lock) != 0) {
    ::close(fd);
    return -1;
  }
  return fd;
}

// Whether a board holds the slot whose file `fd` has open, looked at without taking its lock.
bool slotHeld(int fd) {
  struct flock lock = wholeFile();
  return ::fcntl(fd, F_OFD_GETLK, &lock) == 0 && lock.l_type != F_UNLCK;
}

bool slotHeld(const std::filesystem::path& frame, int slot) {
  const int fd = ::open(slotFile(frame, slot).c_str(), O_RDONLY | O_CLOEXEC);
  if (fd < 0) {
    return false;
  }
  const bool held = slotHeld(fd);
  ::close(fd);
  return held;
}

}  // namespace

FrameArbiter::FrameArbiter(const std::filesystem::path& frameFile, int slot) : slot_(slot & 1) {
  if (frameFile.empty()) {
    private_ = std::make_unique<Shared>();
    shared_ = private_.get();
    *shared_ = Shared{};
    shared_->magic = Shared::kMagic;
    shared_->owner = -1;
    shared_->pid[0] = static_cast<std::int32_t>(::getpid());
    return;
  }
  frameFd_ = ::open(frameFile.c_str(), O_RDWR | O_CREAT | O_CLOEXEC, 0644);
  if (frameFd_ < 0) {
    throw frameError("cannot open frame", frameFile);
  }
  slotFd_ = claimSlot(frameFile, slot_);
  if (slotFd_ < 0) {
    slot_ ^= 1;
    slotFd_ = claimSlot(frameFile, slot_);
  }
  if (slotFd_ < 0 || ::ftruncate(frameFd_, sizeof(Shared)) != 0) {
    ::close(frameFd_);
    errno = EBUSY;
    throw frameError("both slots taken in frame", frameFile);
  }
  void* map = ::mmap(nullptr, sizeof(Shared), PROT_READ | PROT_WRITE, MAP_SHARED, frameFd_, 0);
  if (map == MAP_FAILED) {
    throw frameError("cannot map frame", frameFile);
  }
  shared_ = static_cast<Shared*>(map);
  partnerSlotFile_ = slotFile(frameFile, slot_ ^ 1);
  Lock();
  if (shared_->magic != Shared::kMagic) {
    *shared_ = Shared{};
    shared_->magic = Shared::kMagic;
    shared_->owner = -1;
  }
  // A board that starts in a slot starts idle with nothing claimed.
  shared_->control[slot_] = 0;
  shared_->state[slot_] = kIdle;
  shared_->pid[slot_] = static_cast<std::int32_t>(::getpid());
  shared_->engaged[slot_] = 0;
  shared_->leaving[slot_] = 0;
  shared_->watchdogDeadline[slot_] = 0;
  // An owner that died with the frame in its hands holds it no more: the frame is free, and a
  // board joining it is not handed control as a standby would be at its partner's death.
  if (shared_->owner == slot_ || (shared_->owner >= 0 && !SlotAlive(shared_->owner))) {
    if (shared_->owner >= 0 && shared_->owner <= 1) {
      shared_->state[shared_->owner] = kIdle;
    }
    shared_->owner = -1;
  }
  Unlock();
}

FrameArbiter::~FrameArbiter() {
  if (watcher_.joinable()) {
    const std::uint64_t one = 1;
    if (::write(stopFd_, &one, sizeof one) < 0) {
      // The eventfd cannot fail to count one; the join below would then wait for the poll.
    }
    watcher_.join();
  }
  if (stopFd_ >= 0) {
    ::close(stopFd_);
  }
  if (private_) {
    return;
  }
  ::munmap(shared_, sizeof(Shared));
  if (const int fd = partnerFd_.load(std::memory_order_relaxed); fd >= 0) {
    ::close(fd);  // held no lock: the partner's stays as it is
  }
  ::close(slotFd_);  // lets go of the slot: the partner may take over
  ::close(frameFd_);
}

// The frame's lock stands for the arbitration logic of the frame's hardware, which a board that
// stopped cannot hold up. A partner stopped (SIGSTOP, a debugger) while it held the lock would
// hold every arbitration of the other board, and so that board's clock, for as long as it stays
// stopped: the lock is then passed by (a stopped process changes nothing of the frame).
void FrameArbiter::Lock() const {
  if (frameFd_ < 0) {
    return;
  }
  for (;;) {
    if (::flock(frameFd_, LOCK_EX | LOCK_NB) == 0) {
      return;
    }
    if (errno == EINTR) {
      continue;
    }
    if (errno != EWOULDBLOCK || PartnerStopped()) {
      return;
    }
    const timespec pause{0, 200'000};
    ::nanosleep(&pause, nullptr);
  }
}

bool FrameArbiter::PartnerStopped() const {
  const std::int32_t pid = __atomic_load_n(&shared_->pid[slot_ ^ 1], __ATOMIC_RELAXED);
  if (pid <= 0) {
    return false;
  }
  char stat[512];
  const int fd = ::open(("/proc/" + std::to_string(pid) + "/stat").c_str(), O_RDONLY | O_CLOEXEC);
  if (fd < 0) {
    return false;
  }
  const ssize_t n = ::read(fd, stat, sizeof stat - 1);
  ::close(fd);
  if (n <= 0) {
    return false;
  }
  stat[n] = '\0';
  // "pid (name) S ...": the state follows the name's closing parenthesis.
  const char* close = std::strrchr(stat, ')');
  return close != nullptr && close[1] == ' ' && (close[2] == 'T' || close[2] == 't');
}

void FrameArbiter::Unlock() const {
  if (frameFd_ >= 0) {
    ::flock(frameFd_, LOCK_UN);
  }
}

void FrameArbiter::WatchPartner(std::function<void()> partnerDied) {
  if (private_ || watcher_.joinable()) {
    return;
  }
  stopFd_ = ::eventfd(0, EFD_CLOEXEC);
  if (stopFd_ < 0) {
    return;
  }
  partnerDied_ = std::move(partnerDied);
  watcher_ = std::thread([this] { Watch(); });
}

// While the partner lives, waits on its process (a pidfd becomes readable when it ends);
// while the slot is empty, looks for a partner every 50 ms (an arrival is not urgent).
void FrameArbiter::Watch() {
  const int partner = slot_ ^ 1;
  for (;;) {
    int pidFd = -1;
    if (SlotAlive(partner)) {
      Lock();
      const pid_t pid = shared_->pid[partner];
      Unlock();
      pidFd = pid > 0 ? static_cast<int>(::syscall(SYS_pidfd_open, pid, 0)) : -1;
      if (pidFd >= 0 && !SlotAlive(partner)) {
        ::close(pidFd);  // the process of the pid read is not the slot's holder any more
        pidFd = -1;
      }
    }
    pollfd waits[2] = {{stopFd_, POLLIN, 0}, {pidFd, POLLIN, 0}};
    const int ready = ::poll(waits, pidFd >= 0 ? 2 : 1, pidFd >= 0 ? -1 : 50);
    if (pidFd >= 0) {
      ::close(pidFd);
    }
    if (ready > 0 && (waits[0].revents & POLLIN)) {
      return;
    }
    if (ready > 0 && pidFd >= 0 && (waits[1].revents & POLLIN) && partnerDied_) {
      partnerDied_();
    }
  }
}

bool FrameArbiter::SlotAlive(int slot) const {
  if (private_) {
    return slot == slot_;
  }
  if (slot == slot_) {
    return true;
  }
  const int fd = PartnerSlotFd();
  return fd >= 0 && slotHeld(fd);
}

// The partner's slot file, opened once it is there and kept open for the arbiter's life: the
// frame looks at it at every field. Opened for reading only and never locked here, so the
// partner's lock and a board claiming the slot meet the same file as before. A file not made
// yet (no partner has ever joined the frame) is looked for again at the next look.
int FrameArbiter::PartnerSlotFd() const {
  int fd = partnerFd_.load(std::memory_order_acquire);
  if (fd >= 0) {
    return fd;
  }
  const int opened = ::open(partnerSlotFile_.c_str(), O_RDONLY | O_CLOEXEC);
  if (opened < 0) {
    return -1;
  }
  // The watch's thread may have opened it at the same moment: one descriptor is kept.
  if (partnerFd_.compare_exchange_strong(fd, opened, std::memory_order_acq_rel)) {
    return opened;
  }
  ::close(opened);
  return fd;
}

std::uint64_t FrameArbiter::MonotonicNs() {
  timespec now{};
  ::clock_gettime(CLOCK_MONOTONIC, &now);
  return static_cast<std::uint64_t>(now.tv_sec) * 1'000'000'000u + static_cast<std::uint64_t>(now.tv_nsec);
}

void FrameArbiter::SetWatchdogDeadline(std::uint64_t monotonicNs) {
  Lock();
  shared_->watchdogDeadline[slot_] = monotonicNs;
  Unlock();
}

bool FrameArbiter::WatchdogRanOut(int slot) const {
  Lock();
  const std::uint64_t deadline = shared_->watchdogDeadline[slot & 1];
  Unlock();
  return deadline != 0 && MonotonicNs() >= deadline;
}

FrameArbiter::State FrameArbiter::Peek(const std::filesystem::path& frameFile, int slot) {
  const bool alive = slotHeld(frameFile, slot);
  int fd = ::open(frameFile.c_str(), O_RDONLY | O_CLOEXEC);
  if (!alive || fd < 0) {
    if (fd >= 0) {
      ::close(fd);
    }
    return kIdle;
  }
  Shared shared{};
  ::flock(fd, LOCK_SH);
  bool whole = ::pread(fd, &shared, sizeof shared, 0) == static_cast<ssize_t>(sizeof shared);
  ::flock(fd, LOCK_UN);
  ::close(fd);
  return whole && shared.magic == Shared::kMagic ? static_cast<State>(shared.state[slot & 1]) : kIdle;
}

FrameArbiter::State FrameArbiter::StateOf(int slot) const {
  Lock();
  auto state = static_cast<State>(shared_->state[slot & 1]);
  Unlock();
  return state;
}

FrameArbiter::View FrameArbiter::WriteControl(std::uint16_t control) {
  Lock();
  shared_->control[slot_] = control;
  View view = Arbitrate(true);
  Unlock();
  return view;
}

int FrameArbiter::LastActive() const {
  Lock();
  const int last = shared_->lastActivePlusOne - 1;
  Unlock();
  return last >= 0 && last <= 1 ? last : -1;
}

// One word, read whole without the frame's lock: every take reads it on its way to the
// crosspoints, and the lock, which the partner's arbitration holds at each of its fields, would
// make a take wait for it just before a frame start. It changes only under the lock, stored whole.
std::uint32_t FrameArbiter::Generation() const {
  return __atomic_load_n(&shared_->generation, __ATOMIC_ACQUIRE);
}

void FrameArbiter::RaiseGeneration(std::uint32_t atLeast) {
  Lock();
  if (shared_->generation < atLeast) {
    __atomic_store_n(&shared_->generation, atLeast, __ATOMIC_RELEASE);
  }
  Unlock();
}

void FrameArbiter::MarkEngaged() {
  Lock();
  shared_->engaged[slot_] = 1;
  Unlock();
}

void FrameArbiter::MarkLeaving() {
  Lock();
  shared_->leaving[slot_] = 1;
  Unlock();
}

FrameArbiter::View FrameArbiter::Poll() {
  Lock();
  View view = Arbitrate(false);
  Unlock();
  return view;
}

// The frame's rules, run under the frame lock:
// - a board whose watchdog ran out counts as gone, as a dead one does (the watchdog resets it);
// - a board takes part only while it has redundancy enabled: the take control and soft
//   activate of a board that cleared it (a board stopping for its reboot) ask for nothing;
// - the owner lets go when it dies, or when it clears take control once it has
//   reached the active or relinquish state; control then passes to a live partner
//   with redundancy enabled, when the owner had engaged (or the partner asked for the frame);
//   the frame of an owner still in its start (it never engaged) is left free;
// - an owner in take-control state becomes active when it writes take control;
// - an active owner is asked to relinquish when its partner sets soft activate;
// - a free frame goes to the first live board that asks (take control or soft activate);
// - a free frame whose start holder (the last active board, or the master of a frame no board
//   has been active in) is gone goes, after kLoneWaitPolls polls, to a live board that only
//   enabled redundancy (it held back for that board);
// - each grant is kept with how it came: handed over (the owner died, or let go when its
//   partner had not asked for the frame), taken alone, or claimed;
// - an owner that is leaving (its stop has begun) and lets go keeps the frame, inactive, until
//   it has ended: only then is the frame handed over;
// - the slot that becomes active is remembered as the last active one, and opens the frame's
//   next generation.
FrameArbiter::View FrameArbiter::Arbitrate(bool wrote) {
  Shared& s = *shared_;
  const std::uint64_t now = MonotonicNs();
  const auto ranOut = [&](int i) { return s.watchdogDeadline[i] != 0 && now >= s.watchdogDeadline[i]; };
  bool alive[2] = {SlotAlive(0) && !ranOut(0), SlotAlive(1) && !ranOut(1)};
  std::uint16_t ctl[2] = {alive[0] ? s.control[0] : std::uint16_t{0}, alive[1] ? s.control[1] : std::uint16_t{0}};
  const bool takesPart[2] = {(ctl[0] & kCtlEnable) != 0, (ctl[1] & kCtlEnable) != 0};
  for (int i = 0; i < 2; ++i) {
    if (!alive[i]) {
      s.state[i] = kIdle;
    }
  }
  int handOff = -1;
  if (s.owner >= 0) {
    int o = s.owner;
    int p = o ^ 1;
    const bool lets = (s.state[o] == kActive || s.state[o] == kRelinquish) && !(ctl[o] & kCtlTake);
    const bool letGo = !alive[o] || (lets && !s.leaving[o]);
    if (alive[o] && lets && s.leaving[o]) {
      // A board whose stop has begun lets go: the frame stays its own, inactive, until it has
      // ended, and is handed over then; a partner whose stop begins meanwhile is not given it.
      s.state[o] = kIdle;
    } else if (letGo) {
      // A partner that asked for the frame (soft activate) and was given it claimed it; one
      // that did not ask lost its partner (dead, or stopping for a reboot).
      const bool asked = alive[o] && s.state[o] == kRelinquish && (ctl[p] & kCtlSoftActivate);
      // An owner that never engaged in its life (one rebooting onto downloaded code at its
      // start, say) hands nothing over: the frame is free, and goes as at any start.
      const bool handsOver = asked || s.engaged[o] != 0;
      s.state[o] = kIdle;
      s.owner = -1;
      if (alive[p] && takesPart[p] && handsOver) {
        handOff = p;
        s.grant[p] = asked ? kGrantClaimed : kGrantPartnerGone;
      }
    } else if (s.state[o] == kTakeControl && wrote && o == slot_ && (ctl[o] & kCtlTake)) {
      s.state[o] = kActive;
      s.lastActivePlusOne = o + 1;
      __atomic_store_n(&s.generation, s.generation + 1, __ATOMIC_RELEASE);
    } else if (s.state[o] == kActive && alive[p] && takesPart[p] && (ctl[p] & kCtlSoftActivate)) {
      s.state[o] = kRelinquish;
    }
  }
  if (s.owner < 0) {
    int grant = handOff;
    for (int i = 0; grant < 0 && i < 2; ++i) {
      if (alive[i] && takesPart[i] && (ctl[i] & (kCtlTake | kCtlSoftActivate))) {
        grant = i;
        s.grant[i] = kGrantClaimed;
      }
    }
    const int holder = StartHolder(s.lastActivePlusOne - 1);
    const bool waiting = grant < 0 && alive[slot_] && (ctl[slot_] & kCtlEnable) && holder != slot_ && !alive[holder];
    lonePolls_ = !waiting ? 0 : wrote ? lonePolls_ : lonePolls_ + 1;
    if (waiting && lonePolls_ >= kLoneWaitPolls) {
      grant = slot_;
      s.grant[slot_] = kGrantAlone;
    }
    if (grant >= 0) {
      s.owner = grant;
      s.state[grant] = kTakeControl;
    }
  } else {
    lonePolls_ = 0;
  }
  int partner = slot_ ^ 1;
  return View{static_cast<State>(s.state[slot_]),
              s.owner == partner && (s.state[partner] == kActive || s.state[partner] == kRelinquish),
              s.grant[slot_] <= kGrantAlone ? static_cast<Grant>(s.grant[slot_]) : kGrantClaimed};
}

}  // namespace bsp
