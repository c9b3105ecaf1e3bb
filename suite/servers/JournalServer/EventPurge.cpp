#include "suite/servers/JournalServer/EventPurge.h"

#include "platform/com/common/Log.h"

namespace suite::journal {

using namespace std::chrono_literals;
using platform::com::logLine;

std::string LocalHour(TimePoint when) {
  return LocalDateTime(when).substr(0, 13);
}

namespace {

// `when` less `age`, to the second; the earliest time the clock holds when that lies before it
// (a purge count of weeks reaches back 1,256 years; the clock's nanoseconds begin in 1677).
TimePoint Before(TimePoint when, std::chrono::hours age) {
  using std::chrono::seconds;
  const auto earliest = std::chrono::duration_cast<seconds>(TimePoint::duration::min()).count();
  const auto at = std::chrono::floor<seconds>(when).time_since_epoch().count();
  const auto back = std::chrono::duration_cast<seconds>(age).count();
  if (at - back < earliest)
    return TimePoint(seconds(earliest));
  return TimePoint(seconds(at - back));
}

}  // namespace

TimePoint EventPurge::nextPassTime() const {
  const auto now = clock_();
  const auto hour = LocalHour(now);
  // The first whole minute whose hour differs, looked for minute by minute (at most an
  // hour ahead; time zones with half-hour offsets included).
  auto t = std::chrono::time_point_cast<std::chrono::minutes>(now) + 1min;
  while (LocalHour(t) == hour && t - now < 2h) t += 1min;
  return t;
}

bool EventPurge::Idle(platform::db::Database* db) {
  const auto now = clock_();
  if (!lastPass_)
    lastPass_ = now - 1h;
  if (!db) {
    running_ = false;
    return false;
  }
  if (!running_) {
    if (LocalHour(now) == LocalHour(*lastPass_))
      return false;
    lastPass_ = now;
  }
  running_ = Step(db);
  return running_;
}

void EventPurge::Free() {
  select_.reset();
  delete_.reset();
}

bool EventPurge::Step(platform::db::Database* db, bool abort) {
  if (abort)
    step_ = 7;
  try {
    return StepOnce(db, abort);
  } catch (const std::exception& e) {
    // A statement that fails ends this table's part of the pass.
    logLine(std::string("the purge of \"") + kCatalogue[position_].tableName + "\" stopped: " + e.what());
    Free();
    ++position_;
    step_ = 1;
    return true;
  }
}

bool EventPurge::StepOnce(platform::db::Database* db, bool abort) {
  for (;;) {
    switch (step_) {
      case 0:
        position_ = 0;
        step_ = 1;
        continue;
      case 1:
        if (position_ >= kCatalogue.size()) {
          step_ = 0;
          return false;
        }
        step_ = 2;
        continue;
      case 2: {
        // Table names compare with letter case, as the catalogue writes them.
        auto tables = db->prepare("SELECT name FROM sqlite_master WHERE type = 'table'");
        bool found = false;
        while (!found && tables.step()) found = tables.text(0) == kCatalogue[position_].tableName;
        if (found) {
          step_ = 3;
        } else {
          ++position_;
          step_ = 1;
        }
        return true;
      }
      case 3: {
        const auto [type, time] = setting_();
        std::chrono::hours age;
        switch (type) {
          case kPurgeHours:
            age = std::chrono::hours(time);
            break;
          case kPurgeDays:
            age = std::chrono::hours(24 * time);
            break;
          case kPurgeWeeks:
            age = std::chrono::hours(7 * 24 * time);
            break;
          default:
            // No age: nothing of this table is purged.
            step_ = 7;
            return true;
        }
        cutoff_ = LocalDateTime(Before(clock_(), age));
        step_ = 4;
        return true;
      }
      case 4: {
        const std::string table = std::string("\"") + kCatalogue[position_].tableName + "\"";
        select_ = db->prepare("SELECT rowid FROM " + table + " WHERE \"Date/Time\" < ?1 ORDER BY rowid LIMIT 1");
        delete_ = db->prepare("DELETE FROM " + table + " WHERE rowid = ?1");
        step_ = 5;
        return true;
      }
      case 5:
      case 6: {
        select_->reset();
        select_->bind(1, cutoff_);
        if (!select_->step()) {
          select_->reset();
          step_ = 7;
          return true;
        }
        const auto row = select_->integer(0);
        select_->reset();
        if (step_ == 5) {
          // Rows to delete: the first goes in the same call.
          step_ = 6;
        }
        delete_->reset();
        delete_->bind(1, row);
        delete_->run();
        delete_->reset();
        return true;
      }
      case 7:
        Free();
        if (abort) {
          step_ = 0;
          return false;
        }
        ++position_;
        step_ = 1;
        return true;
      default:
        return false;
    }
  }
}

}  // namespace suite::journal
