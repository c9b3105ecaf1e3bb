// The journal server's event tables as its status notifications fill them, and the purge of old
// rows, on a real event-log file (in the process's folder, memory where scripts/fuzz runs it).
// Input: a purge setting and clock, then notifications, each [kind][file time: 8][four numbers:
// 2 each][size][bytes]: the numbers and the bytes cut to the notified size as the table's sink
// takes them. Checks: every notification makes one row holding its numbers and bytes; a whole
// purge pass ends, deletes exactly the rows dated before its cut-off (none for an unknown purge
// type) and leaves no statement open.
#include <algorithm>
#include <array>
#include <chrono>
#include <cstdint>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "fuzz/fuzzCheck.h"
#include "platform/db/Database.h"
#include "suite/servers/JournalServer/EventPurge.h"
#include "suite/servers/JournalServer/LogDatabase.h"
#include "suite/servers/JournalServer/LogTable.h"

namespace journal_rows_fuzz {

namespace journal = suite::journal;
using journal::TableKind;

struct Reader {
  const std::uint8_t* data;
  std::size_t size, at = 0;
  std::uint64_t take(std::size_t n) {
    std::uint64_t v = 0;
    for (std::size_t i = 0; i < n; ++i, ++at) v |= static_cast<std::uint64_t>(at < size ? data[at] : 0) << (8 * i);
    return v;
  }
  bool more() const { return at < size; }
};

std::string Quoted(const char* name) {
  return std::string("\"") + name + "\"";
}

// The open file and its four tables, made once with the harness's own statements: each input
// starts from empty tables.
struct Fixture {
  std::unique_ptr<platform::db::Database> db;
  std::array<std::unique_ptr<journal::LogTable>, 4> tables;
  std::vector<platform::db::Statement> empty, last, all, from;
  Fixture() {
    db = journal::LogDatabase::OpenFile(fuzz::ProcessFolder() / "LogData.mdb");
    for (std::size_t k = 0; k < tables.size(); ++k) {
      tables[k] = std::make_unique<journal::LogTable>(*db, static_cast<TableKind>(k));
      const auto& layout = journal::LayoutOf(static_cast<TableKind>(k));
      const std::string table = Quoted(layout.name);
      std::string columns = "\"Milliseconds\"";
      for (const char* c : layout.numbers) columns += ", " + Quoted(c);
      if (layout.bytes)
        columns += ", " + Quoted(layout.bytes);
      empty.push_back(db->prepare("DELETE FROM " + table));
      last.push_back(db->prepare("SELECT " + columns + " FROM " + table + " ORDER BY rowid DESC LIMIT 1"));
      all.push_back(db->prepare("SELECT count(*) FROM " + table));
      from.push_back(db->prepare("SELECT count(*) FROM " + table + " WHERE \"Date/Time\" >= ?1"));
    }
  }
  void Empty() {
    for (auto& s : empty) {
      s.reset();
      s.run();
      s.reset();
    }
  }
  std::int64_t Count(std::size_t k) { return Counted(all[k]); }
  std::int64_t CountFrom(std::size_t k, const std::string& cutoff) {
    from[k].reset();
    from[k].bind(1, cutoff);
    return Counted(from[k]);
  }
  static std::int64_t Counted(platform::db::Statement& s) {
    const auto n = s.singleInteger();
    s.reset();
    return *n;
  }
};

// A notification's values as the sink of its kind hands them to the table.
struct Row {
  TableKind kind;
  std::uint64_t fileTime;
  std::vector<std::int64_t> numbers;
  std::string bytes;
};

Row Notification(Reader& in) {
  Row row;
  row.kind = static_cast<TableKind>(in.take(1) % 4);
  row.fileTime = in.take(8);
  std::array<std::uint16_t, 4> n{};
  for (auto& v : n) v = static_cast<std::uint16_t>(in.take(2));
  const auto i16 = [](std::uint16_t v) { return std::int64_t{static_cast<std::int16_t>(v)}; };
  std::int64_t size = 0;
  switch (row.kind) {
    case TableKind::Router:
      // Output, level, input, flags; the panel and the response made from two of them.
      row.numbers = {i16(n[0]), i16(n[1]), i16(n[2]), i16(n[3]), i16(n[3] >> 8), i16(n[2] ^ n[1])};
      break;
    case TableKind::Machine:
      row.numbers = {i16(n[0]), i16(n[1])};
      break;
    case TableKind::Board:
      // The length is a signed field the sink reads unsigned.
      row.numbers = {i16(n[0]), i16(n[1]), i16(n[2])};
      size = n[2];
      break;
    case TableKind::Error:
      row.numbers = {i16(n[0]), std::int64_t{static_cast<std::int32_t>(n[1] | (std::uint32_t{n[3]} << 16))}, i16(n[2])};
      size = i16(n[2]);
      break;
  }
  const std::size_t length = static_cast<std::size_t>(in.take(1));
  std::string data;
  for (std::size_t i = 0; i < length && in.more(); ++i) data.push_back(static_cast<char>(in.take(1)));
  if (row.kind == TableKind::Board || row.kind == TableKind::Error)
    row.bytes = data.substr(0, static_cast<std::size_t>(std::clamp<std::int64_t>(size, 0, std::int64_t(data.size()))));
  return row;
}

int Run(const std::uint8_t* data, std::size_t size) {
  if (size > 1024)
    return 0;
  static Fixture fixture;
  fixture.Empty();
  auto& db = *fixture.db;
  Reader in{data, size};

  // The purge: its type and age, and the clock (seconds around 1970, as far as the clock holds).
  const auto type = static_cast<std::uint16_t>(in.take(1) % 5);
  const auto age = static_cast<std::uint16_t>(in.take(2));
  const auto seconds = static_cast<std::int64_t>(static_cast<std::int32_t>(in.take(4))) * 2;
  const journal::TimePoint now{std::chrono::seconds(seconds)};

  std::vector<Row> rows;
  while (in.more() && rows.size() < 12) {
    rows.push_back(Notification(in));
    const Row& row = rows.back();
    auto& table = *fixture.tables[static_cast<std::size_t>(row.kind)];
    table.Append(row.fileTime, row.numbers, row.bytes);
    // The row as it was stored.
    const auto& layout = journal::LayoutOf(row.kind);
    auto& stored = fixture.last[static_cast<std::size_t>(row.kind)];
    stored.reset();
    fuzz::Require(stored.step(), "a notification makes a row");
    fuzz::Require(stored.integer(0) == static_cast<std::int64_t>(row.fileTime / 10'000 % 1'000),
                  "a row holds the milliseconds of its time");
    for (std::size_t i = 0; i < row.numbers.size(); ++i)
      fuzz::Require(stored.integer(static_cast<int>(i + 1)) == row.numbers[i], "a row holds the notified numbers");
    if (layout.bytes)
      fuzz::Require(stored.text(static_cast<int>(row.numbers.size() + 1)) == row.bytes,
                    "a row holds the notified bytes");
    stored.reset();
  }

  journal::EventPurge purge([&] { return now; }, [&] { return std::pair{type, age}; });
  std::array<std::int64_t, 4> before{}, kept{};
  std::string cutoff;
  for (std::size_t k = 0; k < 4; ++k) before[k] = fixture.Count(k);
  const bool known = type >= journal::kPurgeHours && type <= journal::kPurgeWeeks;
  std::size_t steps = 0;
  bool more = true;
  const std::size_t bound = rows.size() + 8 * journal::kCatalogue.size() + 8;
  while (more && steps++ < bound) {
    more = purge.Step(&db);
    if (purge.step() == 4) {
      cutoff = purge.cutoff();
      // The rows the pass must keep, counted before it deletes any.
      for (std::size_t k = 0; k < 4; ++k) kept[k] = fixture.CountFrom(k, cutoff);
    }
  }
  fuzz::Require(!more, "a purge pass ends");
  fuzz::Require(!purge.holdsStatements(), "a finished pass holds no statement");
  for (std::size_t k = 0; k < 4; ++k) {
    const auto after = fixture.Count(k);
    if (!known)
      fuzz::Require(after == before[k], "an unknown purge type deletes nothing");
    else
      fuzz::Require(after == kept[k], "a pass deletes exactly the rows before its cut-off");
  }
  return 0;
}

}  // namespace journal_rows_fuzz

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  return journal_rows_fuzz::Run(data, size);
}
