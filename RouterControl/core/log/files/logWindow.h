#pragma once
// The time window of the log print commands: local time hhmmss of a date whose year, month
// and day default to today's (0), lasting span seconds (0 = until now).

#include <cstdio>
#include <ctime>

namespace rc {

struct LogWindow {
  std::time_t from = 0;
  std::time_t to = 0;

  // 0, or -1 with "Bad month %d", "Bad day %d", "Bad span %d" or "Bad time (hours = %d)"
  // (minutes, seconds) printed on `errors`.
  static int Parse(int hhmmss, int span, int year, int month, int day, std::FILE* errors, LogWindow& window);
};

}  // namespace rc
