#include "RouterControl/core/timeKeeper.h"

#include <mutex>

#include "RouterControl/core/storyboard.h"

namespace rc {
namespace {

std::mutex providerMutex;
std::function<TimeSettings()> settingsProvider;  // guarded by providerMutex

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

}  // namespace rc
