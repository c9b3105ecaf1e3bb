#include "RouterControl/core/log/events/consoleEventSink.h"

#include <chrono>
#include <source_location>

#include "RouterControl/core/log/events/eventFormat.h"
#include "RouterControl/core/log/events/logMessages.h"

namespace rc {

namespace {

// "%Y%m%d.%H%M%S" of the calendar seconds (UTC) followed by the two-digit frame.
std::string TimeText(VideoStamp stamp) {
  if (stamp.seconds == 0)
    return "--------.--------";
  using namespace std::chrono;
  const sys_seconds at{seconds{stamp.seconds}};
  const auto day = floor<days>(at);
  const year_month_day date{day};
  const hh_mm_ss time{at - day};
  return formatEventText(
      "%04d%02u%02u.%02d%02d%02d%02u",
      std::initializer_list<EventArg>{static_cast<int>(date.year()), static_cast<unsigned>(date.month()),
                                      static_cast<unsigned>(date.day()), static_cast<int>(time.hours().count()),
                                      static_cast<int>(time.minutes().count()),
                                      static_cast<int>(time.seconds().count()), stamp.frame});
}

PostResult Write(std::FILE* out, const std::string& line) {
  return std::fwrite(line.data(), 1, line.size(), out) == line.size() ? PostResult::QUEUED : PostResult::FAILED;
}

}  // namespace

std::string ConsoleEventSink::EventLine(const LogEvent& event) {
  if (event.Word().Number() >= kLogMessageCount) {
    const auto here = std::source_location::current();
    return formatEventText(
        "Logger Error: bad message number (%d) in %s:%d\n",
        std::initializer_list<EventArg>{event.Word().Number(), sourceBaseName(here.file_name()), here.line()});
  }
  return TimeText({event.Seconds(), event.Frame()}) + (event.Seconds() == 0 ? "" : " UTC") + ": " + event.Text() +
         "\n";
}

std::string ConsoleEventSink::DebugLine(const DebugEvent& event) {
  return "DBG:" + TimeText(event.stamp) + (event.stamp.seconds == 0 ? "" : " UTC") + ": " + event.text.data() +
         formatEventText("\n                       (%08x) %s:%d\n",
                         std::initializer_list<EventArg>{event.taskId, event.file.data(), event.line});
}

PostResult ConsoleEventSink::PostEvent(const LogEvent& event) {
  return Write(out_, EventLine(event));
}

PostResult ConsoleEventSink::PostDebug(const DebugEvent& event, bool /*waitForRoom*/) {
  return Write(out_, DebugLine(event));
}

}  // namespace rc
