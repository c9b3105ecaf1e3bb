// The sends of several sockets made by one call of the kernel's submission ring.
#include "platform/com/transport/SendRing.h"

#include <linux/io_uring.h>
#include <sys/mman.h>
#include <sys/socket.h>
#include <sys/syscall.h>
#include <unistd.h>

#include <algorithm>
#include <atomic>
#include <cerrno>
#include <cstring>

namespace platform::com::sockets {

namespace {

constexpr int kSendFlags = MSG_NOSIGNAL | MSG_DONTWAIT;

unsigned loadAcquire(unsigned* at) {
  return std::atomic_ref<unsigned>(*at).load(std::memory_order_acquire);
}
void storeRelease(unsigned* at, unsigned value) {
  std::atomic_ref<unsigned>(*at).store(value, std::memory_order_release);
}

// One send made by its own call, as the ring makes it.
void sendAlone(SendRing::Send& s) {
  ssize_t n;
  do {
    n = ::send(s.fd, s.from, s.size, kSendFlags);
  } while (n < 0 && errno == EINTR);
  s.result = n < 0 ? -errno : n;
}

int enter(int fd, unsigned toSubmit, unsigned minComplete) {
  return static_cast<int>(::syscall(__NR_io_uring_enter, fd, toSubmit, minComplete, IORING_ENTER_GETEVENTS,
                                    nullptr, 0));
}

}  // namespace

SendRing::~SendRing() { release(); }

void SendRing::release() {
  if (entries_)
    ::munmap(entries_, entriesBytes_);
  if (rings_)
    ::munmap(rings_, ringsBytes_);
  if (fd_ >= 0)
    ::close(fd_);
  entries_ = nullptr;
  rings_ = nullptr;
  fd_ = -1;
  state_ = State::kUnmade;
}

void SendRing::make() {
  if (state_ != State::kUnmade || setUp())
    return;
  // What a set-up that failed half way holds goes at once; the ring stays unavailable.
  release();
  state_ = State::kUnavailable;
}

bool SendRing::setUp() {
  state_ = State::kUnavailable;
  io_uring_params p{};
#ifdef IORING_SETUP_SUBMIT_ALL
  // Every entry is submitted even where one fails at once (its completion says so).
  p.flags = IORING_SETUP_SUBMIT_ALL;
#endif
  int fd = static_cast<int>(::syscall(__NR_io_uring_setup, kEntries, &p));
  if (fd < 0 && errno == EINVAL) {
    p = {};
    fd = static_cast<int>(::syscall(__NR_io_uring_setup, kEntries, &p));
  }
  if (fd < 0)
    return false;
  fd_ = fd;
  // One mapping for both rings (every kernel that has the send operation maps them so).
  if (!(p.features & IORING_FEAT_SINGLE_MMAP) || p.sq_entries < kEntries)
    return false;
  ringsBytes_ = std::max<std::size_t>(p.sq_off.array + p.sq_entries * sizeof(unsigned),
                                      p.cq_off.cqes + p.cq_entries * sizeof(io_uring_cqe));
  void* rings = ::mmap(nullptr, ringsBytes_, PROT_READ | PROT_WRITE, MAP_SHARED | MAP_POPULATE, fd_, IORING_OFF_SQ_RING);
  if (rings == MAP_FAILED)
    return false;
  rings_ = rings;
  entriesBytes_ = p.sq_entries * sizeof(io_uring_sqe);
  void* entries = ::mmap(nullptr, entriesBytes_, PROT_READ | PROT_WRITE, MAP_SHARED | MAP_POPULATE, fd_, IORING_OFF_SQES);
  if (entries == MAP_FAILED)
    return false;
  entries_ = entries;
  auto* base = static_cast<char*>(rings_);
  sqHead_ = reinterpret_cast<unsigned*>(base + p.sq_off.head);
  sqTail_ = reinterpret_cast<unsigned*>(base + p.sq_off.tail);
  sqMask_ = *reinterpret_cast<unsigned*>(base + p.sq_off.ring_mask);
  sqArray_ = reinterpret_cast<unsigned*>(base + p.sq_off.array);
  cqHead_ = reinterpret_cast<unsigned*>(base + p.cq_off.head);
  cqTail_ = reinterpret_cast<unsigned*>(base + p.cq_off.tail);
  cqMask_ = *reinterpret_cast<unsigned*>(base + p.cq_off.ring_mask);
  cqes_ = base + p.cq_off.cqes;
  state_ = State::kMade;
  return true;
}

bool SendRing::send(Send* sends, std::size_t count) {
  make();
  if (state_ != State::kMade)
    return false;
  for (std::size_t done = 0; done < count;) {
    const std::size_t now = std::min<std::size_t>(count - done, kEntries);
    if (!submit(sends + done, now)) {
      // The ring refused the call: what is left goes a call each, now and from now on.
      state_ = State::kUnavailable;
      if (done == 0)
        return false;
      for (std::size_t i = done; i < count; ++i) sendAlone(sends[i]);
      return true;
    }
    done += now;
  }
  return true;
}

bool SendRing::submit(Send* sends, std::size_t count) {
  auto* entries = static_cast<io_uring_sqe*>(entries_);
  unsigned tail = *sqTail_;
  for (std::size_t i = 0; i < count; ++i) {
    const unsigned at = tail & sqMask_;
    io_uring_sqe& e = entries[at];
    std::memset(&e, 0, sizeof e);
    e.opcode = IORING_OP_SEND;
    e.fd = sends[i].fd;
    e.addr = reinterpret_cast<std::uintptr_t>(sends[i].from);
    e.len = static_cast<std::uint32_t>(sends[i].size);
    e.msg_flags = kSendFlags;
    e.user_data = i;
    sqArray_[at] = at;
    sends[i].result = -EINPROGRESS;
    ++tail;
  }
  storeRelease(sqTail_, tail);
  int submitted;
  do {
    submitted = enter(fd_, static_cast<unsigned>(count), static_cast<unsigned>(count));
  } while (submitted < 0 && errno == EINTR);
  if (submitted < 0)
    submitted = 0;
  // Entries the kernel did not take are taken back, so that no later call submits them; those
  // sends are made a call each.
  const unsigned head = loadAcquire(sqHead_);
  if (head != tail)
    storeRelease(sqTail_, head);
  if (submitted == 0)
    return false;
  // The completions of the submitted sends, waited for until each has come.
  auto* cqes = static_cast<io_uring_cqe*>(cqes_);
  int completed = 0;
  for (;;) {
    unsigned cqHead = *cqHead_;
    const unsigned cqTail = loadAcquire(cqTail_);
    for (; cqHead != cqTail; ++cqHead) {
      const io_uring_cqe& c = cqes[cqHead & cqMask_];
      if (c.user_data < count) {
        sends[c.user_data].result = c.res;
        ++completed;
      }
    }
    storeRelease(cqHead_, cqHead);
    if (completed >= submitted)
      break;
    if (enter(fd_, 0, static_cast<unsigned>(submitted - completed)) < 0 && errno != EINTR && errno != EAGAIN &&
        errno != EBUSY)
      break;
  }
  // A send the kernel took and has not completed (a failed wait only) is left for the stream's
  // flush as if the socket were full; one it did not take is made a call each.
  for (std::size_t i = 0; i < count; ++i)
    if (sends[i].result == -EINPROGRESS) {
      if (i < static_cast<std::size_t>(submitted))
        sends[i].result = -EAGAIN;
      else
        sendAlone(sends[i]);
    }
  return true;
}

}  // namespace platform::com::sockets
