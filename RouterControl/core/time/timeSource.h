#pragma once
// A source of the time that can set the board's POSIX clock. The time keeper asks its five
// sources in priority order; the clock chip always answers.

#include <ctime>
#include <string>

namespace rc {

class TimeSource {
 public:
  enum TIME_SOURCES { RTC_CHIP = 0, RTC_SERVER = 1, NTP_SERVER = 2, TCR_SERVER = 3, TIME_CODE = 4 };

  virtual ~TimeSource() = default;

  // Writes a local time into the source (the clock chip only).
  virtual void SetClock(const std::tm* /*local*/) {}
  virtual void SetSourceAddress(const char* /*address*/) {}
  virtual const char* GetSourceAddress() const { return address_.c_str(); }
  // Sets the POSIX clock from the source: 0 with `adjustment` the milliseconds the clock
  // moved (negative when back); a non-zero reason, with adjustment 0, when it cannot.
  virtual int AdjustClock(int& adjustment) = 0;
  virtual TIME_SOURCES SourceID() const = 0;

 protected:
  std::string address_;
};

}  // namespace rc
