#include "suite/servers/JournalServer/LogSettings.h"

#include <cctype>
#include <cstdio>
#include <ctime>

namespace suite::journal {

using platform::registry::Hive;

namespace {
const std::string kFlagsKey = std::string(kSettingsKey) + "\\LogFlags";
const std::string kBoardKey = std::string(kSettingsKey) + "\\BoardLogFlags";
const std::string kDatabaseKey = std::string(kSettingsKey) + "\\Database";
constexpr const char* kMonths[] = {"Jan", "Feb", "Mar", "Apr", "May", "Jun", "Jul", "Aug", "Sep", "Oct", "Nov", "Dec"};
// Seconds from 1601-01-01 to 1970-01-01.
constexpr std::int64_t kFileTimeEpoch = 11644473600;

// The stored flag, or the default written back when none is stored.
std::uint32_t Flag(platform::registry::SettingsStore& store, const std::string& key, const char* name, bool def) {
  if (auto v = store.number(Hive::CurrentUser, key, name))
    return *v;
  store.setNumber(Hive::CurrentUser, key, name, def ? 1 : 0);
  return def ? 1 : 0;
}
}  // namespace

std::uint16_t LogSettings::flagBits() const {
  std::uint16_t bits = 0;
  for (std::size_t i = 0; i < kCatalogue.size(); ++i)
    if (tableFlags[i])
      bits |= kCatalogue[i].flagBit;
  for (std::size_t i = 0; i < kBoardKinds.size(); ++i)
    if (boardFlags[i])
      bits |= kBoardKinds[i].flagBit;
  return bits;
}

void LogSettings::setFlagBits(std::uint16_t bits) {
  for (std::size_t i = 0; i < kCatalogue.size(); ++i) tableFlags[i] = (bits & kCatalogue[i].flagBit) ? 1 : 0;
  for (std::size_t i = 0; i < kBoardKinds.size(); ++i) boardFlags[i] = (bits & kBoardKinds[i].flagBit) ? 1 : 0;
}

std::uint16_t LogSettings::boardKindMask() const {
  std::uint16_t mask = 0;
  for (std::size_t i = 0; i < kBoardKinds.size(); ++i)
    if (boardFlags[i])
      mask |= kBoardKinds[i].infoBit;
  return mask;
}

LogSettings LogSettings::Load(platform::registry::SettingsStore& store, const std::filesystem::path& filename) {
  LogSettings s;
  for (std::size_t i = 0; i < kCatalogue.size(); ++i)
    s.tableFlags[i] = Flag(store, kFlagsKey, kCatalogue[i].key, kCatalogue[i].defaultOn);
  for (std::size_t i = 0; i < kBoardKinds.size(); ++i)
    s.boardFlags[i] = Flag(store, kBoardKey, kBoardKinds[i].key, kBoardKinds[i].defaultOn);
  s.filename = filename.string();
  store.setText(Hive::CurrentUser, kDatabaseKey, "Filename", s.filename);
  auto type = store.number(Hive::CurrentUser, kDatabaseKey, "PurgeType");
  auto time = store.number(Hive::CurrentUser, kDatabaseKey, "PurgeTime");
  // The type is held in 16 bits: a stored type whose low 16 bits are 0 is no type, as 0 is, so
  // that what is loaded loads again after a save. A stored time of -1 is no time, as a missing one.
  if (!type || static_cast<std::uint16_t>(*type) == 0 || !time || *time == 0xFFFF'FFFFu) {
    s.purgeType = kPurgeWeeks;
    s.purgeTime = 1;
    store.setNumber(Hive::CurrentUser, kDatabaseKey, "PurgeType", s.purgeType);
  } else {
    s.purgeType = static_cast<std::uint16_t>(*type);
    s.purgeTime = static_cast<std::uint16_t>(*time);
  }
  store.setNumber(Hive::CurrentUser, kDatabaseKey, "PurgeTime", s.purgeTime);
  return s;
}

void LogSettings::Save(platform::registry::SettingsStore& store) const {
  platform::registry::SettingsStore::Transaction t(store, Hive::CurrentUser);
  for (std::size_t i = 0; i < kCatalogue.size(); ++i) t.setNumber(kFlagsKey, kCatalogue[i].key, tableFlags[i] ? 1 : 0);
  for (std::size_t i = 0; i < kBoardKinds.size(); ++i)
    t.setNumber(kBoardKey, kBoardKinds[i].key, boardFlags[i] ? 1 : 0);
  t.setText(kDatabaseKey, "Filename", filename);
  t.setNumber(kDatabaseKey, "PurgeType", purgeType);
  t.setNumber(kDatabaseKey, "PurgeTime", purgeTime);
  t.commit();
}

std::string Stamp(TimePoint when) {
  const std::time_t t = std::chrono::system_clock::to_time_t(when);
  std::tm tm{};
  ::gmtime_r(&t, &tm);
  char text[48];
  std::snprintf(text, sizeof text, "%d%s%d %02d%02d%02d UT", tm.tm_mday, kMonths[tm.tm_mon], tm.tm_year + 1900,
                tm.tm_hour, tm.tm_min, tm.tm_sec);
  return text;
}

std::filesystem::path NewFileName(const std::filesystem::path& folder, TimePoint when) {
  return folder / ("LogData " + Stamp(when) + ".mdb");
}

std::filesystem::path ClosedFileName(const std::filesystem::path& file, TimePoint when) {
  auto name = file.filename().string();
  if (name.size() >= 4)
    name.resize(name.size() - 4);
  return file.parent_path() / (name + "-" + Stamp(when) + ".mdb");
}

std::string LocalDateTime(TimePoint when) {
  const std::time_t t = std::chrono::system_clock::to_time_t(when);
  std::tm tm{};
  ::localtime_r(&t, &tm);
  char text[48];
  std::snprintf(text, sizeof text, "%04d-%02d-%02d %02d:%02d:%02d", tm.tm_year + 1900, tm.tm_mon + 1, tm.tm_mday,
                tm.tm_hour, tm.tm_min, tm.tm_sec);
  return text;
}

TimePoint FromFileTime(std::uint64_t fileTime) {
  // A file time counts 100-ns ticks from 1601 to the year 58000; the clock's time points hold
  // 1677 to 2262. A time outside becomes the nearest the clock holds.
  using Ticks = std::chrono::duration<std::int64_t, std::ratio<1, 10'000'000>>;
  constexpr auto epoch = static_cast<std::uint64_t>(kFileTimeEpoch) * 10'000'000;
  const auto latest = std::chrono::duration_cast<Ticks>(TimePoint::duration::max()).count();
  const auto earliest = std::chrono::duration_cast<Ticks>(TimePoint::duration::min()).count();
  std::int64_t since1970;
  if (fileTime >= epoch)
    since1970 =
        fileTime - epoch > static_cast<std::uint64_t>(latest) ? latest : static_cast<std::int64_t>(fileTime - epoch);
  else
    since1970 = epoch - fileTime > static_cast<std::uint64_t>(-earliest) ? earliest
                                                                         : -static_cast<std::int64_t>(epoch - fileTime);
  return TimePoint(std::chrono::duration_cast<TimePoint::duration>(Ticks(since1970)));
}

std::uint64_t ToFileTime(TimePoint when) {
  const auto ns = std::chrono::duration_cast<std::chrono::nanoseconds>(when.time_since_epoch()).count();
  return static_cast<std::uint64_t>(ns / 100 + kFileTimeEpoch * 10'000'000);
}

std::optional<TimePoint> ParseUtc(std::string_view text) {
  // Exactly "YYYY-MM-DDTHH:MM:SSZ".
  static constexpr std::string_view kShape = "dddd-dd-ddTdd:dd:ddZ";
  if (text.size() != kShape.size())
    return std::nullopt;
  for (std::size_t i = 0; i < kShape.size(); ++i)
    if (kShape[i] == 'd' ? !std::isdigit(static_cast<unsigned char>(text[i])) : text[i] != kShape[i])
      return std::nullopt;
  auto number = [&](std::size_t at, std::size_t digits) {
    int n = 0;
    for (std::size_t i = at; i < at + digits; ++i) n = n * 10 + (text[i] - '0');
    return n;
  };
  std::tm tm{};
  tm.tm_year = number(0, 4) - 1900;
  tm.tm_mon = number(5, 2) - 1;
  tm.tm_mday = number(8, 2);
  tm.tm_hour = number(11, 2);
  tm.tm_min = number(14, 2);
  tm.tm_sec = number(17, 2);
  const std::tm asked = tm;
  const std::time_t t = ::timegm(&tm);
  // timegm carries a field out of range into the next; such a text is no time.
  if (tm.tm_year != asked.tm_year || tm.tm_mon != asked.tm_mon || tm.tm_mday != asked.tm_mday ||
      tm.tm_hour != asked.tm_hour || tm.tm_min != asked.tm_min || tm.tm_sec != asked.tm_sec)
    return std::nullopt;
  // The clock's time points count nanoseconds: years past 2262 (or before 1677) have none, and
  // converting them would overflow.
  const auto reach = std::chrono::duration_cast<std::chrono::seconds>(TimePoint::duration::max()).count();
  if (t > reach || t < -reach)
    return std::nullopt;
  return std::chrono::system_clock::from_time_t(t);
}

}  // namespace suite::journal
