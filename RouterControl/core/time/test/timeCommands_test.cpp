#include "RouterControl/core/time/timeCommands.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <deque>
#include <string>
#include <vector>

#include "RouterControl/KX7000_BSP/board/sysLib.h"
#include "RouterControl/core/testing/boardTest.h"
#include "RouterControl/core/testing/capturedOutput.h"
#include "RouterControl/core/testing/capturingEventSink.h"
#include "RouterControl/core/time/posixClock.h"
#include "RouterControl/core/time/videoFrameTime.h"
#include "RouterControl/host/shell/shell.h"

namespace rc::test {
namespace {

class SetClockTest : public BoardTest {
 protected:
  // Runs the shell command with `answers` as the operator's lines; the answers left unread.
  int Run(std::vector<std::string> answers) {
    timeCommandsAdd();
    std::deque<std::string> lines(answers.begin(), answers.end());
    rtos::Shell::instance().execute("setClock", out_.File(), [&](std::string& line) {
      if (lines.empty()) return false;
      line = lines.front();
      lines.pop_front();
      return true;
    });
    return static_cast<int>(lines.size());
  }
  int Prompts(const std::string& prompt) const {
    const std::string text = out_.Text();
    int n = 0;
    for (std::size_t at = text.find(prompt); at != std::string::npos; at = text.find(prompt, at + 1)) ++n;
    return n;
  }

  CapturedOutput out_;
  CapturingEventSink sink_;
};

TEST_F(SetClockTest, AnswersInRangeSetEveryClock) {
  struct Case {
    std::vector<std::string> answers;
    int yearPrompts;
    const char* local;  // what the clocks then read
    const char* event;
  };
  const Case cases[] = {
      {{"3", "4", "5", "13", "14", "15"}, 1, "2005-03-04 13:14:15", "POSIX clock set to 3/04/2005 13:14"},
      {{"12", "31", "95", "23", "59", "58"}, 1, "1995-12-31 23:59:58", "POSIX clock set to 12/31/1995 23:59"},
      {{"13", "x", "7", "0", "32", "9", "1985", "2101", "1990", "24", "0", "60", "5", "-1", "0"},
       3,
       "1990-07-09 00:05:00",
       "POSIX clock set to 7/09/1990 00:05"},
      {{"2", "28", "79", "1", "2", "3"}, 1, "2079-02-28 01:02:03", "POSIX clock set to 2/28/2079 01:02"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.local);
    sink_.events.clear();
    const long before = std::ftell(out_.File());
    ASSERT_EQ(Run(c.answers), 0);  // every answer was read
    const std::string printed = out_.Text().substr(static_cast<std::size_t>(before));
    int yearPrompts = 0;
    for (std::size_t at = printed.find("Enter Year (19xx/20xx) : "); at != std::string::npos;
         at = printed.find("Enter Year (19xx/20xx) : ", at + 1))
      ++yearPrompts;
    EXPECT_EQ(yearPrompts, c.yearPrompts);
    EXPECT_EQ(LocalTime::Format("%Y-%m-%d %H:%M:%S", PosixClock::Get().tv_sec), c.local);
    std::tm chip{};
    bsp::sysRtcGet(&chip);
    char text[32];
    std::strftime(text, sizeof text, "%Y-%m-%d %H:%M:%S", &chip);
    EXPECT_STREQ(text, c.local);
    // The video clock was recalibrated to the new time.
    EXPECT_LE(std::abs(static_cast<std::time_t>(videoTimeNow().seconds) - PosixClock::Get().tv_sec), 1);
    ASSERT_EQ(sink_.events.size(), 1u);
    EXPECT_EQ(sink_.events[0].Word().Number(), 37);
    EXPECT_NE(sink_.events[0].Text().find(c.event), std::string::npos) << sink_.events[0].Text();
  }
  EXPECT_EQ(Prompts("Enter Month (1-12)     : "), 6);
  EXPECT_EQ(Prompts("Enter Seconds (0 - 59) : "), 5);
}

TEST_F(SetClockTest, AnswersThatEndEarlySetNothing) {
  const timespec before = PosixClock::Get();
  Run({"3", "4", "2005", "13"});
  EXPECT_EQ(PosixClock::Get().tv_sec, before.tv_sec);
  EXPECT_TRUE(sink_.events.empty());
  EXPECT_EQ(Prompts("Enter Minutes (0 - 59) : "), 1);
}

}  // namespace
}  // namespace rc::test
