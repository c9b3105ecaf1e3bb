#include "RouterControl/protocols/tnp/npLanCtrl.h"

#include <gtest/gtest.h>
#include <sys/socket.h>
#include <unistd.h>

#include <string>
#include <vector>

#include "RouterControl/protocols/tnp/npRejects.h"

namespace rc {
namespace {

using namespace std::string_literals;

struct Connection : ::testing::Test {
  int fds[2] = {-1, -1};
  NpLanCtrl ctrl;
  std::vector<std::string> frames;

  void SetUp() override {
    ASSERT_EQ(::socketpair(AF_UNIX, SOCK_STREAM, 0, fds), 0);
    ctrl.DependInit(7, fds[0]);
  }
  void TearDown() override {
    ::close(fds[0]);
    if (fds[1] >= 0)
      ::close(fds[1]);
  }
  // Writes `bytes` as the panel and lets the connection read and hand on what it can.
  int Panel(const std::string& bytes) {
    EXPECT_EQ(::write(fds[1], bytes.data(), bytes.size()), static_cast<ssize_t>(bytes.size()));
    ctrl.WaitForEvent();
    return ctrl.EventWork(3, [&](BoundaryInt::BoundaryMessage* m) {
      EXPECT_EQ(m->type, 2);
      EXPECT_EQ(m->index, 3);
      EXPECT_EQ(m->acknowledge, 1);
      frames.emplace_back(reinterpret_cast<const char*>(m->body), m->length);
    });
  }
};

TEST_F(Connection, WholeFramesAreHandedOnOneByOne) {
  const std::string bk = "\x01N0BK\tN9E\x04"s, ti = "\x01N0TI\t0003\t0007\t000080\x04"s;
  EXPECT_EQ(Panel("\x01N0BK"), 0);
  EXPECT_TRUE(frames.empty());
  EXPECT_EQ(Panel("\tN9E\x04" + ti + bk), 0);
  EXPECT_EQ(frames, (std::vector<std::string>{bk, ti, bk}));
  EXPECT_EQ(ctrl.PacketsReceived(), 2u);

  ::close(fds[1]);
  fds[1] = -1;
  EXPECT_EQ(ctrl.WaitForEvent(), 0);
  EXPECT_EQ(ctrl.EventWork(3, [](BoundaryInt::BoundaryMessage*) {}), -1);
}

// A bad frame, or bytes where a frame should begin, ends the read unanswered: the frames
// before it are handed on, it and the rest of the read are dropped, counted by kind for the
// panel, and the next read starts afresh.
TEST_F(Connection, ABadFrameEndsTheReadWithoutAReply) {
  const std::string bk = "\x01N0BK\tN9E\x04"s, ti = "\x01N0TI\t0003\t0007\t000080\x04"s;
  struct Case {
    const char* what;
    std::string bytes;
    std::size_t handed;  // frames handed on
    NpRejects::Kind kind;
  } cases[] = {
      {"bad checksum", bk + "\x01N0BK\tN9F\x04"s + ti, 1, NpRejects::kChecksum},
      {"over-long", "\x01N0QE\t" + std::string(130, '1') + "\x04"s + bk, 0, NpRejects::kOverLength},
      {"no identifier", "\x01X0BK\tN9E\x04"s + bk, 0, NpRejects::kIdentifier},
      {"line end after a frame", bk + "\r\n" + bk, 1, NpRejects::kNoStart},
      {"cut by the next frame", "\x01N0B"s + bk, 0, NpRejects::kEmbeddedSoh},
  };
  for (const Case& c : cases) {
    NpRejects::Clear();
    frames.clear();
    Panel(c.bytes);
    EXPECT_EQ(frames.size(), c.handed) << c.what;
    NpRejects::Counts expected{};
    expected[c.kind] = 1;
    EXPECT_EQ(NpRejects::Totals(), expected) << c.what;
    char got[256];
    EXPECT_LT(::recv(fds[1], got, sizeof got, MSG_DONTWAIT), 0) << c.what << ": nothing is answered";
    EXPECT_EQ(ctrl.Pending(), 0u) << c.what;
    Panel(bk);
    EXPECT_EQ(frames.size(), c.handed + 1) << c.what << ": the next read is read";
  }
}

TEST(NpRejects, TracedBytesShowEveryUnprintableByteInHex) {
  EXPECT_EQ(NpRejects::Printable("\x01N0BK\tN9F\x04\\\xff"s), "\\x01N0BK\\x09N9F\\x04\\x5C\\xFF");
}

TEST_F(Connection, RepliesAreWrittenWhole) {
  const std::string reply = "\x01N0ER\t00\tBK\tE3\x04"s;
  std::vector<std::uint8_t> message(BoundaryInt::kHeaderBytes + reply.size());
  auto* m = reinterpret_cast<BoundaryInt::BoundaryMessage*>(message.data());
  m->length = static_cast<std::uint16_t>(reply.size());
  std::copy(reply.begin(), reply.end(), message.begin() + BoundaryInt::kHeaderBytes);
  EXPECT_FALSE(ctrl.GetMessageSent());
  EXPECT_EQ(ctrl.SendMessage(m), 0);
  EXPECT_TRUE(ctrl.GetMessageSent());
  char got[64];
  EXPECT_EQ(::read(fds[1], got, sizeof got), static_cast<ssize_t>(reply.size()));
  EXPECT_EQ(std::string(got, reply.size()), reply);
}

}  // namespace
}  // namespace rc
