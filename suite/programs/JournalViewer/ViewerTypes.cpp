#include "suite/programs/JournalViewer/ViewerTypes.h"

#include <algorithm>
#include <charconv>
#include <chrono>
#include <cstdio>
#include <ctime>

namespace suite::journalviewer {

namespace {

constexpr const char* kMonths[] = {"Jan", "Feb", "Mar", "Apr", "May", "Jun", "Jul", "Aug", "Sep", "Oct", "Nov", "Dec"};

bool Digits(std::string_view text, std::size_t at, std::size_t n, int& out) {
  if (at + n > text.size())
    return false;
  for (std::size_t i = at; i < at + n; ++i)
    if (text[i] < '0' || text[i] > '9')
      return false;
  std::from_chars(text.data() + at, text.data() + at + n, out);
  return true;
}

const char* MonthName(int month) {
  return kMonths[(month >= 1 && month <= 12) ? month - 1 : 0];
}

}  // namespace

std::optional<DateTime> ParseStoredDateTime(std::string_view text) {
  DateTime t;
  if (text.size() != 19 || text[4] != '-' || text[7] != '-' || text[10] != ' ' || text[13] != ':' || text[16] != ':')
    return std::nullopt;
  if (!Digits(text, 0, 4, t.year) || !Digits(text, 5, 2, t.month) || !Digits(text, 8, 2, t.day) ||
      !Digits(text, 11, 2, t.hour) || !Digits(text, 14, 2, t.minute) || !Digits(text, 17, 2, t.second))
    return std::nullopt;
  if (t.month < 1 || t.month > 12 || t.day < 1 || t.day > 31 || t.hour > 23 || t.minute > 59 || t.second > 59)
    return std::nullopt;
  return t;
}

std::string StoredText(const DateTime& t, bool toMinute) {
  char text[32];
  std::snprintf(text, sizeof text, "%04d-%02d-%02d %02d:%02d:%02d", t.year, t.month, t.day, t.hour, t.minute,
                toMinute ? 0 : t.second);
  return text;
}

std::string ShortTimeText(const DateTime& t) {
  char text[32];
  std::snprintf(text, sizeof text, "%d%s%02d %02d:%02d:%02d", t.day, MonthName(t.month), t.year % 100, t.hour, t.minute,
                t.second);
  return text;
}

std::string CaptionTimeText(const DateTime& t) {
  char text[32];
  std::snprintf(text, sizeof text, "%02d-%s-%04d %02d:%02d", t.day, MonthName(t.month), t.year, t.hour, t.minute);
  return text;
}

DateTime Now() {
  const std::time_t now = std::chrono::system_clock::to_time_t(std::chrono::system_clock::now());
  std::tm tm{};
  ::localtime_r(&now, &tm);
  return {tm.tm_year + 1900, tm.tm_mon + 1, tm.tm_mday, tm.tm_hour, tm.tm_min, tm.tm_sec};
}

void NameCache::assign(std::vector<std::string> list) {
  count = static_cast<std::int16_t>(std::min<std::size_t>(list.size(), 32767));
  list.resize(static_cast<std::size_t>(count) + 1);
  names = std::move(list);
}

void ClearNameLists(NameCacheSet& set) {
  for (auto& c : set.caches) c = NameCache{};
}

void CopyNameList(const NameCache& from, NameCache& to) {
  to = from;
}

const std::vector<KindInfo>& Kinds() {
  using F = Feed;
  static const std::vector<KindInfo> kinds = {
      {Kind::GeneralBoard, "General Board Information", "CardWatch", 1, {F::Board}},
      {Kind::BoardCrc, "Board CRC Information", "CardWatch", 4, {F::Board}},
      {Kind::BoardIoSet, "Board IOSet Information", "CardWatch", 16, {F::Board}},
      {Kind::BoardRemap, "Board Remap Information", "CardWatch", 8, {F::Board}},
      {Kind::BoardMemory, "Board Memory Status", "CardWatch", 2, {F::Board}},
      {Kind::BoardStatus, "CardWatch Information", "CardWatch", 32, {F::Board}},
      {Kind::RouterStatus, "Router Status", "Router Status", 0, {F::Router}},
      {Kind::MachineStatus, "Machine Status", "Machine Status", 0, {F::Machine}},
      {Kind::ErrorStatus, "Error Status", "Error Status", 0, {F::Error}},
      {Kind::AllEvents, "All Events", "", 0, {F::Board, F::Error, F::Machine, F::Router}},
      {Kind::TksErrors, "TKS Errors", "TKS Errors", 0, {}},
  };
  return kinds;
}

const KindInfo* KindOfScreen(std::string_view screen) {
  for (const auto& k : Kinds())
    if (screen == k.screen)
      return &k;
  return nullptr;
}

const KindInfo& InfoOf(Kind kind) {
  return Kinds()[static_cast<std::size_t>(kind)];
}

}  // namespace suite::journalviewer
