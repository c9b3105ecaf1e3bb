#include "RouterControl/config/images/network/timeStandardImage.h"

#include <algorithm>
#include <cstdio>
#include <cstring>

#include "RouterControl/config/images/engine/crc32.h"
#include "formats/listContainer.h"

namespace rc {

TimeStandardImage::TimeStandardImage()
    : ConfigImage({.className = "TimeStandardImage",
                   .validLine = "      Valid: %s\n",
                   .crcLine = "        CRC: %u\n",
                   .altValidLine = "           Valid: %s\n"}) {
  default_.boardNo = 0xFFFF;
  std::memcpy(default_.zoneName, "UTC", 3);
  current_->valid = true;
  current_->count = 1;
  current_->list = current_->own = &default_;
  ComposeTimeZone(default_, current_->timeZone);
  save_ = default_;
}

void TimeStandardImage::ComposeTimeZone(const TIME_STD_ELE& e, char* buf) {
  const auto two = [](std::uint8_t v) { return static_cast<unsigned>(std::min<std::uint8_t>(v, 99)); };
  char name[9];
  CopyField(name, e.zoneName, 7);
  char text[48];
  std::snprintf(text, sizeof text, "%s::%u:%02u%02u%02u:%02u%02u%02u", name, e.minutesFromGMT, two(e.startMonth),
                two(e.startDay), two(e.startHour), two(e.stopMonth), two(e.stopDay), two(e.stopHour));
  std::memcpy(buf, text, 28);
  buf[28] = '\0';
}

int TimeStandardImage::Restore(Buffer buffer, bool verbose) {
  unsigned long count = 0;
  auto* list = reinterpret_cast<TIME_STD_ELE*>(FindList(buffer, "timestd", sizeof(TIME_STD_ELE), count, verbose));
  if (list == nullptr) {
    return -1;
  }
  alternate_->valid = false;
  alternate_->list = list;
  alternate_->count = count;
  alternate_->own = nullptr;
  const std::uint16_t mine = GetRestoreEquivalentBoardNumber();
  for (unsigned long i = 0; i < count; ++i) {
    TIME_STD_ELE& e = list[i];
    BigToHost16(e.boardNo);
    if (e.boardNo != mine) {
      continue;
    }
    alternate_->own = &e;
    BigToHost16(e.minutesFromGMT);
    alternate_->crc = GetBufCrc32(&e, sizeof e);
    e.zoneName[7] = '\0';
    if (e.minutesFromGMT > 1440) {
      if (verbose) {
        rtos::shellPrintf("  minuesFromGMT is bad: %u, set to 0\n", e.minutesFromGMT);
      }
      e.minutesFromGMT = 0;
    }
    ComposeTimeZone(e, alternate_->timeZone);
    alternate_->valid = true;
  }
  if (alternate_->own == nullptr) {
    MissingList("timestd");
    if (verbose) {
      rtos::shellPrintf("  Didn't find board %d\n", mine);
    }
  }
  return 0;
}

void TimeStandardImage::GetTimeZoneString(char* buf) const {
  std::memcpy(buf, current_->timeZone, sizeof current_->timeZone);
}

void TimeStandardImage::GetTimeZoneName(char* buf) const {
  CopyField(buf, own().zoneName, 7);
}

void TimeStandardImage::CopyField(char* buf, const char* field, std::size_t length) {
  const std::size_t n = strnlen(field, length);
  std::memcpy(buf, field, n);
  buf[n] = '\0';
}

void TimeStandardImage::SetField(char* field, const char* text, std::size_t length) {
  std::memset(field, 0, length + 1);
  std::memcpy(field, text, strnlen(text, length));
}

void TimeStandardImage::ResetSaveImage() {
  save_ = own();
  save_.boardNo = GetMyEquivalentBoardNumber();
}

void TimeStandardImage::SetSaveDaylightStart(std::uint8_t month, std::uint8_t day, std::uint8_t hour) {
  save_.startMonth = month;
  save_.startDay = day;
  save_.startHour = hour;
}

void TimeStandardImage::SetSaveDaylightStop(std::uint8_t month, std::uint8_t day, std::uint8_t hour) {
  save_.stopMonth = month;
  save_.stopDay = day;
  save_.stopHour = hour;
}

void TimeStandardImage::SetSaveNTPServer(const char* name, const char* addr) {
  SetField(save_.ntpName, name, 64);
  SetField(save_.ntpAddr, addr, 17);
}

int TimeStandardImage::Save(Buffer buffer) {
  TIME_STD_ELE out = save_;
  out.boardNo = GetMyEquivalentBoardNumber();
  formats::writeBigEndian16(reinterpret_cast<std::uint8_t*>(&out.boardNo), out.boardNo);
  formats::writeBigEndian16(reinterpret_cast<std::uint8_t*>(&out.minutesFromGMT), save_.minutesFromGMT);
  return CorvaneConfigList::PutList(buffer, &out, sizeof out, "timestd", false);
}

void TimeStandardImage::ListShow(WHICH_IMAGE which, int /*level*/) {
  const TimeStandardCopy& set = Chosen(which);
  rtos::shellPrintf("\n== TimeStandardImage ==========\n");
  rtos::shellPrintf("  TIMEZONE = %s\n", set.timeZone);
  if (set.own == nullptr) {
    return;
  }
  char name[65], addr[18];
  const auto server = [&](const char* label, const char* n, const char* a) {
    CopyField(name, n, 64);
    CopyField(addr, a, 17);
    rtos::shellPrintf(" %s Server: name = %s, addr = %s\n", label, name, addr);
  };
  server("NTP", set.own->ntpName, set.own->ntpAddr);
  server("TCR", set.own->tcrName, set.own->tcrAddr);
  server("RTC", set.own->rtcName, set.own->rtcAddr);
}

}  // namespace rc
