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
// sanitizer's in front of it). The receives are taken over too, only to tell a watcher of
// datagrams (setDatagramWatchers) what was taken.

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
constinit Next<ssize_t (*)(int, void*, size_t, int)> nextRecv{"recv"};
constinit Next<ssize_t (*)(int, void*, size_t, int, struct sockaddr*, socklen_t*)> nextRecvfrom{"recvfrom"};
constinit Next<ssize_t (*)(int, struct msghdr*, int)> nextRecvmsg{"recvmsg"};
constinit Next<int (*)(int, struct mmsghdr*, unsigned int, int, struct timespec*)> nextRecvmmsg{"recvmmsg"};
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
  nextRecv.get();
  nextRecvfrom.get();
  nextRecvmsg.get();
  nextRecvmmsg.get();
  nextConnect.get();
  nextShutdown.get();
  nextClose.get();
  nextDup2.get();
  nextDup3.get();
}

std::atomic<void (*)()> loopbackConnectHook{nullptr};
std::atomic<DatagramSent> datagramSent{nullptr};
std::atomic<DatagramsTaken> datagramsTaken{nullptr};

void sentTo(const struct sockaddr* to, socklen_t length) {
  if (auto* watcher = datagramSent.load(std::memory_order_acquire); watcher != nullptr && to != nullptr) {
    watcher(to, length);
  }
}

template <typename Result>
Result taken(int fd, Result result, int flags) {
  if (result >= 0 && (flags & MSG_PEEK) == 0) {
    if (auto* watcher = datagramsTaken.load(std::memory_order_acquire); watcher != nullptr) {
      watcher(fd, 1);
    }
  }
  return result;
}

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

void setDatagramWatchers(DatagramSent sent, DatagramsTaken taken) {
  datagramSent.store(sent, std::memory_order_release);
  datagramsTaken.store(taken, std::memory_order_release);
}

bool takeClosed(int fd) {
  if (fd < 0 || fd >= kMarked) {
    return true;
  }
  const std::uint64_t bit = std::uint64_t{1} << (fd % 64);
  return (closedMarks[static_cast<std::size_t>(fd / 64)].fetch_and(~bit, std::memory_order_acq_rel) & bit) != 0;
}

bool wasClosed(int fd) {
  if (fd < 0 || fd >= kMarked) {
    return true;
  }
  const std::uint64_t bit = std::uint64_t{1} << (fd % 64);
  return (closedMarks[static_cast<std::size_t>(fd / 64)].load(std::memory_order_acquire) & bit) != 0;
}

}  // namespace rtos::detail

using rtos::detail::counted;
using rtos::detail::markClosed;
using rtos::detail::sentTo;
using rtos::detail::taken;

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
  const ssize_t result = real(fd, buffer, length, flags, to, toLength);
  if (result >= 0) {
    sentTo(to, toLength);
  }
  return counted(result);
}

ssize_t sendmsg(int fd, const struct msghdr* message, int flags) {
  const auto real = rtos::detail::nextSendmsg.get();
  const ssize_t result = real(fd, message, flags);
  if (result >= 0 && message != nullptr) {
    sentTo(static_cast<const struct sockaddr*>(message->msg_name), message->msg_namelen);
  }
  return counted(result);
}

int sendmmsg(int fd, struct mmsghdr* messages, unsigned int count, int flags) {
  const auto real = rtos::detail::nextSendmmsg.get();
  const int result = real(fd, messages, count, flags);
  for (int i = 0; i < result; ++i) {
    sentTo(static_cast<const struct sockaddr*>(messages[i].msg_hdr.msg_name), messages[i].msg_hdr.msg_namelen);
  }
  return counted(result);
}

ssize_t recv(int fd, void* buffer, size_t length, int flags) {
  const auto real = rtos::detail::nextRecv.get();
  return taken(fd, real(fd, buffer, length, flags), flags);
}

ssize_t recvfrom(int fd, void* buffer, size_t length, int flags, struct sockaddr* from, socklen_t* fromLength) {
  const auto real = rtos::detail::nextRecvfrom.get();
  return taken(fd, real(fd, buffer, length, flags, from, fromLength), flags);
}

ssize_t recvmsg(int fd, struct msghdr* message, int flags) {
  const auto real = rtos::detail::nextRecvmsg.get();
  return taken(fd, real(fd, message, flags), flags);
}

int recvmmsg(int fd, struct mmsghdr* messages, unsigned int count, int flags, struct timespec* timeout) {
  const auto real = rtos::detail::nextRecvmmsg.get();
  const int result = real(fd, messages, count, flags, timeout);
  if (result > 0 && (flags & MSG_PEEK) == 0) {
    if (auto* watcher = rtos::detail::datagramsTaken.load(std::memory_order_acquire); watcher != nullptr) {
      watcher(fd, result);
    }
  }
  return result;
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
