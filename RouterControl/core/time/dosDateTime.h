#pragma once
// The date and time the disk file system stamps on a file: full year (e.g. 2000), month
// 1..12, day of the month, hour, minute and second.

namespace rc {

struct DOS_DATE_TIME {
  int year = 0;
  int month = 0;
  int day = 0;
  int hour = 0;
  int minute = 0;
  int second = 0;
};

}  // namespace rc
