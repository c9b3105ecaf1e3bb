#pragma once
// The time keeper's work: the board's five time sources in rising priority (clock chip, RTC
// server, NTP server, TCR server, timecode reader), the search for the best one that answers,
// writing a corrected time back into the clock chip and having the video clock recalibrated
// at a quiet moment.
//
// FindValidTimeSource may run in the time keeper's task and the shell at once; the later
// run wins (it only sets the clocks and the current index).

#include <array>
#include <atomic>
#include <cstdint>
#include <cstdio>
#include <ctime>
#include <functional>
#include <memory>
#include <string>

#include "RouterControl/core/coreServices.h"
#include "RouterControl/core/util/observer.h"
#include "RouterControl/core/time/sntpClient.h"
#include "RouterControl/core/storyboard/timeCalibrateObserver.h"
#include "RouterControl/core/time/timeSource.h"

namespace rc {

// What the time keeper reads of the time standard and the video reference.
struct TimeSettings {
  std::string timeZone = "UTC::0:000000:000000";  // "name::minutes:mmddhh:mmddhh"
  std::string rtcName, rtcAddress;
  std::string ntpName, ntpAddress;
  std::string tcrName, tcrAddress;
  int syncStandard = -1;  // -1: leave the video sync as it runs
  int horizontalLine = 0;
};

class TimeSourceSet {
 public:
  static constexpr int kSources = 5;
  static const char* const timeSourceName[kSources];

  // Asks the storyboard to call `observer` once no deferred work is due within `frames`.
  using SlackTimeRequest = std::function<int(Observer* observer, unsigned frames)>;

  TimeSourceSet();

  // The time zone and servers (as Update), the POSIX clock from the clock chip, the video sync.
  void Initialize(const TimeSettings& settings);
  // The time zone and the three servers only.
  void Update(const TimeSettings& settings);
  void SetTimeSource(int index, const std::string& name, const std::string& address);

  void FindValidTimeSource();
  void UpdateBoardRealTimeClock(int adjustment);
  int CurrentTimeSource() const { return current_; }
  TimeSource* Source(int index) { return sources_[index]; }
  SNTPClient& Server(TimeSource::TIME_SOURCES kind) { return *servers_[kind - 1]; }

  void SetSlackTimeRequest(SlackTimeRequest request) { slackTimeRequest_ = std::move(request); }

  // The clocks, as the shell's timeShow prints them; with `given` not 0 that time instead.
  int Show(std::time_t given, std::FILE* out) const;

 private:
  std::array<std::unique_ptr<SNTPClient>, 3> servers_;
  std::array<TimeSource*, kSources> sources_{};
  std::atomic<int> current_{0};
  TimeCalibrateObserver calibrator_;
  SlackTimeRequest slackTimeRequest_;
};

}  // namespace rc
