#pragma once
// A modular frame on a loopback address and a port the system picks: it accepts the board's
// connection, answers as a test tells it and hands over what the board sent.

#include <arpa/inet.h>
#include <errno.h>
#include <netinet/in.h>
#include <poll.h>
#include <linux/sockios.h>
#include <sys/ioctl.h>
#include <sys/socket.h>
#include <unistd.h>

#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <string>
#include <thread>
#include <vector>

namespace rc::test {

// A loopback frame: accepts connections on a free port, and answers as told.
class LoopbackFrame {
 public:
  explicit LoopbackFrame(const char* address = "127.0.0.1") {
    listener_ = ::socket(AF_INET, SOCK_STREAM, 0);
    const int on = 1;
    ::setsockopt(listener_, SOL_SOCKET, SO_REUSEADDR, &on, sizeof on);
    sockaddr_in at{};
    at.sin_family = AF_INET;
    ::inet_pton(AF_INET, address, &at.sin_addr);
    ::bind(listener_, reinterpret_cast<sockaddr*>(&at), sizeof at);
    ::listen(listener_, 4);
    socklen_t size = sizeof at;
    ::getsockname(listener_, reinterpret_cast<sockaddr*>(&at), &size);
    port_ = ntohs(at.sin_port);
  }
  ~LoopbackFrame() {
    if (peer_ >= 0)
      ::close(peer_);
    ::close(listener_);
  }
  int Port() const { return port_; }
  void Accept() { peer_ = ::accept(listener_, nullptr, nullptr); }
  void Answer(const std::string& text) { ASSERT_EQ(::send(peer_, text.data(), text.size(), 0), ssize_t(text.size())); }
  // Waits until everything sent has reached the board's side of the connection: nothing is
  // left unacknowledged in this side's send queue.
  void WaitDelivered() {
    for (int unsent = 1; ::ioctl(peer_, SIOCOUTQ, &unsent) == 0 && unsent > 0;) std::this_thread::yield();
  }
  // Takes exactly `bytes` of what the board sent off the line, waiting for them.
  std::string Receive(std::size_t bytes) {
    std::string text(bytes, '\0');
    for (std::size_t got = 0; got < bytes;) {
      const ssize_t n = ::recv(peer_, text.data() + got, bytes - got, 0);
      if (n < 0 && errno == EINTR)
        continue;
      if (n <= 0)
        return text.substr(0, got);
      got += static_cast<std::size_t>(n);
    }
    return text;
  }
  // Answers the next request with `text`, from a thread of its own.
  std::thread AnswerNext(const std::string& text) {
    return std::thread([this, text] {
      char request[600];
      ssize_t n;
      do {
        n = ::recv(peer_, request, sizeof request, 0);
      } while (n < 0 && errno == EINTR);
      if (n > 0)
        Answer(text);
    });
  }
  // What the board sent so far, as messages: each starts with "<". The board sends from the
  // test's own calls, so all it sent has left once its end of the connection (a socket of this
  // process) holds nothing unacknowledged: all of it is then in this side's queue, and nothing
  // more is coming, however slowly a loaded machine delivers it.
  std::vector<std::string> Messages() {
    const int board = BoardEnd();  // none once the board closed it: then all it sent is here too
    for (int unsent = 1; board >= 0 && ::ioctl(board, SIOCOUTQ, &unsent) == 0 && unsent > 0;) std::this_thread::yield();
    std::string text;
    char chunk[4096];
    for (ssize_t n; (n = ::recv(peer_, chunk, sizeof chunk, MSG_DONTWAIT)) > 0;) {
      text.append(chunk, static_cast<std::size_t>(n));
    }
    std::vector<std::string> messages;
    for (std::size_t at = 0; at < text.size();) {
      std::size_t next = text.find("<", at + 1);
      messages.push_back(text.substr(at, next == std::string::npos ? std::string::npos : next - at));
      at = next == std::string::npos ? text.size() : next;
    }
    return messages;
  }

 private:
  // The descriptor of this process whose connection is the other end of this side's.
  int BoardEnd() const {
    sockaddr_in mine{}, theirs{};
    socklen_t size = sizeof mine;
    if (::getsockname(peer_, reinterpret_cast<sockaddr*>(&mine), &size) != 0)
      return -1;
    size = sizeof theirs;
    if (::getpeername(peer_, reinterpret_cast<sockaddr*>(&theirs), &size) != 0)
      return -1;
    const auto same = [](const sockaddr_in& a, const sockaddr_in& b) {
      return a.sin_family == AF_INET && a.sin_port == b.sin_port && a.sin_addr.s_addr == b.sin_addr.s_addr;
    };
    for (const auto& entry : std::filesystem::directory_iterator("/proc/self/fd")) {
      const int fd = std::atoi(entry.path().filename().c_str());
      sockaddr_in local{}, remote{};
      socklen_t l = sizeof local, r = sizeof remote;
      if (fd != peer_ && ::getsockname(fd, reinterpret_cast<sockaddr*>(&local), &l) == 0 &&
          ::getpeername(fd, reinterpret_cast<sockaddr*>(&remote), &r) == 0 && same(local, theirs) && same(remote, mine))
        return fd;
    }
    return -1;
  }

  int listener_ = -1, peer_ = -1, port_ = 0;
};

}  // namespace rc::test
