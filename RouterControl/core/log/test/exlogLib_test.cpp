#include "RouterControl/core/log/events/exlogLib.h"

#include <gtest/gtest.h>

#include <string>
#include <thread>
#include <vector>

#include "RouterControl/core/coreServices.h"
#include "RouterControl/core/log/events/consoleEventSink.h"
#include "RouterControl/core/testing/capturedOutput.h"
#include "RouterControl/core/testing/capturingEventSink.h"

namespace {

using rc::Component;
using rc::Effects;
using rc::PostResult;
using rc::Severity;

class ExlogTest : public ::testing::Test {
 protected:
  void SetUp() override {
    rc::installCoreServices({.videoTime =
                                 [] {
                                   return rc::VideoStamp{1700000000, 12};
                                 },
                             .taskId = [] { return std::uint32_t{0x1234}; }});
    rc::debugLogFilter = 0;
  }
  void TearDown() override {
    rc::installCoreServices({});
    rc::debugLogFilter = 0;
  }

  rc::test::CapturingEventSink sink_;
};

TEST_F(ExlogTest, EventCarriesVideoTimeWordArgumentsFileAndLine) {
  const int line = __LINE__ + 1;
  EXPECT_EQ(rc::logEvent(Severity::WARN, Component::SYSTEM, Effects::AIR, 5, {"eth0", 30}), 0);
  ASSERT_EQ(sink_.events.size(), 1u);
  const rc::LogEvent& event = sink_.events[0];
  EXPECT_EQ(event.Seconds(), 1700000000u);
  EXPECT_EQ(event.Frame(), 12u);
  EXPECT_EQ(event.Word().Value(), 0x40110005u);
  EXPECT_EQ(event.Text(),
            "Ethernet interface eth0 inactive for 30 seconds. (exlogLib_test.cpp:" + std::to_string(line) + ")");
}

TEST_F(ExlogTest, ArgumentsThatDoNotFitTheTextAreRefusedUncounted) {
  const auto before = rc::exceptionMsgQueueOverflowCount.load();
  EXPECT_EQ(rc::logEvent(Severity::WARN, Component::SYSTEM, Effects::AIR, 5, {"eth0"}), -1);
  EXPECT_EQ(rc::logEvent(Severity::INFO, Component::SYSTEM, Effects::NOTHING, 3, {1, 2, 3, 4, 5, 6}), -1);
  EXPECT_TRUE(sink_.events.empty());
  EXPECT_EQ(rc::exceptionMsgQueueOverflowCount.load(), before);
}

TEST_F(ExlogTest, FullQueueDropsAndCountsWithoutBlocking) {
  sink_.result = PostResult::FULL;
  const auto before = rc::exceptionMsgQueueOverflowCount.load();
  EXPECT_EQ(rc::logEvent(Severity::WARN, Component::SYSTEM, Effects::AIR, 3), -1);
  EXPECT_EQ(rc::exceptionMsgQueueOverflowCount.load(), before + 1);
  EXPECT_TRUE(sink_.events.empty());

  rc::test::CapturedOutput out;
  EXPECT_EQ(rc::exlogShow(out.File()), 0);
  EXPECT_NE(out.Text().find("exceptionMsgQueueOverflowCount: " + std::to_string(before + 1) + "\n"), std::string::npos);
}

// Posters in several tasks at once lose no count.
TEST_F(ExlogTest, OverflowCountIsExactUnderConcurrentPosters) {
  sink_.result = PostResult::FULL;
  const auto before = rc::exceptionMsgQueueOverflowCount.load();
  std::vector<std::thread> posters;
  for (int t = 0; t < 4; ++t) {
    posters.emplace_back([] {
      for (int i = 0; i < 1000; ++i) rc::logEvent(Severity::WARN, Component::SYSTEM, Effects::AIR, 4);
    });
  }
  for (auto& poster : posters) poster.join();
  EXPECT_EQ(rc::exceptionMsgQueueOverflowCount.load(), before + 4000);
}

TEST_F(ExlogTest, DebugFilterNeedsEveryBitOfTheMask) {
  rc::debugLogFilter = 0x10800000;  // FATAL | CONFIG
  EXPECT_TRUE(rc::debugFilterPasses(0x10800000));
  EXPECT_FALSE(rc::debugFilterPasses(0x80800000));  // INFO | CONFIG
  rc::debugLogFilter.fetch_or(0x80000000);
  EXPECT_TRUE(rc::debugFilterPasses(0x80800000));
}

TEST_F(ExlogTest, DebugMessageIsFormattedWhenPostedAndWaitsWhenFull) {
  char name[16] = "tRouter";
  const int line = __LINE__ + 1;
  EXPECT_EQ(rc::exlogDebug("task %s got %d", {name, 3}), 0);
  name[0] = 'X';
  ASSERT_EQ(sink_.debugs.size(), 1u);
  EXPECT_STREQ(sink_.debugs[0].text.data(), "task tRouter got 3");
  EXPECT_STREQ(sink_.debugs[0].file.data(), "exlogLib_test.cpp");
  EXPECT_EQ(sink_.debugs[0].line, line);
  EXPECT_EQ(sink_.debugs[0].taskId, 0x1234u);

  sink_.result = PostResult::FULL;
  const auto before = rc::debugMsgQueueOverflowCount.load();
  EXPECT_EQ(rc::exlogDebug("again"), 0);
  EXPECT_EQ(rc::debugMsgQueueOverflowCount.load(), before + 1);
  EXPECT_EQ(sink_.debugWaits, (std::vector<bool>{false, false, true}));
  EXPECT_EQ(sink_.debugs.size(), 2u);
}

TEST(ConsoleEventSink, WritesOneLinePerEventWithVideoTimeAndFrame) {
  struct Case {
    rc::VideoStamp stamp;
    std::uint16_t number;
    std::vector<rc::EventArg> args;
    std::string line;
  };
  const Case cases[] = {
      {{1700000000, 7}, 8, {"syncTask.cc", 55}, "20231114.22132007 UTC: Timecode acquired. (syncTask.cc:55)\n"},
      {{0, 0}, 3, {"sync.cc", 1}, "--------.--------: Video SYNC input lost. (sync.cc:1)\n"},
  };
  for (const Case& c : cases) {
    rc::test::CapturedOutput out;
    rc::ConsoleEventSink sink(out.File());
    const auto event = rc::LogEvent::Make(c.stamp, rc::EventWord(0x80110000u | c.number), c.args);
    EXPECT_EQ(sink.PostEvent(event), PostResult::QUEUED);
    EXPECT_EQ(out.Text(), c.line);
  }
}

TEST(ConsoleEventSink, DebugLineNamesTaskFileAndLine) {
  rc::DebugEvent event;
  event.stamp = {1700000000, 3};
  event.taskId = 0xbeef;
  event.line = 42;
  std::snprintf(event.file.data(), event.file.size(), "logManager.cc");
  std::snprintf(event.text.data(), event.text.size(), "Get message 5");
  EXPECT_EQ(rc::ConsoleEventSink::DebugLine(event),
            "DBG:20231114.22132003 UTC: Get message 5\n                       (0000beef) logManager.cc:42\n");
}

}  // namespace
