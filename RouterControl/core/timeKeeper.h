#pragma once
// The time keeper (task tTimeSync): at start-up it sets the time zone, the time servers and
// the POSIX clock from the clock chip; once the system is engaged, and every 1024 seconds
// after, it sets the clock from the best time source that answers (see TimeSourceSet).

#include <functional>

#include "RouterControl/core/observer.h"
#include "RouterControl/core/periodicTask.h"
#include "RouterControl/core/timeSourceSet.h"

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

 private:
  static TimeSettings Settings();

  TimeSourceSet sources_;
  static TimeKeeper* thisInstance;
};

}  // namespace rc
