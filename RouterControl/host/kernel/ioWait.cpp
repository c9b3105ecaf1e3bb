#include "RouterControl/host/kernel/ioWait.h"

#include <poll.h>

#include <algorithm>
#include <cerrno>
#include <cstdint>

#include "RouterControl/host/clock/clock.h"
#include "RouterControl/host/clock/tickLib.h"
#include "RouterControl/host/host.h"
#include "RouterControl/host/kernel/detail/kernel.h"
#include "RouterControl/host/kernel/errnoLib.h"

namespace rtos {

namespace {

using detail::Kernel;
using detail::Tcb;

// A real-time wait polls in slices of at most this many milliseconds, so that a task
// deleted or suspended meanwhile stops within one slice.
constexpr int kSliceMs = 100;

// True when `fd` is readable, closed or in error now or within `ms` milliseconds.
bool pollReadable(int fd, int ms) {
  pollfd p{fd, POLLIN, 0};
  int n;
  do {
    n = ::poll(&p, 1, ms);
  } while (n < 0 && errno == EINTR);
  return n != 0;  // an error (a bad descriptor) ends the wait too: the read will report it
}

STATUS realWait(int fd, int ticks) {
  Kernel& kernel = Kernel::instance();
  const bool hosted = Host::running();
  const int rate = hosted ? std::max(sysClkRateGet(), 1) : 60;
  const std::uint64_t start = hosted ? tick64Get() : 0;
  const std::uint64_t end = start + static_cast<std::uint64_t>(std::max(ticks, 0));
  const auto deadline = std::chrono::steady_clock::now() + std::chrono::milliseconds(std::int64_t{ticks} * 1000 / rate);
  for (;;) {
    if (hosted) {
      std::unique_lock lock(kernel.mutex);
      kernel.checkpoint(lock, kernel.self(lock));
    }
    int slice = kSliceMs;
    if (ticks != WAIT_FOREVER) {
      if (hosted ? tick64Get() >= end : std::chrono::steady_clock::now() >= deadline) {
        return pollReadable(fd, 0) ? OK : detail::fail(S_objLib_OBJ_TIMEOUT);
      }
      auto left = std::chrono::duration_cast<std::chrono::milliseconds>(deadline - std::chrono::steady_clock::now());
      slice = static_cast<int>(std::clamp<std::int64_t>(left.count(), 1, kSliceMs));
    }
    if (pollReadable(fd, slice)) {
      return OK;
    }
  }
}

}  // namespace

STATUS waitReadable(int fd, int ticks) {
  if (pollReadable(fd, 0)) {
    return OK;
  }
  if (ticks == NO_WAIT) {
    return detail::fail(S_objLib_OBJ_TIMEOUT);
  }
  if (!Host::running() || !clock().isVirtual()) {
    return realWait(fd, ticks);
  }
  Kernel& kernel = Kernel::instance();
  std::unique_lock lock(kernel.mutex);
  Tcb& task = kernel.self(lock);
  if (!task.spawned) {
    lock.unlock();  // the test's own thread: the virtual clock never waits for it
    return realWait(fd, ticks);
  }
  kernel.checkpoint(lock, task);
  kernel.setWaitFd(task, fd);
  detail::WakeStatus status;
  try {
    status = kernel.block(lock, task, nullptr, ticks);
  } catch (...) {
    kernel.setWaitFd(task, -1);
    throw;
  }
  kernel.setWaitFd(task, -1);
  return status == detail::WakeStatus::Ok ? OK : detail::fail(S_objLib_OBJ_TIMEOUT);
}

}  // namespace rtos
