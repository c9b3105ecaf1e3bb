#include "RouterControl/core/time/timeCommands.h"

#include <cstdlib>

#include "RouterControl/KX7000_BSP/board/sysLib.h"
#include "RouterControl/KX7000_BSP/kx7000Lib.h"
#include "RouterControl/core/log/events/exlogLib.h"
#include "RouterControl/core/time/localTime.h"
#include "RouterControl/core/time/posixClock.h"
#include "RouterControl/core/time/realTimeClock.h"
#include "RouterControl/core/time/timeKeeper.h"
#include "RouterControl/host/clock/tickLib.h"
#include "RouterControl/host/shell/shell.h"

namespace rc {
namespace {

// Asks with `prompt` until the answer is a number that `accept` takes; false at the end of
// the answers.
bool Ask(std::FILE* out, const std::function<bool(std::string&)>& readLine, const char* prompt,
         const std::function<bool(long)>& accept, int& value) {
  for (;;) {
    std::fprintf(out, "%s", prompt);
    std::fflush(out);
    std::string line;
    if (!readLine || !readLine(line)) return false;
    const char* text = line.c_str();
    char* end = nullptr;
    const long number = std::strtol(text, &end, 10);
    if (end != text && accept(number)) {
      value = static_cast<int>(number);
      return true;
    }
  }
}

bool Within(long value, long low, long high) { return value >= low && value <= high; }

}  // namespace

int timeShow(long given) {
  TimeKeeper* keeper = TimeKeeper::Instance();
  if (!keeper) return -1;
  return keeper->Sources().Show(static_cast<std::time_t>(given), rtos::shellOutput());
}

int updateTime() {
  if (TimeKeeper* keeper = TimeKeeper::Instance()) keeper->Sources().FindValidTimeSource();
  return 0;
}

int upTime() {
  const unsigned long total = static_cast<unsigned long>(rtos::tickGet()) / static_cast<unsigned long>(rtos::sysClkRateGet());
  const unsigned long parts[] = {total / 86400, total / 3600 % 24, total / 60 % 60, total % 60};
  const char* const names[] = {"%lu days ", "%lu hours ", "%lu minutes ", "%lu seconds "};
  rtos::shellPrintf("up ");
  for (int i = 0; i < 4; ++i)
    if (parts[i] || (i == 3 && total == 0)) rtos::shellPrintf(names[i], parts[i]);
  rtos::shellPrintf("\n");
  return 0;
}

int setClock(std::FILE* out, const std::function<bool(std::string&)>& readLine) {
  int month = 0, day = 0, year = 0, hours = 0, minutes = 0, seconds = 0;
  const bool answered =
      Ask(out, readLine, "Enter Month (1-12)     : ", [](long v) { return Within(v, 1, 12); }, month) &&
      Ask(out, readLine, "Enter Day (1-31)       : ", [](long v) { return Within(v, 1, 31); }, day) &&
      Ask(out, readLine, "Enter Year (19xx/20xx) : ",
          [](long v) { return Within(v, 0, 99) || Within(v, 1990, 2100); }, year) &&
      Ask(out, readLine, "Enter Hours (0 - 23)   : ", [](long v) { return Within(v, 0, 23); }, hours) &&
      Ask(out, readLine, "Enter Minutes (0 - 59) : ", [](long v) { return Within(v, 0, 59); }, minutes) &&
      Ask(out, readLine, "Enter Seconds (0 - 59) : ", [](long v) { return Within(v, 0, 59); }, seconds);
  if (!answered) {
    std::fprintf(out, "\n");
    return -1;  // the operator left: nothing is set
  }
  if (year <= 90) year += 2000;
  else if (year <= 99) year += 1900;
  logEvent(Severity::INFO, Component::SYSTEM, Effects::PERFORMANCE, 37, {month, day, year, hours, minutes});
  std::tm local{};
  local.tm_year = year - 1900;
  local.tm_mon = month - 1;
  local.tm_mday = day;
  local.tm_hour = hours;
  local.tm_min = minutes;
  local.tm_sec = seconds;
  const std::time_t when = LocalTime::Make(local);
  local = LocalTime::Broken(when);  // the weekday the chip keeps
  RealTimeClock::Instance()->SetClock(&local);
  PosixClock::Set(timespec{when, 0});  // the board's clock; the host's is never touched
  bsp::syncVideoTimeCalibrate();
  return 0;
}

void timeCommandsAdd() {
  auto& shell = rtos::Shell::instance();
  shell.addFunction("timeShow", "timeShow seconds: the POSIX and video clocks and the time source", &timeShow);
  shell.addFunction("updateTime", "set the clock from the best time source now", &updateTime);
  shell.addFunction("upTime", "time since the board started", &upTime);
  shell.addCommand("setClock", "set the clock chip and the clocks to a date and time asked for",
                   [](rtos::ShellCall& call) {
                     return setClock(call.out(), [&call](std::string& line) { return call.readLine(line); });
                   });
}

}  // namespace rc
