#pragma once
// This board's time standard: list "timestd", one 270-byte entry per board (time zone
// name, minutes from GMT, daylight-saving start and stop, and the NTP, timecode-reader
// and clock-chip servers). Restore takes the entry of the board's equivalent board and
// composes the operating system's time-zone string "name::minutes:mmddhh:mmddhh".

#include <cstdint>
#include <string>

#include "RouterControl/config/images/engine/configImage.h"

namespace rc {

struct TIME_STD_ELE {
  std::uint16_t boardNo;
  char zoneName[8];
  std::uint16_t minutesFromGMT;
  std::uint8_t startMonth, startDay, startHour;
  std::uint8_t stopMonth, stopDay, stopHour;
  char ntpName[66];
  char ntpAddr[18];
  char tcrName[66];
  char tcrAddr[18];
  char rtcName[66];
  char rtcAddr[18];
};
static_assert(sizeof(TIME_STD_ELE) == 270);

struct TimeStandardCopy {
  bool valid = false;
  std::uint32_t crc = 0;
  unsigned long count = 0;
  TIME_STD_ELE* list = nullptr;
  TIME_STD_ELE* own = nullptr;
  char timeZone[29] = {};
};

class TimeStandardImage : public ConfigImage<TimeStandardCopy> {
 public:
  TimeStandardImage();

  const char* GetImageName() const override { return "TimeStandard"; }
  bool AltIsDynamicallySwappable() const override { return AltIsValid(); }
  unsigned long GetSaveSize() override { return sizeof(TIME_STD_ELE); }
  // Appends the save image as a one-entry "timestd", most significant byte first.
  int Save(Buffer buffer) override;
  int Restore(Buffer buffer, bool verbose) override;
  void ListShow(WHICH_IMAGE which, int level) override;

  void GetTimeZoneString(char* buf) const;  // 29 bytes
  void GetTimeZoneName(char* buf) const;    // 8 bytes
  std::uint16_t GetMinutesFromGMT() const { return own().minutesFromGMT; }
  std::uint8_t GetDaylightStartMonth() const { return own().startMonth; }
  std::uint8_t GetDaylightStartDay() const { return own().startDay; }
  std::uint8_t GetDaylightStartHour() const { return own().startHour; }
  std::uint8_t GetDaylightStopMonth() const { return own().stopMonth; }
  std::uint8_t GetDaylightStopDay() const { return own().stopDay; }
  std::uint8_t GetDaylightStopHour() const { return own().stopHour; }
  void GetNTPServerHostName(char* buf) const { CopyField(buf, own().ntpName, 64); }
  void GetTCRServerHostName(char* buf) const { CopyField(buf, own().tcrName, 64); }
  void GetRTCServerHostName(char* buf) const { CopyField(buf, own().rtcName, 64); }
  void GetNTPServerHostDotDecAddr(char* buf) const { CopyField(buf, own().ntpAddr, 17); }
  void GetTCRServerHostDotDecAddr(char* buf) const { CopyField(buf, own().tcrAddr, 17); }
  void GetRTCServerHostDotDecAddr(char* buf) const { CopyField(buf, own().rtcAddr, 17); }

  // The save image: this board's current entry, edited and written back by Save.
  void ResetSaveImage();
  void SetSaveTimeZoneName(const char* name) { SetField(save_.zoneName, name, 7); }
  void SetSaveMinutesFromGMT(std::uint16_t minutes) { save_.minutesFromGMT = minutes; }
  void SetSaveDaylightStart(std::uint8_t month, std::uint8_t day, std::uint8_t hour);
  void SetSaveDaylightStop(std::uint8_t month, std::uint8_t day, std::uint8_t hour);
  void SetSaveNTPServer(const char* name, const char* addr);
  const TIME_STD_ELE& GetSaveImage() const { return save_; }

  // The time-zone string of an entry; date fields above 99 count as 99, so the string
  // always fits its 28 characters.
  static void ComposeTimeZone(const TIME_STD_ELE& e, char* buf);

 private:
  const TIME_STD_ELE& own() const { return *current_->own; }
  static void CopyField(char* buf, const char* field, std::size_t length);
  static void SetField(char* field, const char* text, std::size_t length);

  TIME_STD_ELE default_{};
  TIME_STD_ELE save_{};
};

}  // namespace rc
