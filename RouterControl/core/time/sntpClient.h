#pragma once
// A time server asked over SNTP (UDP port 123): the RTC, NTP or TCR server of the time
// standard. A server that does not answer in time, or answers that its own clock is not
// synchronised, is reported as event 15 and skipped; the same failure of the same server is
// reported once, not at every round of the time keeper, until the server answers or the
// failure or the address changes. Blocks its caller up to the time-out.

#include <chrono>
#include <string>

#include "RouterControl/core/time/timeSource.h"

namespace rc {

class SNTPClient : public TimeSource {
 public:
  static constexpr std::chrono::milliseconds kTimeout{8000};

  // `address`: the server's dotted address, or null / empty for none.
  SNTPClient(TIME_SOURCES kind, const char* address);

  void SetSourceAddress(const char* address) override;
  // 0 with the clock set; 1 when the server did not answer or is not synchronised; 2 without
  // an address or on any other failure.
  int AdjustClock(int& adjustment) override;
  TIME_SOURCES SourceID() const override { return kind_; }

  void SetTimeout(std::chrono::milliseconds timeout) { timeout_ = timeout; }

 private:
  int Fail(int result, const char* error);

  TIME_SOURCES kind_;
  std::chrono::milliseconds timeout_ = kTimeout;
  std::string reported_;  // the failure last reported, empty after an answer
};

}  // namespace rc
