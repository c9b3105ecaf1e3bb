#include "RouterControl/core/time/timeSourceSet.h"

#include <arpa/inet.h>
#include <netdb.h>

#include "RouterControl/KX7000_BSP/board/sysLib.h"
#include "RouterControl/KX7000_BSP/kx7000Lib.h"
#include "RouterControl/core/log/events/exlogLib.h"
#include "RouterControl/core/time/localTime.h"
#include "RouterControl/core/time/posixClock.h"
#include "RouterControl/core/time/realTimeClock.h"
#include "RouterControl/core/time/timeCodeReader.h"

namespace rc {

const char* const TimeSourceSet::timeSourceName[kSources] = {"POSIX Clock", "RTC Server", "SNTP Server", "TCR Server",
                                                               "TCR"};

TimeSourceSet::TimeSourceSet() {
  sources_[TimeSource::RTC_CHIP] = RealTimeClock::Instance();
  for (int kind = TimeSource::RTC_SERVER; kind <= TimeSource::TCR_SERVER; ++kind) {
    servers_[kind - 1] = std::make_unique<SNTPClient>(static_cast<TimeSource::TIME_SOURCES>(kind), nullptr);
    sources_[kind] = servers_[kind - 1].get();
  }
  sources_[TimeSource::TIME_CODE] = TimeCodeReader::Instance();
}

void TimeSourceSet::Update(const TimeSettings& settings) {
  LocalTime::SetZone(settings.timeZone);
  SetTimeSource(TimeSource::RTC_SERVER, settings.rtcName.substr(0, 64), settings.rtcAddress.substr(0, 17));
  SetTimeSource(TimeSource::NTP_SERVER, settings.ntpName.substr(0, 64), settings.ntpAddress.substr(0, 17));
  SetTimeSource(TimeSource::TCR_SERVER, settings.tcrName.substr(0, 64), settings.tcrAddress.substr(0, 17));
}

void TimeSourceSet::Initialize(const TimeSettings& settings) {
  Update(settings);
  std::tm chip{};
  bsp::sysRtcGet(&chip);
  chip.tm_isdst = 0;
  PosixClock::Set(timespec{LocalTime::Make(chip), 0});
  if (settings.syncStandard >= 0) bsp::syncInit(settings.syncStandard, settings.horizontalLine, 0);
}

void TimeSourceSet::SetTimeSource(int index, const std::string& name, const std::string& address) {
  if (!address.empty()) {
    sources_[index]->SetSourceAddress(address.c_str());
    return;
  }
  if (name.empty()) return;
  // A server named without an address: the name service gives it.
  addrinfo hints{};
  hints.ai_family = AF_INET;
  addrinfo* found = nullptr;
  if (getaddrinfo(name.c_str(), nullptr, &hints, &found) != 0 || !found) {
    logEvent(Severity::WARN, Component::CONFIG, Effects::OPERATIONS, 112, {timeSourceName[index]});
    return;
  }
  char dotted[INET_ADDRSTRLEN] = "";
  inet_ntop(AF_INET, &reinterpret_cast<sockaddr_in*>(found->ai_addr)->sin_addr, dotted, sizeof dotted);
  freeaddrinfo(found);
  sources_[index]->SetSourceAddress(dotted);
}

void TimeSourceSet::FindValidTimeSource() {
  int adjustment = 0;
  int index = kSources - 1;
  for (; index > 0; --index) {
    if (sources_[index]->AdjustClock(adjustment) == 0) break;
  }
  if (index == 0) sources_[0]->AdjustClock(adjustment);
  current_ = index;
  if (index != TimeSource::RTC_CHIP) UpdateBoardRealTimeClock(adjustment);
  if (index == TimeSource::TIME_CODE) return;  // the video clock follows the timecode
  if (adjustment >= 0) {
    // The adjustment is in milliseconds and the frame period in microseconds.
    const unsigned framePeriodUs = bsp::syncFramePeriodGet();
    const unsigned frames =
        (framePeriodUs ? static_cast<unsigned>(static_cast<std::uint64_t>(adjustment) * 1000 / framePeriodUs) : 0) + 3;
    if (slackTimeRequest_) {
      slackTimeRequest_(&calibrator_, frames);
      return;
    }
  }
  bsp::syncVideoTimeCalibrate();
}

void TimeSourceSet::UpdateBoardRealTimeClock(int adjustment) {
  if (adjustment <= 1000 && adjustment >= -1000) return;
  const std::tm local = LocalTime::Broken(PosixClock::Get().tv_sec);
  sources_[TimeSource::RTC_CHIP]->SetClock(&local);
  logEvent(Severity::INFO, Component::CONFIG, Effects::PERFORMANCE, 36, {adjustment, timeSourceName[current_]});
}

int TimeSourceSet::Show(std::time_t given, std::FILE* out) const {
  if (given != 0) {
    std::fprintf(out, "Given Time ---------------------------------------------\n\n");
    std::fprintf(out, "   DATE       TIME   ZONE\n");
    std::fprintf(out, "----------- -------- ----\n");
    std::fprintf(out, "%s\n", LocalTime::Format("%x %X  %Z", given).c_str());
    return 0;
  }
  const int current = current_;
  const bool addressed = current != TimeSource::RTC_CHIP && current != TimeSource::TIME_CODE;
  std::fprintf(out, "POSIX Clock --------------------------------------------\n\n");
  std::fprintf(out, "   DATE       TIME   ZONE TIME SOURCE    SOURCE ADDR \n");
  std::fprintf(out, "----------- -------- ---- ------------ ---------------\n");
  std::fprintf(out, "%s  %s  %s\n\n", LocalTime::Format("%x %X  %Z", PosixClock::Get().tv_sec).c_str(),
               timeSourceName[current], addressed ? sources_[current]->GetSourceAddress() : "");
  bsp::VideoFrameTime video;
  bsp::syncVideoTimeGet(&video);
  std::fprintf(out, "Video Clock --------------------------------------------\n\n");
  std::fprintf(out, "   DATE        TIME       TIME REFERENCE \n");
  std::fprintf(out, "----------- ----------- -----------------\n");
  std::fprintf(out, "%s:%02d  %s\n\n", LocalTime::Format("%x %X", video.seconds).c_str(), static_cast<int>(video.frame),
               bsp::syncIsTimecodeValid() ? "TCR" : "POSIX Clock");
  return 0;
}

}  // namespace rc
