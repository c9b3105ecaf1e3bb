#pragma once
// The target shell on a Unix socket (never a network port): each connection gets its
// own shell session task (tShellRem1, tShellRem2, ...) with the connection as its input and
// output, up to 16 at once (a connection past them takes the place of a session whose output its
// client has left unread for a while, else of the session that has waited longest for its next
// line; only when every other session runs a command is it told so and closed). The tasks a
// session suspended are resumed when it ends. An accept that finds
// no descriptor or memory free is tried again shortly, the client waiting meanwhile. The socket
// file is created with mode 0600 and removed when the server stops.

#include <cstdint>
#include <filesystem>
#include <memory>

namespace rtos {

class ShellSocket {
 public:
  // Listens on `path` (an existing stale socket file is replaced). Null on failure,
  // with the reason logged. Connections wait until serve().
  static std::unique_ptr<ShellSocket> open(const std::filesystem::path& path);
  // Starts taking the connections, those that came since open() first (once).
  void serve();
  ~ShellSocket();  // closes the socket, ends the sessions, removes the file

  const std::filesystem::path& path() const { return path_; }

  struct State;  // the listener and its sessions, shared with the accepting task

 private:
  ShellSocket() = default;
  std::filesystem::path path_;
  std::uint64_t inode_ = 0, device_ = 0;  // the socket this board bound
  std::shared_ptr<State> state_;
  bool serving_ = false;
};

}  // namespace rtos
