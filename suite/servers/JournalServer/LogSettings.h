#pragma once
// The log server's catalogue of event tables, its board-information kinds and its settings
// in the current user's hive (Software\Tarnwood\JournalServer), with the names of the
// event-log database files.

#include <array>
#include <chrono>
#include <cstdint>
#include <filesystem>
#include <optional>
#include <string>
#include <string_view>

#include "platform/registry/SettingsStore.h"

namespace suite::journal {

using TimePoint = std::chrono::system_clock::time_point;

// The event tables, in catalogue order.
enum class TableKind { Router, Machine, Board, Error };

struct CatalogueEntry {
  const char* key;        // also the settings value's name
  const char* tableName;  // the table in the file
  bool defaultOn;
  std::uint16_t flagBit;  // of the log flags
};
inline constexpr std::array<CatalogueEntry, 4> kCatalogue{{
    {"RouterStatus", "Router Status", true, 0x001},
    {"MachineStatus", "Machine Status", true, 0x002},
    {"CardWatch", "CardWatch", true, 0x200},
    {"Errors", "Error Status", true, 0x100},
}};

struct BoardKind {
  const char* key;
  bool defaultOn;
  std::uint16_t flagBit;  // of the log flags
  std::uint16_t infoBit;  // the board status server's kind bit
};
inline constexpr std::array<BoardKind, 6> kBoardKinds{{
    {"BoardGeneral", true, 0x004, 0x01},
    {"BoardMemory", false, 0x008, 0x02},
    {"BoardCRC", true, 0x010, 0x04},
    {"BoardRemap", true, 0x020, 0x08},
    {"BoardIOSet", true, 0x040, 0x10},
    {"BoardHallo", true, 0x080, 0x20},
}};

inline constexpr std::uint16_t kPurgeHours = 1, kPurgeDays = 2, kPurgeWeeks = 3;

// The settings. A stored flag other than 0 counts as on.
struct LogSettings {
  std::array<std::uint32_t, kCatalogue.size()> tableFlags{};
  std::array<std::uint32_t, kBoardKinds.size()> boardFlags{};
  std::string filename;  // the current (or last) database file
  std::uint16_t purgeType = kPurgeWeeks;
  std::uint16_t purgeTime = 1;

  bool on(TableKind kind) const { return tableFlags[static_cast<std::size_t>(kind)] != 0; }
  // The OR of the bits of every flag that is on.
  std::uint16_t flagBits() const;
  // Every flag from its bit.
  void setFlagBits(std::uint16_t bits);
  // The board status server's kind mask of the board kinds that are on.
  std::uint16_t boardKindMask() const;

  // Reads the settings; writes back the defaults of missing flags, the purge defaults when
  // either purge value is missing, and `filename` as the current file name.
  static LogSettings Load(platform::registry::SettingsStore& store, const std::filesystem::path& filename);
  // Writes every value (flags as 0 or 1).
  void Save(platform::registry::SettingsStore& store) const;
};

inline constexpr const char* kSettingsKey = "Software\\Tarnwood\\JournalServer\\Settings";

// "5Mar2014 071503 UT": the UTC stamp of `when`.
std::string Stamp(TimePoint when);
// folder / "LogData <stamp>.mdb".
std::filesystem::path NewFileName(const std::filesystem::path& folder, TimePoint when);
// The file's name without ".mdb", "-", the stamp of `when` and ".mdb".
std::filesystem::path ClosedFileName(const std::filesystem::path& file, TimePoint when);
// "2014-03-05 07:15:03": local time, to the second.
std::string LocalDateTime(TimePoint when);
// A file time (100-ns units since 1601-01-01 UTC) as a time point.
TimePoint FromFileTime(std::uint64_t fileTime);
std::uint64_t ToFileTime(TimePoint when);
// "2014-03-05T07:15:03Z", a UTC time to the second, as a time point; nothing when the text
// is not one (a field out of range included).
std::optional<TimePoint> ParseUtc(std::string_view text);

// The environment variable that stops the server's clock at a UTC time ("2014-03-05T07:15:03Z"),
// for its stamps, event times and purge alike: how the tests run the server at a time they choose.
inline constexpr const char* kClockVariable = "CORVANE_JOURNAL_CLOCK";

}  // namespace suite::journal
