#include "RouterControl/host/kernel/detail/descriptorWrites.h"

#include <arpa/inet.h>
#include <dlfcn.h>
#include <netinet/in.h>
#include <sys/socket.h>
#include <sys/uio.h>
#include <unistd.h>

#include <array>
#include <cerrno>

// The calls of the C library that can make a descriptor readable for another thread, taken over
// for the whole program: each counts, then goes on to the next definition (the library's, or a
// sanitizer's in front of it).

namespace rtos::detail {

namespace {

std::atomic<std::uint64_t> writes{0};

// One bit a descriptor number, set once a close of it has returned.
constexpr int kMarked = 4096;
std::array<std::atomic<std::uint64_t>, kMarked / 64> closedMarks{};

void markClosed(int fd) {
  if (fd >= 0 && fd < kMarked) {
    closedMarks[static_cast<std::size_t>(fd / 64)].fetch_or(std::uint64_t{1} << (fd % 64), std::memory_order_release);
  }
}

// The next definition of one call, looked up as the program loads (lookUpEveryNext): a lookup
// left to the first call can come inside a sanitizer's own work, as its symbolizer closing a
// file while it reports, where dlsym fails a check of the sanitizer's allocator and the report
// of that waits on a lock the sanitizer holds. A call before the program's constructors have run
// looks it up then.
template <typename Function>
class Next {
 public:
  explicit constexpr Next(const char* name) : name_(name) {}
  Function get() {
    Function found = function_.load(std::memory_order_acquire);
    if (found == nullptr) {
      found = reinterpret_cast<Function>(::dlsym(RTLD_NEXT, name_));
      function_.store(found, std::memory_order_release);
    }
    return found;
  }

 private:
  const char* name_;
  std::atomic<Function> function_{nullptr};
};

constinit Next<ssize_t (*)(int, const void*, size_t)> nextWrite{"write"};
constinit Next<ssize_t (*)(int, const struct iovec*, int)> nextWritev{"writev"};
constinit Next<ssize_t (*)(int, const void*, size_t, int)> nextSend{"send"};
constinit Next<ssize_t (*)(int, const void*, size_t, int, const struct sockaddr*, socklen_t)> nextSendto{"sendto"};
constinit Next<ssize_t (*)(int, const struct msghdr*, int)> nextSendmsg{"sendmsg"};
constinit Next<int (*)(int, struct mmsghdr*, unsigned int, int)> nextSendmmsg{"sendmmsg"};
constinit Next<int (*)(int, const struct sockaddr*, socklen_t)> nextConnect{"connect"};
constinit Next<int (*)(int, int)> nextShutdown{"shutdown"};
constinit Next<int (*)(int)> nextClose{"close"};
constinit Next<int (*)(int, int)> nextDup2{"dup2"};
constinit Next<int (*)(int, int, int)> nextDup3{"dup3"};

__attribute__((constructor)) void lookUpEveryNext() {
  nextWrite.get();
  nextWritev.get();
  nextSend.get();
  nextSendto.get();
  nextSendmsg.get();
  nextSendmmsg.get();
  nextConnect.get();
  nextShutdown.get();
  nextClose.get();
  nextDup2.get();
  nextDup3.get();
}

std::atomic<void (*)()> loopbackConnectHook{nullptr};

// An IPv4 address of 127.0.0.0/8, or the IPv6 loopback address (or its IPv4-mapped form).
bool loopback(const struct sockaddr* address, socklen_t length) {
  if (address == nullptr) {
    return false;
  }
  if (address->sa_family == AF_INET && length >= static_cast<socklen_t>(sizeof(sockaddr_in))) {
    const auto* in = reinterpret_cast<const sockaddr_in*>(address);
    return (ntohl(in->sin_addr.s_addr) >> 24) == 127;
  }
  if (address->sa_family == AF_INET6 && length >= static_cast<socklen_t>(sizeof(sockaddr_in6))) {
    const auto* in6 = reinterpret_cast<const sockaddr_in6*>(address);
    return IN6_IS_ADDR_LOOPBACK(&in6->sin6_addr) ||
           (IN6_IS_ADDR_V4MAPPED(&in6->sin6_addr) && in6->sin6_addr.s6_addr[12] == 127);
  }
  return false;
}

template <typename Result>
Result counted(Result result) {
  writes.fetch_add(1, std::memory_order_release);
  return result;
}

}  // namespace

std::uint64_t descriptorWrites() {
  return writes.load(std::memory_order_acquire);
}

void setLoopbackConnectHook(void (*hook)()) {
  loopbackConnectHook.store(hook, std::memory_order_release);
}

bool takeClosed(int fd) {
  if (fd < 0 || fd >= kMarked) {
    return true;
  }
  const std::uint64_t bit = std::uint64_t{1} << (fd % 64);
  return (closedMarks[static_cast<std::size_t>(fd / 64)].fetch_and(~bit, std::memory_order_acq_rel) & bit) != 0;
}

}  // namespace rtos::detail

using rtos::detail::counted;
using rtos::detail::markClosed;

extern "C" {

ssize_t write(int fd, const void* buffer, size_t count) {
  const auto real = rtos::detail::nextWrite.get();
  return counted(real(fd, buffer, count));
}

ssize_t writev(int fd, const struct iovec* vector, int count) {
  const auto real = rtos::detail::nextWritev.get();
  return counted(real(fd, vector, count));
}

ssize_t send(int fd, const void* buffer, size_t length, int flags) {
  const auto real = rtos::detail::nextSend.get();
  return counted(real(fd, buffer, length, flags));
}

ssize_t sendto(int fd, const void* buffer, size_t length, int flags, const struct sockaddr* to, socklen_t toLength) {
  const auto real = rtos::detail::nextSendto.get();
  return counted(real(fd, buffer, length, flags, to, toLength));
}

ssize_t sendmsg(int fd, const struct msghdr* message, int flags) {
  const auto real = rtos::detail::nextSendmsg.get();
  return counted(real(fd, message, flags));
}

int sendmmsg(int fd, struct mmsghdr* messages, unsigned int count, int flags) {
  const auto real = rtos::detail::nextSendmmsg.get();
  return counted(real(fd, messages, count, flags));
}

int connect(int fd, const struct sockaddr* address, socklen_t length) {
  const auto real = rtos::detail::nextConnect.get();
  if (auto* hook = rtos::detail::loopbackConnectHook.load(std::memory_order_acquire);
      hook != nullptr && rtos::detail::loopback(address, length)) {
    hook();
  }
  return counted(real(fd, address, length));
}

int shutdown(int fd, int how) noexcept {
  const auto real = rtos::detail::nextShutdown.get();
  return counted(real(fd, how));
}

int close(int fd) {
  const auto real = rtos::detail::nextClose.get();
  const int result = real(fd);
  markClosed(fd);
  return counted(result);
}

int dup2(int from, int to) noexcept {
  const auto real = rtos::detail::nextDup2.get();
  const int result = real(from, to);
  markClosed(to);
  return counted(result);
}

int dup3(int from, int to, int flags) noexcept {
  const auto real = rtos::detail::nextDup3.get();
  const int result = real(from, to, flags);
  markClosed(to);
  return counted(result);
}

}  // extern "C"
