#include "RouterControl/KX7000_BSP/board/hostSeam.h"

#include <algorithm>
#include <chrono>
#include <cstdlib>
#include <memory>
#include <mutex>
#include <optional>
#include <string>
#include <vector>

#include "RouterControl/host/clock/boardClock.h"
#include "RouterControl/host/clock/clock.h"
#include "RouterControl/host/clock/tickLib.h"
#include "RouterControl/host/clock/timeZone.h"
#include "RouterControl/host/host.h"
#include "RouterControl/host/kernel/intLib.h"
#include "RouterControl/host/kernel/mutex.h"
#include "RouterControl/host/kernel/wdLib.h"
#include "RouterControl/host/logLib.h"
#include "RouterControl/host/rebootLib.h"

namespace bsp {

std::uint64_t hostMonotonicNs() {
  std::int64_t now = 0;
  if (!rtos::Host::clockNowNs(now)) {
    return static_cast<std::uint64_t>(std::chrono::steady_clock::now().time_since_epoch().count());
  }
  return static_cast<std::uint64_t>(now);
}

bool hostIntContext() {
  return rtos::intContext();
}
bool hostRunning() {
  return rtos::Host::running();
}
bool hostClockIsVirtual() {
  return rtos::Host::running() && rtos::clock().isVirtual();
}

void hostLog(const std::string& text) {
  rtos::logMsg("%s", text.c_str());
}

void hostIntRun(const std::function<void()>& routine) {
  rtos::intRun(routine);
}

namespace {

struct Timer {
  rtos::WDOG_ID wd = nullptr;
  std::function<void()> routine;
};

void timerExpired(rtos::Arg arg) {
  auto* timer = reinterpret_cast<Timer*>(arg);
  if (timer->routine) {
    timer->routine();
  }
}

}  // namespace

void* hostTimerCreate() {
  auto* timer = new Timer;  // lives as long as the board (one per board device)
  timer->wd = rtos::wdCreate();
  return timer;
}

void hostTimerStart(void* handle, int ticks, std::function<void()> routine) {
  auto* timer = static_cast<Timer*>(handle);
  IntGuard lock;
  timer->routine = std::move(routine);
  rtos::wdStart(timer->wd, ticks, timerExpired, reinterpret_cast<rtos::Arg>(timer));
}

void hostTimerCancel(void* handle) {
  rtos::wdCancel(static_cast<Timer*>(handle)->wd);
}

int hostClkRate() {
  return rtos::sysClkRateGet();
}

struct timespec hostClockGet() {
  auto ns = std::chrono::duration_cast<std::chrono::nanoseconds>(rtos::BoardClock::now().time_since_epoch()).count();
  struct timespec ts {};
  ts.tv_sec = static_cast<time_t>(ns / 1'000'000'000);
  ts.tv_nsec = static_cast<long>(ns % 1'000'000'000);
  return ts;
}

void hostClockSet(const struct timespec& now) {
  rtos::BoardClock::set(rtos::BoardClock::Time(std::chrono::duration_cast<rtos::BoardClock::Time::duration>(
      std::chrono::seconds(now.tv_sec) + std::chrono::nanoseconds(now.tv_nsec))));
}

std::int64_t hostCalendarSeconds() {
  auto now = rtos::Host::running() ? rtos::clock().calendarNow() : std::chrono::system_clock::now();
  return std::chrono::duration_cast<std::chrono::seconds>(now.time_since_epoch()).count();
}

void hostReboot() {
  rtos::reboot(rtos::BOOT_NORMAL);
}

struct tm boardLocalTime(time_t utc) {
  // The zone is parsed again only when its text changed.
  static rtos::Mutex mutex;
  static std::string text;                                        // guarded by mutex
  static rtos::TimeZone zone = *rtos::TimeZone::parse("UTC::0");  // guarded by mutex
  static std::vector<std::unique_ptr<std::string>> names;         // tm_zone points at these; guarded by mutex
  std::lock_guard lock(mutex);
  const char* installed = std::getenv("TIMEZONE");
  const std::string now = installed != nullptr ? installed : "UTC::0";
  if (now != text) {
    text = now;
    zone = rtos::TimeZone::parse(now).value_or(*rtos::TimeZone::parse("UTC::0"));
    if (std::none_of(names.begin(), names.end(), [](const auto& n) { return *n == zone.name(); }))
      names.push_back(std::make_unique<std::string>(zone.name()));
  }
  struct tm local = zone.localTime(utc);
  for (const auto& n : names) {
    if (*n == zone.name())
      local.tm_zone = n->c_str();
  }
  return local;
}

}  // namespace bsp
