// The stream of a modular frame's connection: requests from the board and whatever the frame
// writes back over one real loopback TCP connection, in pieces, late, or unasked. Each input
// is a list of exchanges [flags][length][answer]; flags bits 0-1 pick the request (a status
// poll, a caption get, a time get), bit 2 sends the answer in two writes, bit 3 has the frame
// write a copy of the answer before the request comes (an unasked reply the board must drain).
// Checks: a request the board takes as answered got a reply naming its parameter, module and
// instance and no longer than one read; and after any input a well-formed reply to a fresh
// request is read as its answer (nothing left on the line is taken for it).
#include <arpa/inet.h>
#include <linux/sockios.h>
#include <netinet/in.h>
#include <netinet/tcp.h>
#include <sys/ioctl.h>
#include <sys/socket.h>
#include <unistd.h>

#include <cerrno>
#include <cstdint>
#include <string>
#include <thread>

#include "RouterControl/config/net/lanPorts.h"
#include "RouterControl/host/kernel/rtosTypes.h"
#include "RouterControl/protocols/modular/modularFrame.h"
#include "RouterControl/protocols/modular/modularText.h"
#include "fuzz/fuzzBoard.h"

namespace {

// The frame's side of the connection.
class StreamFrame {
 public:
  StreamFrame() {
    fuzz::Board();
    listener_ = ::socket(AF_INET, SOCK_STREAM, 0);
    sockaddr_in at{};
    at.sin_family = AF_INET;
    at.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
    fuzz::Require(::bind(listener_, reinterpret_cast<sockaddr*>(&at), sizeof at) == 0 && ::listen(listener_, 1) == 0,
                  "the frame listens");
    socklen_t size = sizeof at;
    ::getsockname(listener_, reinterpret_cast<sockaddr*>(&at), &size);
    rc::modularFramePort = ntohs(at.sin_port);
    rc::modularReplyTicks = rtos::WAIT_FOREVER;  // every request below is answered
    rc::ModularFrame::Instance().CreateTcpPort("127.0.0.1", 0);
    rc::ModularFrame::Instance().ConnectPending();
    peer_ = ::accept(listener_, nullptr, nullptr);
    fuzz::Require(peer_ >= 0, "the board connects");
    // A second piece of an answer goes out at once, not after the board's delayed ack.
    const int on = 1;
    ::setsockopt(peer_, IPPROTO_TCP, TCP_NODELAY, &on, sizeof on);
  }
  void Write(const std::string& text) const {
    for (std::size_t at = 0; at < text.size();) {
      const ssize_t n = ::send(peer_, text.data() + at, text.size() - at, MSG_NOSIGNAL);
      if (n < 0 && errno == EINTR)
        continue;
      fuzz::Require(n > 0, "the frame writes");
      at += static_cast<std::size_t>(n);
    }
  }
  // Until all that was written has left for the board: over loopback it is then in the
  // board's receive queue (waiting for the acknowledgement would wait out the delayed ack).
  void Delivered() const {
    for (int unsent = 1; ::ioctl(peer_, SIOCOUTQNSD, &unsent) == 0 && unsent > 0;) std::this_thread::yield();
  }
  void Take(std::size_t bytes) const {
    char buffer[1024];
    for (std::size_t got = 0; got < bytes;) {
      const ssize_t n = ::recv(peer_, buffer, std::min(sizeof buffer, bytes - got), 0);
      if (n < 0 && errno == EINTR)
        continue;
      fuzz::Require(n > 0, "the board's request arrives");
      got += static_cast<std::size_t>(n);
    }
  }

 private:
  int listener_ = -1, peer_ = -1;
};

struct Asked {
  std::string text;
  int parm, mod, instance;
};

int Exchange(const StreamFrame& frame, const Asked& asked, const std::string& answer, bool split, bool early) {
  if (early) {
    frame.Write(answer);  // unasked: the board drains it before its request goes out
    frame.Delivered();
  }
  std::thread answering([&] {
    frame.Take(asked.text.size());
    if (split && answer.size() > 1) {
      frame.Write(answer.substr(0, answer.size() / 2));
      frame.Delivered();
      frame.Write(answer.substr(answer.size() / 2));
    } else {
      frame.Write(answer);
    }
    frame.Delivered();
  });
  rc::modular::Reply reply;
  std::string raw;
  const int result = rc::ModularFrame::Instance().Request(asked.text, 0, asked.parm, asked.mod, asked.instance, reply, &raw);
  answering.join();
  if (result == 0) {
    fuzz::Require(reply.parm == asked.parm && reply.mod == asked.mod && reply.instance == asked.instance,
                  "an answered request got a reply naming its parameter, module and instance");
    fuzz::Require(raw.size() <= rc::modular::kMaxReply, "an answer is no longer than one read");
  }
  return result;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  static const StreamFrame frame;
  const Asked requests[] = {
      {rc::modular::StatusPoll(), 51, 1, 0},
      {rc::modular::GetCommand(2, 17, 1), 17, 2, 1},
      {rc::modular::GetCommand(3, 18, 2), 18, 3, 2},
      {rc::modular::GetCommand(1, 17, 3), 17, 1, 3},
  };
  std::size_t at = 0;
  for (int exchanges = 0; at + 2 <= size && exchanges < 16; ++exchanges) {
    const std::uint8_t flags = data[at];
    std::size_t n = data[at + 1] * 4u;  // up to 1020 bytes: past one read
    at += 2;
    if (n > size - at)
      n = size - at;
    std::string answer(reinterpret_cast<const char*>(data + at), n);
    at += n;
    if (answer.empty())
      answer = ">";  // the board waits for an answer without a bound: it always gets one
    // With bit 3 a copy of the answer comes before the request as well, unasked.
    Exchange(frame, requests[flags & 3], answer, (flags & 4) != 0, (flags & 8) != 0);
  }
  const Asked& last = requests[1];
  const std::string proper = R"(<r parm="17" mod="2" instance="1" value="osd[on] txt[CAM 1] pos[1,2]" >)";
  fuzz::Require(Exchange(frame, last, proper, false, false) == 0,
                "after any stream a well-formed reply to a fresh request is read as its answer");
  return 0;
}
