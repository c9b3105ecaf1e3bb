// The times of stored event-log records as the event-log viewer reads them: the first byte says
// how the record's "Date/Time" and milliseconds columns are stored (text, a number, bytes or
// nothing), the rest up to the first tab is the time, then the milliseconds. A record whose time
// does not read is unreadable with that text; a time that reads is the text it was stored as,
// shown as its short and its caption form, and its milliseconds a cell of their own. Two times
// that read order as their stored texts do, as the date filter and the date range take them.
#include <cstdint>
#include <cstdlib>
#include <optional>
#include <string>
#include <string_view>

#include "fuzz/fuzzCheck.h"
#include "platform/db/Database.h"
#include "suite/programs/JournalViewer/RecordFields.h"
#include "suite/programs/JournalViewer/RowText.h"
#include "suite/programs/JournalViewer/ViewerTypes.h"

namespace journal_viewer_times_target {

using namespace suite::journalviewer;

platform::db::Database& Records() {
  static platform::db::Database db = [] {
    auto d = platform::db::Database::open(":memory:");
    d.exec("CREATE TABLE events (\"Date/Time\", Milliseconds)");
    return d;
  }();
  return db;
}

// Binds `value` to parameter `index` as the stored kind `kind` chooses.
void BindAs(platform::db::Statement& s, int index, unsigned kind, std::string_view value) {
  switch (kind % 4) {
    case 0:
      s.bind(index, value);
      break;
    case 1:
      s.bind(index, static_cast<std::int64_t>(std::strtoll(std::string(value).c_str(), nullptr, 10)));
      break;
    case 2:
      s.bindBlob(index, value);
      break;
    default:
      s.bindNull(index);
      break;
  }
}

void CheckShown(const DateTime& t, const std::string& stored) {
  fuzz::Require(StoredText(t) == stored, "a time that reads is the text it was stored as");
  const auto minute = ParseStoredDateTime(StoredText(t, true));
  fuzz::Require(minute && *minute <= t && minute->second == 0, "a filter bound is the time to its minute");
  const std::string shortText = ShortTimeText(t), caption = CaptionTimeText(t);
  fuzz::Require(shortText.starts_with(std::to_string(t.day)) && shortText.size() <= 16,
                "the short form leads with the day");
  fuzz::Require(caption.size() == 17 && caption.substr(12) == stored.substr(11, 5),
                "the caption shows the hour and minute");
}

}  // namespace journal_viewer_times_target

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  using namespace journal_viewer_times_target;
  if (size < 1)
    return 0;
  const std::string_view rest(reinterpret_cast<const char*>(data + 1), size - 1);
  const auto tab = rest.find('\t');
  const std::string_view time = rest.substr(0, tab);
  const std::string_view ms = tab == std::string_view::npos ? std::string_view() : rest.substr(tab + 1);
  auto& db = Records();
  db.exec("DELETE FROM events");
  {
    auto insert = db.prepare("INSERT INTO events VALUES (?, ?)");
    BindAs(insert, 1, data[0] & 3, time);
    BindAs(insert, 2, data[0] >> 2 & 3, ms);
    insert.run();
  }
  auto select = db.prepare("SELECT \"Date/Time\", Milliseconds FROM events");
  fuzz::Require(select.step(), "the stored record is read");
  const std::string stored = select.isNull(0) ? std::string() : select.text(0);
  std::optional<DateTime> read;
  try {
    read = TimeOf(select);
  } catch (const Unreadable& e) {
    fuzz::Require(e.dated == stored, "an unreadable record names its stored time");
    fuzz::Require(!ParseStoredDateTime(stored), "only a time that does not read makes a record unreadable");
    return 0;
  }
  fuzz::Require(read.has_value() && ParseStoredDateTime(stored) == read, "the record's time is its stored text read");
  CheckShown(*read, stored);
  std::string row;
  AppendTimeAndMilliseconds(*read, IntAt(select, 1), row);
  fuzz::Require(row.find('\t') != std::string::npos && row.find('\t') == row.rfind('\t'),
                "the time and the milliseconds are two cells");

  // The milliseconds as a second stored time: two times order as their texts.
  if (const auto other = ParseStoredDateTime(ms)) {
    CheckShown(*other, std::string(ms));
    fuzz::Require((*read < *other) == (stored < std::string(ms)), "two times order as their stored texts");
  }
  return 0;
}
