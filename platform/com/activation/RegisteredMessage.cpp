#include "platform/com/activation/RegisteredMessage.h"

#include <sys/socket.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>

#include "platform/com/common/ComSettings.h"
#include "platform/com/common/Delivery.h"
#include "platform/com/common/HResult.h"
#include "platform/com/common/Log.h"
#include "platform/com/common/RunDirectory.h"
#include "platform/com/activation/Runtime.h"
#include "platform/com/server/ServerLoop.h"

namespace platform::com {

namespace {

// The process's socket and what reads it on the RPC thread.
struct Receiver {
  int fd = -1;
  ComSettings settings;
  kj::Own<FdWatch> watch;
  kj::Promise<void> reading = nullptr;
};

struct ProcessListener {
  std::mutex mutex;
  detail::MessageTable table;
  std::filesystem::path path;  // guarded by mutex; empty while not listening
  Receiver* receiver = nullptr;  // guarded by mutex; owned by the RPC thread's work
};

ProcessListener& listener() {
  static auto* l = new ProcessListener;
  return *l;
}

// Takes every datagram waiting on the socket; on the RPC thread.
void drain(Receiver& r) {
  for (;;) {
    char data[RegisteredMessage::kLongestName + 1];
    alignas(cmsghdr) char control[CMSG_SPACE(sizeof(ucred))];
    iovec iov{data, sizeof data};
    msghdr msg{};
    msg.msg_iov = &iov;
    msg.msg_iovlen = 1;
    msg.msg_control = control;
    msg.msg_controllen = sizeof control;
    auto n = ::recvmsg(r.fd, &msg, MSG_DONTWAIT | MSG_TRUNC | MSG_CMSG_CLOEXEC);
    if (n < 0)
      return;
    const ucred* cred = nullptr;
    for (auto* c = CMSG_FIRSTHDR(&msg); c; c = CMSG_NXTHDR(&msg, c))
      if (c->cmsg_level == SOL_SOCKET && c->cmsg_type == SCM_CREDENTIALS)
        cred = reinterpret_cast<const ucred*>(CMSG_DATA(c));
    if (!cred || !run::peerAllowed(cred->uid, r.settings)) {
      logLine("dropped a registered message of " +
              (cred ? "user " + std::to_string(cred->uid) + " (process " + std::to_string(cred->pid) + ")"
                    : std::string("an unknown sender")) +
              ": not this program's user nor of its group");
      continue;
    }
    // A datagram longer than the buffer is cut; its full length makes it refused.
    listener().table.dispatch(data, static_cast<std::size_t>(n));
  }
}

kj::Promise<void> readLoop(Receiver& r) {
  return r.watch->whenReadable().then([&r] {
    drain(r);
    return readLoop(r);
  });
}

// Makes the process's socket; with the listener's mutex held.
void startListening(ProcessListener& l) {
  auto settings = ComSettings::read();
  auto dir = run::prepareFolder(settings, "messages");
  auto path = dir / (std::to_string(::getpid()) + ".sock");
  // A socket of an ended program that had this process id.
  std::filesystem::remove(path);
  int fd = run::listenUnix(path, run::socketMode(settings), SOCK_DGRAM);
  int on = 1;
  ::setsockopt(fd, SOL_SOCKET, SO_PASSCRED, &on, sizeof on);
  auto* r = new Receiver;
  r->fd = fd;
  r->settings = settings;
  l.path = path;
  l.receiver = r;
  detail::Runtime::instance().post([r] {
    r->watch = detail::Runtime::instance().reactor().watch(r->fd, Reactor::kRead);
    r->reading = readLoop(*r).eagerlyEvaluate([](kj::Exception&& e) {
      logLine(std::string("registered messages: ") + e.getDescription().cStr());
    });
  });
}

void stopListening(ProcessListener& l) {
  std::error_code ec;
  std::filesystem::remove(l.path, ec);
  l.path.clear();
  auto* r = l.receiver;
  l.receiver = nullptr;
  detail::Runtime::instance().post([r] {
    r->reading = nullptr;
    r->watch = nullptr;
    ::close(r->fd);
    delete r;
  });
}

}  // namespace


RegisteredMessage::Listening::Listening(Listening&& other) noexcept : id_(other.id_) {
  other.id_ = 0;
}

RegisteredMessage::Listening& RegisteredMessage::Listening::operator=(Listening&& other) noexcept {
  if (this != &other) {
    reset();
    id_ = other.id_;
    other.id_ = 0;
  }
  return *this;
}

void RegisteredMessage::Listening::reset() {
  if (!id_)
    return;
  auto& l = listener();
  std::lock_guard lock(l.mutex);
  if (l.table.remove(id_) && l.receiver)
    stopListening(l);
  id_ = 0;
}

std::size_t RegisteredMessage::Broadcast(std::string_view name) {
  if (!validName(name))
    throw ComError(E_INVALIDARG, "a registered message is a name of 1 to 255 printable characters");
  auto settings = ComSettings::read();
  std::size_t reached = 0;
  std::error_code ec;
  for (auto& e : std::filesystem::directory_iterator(run::directory() / "messages", ec)) {
    const auto& path = e.path();
    struct stat st {};
    if (path.extension() != ".sock" || ::lstat(path.c_str(), &st) != 0 || !S_ISSOCK(st.st_mode))
      continue;
    if (!run::peerAllowed(st.st_uid, settings))
      continue;
    int error = run::sendDatagram(path, name.data(), name.size());
    if (error == 0) {
      ++reached;
    } else if (error == ECONNREFUSED) {
      // Its program ended without removing it.
      std::filesystem::remove(path, ec);
    } else {
      logLine("registered message " + std::string(name) + " did not reach " + path.filename().string() + ": " +
              std::strerror(error));
    }
  }
  return reached;
}

RegisteredMessage::Listening RegisteredMessage::Listen(std::string name, std::function<void()> handler) {
  if (!validName(name))
    throw ComError(E_INVALIDARG, "a registered message is a name of 1 to 255 printable characters");
  detail::MessageTable::Post post;
  if (ServerLoop::exists()) {
    auto* loop = &ServerLoop::current();
    post = [loop](std::function<void()> work) { loop->post(std::move(work)); };
  } else {
    post = [](std::function<void()> work) { deliver(std::move(work)); };
  }
  auto& l = listener();
  std::lock_guard lock(l.mutex);
  auto id = l.table.add(std::move(name), std::move(handler), std::move(post));
  if (!l.receiver) {
    try {
      startListening(l);
    } catch (const std::system_error& e) {
      l.table.remove(id);
      throw ComError(E_FAIL, std::string("cannot listen for registered messages: ") + e.what());
    } catch (...) {
      l.table.remove(id);
      throw;
    }
  }
  return Listening(id);
}

}  // namespace platform::com
