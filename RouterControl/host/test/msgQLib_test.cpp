#include "RouterControl/host/kernel/msgQLib.h"

#include <gtest/gtest.h>

#include <atomic>
#include <string>

#include "RouterControl/host/kernel/errnoLib.h"
#include "RouterControl/host/kernel/taskLib.h"
#include "RouterControl/host/testing/virtualHostTest.h"

namespace rtos {
namespace {

class MsgQLib : public testing::VirtualHostTest {
 protected:
  void SetUp() override {
    VirtualHostTest::SetUp();
    queue = msgQCreate(2, 8, MSG_Q_FIFO);
    ASSERT_NE(queue, nullptr);
  }
  std::string receive(int timeout = NO_WAIT) {
    char buffer[8];
    int n = msgQReceive(queue, buffer, sizeof buffer, timeout);
    return n < 0 ? "ERROR" : std::string(buffer, static_cast<std::size_t>(n));
  }
  MSG_Q_ID queue = nullptr;
};

TEST_F(MsgQLib, FullQueueRefusesWithUnavailable) {
  EXPECT_EQ(msgQSend(queue, "one", 3, NO_WAIT, MSG_PRI_NORMAL), OK);
  EXPECT_EQ(msgQSend(queue, "two", 3, NO_WAIT, MSG_PRI_NORMAL), OK);
  EXPECT_EQ(msgQSend(queue, "three", 5, NO_WAIT, MSG_PRI_NORMAL), ERROR);
  EXPECT_EQ(errnoGet(), 0x3d0002);
  EXPECT_STREQ(errnoText(errnoGet()), "S_objLib_OBJ_UNAVAILABLE");
  EXPECT_EQ(msgQNumMsgs(queue), 2);
  EXPECT_EQ(receive(), "one");
  EXPECT_EQ(receive(), "two");
  EXPECT_EQ(receive(), "ERROR");
}

TEST_F(MsgQLib, UrgentGoesFirstAndLongMessagesAreRefused) {
  msgQSend(queue, "normal", 6, NO_WAIT, MSG_PRI_NORMAL);
  msgQSend(queue, "urgent", 6, NO_WAIT, MSG_PRI_URGENT);
  EXPECT_EQ(receive(), "urgent");
  EXPECT_EQ(msgQSend(queue, "too long!", 9, NO_WAIT, MSG_PRI_NORMAL), ERROR);
  EXPECT_EQ(errnoGet(), S_msgQLib_INVALID_MSG_LENGTH);
}

TEST_F(MsgQLib, BlockedSenderAndReceiverAreServedInOrder) {
  std::atomic<int> sent{0};
  msgQSend(queue, "a", 1, NO_WAIT, MSG_PRI_NORMAL);
  msgQSend(queue, "b", 1, NO_WAIT, MSG_PRI_NORMAL);
  taskSpawn("tSender", 100, 0, 0, [&] {
    if (msgQSend(queue, "c", 1, WAIT_FOREVER, MSG_PRI_NORMAL) == OK) {
      ++sent;
    }
  });
  settle();
  EXPECT_EQ(sent, 0);
  EXPECT_EQ(receive(), "a");
  settle();
  EXPECT_EQ(sent, 1);
  EXPECT_EQ(receive(), "b");
  EXPECT_EQ(receive(), "c");

  std::string got;
  taskSpawn("tReceiver", 100, 0, 0, [&] { got = receive(WAIT_FOREVER); });
  settle();
  msgQSend(queue, "d", 1, NO_WAIT, MSG_PRI_NORMAL);
  settle();
  EXPECT_EQ(got, "d");
}

TEST_F(MsgQLib, ReceiveTimesOut) {
  std::string got;
  taskSpawn("tReceiver", 100, 0, 0, [&] {
    got = receive(3);
    if (got == "ERROR") {
      got = errnoText(errnoGet());
    }
  });
  advance(2);
  EXPECT_EQ(got, "");
  advance(1);
  EXPECT_EQ(got, "S_objLib_OBJ_TIMEOUT");
}

}  // namespace
}  // namespace rtos
