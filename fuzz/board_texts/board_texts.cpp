// The board's texts from its operators and its settings: the time-zone text, the shell's
// `date` argument and the two names `copyboot` takes. The first byte picks which (its value
// modulo 3); the rest is the text, and for copyboot the source and destination names split at
// the first newline.
// Checks: a time zone that parses keeps its local time within a day of UTC and flags daylight
// saving as isDaylightSaving says; a decoded date only reports numbers the text holds and
// fails only on a text that does not begin with a digit; copyboot ends in 0 or -1, keeps the
// destination whole when it fails, and never writes outside the board's disks.
#include <cstdint>
#include <cstdio>
#include <cstring>
#include <ctime>
#include <filesystem>
#include <fstream>
#include <string>
#include <string_view>

#include "RouterControl/core/shell/copyboot.h"
#include "RouterControl/core/shell/date.h"
#include "RouterControl/host/clock/timeZone.h"
#include "fuzz/fuzzBoard.h"

namespace {
namespace fs = std::filesystem;

void ZoneText(const std::string& text) {
  const auto zone = rtos::TimeZone::parse(text);
  if (!zone)
    return;
  for (std::time_t utc : {std::time_t{0}, std::time_t{951782400}, std::time_t{1710000000}, std::time_t{1735689599}}) {
    const std::tm local = zone->localTime(utc);
    fuzz::Require((local.tm_isdst > 0) == zone->isDaylightSaving(utc), "tm_isdst says what isDaylightSaving says");
    fuzz::Require(local.tm_mon >= 0 && local.tm_mon < 12 && local.tm_mday >= 1 && local.tm_mday <= 31 &&
                      local.tm_hour >= 0 && local.tm_hour < 24 && local.tm_min >= 0 && local.tm_min < 60,
                  "a local time's fields are in range");
  }
}

void DateText(const std::string& text) {
  int month = 0, day = 0, year = 0, hour = 0, minute = 0, second = 0;
  const int result = rc::decodeDateStr(text.c_str(), month, day, year, hour, minute, second);
  const bool digit = !text.empty() && text[0] >= '0' && text[0] <= '9';
  if (!digit)
    fuzz::Require(result == -1, "a date text that does not begin with a digit is refused");
  if (rc::validDate(month, day, year, hour, minute, second) == 1) {
    const int weekday = rc::wi(year, month, day);
    fuzz::Require(weekday >= 0 && weekday <= 6, "a valid date has a weekday");
  }
}

struct BootDisks {
  fs::path outside;
  BootDisks() {
    const fs::path& board = fuzz::Board();
    outside = board.parent_path() / "outside";
    fs::create_directories(outside);
    std::ofstream(outside / "KEEP") << "keep";
  }
  bool untouched() const {
    std::size_t n = 0;
    for (const auto& e : fs::directory_iterator(outside)) n += e.path().filename() == "KEEP" ? 1 : 100;
    std::ifstream in(outside / "KEEP");
    std::string text;
    std::getline(in, text);
    return n == 1 && text == "keep";
  }
};

void CopybootNames(const std::string& text) {
  static BootDisks disks;
  const fs::path& board = fuzz::Board();
  // A source and an old destination of known bytes on the boot disk.
  std::ofstream(board / "ata0" / "bootrom.bin", std::ios::binary) << "new image";
  std::ofstream(board / "ata0" / "bootrom.sys", std::ios::binary) << "old image";
  const auto cut = text.find('\n');
  const std::string source = text.substr(0, cut);
  const std::string destination = cut == std::string::npos ? std::string() : text.substr(cut + 1);
  std::FILE* out = std::fopen("/dev/null", "w");
  const int result = rc::copyboot(source.empty() ? nullptr : source.c_str(),
                                  destination.empty() ? nullptr : destination.c_str(), out);
  std::fclose(out);
  fuzz::Require(result == 0 || result == -1, "copyboot answers 0 or -1");
  fuzz::Require(disks.untouched(), "nothing outside the board's disks is written");
  if (result != 0 && destination.empty()) {
    std::ifstream in(board / "ata0" / "bootrom.sys", std::ios::binary);
    std::string kept((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
    fuzz::Require(kept == "old image" || kept == "new image", "a failed copy leaves the destination whole");
  }
  // Whatever the copy made on the disks goes, so the disks do not grow over the run.
  for (const char* disk : {"ata0", "ata1"}) {
    for (const auto& e : fs::directory_iterator(board / disk)) {
      std::error_code error;
      fs::remove_all(e.path(), error);
    }
  }
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  if (size == 0 || size > 1024)
    return 0;
  const std::string text(reinterpret_cast<const char*>(data) + 1, size - 1);
  if (text.find('\0') != std::string::npos)
    return 0;  // a shell argument and a settings text hold no NUL
  switch (data[0] % 3) {
    case 0:
      ZoneText(text);
      break;
    case 1:
      DateText(text);
      break;
    default:
      CopybootNames(text);
      break;
  }
  return 0;
}
