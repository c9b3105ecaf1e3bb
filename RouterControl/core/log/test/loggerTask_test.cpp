#include "RouterControl/core/log/events/loggerTask.h"

#include <gtest/gtest.h>

#include "RouterControl/KX7000_BSP/test/boardFixture.h"
#include "RouterControl/core/log/events/exlogLib.h"
#include "RouterControl/core/tasks/rendezvous.h"
#include "RouterControl/host/kernel/msgQLib.h"

namespace rc {
namespace {

class LoggerTaskTest : public bsp::test::BoardFixture {
 protected:
  void TearDown() override {
    BoardFixture::TearDown();
    LoggerTask::Forget();
    Rendezvous::Forget();
    RealtimeTask::Forget();
  }
  static int Post() { return logEvent(Severity::WARN, Component::SYSTEM, Effects::AIR, 3); }
};

TEST_F(LoggerTaskTest, FullEventQueueDropsAndCountsWithoutBlocking) {
  ASSERT_EQ(exlogInit(2), 0);
  ASSERT_EQ(exlogDebugInit(2), 0);
  const std::uint32_t before = exceptionMsgQueueOverflowCount;
  EXPECT_EQ(Post(), 0);
  EXPECT_EQ(Post(), 0);
  EXPECT_EQ(Post(), -1);
  EXPECT_EQ(exceptionMsgQueueOverflowCount - before, 1u);
  EXPECT_EQ(rtos::msgQNumMsgs(exceptionMsgQ()), 2);
  ASSERT_EQ(exlogInit(2), 0);
  EXPECT_EQ(rtos::msgQNumMsgs(exceptionMsgQ()), 0) << "a new queue discards what was queued";
  LoggerTask::Forget();
}

TEST_F(LoggerTaskTest, DrainsOnceASecondUntilStopped) {
  LoggerTask* logger = LoggerTask::Instance();
  rtos::VirtualClock::settle();
  LogManager* manager = LogManager::Instance();
  const std::uint32_t written = manager->EventsWritten();
  ASSERT_EQ(Post(), 0);
  Advance(std::chrono::milliseconds(500));
  EXPECT_EQ(manager->EventsWritten(), written) << "nothing before the second is up";
  EXPECT_EQ(rtos::msgQNumMsgs(exceptionMsgQ()), 1);
  Advance(std::chrono::milliseconds(510));
  EXPECT_EQ(manager->EventsWritten(), written + 1);
  EXPECT_EQ(rtos::msgQNumMsgs(exceptionMsgQ()), 0);

  ASSERT_EQ(Post(), 0);
  logger->StopLogging();
  EXPECT_EQ(manager->EventsWritten(), written + 2) << "the stop writes what is queued";
  ASSERT_EQ(Post(), 0);
  Advance(std::chrono::milliseconds(2000));
  EXPECT_EQ(manager->EventsWritten(), written + 2) << "the stopped logger writes nothing more";
  EXPECT_EQ(rtos::msgQNumMsgs(exceptionMsgQ()), 1);
}

}  // namespace
}  // namespace rc
