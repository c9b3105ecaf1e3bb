#pragma once
// The time keeper (task tTimeSync): at start-up it sets the time zone, the time servers and
// the POSIX clock from the clock chip; once the system is engaged, and every 1024 seconds
// after, it sets the clock from the best time source that answers (see TimeSourceSet).

#include <cstdint>
#include <functional>

#include "RouterControl/core/time/dosDateTime.h"
#include "RouterControl/core/util/observer.h"
#include "RouterControl/core/tasks/periodicTask.h"
#include "RouterControl/core/time/timeSourceSet.h"
#include "RouterControl/core/time/videoFrameTime.h"

namespace rc {

class TimeKeeper : public PeriodicTask, public Observer {
 public:
  static const TaskParameters taskParams;

  TimeKeeper();
  ~TimeKeeper() override;

  // The board's time keeper, or null before the frame processor has built it.
  static TimeKeeper* Instance() { return thisInstance; }
  // Where Initialize and Update read the time standard and the video reference; without
  // one, UTC, no servers and the video sync as it runs.
  static void SetSettingsProvider(std::function<TimeSettings()> provider);

  int Initialize();
  // Re-applies the time zone and the servers of the settings; no new synchronisation.
  void Update(void* subject) override;

  int DependInit() override { return 0; }
  int PrePeriodWork() override;
  int PeriodicWork() override;

  void AnnounceServer(int kind, const char* address);
  void SynchronizeTimeWithServer() { PeriodicWork(); }
  int CurrentTimeSource() const { return sources_.CurrentTimeSource(); }
  TimeSourceSet& Sources() { return sources_; }

  // SMPTE time word: BCD time of day, hours << 24 | minutes << 16 | seconds << 8 | frames.
  // The video clock's local time of day and frame. Any task may call it.
  static std::uint32_t SmpteTime();
  // The video clock time at which the time of day of the SMPTE word `t` next occurs: today,
  // or tomorrow when it has passed. In drop-frame video the frames 0 and 1 that do not exist
  // (second 0 of a minute not a multiple of ten) are taken as frame 2. Any task may call it.
  static void MakeVideoFrameTime(VideoFrameTime& result, std::uint32_t t);
  // Fills `when` with the POSIX clock's present local date and time. The host's file system
  // stamps files itself and has no date routine to install this in, so the time keeper
  // installs nothing; disk code that writes its own directory entries calls it.
  static void ProvideDosFsDateTime(DOS_DATE_TIME* when);

 private:
  static TimeSettings Settings();

  TimeSourceSet sources_;
  static TimeKeeper* thisInstance;
};

}  // namespace rc
