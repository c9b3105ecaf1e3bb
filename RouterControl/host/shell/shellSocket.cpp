#include "RouterControl/host/shell/shellSocket.h"

#include <poll.h>
#include <sys/socket.h>
#include <sys/stat.h>
#include <sys/un.h>
#include <unistd.h>

#include <cerrno>
#include <chrono>
#include <cstring>
#include <map>
#include <mutex>
#include <optional>
#include <string>
#include <thread>

#include "RouterControl/host/kernel/taskLib.h"
#include "RouterControl/host/logLib.h"
#include "RouterControl/host/shell/hostCommands.h"
#include "RouterControl/host/shell/shell.h"

namespace rtos {

struct ShellSocket::State {
  ~State() {
    if (listener >= 0) {
      ::close(listener);
    }
  }
  // A session, by its connection: since when it waits for its operator's next line (the turn
  // it began waiting, 0 while a command runs), since when its output waits for its client to
  // read (none while it writes freely), and whether it was ended to make room.
  struct Session {
    std::uint64_t waitingSince = 0;
    std::optional<std::chrono::steady_clock::time_point> unreadSince;
    bool displaced = false;
  };
  int listener = -1;
  std::mutex mutex;  // guards sessions, turn and closing
  std::map<int, Session> sessions;
  std::uint64_t turn = 0;  // counts the sessions' waits begun, for their order
  std::uint64_t sessionsBegun = 0;  // numbers the sessions' tasks
  bool closing = false;
};

namespace {

// Sessions served at once. A connection past them takes the place of the session that has waited
// longest for its operator's next line, which is told so and ended: sessions left silent never
// keep the operator out. Only when every session runs a command is the connection told so and
// closed. Each session is a task of its own with two descriptors (a displaced one keeps them
// until its task has seen its end).
constexpr std::size_t kMaxSessions = 16;
// A session whose output has waited this long for its client to read any of it counts as one
// left by its client: a connection past the sessions may take its place, as it takes that of a
// session waiting for a line. Its command stays blocked on the output meanwhile.
constexpr auto kUnreadOutputBound = std::chrono::seconds(2);
// The pause before accept is tried again after it found no descriptor or memory free; the
// clients wait in the listener's queue meanwhile.
constexpr auto kAcceptPause = std::chrono::milliseconds(100);

// A session's output: written to its connection without blocking the write itself, so that the
// session can say since when its client has read none of it (and the virtual clock does not wait
// for a client that does not read). A displaced session's connection is shut down, which ends
// the wait with a failed write.
struct SessionOutput {
  std::shared_ptr<ShellSocket::State> state;
  int session;  // the connection's descriptor, the session's key
  int fd;       // the descriptor written to

  void unread(bool now) {
    std::lock_guard lock(state->mutex);
    auto it = state->sessions.find(session);
    if (it == state->sessions.end())
      return;
    if (!now)
      it->second.unreadSince.reset();
    else if (!it->second.unreadSince)
      it->second.unreadSince = std::chrono::steady_clock::now();
  }

  static ssize_t write(void* cookie, const char* bytes, std::size_t size) {
    auto* output = static_cast<SessionOutput*>(cookie);
    std::size_t done = 0;
    bool waited = false;
    while (done < size) {
      const ssize_t n = ::send(output->fd, bytes + done, size - done, MSG_NOSIGNAL | MSG_DONTWAIT);
      if (n > 0) {
        done += static_cast<std::size_t>(n);
        continue;
      }
      if (n < 0 && errno == EINTR)
        continue;
      if (n < 0 && (errno == EAGAIN || errno == EWOULDBLOCK)) {
        if (!waited)
          output->unread(true);
        waited = true;
        pollfd p{output->fd, POLLOUT, 0};
        ExternalWait wait;  // the client's reading is no work the virtual clock waits for
        ::poll(&p, 1, -1);
        continue;
      }
      break;  // the client has gone, or the session was displaced
    }
    if (waited)
      output->unread(false);
    return done > 0 ? static_cast<ssize_t>(done) : -1;
  }

