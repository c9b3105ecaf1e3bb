#pragma once
// The viewer's shared values: the local date-times of the log database, the name caches
// that turn event numbers into names, the date/time filter and the display kinds.
#include <array>
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace suite::journalviewer {

// A local date-time to the second, as the log server stores "Date/Time".
struct DateTime {
  int year = 1990, month = 1, day = 1, hour = 0, minute = 0, second = 0;
  auto operator<=>(const DateTime&) const = default;
};

// "YYYY-MM-DD HH:MM:SS" as the log server writes it; nothing for any other text.
std::optional<DateTime> ParseStoredDateTime(std::string_view text);
// The stored form; `toMinute` drops the seconds (a filter bound has minute resolution).
std::string StoredText(const DateTime& t, bool toMinute = false);
// "dmmmyy Hh:mm:ss": "5Mar14 14:07:59".
std::string ShortTimeText(const DateTime& t);
// "dd-mmm-yyyy Hh:mm": "05-Mar-2014 14:07".
std::string CaptionTimeText(const DateTime& t);
// The present local time.
DateTime Now();

// One name list: element i is the name of number i; the list keeps one empty element
// more than its count.
struct NameCache {
  std::int16_t count = 0;
  std::vector<std::string> names{std::string()};
  // The name of number n, or null when the list has none for it.
  const std::string* name(std::int64_t n) const {
    return n >= 0 && n < count && static_cast<std::size_t>(n) < names.size() ? &names[static_cast<std::size_t>(n)]
                                                                             : nullptr;
  }
  void assign(std::vector<std::string> list);
};

// The seven name lists in their fixed order.
struct NameCacheSet {
  enum Index { Boards, Outputs, Inputs, Levels, Panels, Machines, Channels };
  std::array<NameCache, 7> caches;
  const NameCache& operator[](Index i) const { return caches[i]; }
  NameCache& operator[](Index i) { return caches[i]; }
};

// Every count 0 and every list one empty element.
void ClearNameLists(NameCacheSet& set);
void CopyNameList(const NameCache& from, NameCache& to);

// The date/time filter of the static displays opened next.
struct DateFilter {
  DateTime FilterStart, FilterEnd;
  bool NoStartLimit = true, NoEndLimit = true;
  bool operator==(const DateFilter&) const = default;
};

// The eleven display kinds, in the order of their dynamic-kind flags.
enum class Kind {
  GeneralBoard,
  BoardCrc,
  BoardIoSet,
  BoardRemap,
  BoardMemory,
  BoardStatus,
  RouterStatus,
  MachineStatus,
  ErrorStatus,
  AllEvents,
  TksErrors,
};
inline constexpr int kKindCount = 11;

// The live feeds, in the order they are taken.
enum class Feed { Board, Error, Machine, Router };

struct KindInfo {
  Kind kind;
  const char* screen;  // the screen name
  const char* table;   // the log table a static display reads
  int infoType;        // the board information type, 0 for the other tables
  std::vector<Feed> feeds;
};
const std::vector<KindInfo>& Kinds();
// The kind of a screen name; nothing for an unknown one.
const KindInfo* KindOfScreen(std::string_view screen);
const KindInfo& InfoOf(Kind kind);

}  // namespace suite::journalviewer
