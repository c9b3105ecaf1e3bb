#pragma once
// The clock commands of the target shell: `date` reads or sets the board's clock,
// `clockShow` and `clockSet` read and set the battery-backed clock chip, and their
// date helpers. Local time is the process's time zone. Setting "the system clock" sets
// the board clock's offset; the host's own clock is never touched.

#include <cstdio>

namespace rtos {
class ShellCall;
}

namespace rc {

// The chip's date and time; 0.
int rtcGetDate(int& year, int& month, int& day, int& weekday, int& hour, int& minute, int& second);
// Writes the chip; 0, or -1 when a field is out of the chip's range.
int rtcSetDate(int year, int month, int day, int weekday, int hour, int minute, int second);
// Weekday 0 (Sunday) to 6 of a date.
int wi(int year, int month, int day);
// "Sun" .. "Sat" ("Thur" for 4); "???" outside 0..6.
const char* asciiDay(int weekday);
// 1 when the date exists (29 February only in leap years) and the time of day is valid.
int validDate(int month, int day, int year, int hour, int minute, int second);
// Scans a date text: numbers are runs of digits, anything else separates them. A first
// number from 1 to 12 gives month/day/year, any other year/month/day; hour, minute and
// second follow. Missing numbers give -1. -1 when the text does not begin with a digit.
int decodeDateStr(const char* text, int& month, int& day, int& year, int& hour, int& minute, int& second);
// The next number of `text` into `value` (-1 when there is none); the position after it.
const char* getVal(const char* text, int& value);

// Shell commands; arguments as the shell passed them.
int date(const rtos::ShellCall& call);
int clockSet(const rtos::ShellCall& call);
int clockShow(std::FILE* out = nullptr);

}  // namespace rc
