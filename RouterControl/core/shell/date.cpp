#include "RouterControl/core/shell/date.h"

#include <cctype>
#include <chrono>
#include <ctime>
#include <string>

#include "RouterControl/KX7000_BSP/board/sysLib.h"
#include "RouterControl/core/time/localTime.h"
#include "RouterControl/host/clock/boardClock.h"
#include "RouterControl/host/clock/tickLib.h"
#include "RouterControl/host/shell/shell.h"

namespace rc {

namespace {

constexpr int kMonthDays[12] = {31, 28, 31, 30, 31, 30, 31, 31, 30, 31, 30, 31};
constexpr const char* kDayNames[7] = {"Sun", "Mon", "Tue", "Wed", "Thur", "Fri", "Sat"};
constexpr int kSntpWaitSeconds = 64;

struct DateTime {
  int month = -1, day = -1, year = -1, hour = -1, minute = -1, second = -1;
};

bool isLeapYear(int year) {
  return year % 4 == 0 && (year % 100 != 0 || year % 400 == 0);
}

std::tm boardLocalTime() {
  return LocalTime::Broken(rtos::BoardClock::seconds());
}

DateTime fromChip() {
  DateTime d;
  int weekday = 0;
  rtcGetDate(d.year, d.month, d.day, weekday, d.hour, d.minute, d.second);
  return d;
}

// The date the arguments from `first` on give: six numbers, or one date text.
DateTime dateArguments(const rtos::ShellCall& call, std::size_t first) {
  DateTime d;
  if (const char* text = call.text(first)) {
    decodeDateStr(text, d.month, d.day, d.year, d.hour, d.minute, d.second);
    return d;
  }
  int* fields[] = {&d.month, &d.day, &d.year, &d.hour, &d.minute, &d.second};
  for (std::size_t i = 0; i < 6; ++i) {
    *fields[i] = static_cast<int>(call.number(first + i));
  }
  return d;
}

bool valid(const DateTime& d) {
  return validDate(d.month, d.day, d.year, d.hour, d.minute, d.second) == 1;
}

// A date the board clock can hold: it counts from 1970, and a year such as 3 (from
// "date 1, 2, 3") would run past what its count can say.
bool settable(const DateTime& d) {
  return valid(d) && d.year >= 1970 && d.year <= 2199;
}

void printAsctime(std::FILE* out, const std::tm& time) {
  char text[32];
  asctime_r(&time, text);
  std::fputs(text, out);
}

}  // namespace

int rtcGetDate(int& year, int& month, int& day, int& weekday, int& hour, int& minute, int& second) {
  std::tm chip{};
  bsp::sysRtcGet(&chip);
  year = chip.tm_year + 1900;
  month = chip.tm_mon + 1;
  day = chip.tm_mday;
  weekday = chip.tm_wday;
  hour = chip.tm_hour;
  minute = chip.tm_min;
  second = chip.tm_sec;
  return 0;
}

int rtcSetDate(int year, int month, int day, int weekday, int hour, int minute, int second) {
  std::tm chip{};
  chip.tm_year = year - 1900;
  chip.tm_mon = month - 1;
  chip.tm_mday = day;
  chip.tm_wday = weekday;
  chip.tm_hour = hour;
  chip.tm_min = minute;
  chip.tm_sec = second;
  return bsp::sysRtcSet(&chip);
}

int wi(int year, int month, int day) {
  if (month < 3) {
    month += 12;
    --year;
  }
  return (day + 2 * month + 3 * (month + 1) / 5 + year + year / 4 - year / 100 + year / 400 + 1) % 7;
}

const char* asciiDay(int weekday) {
  return weekday >= 0 && weekday < 7 ? kDayNames[weekday] : "???";
}

int validDate(int month, int day, int year, int hour, int minute, int second) {
  if (month < 1 || month > 12 || year == 0) {
    return 0;
  }
  const int days = kMonthDays[month - 1] + (month == 2 && isLeapYear(year) ? 1 : 0);
  return day >= 1 && day <= days && hour >= 0 && hour <= 23 && minute >= 0 && minute <= 59 && second >= 0 &&
         second <= 59;
}

const char* getVal(const char* text, int& value) {
  while (*text && !std::isdigit(static_cast<unsigned char>(*text))) {
    ++text;
  }
  if (!*text) {
    value = -1;
    return text;
  }
  long number = 0;
  for (; std::isdigit(static_cast<unsigned char>(*text)); ++text) {
    if (number < 100000) {
      number = number * 10 + (*text - '0');
    }
  }
  value = static_cast<int>(number);
  return text;
}

int decodeDateStr(const char* text, int& month, int& day, int& year, int& hour, int& minute, int& second) {
  month = day = year = hour = minute = second = -1;
  if (!text || !std::isdigit(static_cast<unsigned char>(text[0]))) {
    return -1;
  }
  int first = -1;
  text = getVal(text, first);
  if (first >= 1 && first <= 12) {
    month = first;
    text = getVal(text, day);
    text = getVal(text, year);
  } else {
    year = first;
    text = getVal(text, month);
    text = getVal(text, day);
  }
  text = getVal(text, hour);
  text = getVal(text, minute);
  getVal(text, second);
  return 0;
}

int date(const rtos::ShellCall& call) {
  std::FILE* out = call.out();
  if (call.count() == 0) {
    printAsctime(out, boardLocalTime());
    return 0;
  }
  const std::int64_t first = call.number(0);
  DateTime d = dateArguments(call, 0);
  if (!call.text(0) && first >= 1 && first <= 12) {
    if (!settable(d)) {
      std::fprintf(out, "Invalid set date: %d/%d/%d %2d:%2d:%2d\n", d.month, d.day, d.year, d.hour, d.minute, d.second);
      return -1;
    }
  } else if (!call.text(0) || !settable(d)) {
    std::fprintf(out, "time set from real time clock.\n");
    d = fromChip();
  }
  std::tm local{};
  local.tm_year = d.year - 1900;
  local.tm_mon = d.month - 1;
  local.tm_mday = d.day;
  local.tm_hour = d.hour;
  local.tm_min = d.minute;
  local.tm_sec = d.second;
  rtos::BoardClock::set(std::chrono::system_clock::from_time_t(LocalTime::Make(local)));
  printAsctime(out, boardLocalTime());
  return 0;
}

int clockShow(std::FILE* out) {
  out = out ? out : rtos::shellOutput();
  int year, month, day, weekday, hour, minute, second;
  rtcGetDate(year, month, day, weekday, hour, minute, second);
  std::fprintf(out, ":%s %d/%d/%d %02d:%02d:%02d\n", asciiDay(weekday), month, day, year, hour, minute, second);
  return 0;
}

int clockSet(const rtos::ShellCall& call) {
  std::FILE* out = call.out();
  const char* server = call.text(0);
  if (!server && call.number(0) == 0) {
    const std::tm now = boardLocalTime();
    rtcSetDate(now.tm_year + 1900, now.tm_mon + 1, now.tm_mday, now.tm_wday, now.tm_hour, now.tm_min, now.tm_sec);
    std::fprintf(out, "From system time");
  } else if (!server && call.number(0) == 1) {
    const DateTime d = dateArguments(call, 1);
    if (!valid(d) || rtcSetDate(d.year, d.month, d.day, wi(d.year, d.month, d.day), d.hour, d.minute, d.second) != 0) {
      std::fprintf(out, "Invalid date input: %d/%d/%d %2d:%2d:%2d\n", d.month, d.day, d.year, d.hour, d.minute,
                   d.second);
      return -1;
    }
    std::fprintf(out, "From user input");
  } else {
    const std::string name = server ? server : std::to_string(call.number(0));
    if (bsp::sntpTimeGet(name.c_str(), rtos::sysClkRateGet() * kSntpWaitSeconds) != 0) {
      std::fprintf(out, "Timeout getting time from server %s\n", name.c_str());
      return -1;
    }
    const std::tm now = boardLocalTime();
    rtcSetDate(now.tm_year + 1900, now.tm_mon + 1, now.tm_mday, now.tm_wday, now.tm_hour, now.tm_min, now.tm_sec);
    std::fprintf(out, "From server %s", name.c_str());
  }
  std::fprintf(out, " RTC Clock chip set to ");
  return clockShow(out);
}

}  // namespace rc
