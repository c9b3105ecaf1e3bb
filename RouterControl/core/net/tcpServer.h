#pragma once
// The listening side of TCP: accepts connections on a port and serves each in a work task
// of its own ("tTcpWork0" .. "tTcpWork99", the names repeating). The work task owns its
// connection socket and closes it with CloseConnection.
//
// At most WorkLimit() work tasks run at once for one server (tcpWorkTaskLimit when the
// server is built); a connection beyond that is refused: closed at once and logged.
//
// Used by its listening task; CloseConnection and the work count are safe from any task.

#include <netinet/in.h>

#include <atomic>
#include <cstdint>
#include <memory>
#include <mutex>

#include "RouterControl/host/kernel/rtosTypes.h"

namespace rc {

// The setting for the work-task limit of servers built from now on (shell variable
// "tcpWorkTaskLimit").
extern std::int32_t tcpWorkTaskLimit;
inline constexpr std::int32_t kDefaultTcpWorkTaskLimit = 16;

class TcpServer {
 public:
  using WorkEntry = int (*)(rtos::Arg, rtos::Arg, rtos::Arg, rtos::Arg);

  // Listens on `port` of every local address (0: a port of the system's choosing) with
  // `backlog`. A failure is printed and leaves the server without a listening socket.
  TcpServer(int backlog, int port, int ownerValue);
  virtual ~TcpServer();  // closes the listening socket; connections stay with their tasks
  TcpServer(const TcpServer&) = delete;
  TcpServer& operator=(const TcpServer&) = delete;

  // Waits for a connection; its socket, or -1 (printed; the listening socket is closed
  // and the owner builds a new server).
  int Accept();
  // Stops listening: a waiting Accept (and every later one) returns -1. Any task.
  void Shutdown();
  // Serves the last accepted connection: spawns the next work task running
  // `entry(a1..a4)`. 0, or -1 when the connection was refused (work-task limit reached
  // or the spawn failed) and has been closed.
  int ProcessConnection(WorkEntry entry, rtos::Arg a1, rtos::Arg a2, rtos::Arg a3, rtos::Arg a4);
  // The peer's IPv4 address (network order) of `connection` when it is the last
  // accepted one, else 0.
  std::uint32_t GetAddress(int connection) const;
  void CloseConnection(int connection);
  // Closes `connection` with a reset: the peer's next read fails at once, and neither side
  // is left with the closing exchange or a connection waiting out its time. For a connection
  // the owner turns away before serving it, never for one it has served.
  void RefuseConnection(int connection);

  // True while a server of this program listens on `port`: a connection to that port at a
  // loopback address would reach this program itself.
  static bool Listening(std::uint16_t port);

  int OwnerValue() const { return ownerValue_; }
  std::uint16_t Port() const;  // the listening port; 0 without a listening socket
  // The errno of the socket, bind or listen that failed in the construction; 0 when it listens.
  int StartError() const { return startError_; }
  int WorkLimit() const { return workLimit_; }
  void SetWorkLimit(int limit) { workLimit_ = limit; }
  int WorkTasks() const { return *workTasks_; }  // work tasks running now
  const char* WorkTaskName() const { return workTaskName_; }

 private:
  int ownerValue_;
  sockaddr_in peerAddress_{};
  // Written by the accepting task when it closes the socket, read by Shutdown and Port from
  // other tasks: under listenMutex_ there.
  int listenSocket_ = -1;
  std::uint16_t listenPort_ = 0;  // as bound, once it listens
  mutable std::mutex listenMutex_;
  int startError_ = 0;
  int connectionSocket_ = -1;
  int workCounter_ = 0;
  char workTaskName_[60] = {};
  int workLimit_;
  // Shared with the work tasks, which may outlive the server.
  std::shared_ptr<std::atomic<int>> workTasks_ = std::make_shared<std::atomic<int>>(0);
};

}  // namespace rc
