#include "RouterControl/core/time/timeKeeper.h"

#include <mutex>

#include "RouterControl/KX7000_BSP/kx7000Lib.h"
#include "RouterControl/core/time/localTime.h"
#include "RouterControl/core/time/posixClock.h"
#include "RouterControl/core/storyboard/storyboard.h"
#include "RouterControl/host/kernel/mutex.h"

namespace rc {
namespace {

rtos::Mutex providerMutex;
std::function<TimeSettings()> settingsProvider;  // guarded by providerMutex

constexpr std::uint32_t kSmpteMask = 0x3f7f7f3f;

std::uint32_t Bcd(int value) { return static_cast<std::uint32_t>(value / 10 << 4 | value % 10); }
int FromBcd(std::uint32_t tens, std::uint32_t units) { return static_cast<int>(tens * 10 + units); }

// The SMPTE time of day (packed BCD hours, minutes, seconds and frames) of the broken-down
// local time `local` and frame `frame` of its second.
std::uint32_t Smpte(const std::tm& local, std::uint32_t frame) {
  return Bcd(local.tm_hour) << 24 | Bcd(local.tm_min) << 16 | Bcd(local.tm_sec) << 8 |
         Bcd(static_cast<int>(frame % 100));
}

}  // namespace

TimeKeeper* TimeKeeper::thisInstance = nullptr;

TimeKeeper::TimeKeeper() : PeriodicTask(taskParams, SYSTEM_ENGAGED) {
  thisInstance = this;
  // The video clock is recalibrated when the storyboard has a quiet moment.
  sources_.SetSlackTimeRequest([](Observer* calibrator, unsigned frames) {
    if (Storyboard::Current() == nullptr) {
      calibrator->Update(nullptr);  // no storyboard runs: nothing to disturb
      return 0;
    }
    return Storyboard::StaticAddSlackTimeObserver(calibrator, frames);
  });
  Release();
}

TimeKeeper::~TimeKeeper() { RealtimeTask::AssertNeverDestroyed(__FILE__, __LINE__); }

void TimeKeeper::SetSettingsProvider(std::function<TimeSettings()> provider) {
  std::lock_guard lock(providerMutex);
  settingsProvider = std::move(provider);
}

TimeSettings TimeKeeper::Settings() {
  std::lock_guard lock(providerMutex);
  return settingsProvider ? settingsProvider() : TimeSettings{};
}

int TimeKeeper::Initialize() {
  sources_.Initialize(Settings());
  return 0;
}

void TimeKeeper::Update(void* /*subject*/) { sources_.Update(Settings()); }

int TimeKeeper::PrePeriodWork() {
  sources_.FindValidTimeSource();
  return 0;
}

int TimeKeeper::PeriodicWork() {
  sources_.FindValidTimeSource();
  return 0;
}

void TimeKeeper::AnnounceServer(int kind, const char* address) {
  if (kind < TimeSource::RTC_CHIP || kind > TimeSource::TIME_CODE) return;
  sources_.Source(kind)->SetSourceAddress(address);
  sources_.FindValidTimeSource();
}

std::uint32_t TimeKeeper::SmpteTime() {
  const VideoFrameTime now = videoTimeNow();
  return Smpte(LocalTime::Broken(static_cast<std::time_t>(now.seconds)), now.frame);
}

void TimeKeeper::MakeVideoFrameTime(VideoFrameTime& result, std::uint32_t t) {
  // Today's date and the time of day now, from one reading of the video clock.
  const VideoFrameTime now = videoTimeNow();
  std::tm local = LocalTime::Broken(static_cast<std::time_t>(now.seconds));
  const std::uint32_t today = Smpte(local, now.frame);
  local.tm_hour = FromBcd(t >> 28 & 0x3, t >> 24 & 0xf);
  local.tm_min = FromBcd(t >> 20 & 0x7, t >> 16 & 0xf);
  local.tm_sec = FromBcd(t >> 12 & 0x7, t >> 8 & 0xf);
  int frame = FromBcd(t >> 4 & 0x3, t & 0xf);
  if (bsp::syncIsSmpteDropFrame() && local.tm_sec == 0 && local.tm_min % 10 != 0 && frame < 2) frame += 2;
  if ((t & kSmpteMask) < today) ++local.tm_mday;  // passed today: tomorrow's
  result = {static_cast<std::uint32_t>(LocalTime::Make(local)), static_cast<std::uint32_t>(frame)};
}

void TimeKeeper::ProvideDosFsDateTime(DOS_DATE_TIME* when) {
  const std::tm local = LocalTime::Broken(PosixClock::Get().tv_sec);
  *when = {local.tm_year + 1900, local.tm_mon + 1, local.tm_mday, local.tm_hour, local.tm_min, local.tm_sec};
}

}  // namespace rc
