#include "RouterControl/core/net/tcpServer.h"

#include <arpa/inet.h>
#include <sys/socket.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <cstdio>
#include <cstring>
#include <vector>

#include "RouterControl/core/log/events/exlogLib.h"
#include "RouterControl/host/kernel/ioWait.h"
#include "RouterControl/host/kernel/taskLib.h"
#include "RouterControl/host/logLib.h"
#include "RouterControl/host/shell/shell.h"

namespace rc {

std::int32_t tcpWorkTaskLimit = kDefaultTcpWorkTaskLimit;

namespace {

constexpr int kWorkPriority = 100;
constexpr int kWorkStackBytes = 10000;
constexpr int kWorkNames = 100;
constexpr std::uint16_t kTaskNotCreated = 29;  // catalogue: "Could not create \"%s\" task"

// The platform's error print on the console (standard error and the board log, under the
// task's name), with the port it was for: "tNpLan: bind TCP port 12345: text". The server's
// owner then says whose port it is and what to do.
void printError(const char* what, int port) {
  rtos::logMsg("%s TCP port %d: %s\n", what, port, std::strerror(errno));
}
// The same for a call on a connection: "what: text".
void printError(const char* what) {
  rtos::logMsg("%s: %s\n", what, std::strerror(errno));
}

// The servers of this program, for Listening.
std::mutex serversMutex;
std::vector<const TcpServer*>& servers() {
  static std::vector<const TcpServer*> all;
  return all;
}

}  // namespace

TcpServer::TcpServer(int backlog, int port, int ownerValue) : ownerValue_(ownerValue), workLimit_(tcpWorkTaskLimit) {
  listenSocket_ = ::socket(AF_INET, SOCK_STREAM | SOCK_CLOEXEC, 0);
  if (listenSocket_ < 0) {
    startError_ = errno;
    printError("tcpServer socket", port);
    return;
  }
  const int reuse = 1;
  setsockopt(listenSocket_, SOL_SOCKET, SO_REUSEADDR, &reuse, sizeof reuse);
  sockaddr_in address{};
  address.sin_family = AF_INET;
  address.sin_addr.s_addr = htonl(INADDR_ANY);
  address.sin_port = htons(static_cast<std::uint16_t>(port));
  const char* failed = nullptr;
  if (::bind(listenSocket_, reinterpret_cast<const sockaddr*>(&address), sizeof address) != 0) {
    failed = "bind";
  } else if (::listen(listenSocket_, backlog) != 0) {
    failed = "listen";
  }
  if (failed) {
    startError_ = errno;
    printError(failed, port);
    ::close(listenSocket_);
    listenSocket_ = -1;
    return;
  }
  socklen_t size = sizeof address;
  if (getsockname(listenSocket_, reinterpret_cast<sockaddr*>(&address), &size) == 0)
    listenPort_ = ntohs(address.sin_port);
  std::lock_guard lock(serversMutex);
  servers().push_back(this);
}

TcpServer::~TcpServer() {
  {
    std::lock_guard lock(serversMutex);
    auto& all = servers();
    all.erase(std::remove(all.begin(), all.end(), this), all.end());
  }
  if (listenSocket_ >= 0) {
    ::close(listenSocket_);
  }
}

bool TcpServer::Listening(std::uint16_t port) {
  std::lock_guard lock(serversMutex);
  for (const TcpServer* server : servers()) {
    std::lock_guard listening(server->listenMutex_);
    if (server->listenSocket_ >= 0 && server->listenPort_ == port)
      return true;
  }
  return false;
}

std::uint16_t TcpServer::Port() const {
  sockaddr_in bound{};
  socklen_t size = sizeof bound;
  std::lock_guard lock(listenMutex_);
  if (listenSocket_ < 0 || getsockname(listenSocket_, reinterpret_cast<sockaddr*>(&bound), &size) != 0) {
    return 0;
  }
  return ntohs(bound.sin_port);
}

void TcpServer::Shutdown() {
  // Under the lock the accepting task closes the socket under: never a descriptor that was
  // closed meanwhile and may be another's now.
  std::lock_guard lock(listenMutex_);
  if (listenSocket_ >= 0) {
    ::shutdown(listenSocket_, SHUT_RDWR);
  }
}

int TcpServer::Accept() {
  socklen_t size = sizeof peerAddress_;
  int connection;
  if (listenSocket_ < 0) {
    connection = -1;
  } else {
    // Shutdown wakes the wait too; the accept then fails.
    rtos::waitReadable(listenSocket_, rtos::WAIT_FOREVER);
    connection = ::accept4(listenSocket_, reinterpret_cast<sockaddr*>(&peerAddress_), &size, SOCK_CLOEXEC);
  }
  if (connection < 0) {
    if (listenSocket_ < 0) {
      errno = EBADF;
    }
    printError("accept");
    std::lock_guard lock(listenMutex_);
    if (listenSocket_ >= 0) {
      ::close(listenSocket_);
    }
    listenSocket_ = -1;
    return -1;
  }
  connectionSocket_ = connection;
  return connection;
}

int TcpServer::ProcessConnection(WorkEntry entry, rtos::Arg a1, rtos::Arg a2, rtos::Arg a3, rtos::Arg a4) {
  std::snprintf(workTaskName_, sizeof workTaskName_, "tTcpWork%d", workCounter_);
  workCounter_ = (workCounter_ + 1) % kWorkNames;
  if (workTasks_->fetch_add(1) >= workLimit_) {
    workTasks_->fetch_sub(1);
    char peer[INET_ADDRSTRLEN] = "?";
    inet_ntop(AF_INET, &peerAddress_.sin_addr, peer, sizeof peer);
    rtos::shellPrintf("tcpServer: %d work tasks busy, connection from %s refused\n", workLimit_, peer);
    logEvent(Severity::WARN, Component::NETWORK, Effects::OPERATIONS, kTaskNotCreated, {workTaskName_});
    CloseConnection(connectionSocket_);
    return -1;
  }
  auto count = workTasks_;
  const rtos::TASK_ID task =
      rtos::taskSpawn(workTaskName_, kWorkPriority, 0, kWorkStackBytes, [entry, a1, a2, a3, a4, count] {
        struct Release {
          std::shared_ptr<std::atomic<int>> count;
          ~Release() { count->fetch_sub(1); }
        } release{count};
        entry(a1, a2, a3, a4);
      });
  if (task == rtos::ERROR) {
    workTasks_->fetch_sub(1);
    printError("taskSpawn");
    CloseConnection(connectionSocket_);
    return -1;
  }
  return 0;
}

std::uint32_t TcpServer::GetAddress(int connection) const {
  return connection == connectionSocket_ && connection >= 0 ? peerAddress_.sin_addr.s_addr : 0;
}

void TcpServer::CloseConnection(int connection) {
  if (connection >= 0) {
    ::close(connection);
  }
}

void TcpServer::RefuseConnection(int connection) {
  if (connection >= 0) {
    // A linger of no time: the close sends a reset in place of the end of the stream.
    const linger reset{1, 0};
    (void)setsockopt(connection, SOL_SOCKET, SO_LINGER, &reset, sizeof reset);
    ::close(connection);
  }
}

}  // namespace rc
