#include <arpa/inet.h>
#include <netinet/in.h>
#include <sys/socket.h>
#include <unistd.h>

#include <gtest/gtest.h>

#include <string>
#include <thread>

#include "RouterControl/config/net/lanPorts.h"
#include "RouterControl/host/kernel/rtosTypes.h"
#include "RouterControl/protocols/modular/modularFrame.h"
#include "RouterControl/protocols/modular/modularText.h"
#include "RouterControl/protocols/modular/test/loopbackFrame.h"

namespace {

using rc::modular::ReadReply;
using rc::modular::Reply;
using rc::test::LoopbackFrame;

TEST(ModularText, RepliesAreReadByTheirMarks) {
  struct Case {
    const char* reply;
    int row, line;
    int background, color;
    std::string text;
  };
  const Case cases[] = {
      {R"(<x parm="17" mod="2" instance="3" value="osd[on] txt[CAM 1] pos[12,4] background[keyline]" >)", 12, 4, 1, 1,
       "CAM 1"},
      {"pos[5] color[black] size[single]", 5, 0, 2, 0, ""},  // no digit before the next "]"
      {"pos[7,] background[solid]", 7, 0, 0, 1, ""},
      {"txt[ab background[other]", 0, 0, 2, 1, "ab background[other"},  // text runs to the next "]"
      {"", 0, 0, 2, 1, ""},
  };
  for (const Case& c : cases) {
    const Reply r = ReadReply(c.reply);
    EXPECT_EQ(r.attributes.row, c.row) << c.reply;
    EXPECT_EQ(r.attributes.line, c.line) << c.reply;
    EXPECT_EQ(r.attributes.background, c.background) << c.reply;
    EXPECT_EQ(r.attributes.color, c.color) << c.reply;
    EXPECT_EQ(r.text, c.text) << c.reply;
  }
  const Reply full = ReadReply(R"(<r instance="3" mod="2" parm="18" osd[on] date[05:06:07 17/11/2004]>)");
  EXPECT_TRUE(full.hasParm && full.hasMod && full.hasInstance);
  EXPECT_EQ(full.parm * 100 + full.mod * 10 + full.instance, 1823);
  EXPECT_EQ(full.attributes.display, 1);
  EXPECT_EQ(full.hours * 10000 + full.minutes * 100 + full.seconds, 50607);
  EXPECT_EQ(full.day * 100 + full.month, 1711);
  EXPECT_EQ(full.year, 2004);
  const Reply noSeconds = ReadReply("date[05:06] pos[1,2]");
  EXPECT_EQ(noSeconds.minutes, 6);
  EXPECT_EQ(noSeconds.seconds, 0);
  EXPECT_EQ(noSeconds.day, 0);
  EXPECT_EQ(ReadReply("txt[" + std::string(300, 'x') + "]").text.size(), 288u);
}

TEST(ModularText, MessagesFollowTheTemplatesAndCaptionsCannotBreakThem) {
  rc::modular::Attributes a{1, 1, 0, 2, 0, 12, 4};
  EXPECT_EQ(
      rc::modular::SetCommand(1, 17, 0, rc::modular::CaptionValue(a, "CAM 1")),
      R"(<set mod="1" parm="17" instance="0" value="osd[on] txt[CAM 1] pos[12,4] color[white] size[single] background[nokeyline] effect[normal]" >)");
  EXPECT_EQ(rc::modular::StatusPoll(), R"(<get mod="1" parm="51" instance="0" >)");
  EXPECT_EQ(rc::modular::DisplayValue(false), "osd[off]");
  EXPECT_EQ(rc::modular::CaptionValue(a,
                                      "a]\"<>\n\x7f"
                                      "b")
                .substr(0, 20),
            "osd[on] txt[a      b");
  a.display = 7;
  a.background = 9;
  EXPECT_EQ(rc::modular::TimeDateValue(a, 5, 0, 0, 17, 11, 2004),
            "osd[on] date[05:00:00 17/11/2004] pos[12,4] color[white] size[single] background[solid] effect[normal]");
}

class ModularFrameTest : public ::testing::Test {
 protected:
  void TearDown() override {
    rc::ModularFrame::Reset();
    rc::modularFramePort = 5006;
    rc::modularReplyTicks = 60;
  }
};

TEST_F(ModularFrameTest, OnlyTheFirst104FramesGetAConnectionAndTheyAreShared) {
  // A port bound but never listening: every connect is refused at once, and the frame
  // keeps its port for the reconnect of a later send.
  const int closed = ::socket(AF_INET, SOCK_STREAM, 0);
  sockaddr_in at{};
  at.sin_family = AF_INET;
  at.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
  ASSERT_EQ(::bind(closed, reinterpret_cast<sockaddr*>(&at), sizeof at), 0);
  socklen_t size = sizeof at;
  ::getsockname(closed, reinterpret_cast<sockaddr*>(&at), &size);
  rc::modularFramePort = ntohs(at.sin_port);
  rc::ModularFrame& frames = rc::ModularFrame::Instance();
  for (int f = 0; f < 105; ++f) frames.CreateTcpPort("127.0.0.1", f);
  EXPECT_TRUE(frames.HasPort(0));
  EXPECT_TRUE(frames.HasPort(103));
  EXPECT_FALSE(frames.HasPort(104));
  std::string reply;
  frames.SendMessage("x", 104);  // dropped as undefined
  EXPECT_EQ(frames.ReceiveMessage(reply, 104), -1);
  ::close(closed);
}

TEST_F(ModularFrameTest, ASilentFrameCostsOnlyTheBoundAndBadRepliesAreDropped) {
  LoopbackFrame frame;
  rc::modularFramePort = frame.Port();
  rc::modularReplyTicks = 3;
  rc::ModularFrame& frames = rc::ModularFrame::Instance();
  frames.CreateTcpPort("127.0.0.1", 0);
  frames.ConnectPending();
  frame.Accept();
  Reply reply;
  EXPECT_EQ(frames.Request(rc::modular::StatusPoll(), 0, 51, 1, 0, reply), -1);  // never answered
  // The unanswered poll is taken off the line, so that each answer below reads its own request:
  // an answer to an earlier request could reach the board before its next exchange begins, and
  // be cleared away as a stale reply.
  const std::string poll = rc::modular::StatusPoll();
  ASSERT_EQ(frame.Receive(poll.size()), poll);
  // Every exchange below is answered, so its one read waits for the answer without a bound: a
  // request that fails then fails only because its reply was dropped, never because a loaded
  // machine's answering thread came late, and each failure is counted before Request returns.
  rc::modularReplyTicks = rtos::WAIT_FOREVER;

  struct Case {
    std::string answer;
    int result;
  };
  const Case cases[] = {
      {R"(<r parm="17" mod="2" instance="1" txt[CAM]>)", 0},
      {R"(<r parm="17" mod="2" instance="3" txt[CAM]>)", -1},                            // another channel
      {R"(<r parm="17" instance="1" txt[CAM]>)", -1},                                    // no module
      {R"(<r parm="17" mod="2" instance="1" txt[CA)", -1},                               // cut short
      {R"(<r parm="17" mod="2" instance="1" txt[)" + std::string(480, 'x') + "]>", -1},  // over one read
  };
  std::uint32_t dropped = frames.DroppedReplies();
  for (const Case& c : cases) {
    std::thread answer = frame.AnswerNext(c.answer);
    EXPECT_EQ(frames.Request("<get>", 0, 17, 2, 1, reply), c.result) << c.answer;
    answer.join();
    if (c.result != 0) {
      EXPECT_EQ(frames.DroppedReplies(), ++dropped) << c.answer;
    }
  }
  // A reply nobody waited for (a late one, or one to a message sent without waiting) is
  // dropped before the next exchange, so it is never taken for the next reply.
  frame.Answer(R"(<r parm="17" mod="2" instance="1" txt[OLD]>)");
  frame.WaitDelivered();  // in the board's receive queue before the next exchange starts
  std::thread answer = frame.AnswerNext(R"(<r parm="17" mod="2" instance="1" txt[CAM]>)");
  ASSERT_EQ(frames.Request("<get>", 0, 17, 2, 1, reply), 0);
  answer.join();
  EXPECT_EQ(reply.text, "CAM");
}

}  // namespace
