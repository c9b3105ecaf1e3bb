#include "RouterControl/drivers/serial/infoChannelTask.h"

#include <gtest/gtest.h>

#include "RouterControl/drivers/serial/test/serialCardFixture.h"

namespace rc::test {
namespace {

using InfoChannelTest = SerialCardTest;

TEST_F(InfoChannelTest, EventTexts) {
  struct Case {
    const char* text;
    int event;  // 0: none
    const char* logged;
  };
  const Case cases[] = {
      {"Heap nearly 4711 bytes", 93, "Heap nearly 4711 bytes"},  // seven characters decide; the whole text
      {"Heap xx", 105, "Heap xx"},                                // differs within seven: no entry
      {"DPM a", 96, "DPM access failure. Unable to write serial messages."},  // five characters, the table text
      {"Out of m", 92, "Out of memory!"},
      {"Ready.", 0, nullptr},
      {"", 105, ""},
  };
  for (const Case& c : cases) {
    sink_.events.clear();
    EXPECT_EQ(serialLogEvent(c.text), 0) << c.text;
    if (c.event == 0) {
      EXPECT_TRUE(sink_.events.empty()) << c.text;
      continue;
    }
    ASSERT_EQ(sink_.events.size(), 1u) << c.text;
    EXPECT_EQ(sink_.events[0].Word().Number(), c.event) << c.text;
    ASSERT_NE(sink_.events[0].String(0), nullptr);
    EXPECT_STREQ(sink_.events[0].String(0), c.logged);
  }
  EXPECT_EQ(findMessage("Ready. and more"), 13);
  EXPECT_EQ(findMessage("nothing"), 14);
  EXPECT_FALSE(strmatch("", "Ready.", 6));
  EXPECT_TRUE(strmatch("Rea", "Ready.", 6)) << "compares while both texts last";
}

TEST_F(InfoChannelTest, LoggingOffKeepsReadyFromWaiters) {
  StartCards({0});
  auto waiter = [] { return InfoChannelTask::WaitReady() ? 1 : 0; };
  EXPECT_EQ(serialLog(1), 0);
  sink_.events.clear();
  std::atomic<int> result{-1};
  rtos::taskSpawn("tWaiter", 100, 0, 16384, [&] { result = waiter(); });
  rtos::VirtualClock::settle();
  EXPECT_EQ(serialLogEvent("Ready."), 1);
  EXPECT_EQ(serialLogEvent("Out of memory!"), 1);
  rtos::VirtualClock::advance(60);
  EXPECT_EQ(result, -1) << "still waiting";
  rtos::VirtualClock::advance(4 * 60);
  EXPECT_EQ(result, 0) << "gave up after 4 seconds";
  EXPECT_TRUE(sink_.events.empty());

  EXPECT_EQ(serialLog(0), 1);
  result = -1;
  rtos::taskSpawn("tWaiter2", 100, 0, 16384, [&] { result = waiter(); });
  rtos::VirtualClock::settle();
  EXPECT_EQ(serialLogEvent("Ready."), 0);
  rtos::VirtualClock::settle();
  EXPECT_EQ(result, 1) << "released at once";
}

}  // namespace
}  // namespace rc::test
