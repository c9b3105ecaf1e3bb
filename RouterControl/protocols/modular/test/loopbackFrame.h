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
  // What arrived so far (waiting at most 200 ms for the first byte), as messages: each
  // starts with "<".
  std::vector<std::string> Messages() {
    std::string text;
    pollfd p{peer_, POLLIN, 0};
    int ready;
    do {
      ready = ::poll(&p, 1, 200);
    } while (ready < 0 && errno == EINTR);
    if (ready > 0) {
      char chunk[4096];
      for (ssize_t n; (n = ::recv(peer_, chunk, sizeof chunk, MSG_DONTWAIT)) > 0;) {
        text.append(chunk, static_cast<std::size_t>(n));
      }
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
  int listener_ = -1, peer_ = -1, port_ = 0;
};

}  // namespace rc::test
