#include "RouterControl/config/images/engine/versionImage.h"

#include <cstring>
#include <ctime>

#include "RouterControl/config/images/engine/configDebug.h"
#include "RouterControl/config/images/engine/crc32.h"
#include "RouterControl/core/time/localTime.h"
#include "RouterControl/host/clock/boardClock.h"

namespace rc {
namespace {

const test_list_ele* FindRecord(ConfigData::Buffer buffer) {
  unsigned long count = 0;
  auto* list = CorvaneConfigList::GetList(buffer, "testlist", sizeof(test_list_ele), count, false);
  if (list == nullptr || count == 0) {
    configDebug(Severity::WARN, "Can't find testlist in image");
    return nullptr;
  }
  return reinterpret_cast<const test_list_ele*>(list);
}

void CopyInto(char* dest, std::size_t size, const char* text) {
  std::size_t n = strnlen(text, size);
  std::memcpy(dest, text, n);
  std::memset(dest + n, 0, size - n);
}

}  // namespace

VersionImage::VersionImage()
    : ConfigImage({.className = "VersionImage", .validLine = "      Valid: %s\n", .crcLine = "        CRC: %u\n"}) {
  std::memcpy(default_.date, "DDD MMM DD HH:MM:SS YYYY", 24);
  std::memcpy(default_.name, "DEFAULT ", 8);
  current_->valid = true;
  current_->record = &default_;
  current_->version = VersionOf(default_);
}

std::string VersionImage::VersionOf(const test_list_ele& record) {
  return std::string(record.name, strnlen(record.name, 8)) + SEP_STR + std::string(record.date, 24);
}

int VersionImage::Restore(Buffer buffer, bool verbose) {
  unsigned long count = 0;
  auto* list = FindList(buffer, "testlist", sizeof(test_list_ele), count, verbose);
  if (list == nullptr) {
    return -1;
  }
  alternate_->valid = false;
  if (count == 0) {
    MissingList("testlist");
    return -1;
  }
  const auto* record = reinterpret_cast<const test_list_ele*>(list);
  alternate_->record = record;
  alternate_->crc = GetBufCrc32(record, sizeof *record);
  alternate_->version = VersionOf(*record);
  alternate_->valid = true;
  return 0;
}

int VersionImage::Save(Buffer buffer) {
  test_list_ele record{};
  std::memcpy(record.name, "LOCAL   ", 8);
  // Stamped with the board's clock in the board's zone.
  const std::tm local = LocalTime::Broken(rtos::BoardClock::seconds());
  char text[26];
  asctime_r(&local, text);
  std::memcpy(record.date, text, 24);
  return CorvaneConfigList::PutList(buffer, &record, sizeof record, "testlist", false);
}

void VersionImage::GetVersionString(char* buf) const {
  CopyInto(buf, 255, current_->version.c_str());
  buf[255] = '\0';
}

void VersionImage::GetAltVersionString(char* buf) const {
  CopyInto(buf, 255, alternate_->valid ? alternate_->version.c_str() : "INVALID");
  buf[255] = '\0';
}

std::string VersionImage::GetVersionStringFromBuffer(Buffer buffer) {
  const test_list_ele* record = FindRecord(buffer);
  return record ? VersionOf(*record) : "No Version Information";
}

int VersionImage::GetRawTestListFromBuffer(Buffer buffer, test_list_ele* element) {
  const test_list_ele* record = FindRecord(buffer);
  if (record == nullptr) {
    return -1;
  }
  CopyInto(element->name, 8, record->name);
  CopyInto(element->date, 24, record->date);
  return 0;
}

void VersionImage::ListShow(WHICH_IMAGE which, int /*level*/) {
  rtos::shellPrintf("    Version: %s\n", Chosen(which).version.c_str());
}

}  // namespace rc
