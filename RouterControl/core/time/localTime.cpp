#include "RouterControl/core/time/localTime.h"

#include <cstdlib>
#include <memory>
#include <mutex>
#include <vector>

#include "RouterControl/host/clock/timeZone.h"
#include "RouterControl/host/kernel/mutex.h"

namespace rc {
namespace {

// The zone names live as long as the process: tm_zone points at them.
const char* internedName(const std::string& name) {
  static rtos::Mutex mutex;
  static std::vector<std::unique_ptr<std::string>> names;
  std::lock_guard lock(mutex);
  for (const auto& n : names)
    if (*n == name) return n->c_str();
  names.push_back(std::make_unique<std::string>(name));
  return names.back()->c_str();
}

// The zone, read in place under its lock by every conversion; its name interned as it is set.
// The last second broken down is kept with its local time: a deferred take breaks the same
// second down twice (its due time of day, then that time of day back to a frame time), and a
// second's lines and events share theirs. Setting a zone forgets it.
struct Zone {
  rtos::Mutex mutex;
  std::string text = "UTC::0";                              // guarded by mutex
  rtos::TimeZone zone = *rtos::TimeZone::parse("UTC::0");  // guarded by mutex
  const char* name = internedName(zone.name());            // guarded by mutex
  bool broken = false;                                     // guarded by mutex: lastSeconds is kept
  std::time_t lastSeconds = 0;                             // guarded by mutex
  std::tm lastBroken{};                                    // guarded by mutex
};

Zone& zone() {
  static Zone z;
  return z;
}

}  // namespace

bool LocalTime::SetZone(std::string_view text) {
  auto parsed = rtos::TimeZone::parse(text);
  if (!parsed) return false;
  const char* name = internedName(parsed->name());
  Zone& z = zone();
  std::lock_guard lock(z.mutex);
  z.text = std::string(text);
  z.zone = *parsed;
  z.name = name;
  z.broken = false;
  setenv("TIMEZONE", z.text.c_str(), 1);
  return true;
}

std::string LocalTime::ZoneText() {
  std::lock_guard lock(zone().mutex);
  return zone().text;
}

std::tm LocalTime::Broken(std::time_t seconds) {
  Zone& z = zone();
  std::lock_guard lock(z.mutex);
  if (z.broken && z.lastSeconds == seconds)
    return z.lastBroken;
  const rtos::TimeZone& tz = z.zone;
  std::tm tm = tz.localTime(seconds);
  tm.tm_zone = z.name;
  tm.tm_gmtoff = -60L * tz.minutesWest() + (tm.tm_isdst ? 3600 : 0);
  z.broken = true;
  z.lastSeconds = seconds;
  z.lastBroken = tm;
  return tm;
}

std::time_t LocalTime::Make(const std::tm& local) {
  Zone& z = zone();
  std::lock_guard lock(z.mutex);
  const rtos::TimeZone& tz = z.zone;
  const std::time_t standard = rtos::utcSeconds(local) + static_cast<std::time_t>(tz.minutesWest()) * 60;
  // A local time in daylight saving is an hour ahead of standard time.
  return tz.isDaylightSaving(standard - 3600) ? standard - 3600 : standard;
}

std::string LocalTime::Format(const char* format, std::time_t seconds) {
  const std::tm tm = Broken(seconds);
  char text[128];
  const std::size_t n = std::strftime(text, sizeof text, format, &tm);
  return std::string(text, n);
}

}  // namespace rc
