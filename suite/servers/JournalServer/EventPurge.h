#pragma once
// The purge of old events: a step machine run in the server's idle time, one small step
// per call, so that a purge never holds the loop for long. A pass starts at most once per
// clock hour and visits every catalogue table that exists in the file, deleting one row per
// step whose `Date/Time` lies before the cut-off (the current local time minus the age the
// purge setting gives).
//
// Not thread-safe; lives on the server's loop.

#include <functional>
#include <optional>
#include <string>
#include <utility>

#include "platform/db/Database.h"
#include "suite/servers/JournalServer/LogSettings.h"

namespace suite::journal {

class EventPurge {
 public:
  using Clock = std::function<TimePoint()>;
  // The purge type and time, read anew for each table.
  using Setting = std::function<std::pair<std::uint16_t, std::uint16_t>()>;

  EventPurge(Clock clock, Setting setting) : clock_(std::move(clock)), setting_(std::move(setting)) {}

  // The idle handler over the open database (nullptr: none): whether it wants another call.
  bool Idle(platform::db::Database* db);
  // One step of the pass; with `abort` the pass ends at once, its statements freed. Whether
  // the pass goes on.
  bool Step(platform::db::Database* db, bool abort = false);

  int step() const { return step_; }
  bool holdsStatements() const { return select_.has_value() || delete_.has_value(); }
  // The cut-off bound for the current table ("2014-03-05 07:15:03"), once step 3 ran.
  const std::string& cutoff() const { return cutoff_; }
  // The start of the next clock hour after the last pass start (for the wake-up timer).
  TimePoint nextPassTime() const;

 private:
  bool StepOnce(platform::db::Database* db, bool abort);
  void Free();

  Clock clock_;
  Setting setting_;
  int step_ = 0;
  std::size_t position_ = 0;
  std::string cutoff_;
  std::optional<platform::db::Statement> select_, delete_;
  bool running_ = false;
  std::optional<TimePoint> lastPass_;
};

// "2014-03-12 07": the local clock hour of `when`.
std::string LocalHour(TimePoint when);

}  // namespace suite::journal