  static int close(void* cookie) {
    auto* output = static_cast<SessionOutput*>(cookie);
    const int result = ::close(output->fd);
    delete output;
    return result;
  }
};

void serveConnection(const std::shared_ptr<ShellSocket::State>& state, int fd) {
  std::FILE* in = ::fdopen(fd, "r");
  const int second = in != nullptr ? ::dup(fd) : -1;
  std::FILE* out = nullptr;
  if (second >= 0) {
    auto* output = new SessionOutput{state, fd, second};
    out = ::fopencookie(output, "w", cookie_io_functions_t{nullptr, &SessionOutput::write, nullptr,
                                                           &SessionOutput::close});
    if (out == nullptr) {
      delete output;
      ::close(second);
    }
  }
  if (in != nullptr && out != nullptr) {
    Shell::instance().serve(in, out, true, [&state, fd](bool waiting) {
      std::lock_guard lock(state->mutex);
      auto it = state->sessions.find(fd);
      if (it != state->sessions.end())
        it->second.waitingSince = waiting ? ++state->turn : 0;
    });
  } else {
    static const char kRefusal[] = "shell: no descriptor or memory for a session; try again later\n";
    [[maybe_unused]] auto written = ::send(fd, kRefusal, sizeof kRefusal - 1, MSG_NOSIGNAL | MSG_DONTWAIT);
  }
  shellSessionSuspensionsEnd();
  {
    std::lock_guard lock(state->mutex);
    state->sessions.erase(fd);
  }
  if (out != nullptr) {
    std::fclose(out);
  }
  if (in != nullptr) {
    std::fclose(in);
  } else {
    ::close(fd);
  }
}

// Out of descriptors or memory for the moment: the connection stays queued and is taken later.
bool lacksResources(int error) {
  return error == EMFILE || error == ENFILE || error == ENOBUFS || error == ENOMEM;
}

void acceptLoop(const std::shared_ptr<ShellSocket::State>& state) {
  int failing = 0;  // the error of the accepts failing in a row, 0 while they succeed
  for (;;) {
    int fd;
    int error = 0;
    {
      ExternalWait wait;
      fd = ::accept4(state->listener, nullptr, nullptr, SOCK_CLOEXEC);
      error = fd < 0 ? errno : 0;
    }
    if (fd < 0) {
      if (error == EINTR || error == ECONNABORTED) {
        continue;  // a signal, or a client gone before it was taken
      }
      {
        std::lock_guard lock(state->mutex);
        if (state->closing) {
          return;  // the listener was shut down
        }
      }
      if (error != failing) {
        logMsg("shell socket: cannot accept a session (%s)%s\n", std::strerror(error),
               lacksResources(error) ? "; the client waits, and accept is tried again shortly" : "");
        failing = error;
      }
      ExternalWait wait;
      std::this_thread::sleep_for(kAcceptPause);
      continue;
    }
    if (failing != 0) {
      logMsg("shell socket: accepting sessions again\n");
      failing = 0;
    }
    std::unique_lock lock(state->mutex);
    if (state->closing) {
      ::close(fd);
      return;
    }
    std::size_t live = 0;
    ShellSocket::State::Session* longest = nullptr;  // of the sessions waiting for a line, the one waiting longest
    int longestFd = -1;
    ShellSocket::State::Session* unread = nullptr;  // of those whose output went unread past the bound, the oldest
    int unreadFd = -1;
    const auto now = std::chrono::steady_clock::now();
    for (auto& [session, s] : state->sessions) {
      if (s.displaced)
        continue;
      ++live;
      // A session blocked on its prompt's output waits for its client to read, not for a line.
      if (s.waitingSince != 0 && !s.unreadSince && (longest == nullptr || s.waitingSince < longest->waitingSince)) {
        longest = &s;
        longestFd = session;
      }
      if (s.unreadSince && now - *s.unreadSince >= kUnreadOutputBound &&
          (unread == nullptr || *s.unreadSince < *unread->unreadSince)) {
        unread = &s;
        unreadFd = session;
      }
    }
    // A session whose client reads nothing of its output goes first: its client has left it.
    const bool unreadGoes = live >= kMaxSessions && unread != nullptr;
    if (unreadGoes) {
      longest = unread;
      longestFd = unreadFd;
    }
    if (live >= kMaxSessions) {
      if (longest == nullptr) {
        lock.unlock();
        static const char kFull[] = "shell: all sessions are in use; try again later\n";
        [[maybe_unused]] auto written = ::send(fd, kFull, sizeof kFull - 1, MSG_NOSIGNAL | MSG_DONTWAIT);
        ::close(fd);
        continue;
      }
      // Its task sees the end of its input, and the session ends there as if its operator had gone.
      longest->displaced = true;
      static const char kEnded[] =
          "\nshell: session ended: all sessions were in use and this one had waited longest for a line\n";
      static const char kUnread[] =
          "\nshell: session ended: all sessions were in use and this one's output had gone unread\n";
      [[maybe_unused]] auto written = unreadGoes
                                          ? ::send(longestFd, kUnread, sizeof kUnread - 1, MSG_NOSIGNAL | MSG_DONTWAIT)
                                          : ::send(longestFd, kEnded, sizeof kEnded - 1, MSG_NOSIGNAL | MSG_DONTWAIT);
      ::shutdown(longestFd, SHUT_RDWR);
    }
    const bool displaced = live >= kMaxSessions;
    state->sessions.emplace(fd, ShellSocket::State::Session{});
    // Each session's task has a name of its own (tShellRem1, tShellRem2, ...), so that a task
    // command names one session's task and never another's.
    const std::string name = "tShellRem" + std::to_string(++state->sessionsBegun);
    if (taskSpawn(name.c_str(), 1, 0, 0, [state, fd] { serveConnection(state, fd); }) == ERROR) {
      state->sessions.erase(fd);
      lock.unlock();
      static const char kNoTask[] = "shell: no task for a session; try again later\n";
      [[maybe_unused]] auto written = ::send(fd, kNoTask, sizeof kNoTask - 1, MSG_NOSIGNAL | MSG_DONTWAIT);
      ::close(fd);
    } else {
      lock.unlock();
      if (unreadGoes)
        logMsg("shell socket: all %zu sessions in use: ended one whose client had read none of its output for %lld s\n",
               kMaxSessions,
               static_cast<long long>(std::chrono::duration_cast<std::chrono::seconds>(kUnreadOutputBound).count()));
      else if (displaced)
        logMsg("shell socket: all %zu sessions in use: ended the one that had waited longest for a line\n",
               kMaxSessions);
    }
  }
}

}  // namespace

std::unique_ptr<ShellSocket> ShellSocket::open(const std::filesystem::path& path) {
  sockaddr_un address{};
  address.sun_family = AF_UNIX;
  if (path.native().size() >= sizeof address.sun_path) {
    logMsg("shell socket path too long: %s\n", path.c_str());
    return nullptr;
  }
  std::strcpy(address.sun_path, path.c_str());
  int fd = ::socket(AF_UNIX, SOCK_STREAM | SOCK_CLOEXEC, 0);
  if (fd < 0) {
    logMsg("shell socket: %s\n", std::strerror(errno));
    return nullptr;
  }
  struct stat existing {};
  if (::lstat(path.c_str(), &existing) == 0 && S_ISSOCK(existing.st_mode)) {
    // A socket that answers belongs to a live board and is never replaced; one that
    // refuses was left by an earlier run.
    int probe = ::socket(AF_UNIX, SOCK_STREAM | SOCK_CLOEXEC, 0);
    const bool answers = probe >= 0 && ::connect(probe, reinterpret_cast<sockaddr*>(&address), sizeof address) == 0;
    if (probe >= 0) {
      ::close(probe);
    }
    if (answers) {
      logMsg("shell socket %s: another board answers on it\n", path.c_str());
      ::close(fd);
      return nullptr;
    }
    ::unlink(path.c_str());
  }
  if (::bind(fd, reinterpret_cast<sockaddr*>(&address), sizeof address) != 0 || ::chmod(path.c_str(), 0600) != 0 ||
      ::listen(fd, 4) != 0) {
    logMsg("shell socket %s: %s\n", path.c_str(), std::strerror(errno));
    ::close(fd);
    return nullptr;
  }
  std::unique_ptr<ShellSocket> server(new ShellSocket);
  server->path_ = path;
  struct stat bound {};
  if (::stat(path.c_str(), &bound) == 0) {
    server->inode_ = bound.st_ino;
    server->device_ = bound.st_dev;
  }
  server->state_ = std::make_shared<State>();
  server->state_->listener = fd;
  return server;
}

void ShellSocket::serve() {
  if (serving_)
    return;
  serving_ = true;
  auto state = state_;
  taskSpawn("tShellSock", 1, 0, 0, [state] { acceptLoop(state); });
}

ShellSocket::~ShellSocket() {
  std::lock_guard lock(state_->mutex);
  state_->closing = true;
  ::shutdown(state_->listener, SHUT_RDWR);
  for (const auto& [fd, session] : state_->sessions) {
    ::shutdown(fd, SHUT_RDWR);
  }
  // Only this board's own socket goes: the name may have been taken over meanwhile.
  struct stat now {};
  if (::lstat(path_.c_str(), &now) == 0 && now.st_ino == inode_ && now.st_dev == device_) {
    ::unlink(path_.c_str());
  }
}

}  // namespace rtos
