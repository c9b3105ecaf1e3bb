#include "RouterControl/KX7000_BSP/storage/rtcChip.h"

#include <algorithm>
#include <ctime>
#include <fstream>

#include "RouterControl/KX7000_BSP/bcd.h"
#include "RouterControl/KX7000_BSP/board/hostSeam.h"

namespace bsp {
namespace {

struct tm breakDown(std::int64_t seconds) {
  time_t t = static_cast<time_t>(seconds);
  struct tm cal {};
  gmtime_r(&t, &cal);
  return cal;
}

}  // namespace

RtcChip& RtcChip::Instance() {
  static RtcChip chip;
  return chip;
}

void RtcChip::SetFrom(std::int64_t seconds) {
  struct tm cal = breakDown(seconds);
  regs_[kSeconds] = toBcd(cal.tm_sec);
  regs_[kMinutes] = toBcd(cal.tm_min);
  regs_[kHours] = toBcd(cal.tm_hour);
  regs_[kDayOfWeek] = toBcd(cal.tm_wday + 1);
  regs_[kDay] = toBcd(cal.tm_mday);
  regs_[kMonth] = toBcd(cal.tm_mon + 1);
  regs_[kYear] = toBcd(cal.tm_year % 100);
  regs_[kStatusA] = 0x26;
  regs_[0x0B] = 0x02;  // 24-hour mode
}

void RtcChip::Roll() {
  std::int64_t now = hostCalendarSeconds();
  if (fresh_) {
    // A chip no one has set holds local time like any other: the host's time in the zone
    // the board has installed by its first look at the chip (its time keeper installs the
    // zone of the time standard before it reads the chip).
    struct tm local = boardLocalTime(static_cast<time_t>(now));
    SetFrom(timegm(&local));
    stamp_ = now;
    fresh_ = false;
    return;
  }
  if (now == stamp_) {
    return;
  }
  struct tm cal {};
  cal.tm_sec = fromBcd(regs_[kSeconds]);
  cal.tm_min = fromBcd(regs_[kMinutes]);
  cal.tm_hour = fromBcd(regs_[kHours]);
  cal.tm_mday = fromBcd(regs_[kDay]);
  cal.tm_mon = fromBcd(regs_[kMonth]) - 1;
  int year = fromBcd(regs_[kYear]);
  cal.tm_year = year < 80 ? year + 100 : year;
  SetFrom(timegm(&cal) + (now - stamp_));
  stamp_ = now;
}

void RtcChip::Attach(const std::filesystem::path& file) {
  rtos::LockGuard lock(mutex_);
  file_ = file;
  stamp_ = hostCalendarSeconds();
  fresh_ = true;
  if (file_.empty()) {
    return;
  }
  std::ifstream in(file_, std::ios::binary);
  std::uint8_t bytes[kFileBytes] = {};
  if (!in.read(reinterpret_cast<char*>(bytes), kFileBytes)) {
    return;  // a new board: the chip starts at the host's time when it is first used
  }
  fresh_ = false;
  std::copy(bytes, bytes + 14, regs_);
  stamp_ = 0;
  for (int i = 7; i >= 0; --i) {
    stamp_ = (stamp_ << 8) | bytes[14 + i];
  }
}

void RtcChip::Store() {
  if (file_.empty()) {
    return;
  }
  std::uint8_t bytes[kFileBytes] = {};
  std::copy(regs_, regs_ + 14, bytes);
  for (int i = 0; i < 8; ++i) {
    bytes[14 + i] = static_cast<std::uint8_t>(stamp_ >> (8 * i));
  }
  std::filesystem::path temp = file_.string() + ".new";
  {
    std::ofstream out(temp, std::ios::binary | std::ios::trunc);
    out.write(reinterpret_cast<const char*>(bytes), kFileBytes);
    if (!out) {
      hostLog("rtc: cannot write " + temp.string() + "\n");
      return;
    }
  }
  std::error_code ec;
  std::filesystem::rename(temp, file_, ec);
}

void RtcChip::Out8(std::uint16_t port, std::uint8_t value) {
  rtos::LockGuard lock(mutex_);
  if (port == 0x70) {
    select_ = value & 0x7F;
  } else if (port == 0x71 && select_ < 14 && select_ != kStatusA) {
    Roll();
    regs_[select_] = value;
    Store();
  }
}

std::uint8_t RtcChip::In8(std::uint16_t port) {
  rtos::LockGuard lock(mutex_);
  if (port != 0x71) {
    return 0xFF;
  }
  Roll();
  return select_ < 14 ? regs_[select_] : 0;
}

}  // namespace bsp
