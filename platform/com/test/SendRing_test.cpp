#include "platform/com/transport/SendRing.h"

#include <gtest/gtest.h>
#include <sys/socket.h>
#include <unistd.h>

#include <cerrno>
#include <string>
#include <vector>

namespace platform::com::sockets {
namespace {

// Everything the socket `fd` holds now (it is made non-blocking).
std::string Drain(int fd) {
  std::string got;
  char chunk[65536];
  for (;;) {
    auto n = ::recv(fd, chunk, sizeof chunk, MSG_DONTWAIT);
    if (n <= 0)
      return got;
    got.append(chunk, static_cast<std::size_t>(n));
  }
}

// Sends to more sockets than one call of the ring makes, among them one too full to take all
// (it takes what fits) and one whose peer reads no more: each send's result is what a send of
// its own gives, and each peer holds exactly its own bytes, once. A second round on the same
// ring does the same, so nothing of the first is left in it.
TEST(SendRing, EachSendGivesWhatASendOfItsOwnGivesAndEachPeerHoldsItsBytesOnce) {
  constexpr int kSockets = SendRing::kEntries + 6;
  constexpr int kFull = 3, kGone = 5;
  struct Pair {
    int ours = -1, theirs = -1;
  };
  std::vector<Pair> pairs(kSockets);
  for (auto& p : pairs) {
    int fds[2];
    ASSERT_EQ(::socketpair(AF_UNIX, SOCK_STREAM | SOCK_CLOEXEC, 0, fds), 0);
    p = {fds[0], fds[1]};
  }
  const int small = 4096;
  ASSERT_EQ(::setsockopt(pairs[kFull].ours, SOL_SOCKET, SO_SNDBUF, &small, sizeof small), 0);
  ASSERT_EQ(::shutdown(pairs[kGone].theirs, SHUT_RD), 0);
  const std::string big(1 << 20, 'z');
  SendRing ring;
  for (int round = 0; round < 2; ++round) {
    SCOPED_TRACE(round);
    std::vector<std::string> texts(kSockets);
    std::vector<SendRing::Send> sends(kSockets);
    for (int i = 0; i < kSockets; ++i) {
      texts[i] = i == kFull ? big : "round " + std::to_string(round) + " to " + std::to_string(i);
      sends[i] = {pairs[i].ours, texts[i].data(), texts[i].size(), 0};
    }
    if (!ring.send(sends.data(), sends.size()))
      GTEST_SKIP() << "the system gives no submission ring here";
    for (int i = 0; i < kSockets; ++i) {
      SCOPED_TRACE(i);
      const std::string got = Drain(pairs[i].theirs);
      if (i == kGone) {
        EXPECT_EQ(sends[i].result, -EPIPE);
        continue;
      }
      if (i == kFull) {
        // The socket takes part of it; a later send of the same (round 1) finds room again.
        ASSERT_GT(sends[i].result, 0);
        EXPECT_LT(sends[i].result, static_cast<ssize_t>(big.size()));
        EXPECT_EQ(got, big.substr(0, static_cast<std::size_t>(sends[i].result)));
        continue;
      }
      EXPECT_EQ(sends[i].result, static_cast<ssize_t>(texts[i].size()));
      EXPECT_EQ(got, texts[i]);
    }
  }
  for (auto& p : pairs) {
    ::close(p.ours);
    ::close(p.theirs);
  }
}

}  // namespace
}  // namespace platform::com::sockets
