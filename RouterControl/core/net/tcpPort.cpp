#include "RouterControl/core/net/tcpPort.h"

#include <arpa/inet.h>
#include <fcntl.h>
#include <netinet/in.h>
#include <netinet/tcp.h>
#include <poll.h>
#include <sys/socket.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>

#include "RouterControl/KX7000_BSP/kx7000Lib.h"
#include "RouterControl/core/log/events/exlogLib.h"
#include "RouterControl/host/kernel/ioWait.h"
#include "RouterControl/host/shell/shell.h"

namespace rc {

namespace {

constexpr std::uint16_t kSocketCreateFailed = 60;  // catalogue: "Could not create UDP socket errno = 0x%x"
constexpr int kConnectTimeoutMs = 1000;

// Connects with a one-second limit: a non-blocking connect, a wait for the socket to
// become writable and its pending error. 0, or -1 with errno set.
int connectWithin(int fd, const sockaddr_in& address) {
  const int flags = fcntl(fd, F_GETFL, 0);
  fcntl(fd, F_SETFL, flags | O_NONBLOCK);
  int result = connect(fd, reinterpret_cast<const sockaddr*>(&address), sizeof address);
  if (result != 0 && errno == EINPROGRESS) {
    pollfd wait{fd, POLLOUT, 0};
    const int ready = poll(&wait, 1, kConnectTimeoutMs);
    if (ready <= 0) {
      errno = ready == 0 ? ETIMEDOUT : errno;
      result = -1;
    } else {
      int error = 0;
      socklen_t size = sizeof error;
      getsockopt(fd, SOL_SOCKET, SO_ERROR, &error, &size);
      errno = error;
      result = error == 0 ? 0 : -1;
    }
  }
  fcntl(fd, F_SETFL, flags);
  return result;
}

}  // namespace

TcpPort::TcpPort(const char* serverAddress) {
  std::snprintf(serverAddress_, sizeof serverAddress_, "%s", serverAddress ? serverAddress : "");
  OpenSocket();
}

TcpPort::~TcpPort() {
  CloseSocket();
}

bool TcpPort::OpenSocket() {
  socket_ = ::socket(AF_INET, SOCK_STREAM | SOCK_CLOEXEC, 0);
  if (socket_ < 0) {
    const int error = errno;
    bsp::kx7000DiagDisplayPost(kSocketCreateFailed);
    logEvent(Severity::ERROR, Component::NETWORK, Effects::OPERATIONS, kSocketCreateFailed, {error});
    return false;
  }
  return true;
}

void TcpPort::CloseSocket() {
  if (socket_ >= 0) {
    ::close(socket_);
  }
  socket_ = -1;
}

int TcpPort::Connect(short port) {
  port_ = static_cast<std::uint16_t>(port);
  sockaddr_in address{};
  address.sin_family = AF_INET;
  address.sin_port = htons(port_);
  if (inet_pton(AF_INET, serverAddress_, &address.sin_addr) != 1) {
    return -1;
  }
  if (socket_ >= 0 || OpenSocket()) {
    // A connect is bounded work of the task (refused at once, or given up after the
    // time-out), so the virtual clock waits for its outcome.
    const int result = connectWithTimeout_
                           ? connectWithin(socket_, address)
                           : ::connect(socket_, reinterpret_cast<const sockaddr*>(&address), sizeof address);
    if (result == 0) {
      connected_ = true;
      return 0;
    }
  }
  ++connectErrors_;
  connected_ = false;
  CloseSocket();
  OpenSocket();
  return -1;
}

int TcpPort::SendMessage(const void* buffer, int length) {
  if (socket_ < 0 && port_ != 0 && OpenSocket()) {
    Connect(static_cast<short>(port_));
  }
  if (socket_ < 0) {
    return -1;
  }
  if (length < 0 || ::send(socket_, buffer, static_cast<std::size_t>(length), MSG_NOSIGNAL) != length) {
    ++sendErrors_;
    CloseSocket();
    connected_ = false;
    return -1;
  }
  ++messagesSent_;
  return 0;
}

int TcpPort::ReceiveMessage(void* buffer, int& length) { return ReceiveMessage(buffer, length, rtos::WAIT_FOREVER); }

int TcpPort::ReceiveMessage(void* buffer, int& length, int ticks) {
  length = 0;
  if (socket_ < 0) {
    return -1;
  }
  if (rtos::waitReadable(socket_, ticks) != rtos::OK) {
    ++receiveErrors_;
    return -1;
  }
  const ssize_t received = ::recv(socket_, buffer, kReceiveBytes, 0);
  if (received < 0) {
    ++receiveErrors_;
    return -1;
  }
  length = static_cast<int>(received);
  ++messagesReceived_;
  return 0;
}

void TcpPort::SetNoDelayOption(bool on) {
  noDelay_ = on;
  if (socket_ >= 0) {
    const int value = on ? 1 : 0;
    setsockopt(socket_, IPPROTO_TCP, TCP_NODELAY, &value, sizeof value);
  }
}

void TcpPort::SetConnectTimeout(bool on) {
  connectWithTimeout_ = on;
}

void TcpPort::Show(std::FILE* out) const {
  if (!out) {
    out = rtos::shellOutput();
  }
  std::fprintf(out, "\nTcp Show ------------------------------");
  std::fprintf(out, "\nip address = %s", serverAddress_);
  std::fprintf(out, "\nconnect status = %s", connected_ ? "connected" : "not connected");
  std::fprintf(out, "\nconnectErrors %u\nsendErrors %u\nreceiveErrors %u", connectErrors_, sendErrors_, receiveErrors_);
  std::fprintf(out, "\nmessages sent     %u\nmessages received %u", messagesSent_, messagesReceived_);
  std::fprintf(out, "\nconnect with timeout = %s", connectWithTimeout_ ? "True" : "False");
  std::fprintf(out, "\nno delay option      = %s", noDelay_ ? "True" : "False");
  std::fprintf(out, "\n");
}

}  // namespace rc
