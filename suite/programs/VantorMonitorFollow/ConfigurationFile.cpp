#include "suite/programs/VantorMonitorFollow/ConfigurationFile.h"

#include <filesystem>
#include <set>
#include <variant>

#include "platform/db/Transaction.h"

namespace monitor_follow {

namespace {

using platform::db::Database;
using platform::db::Statement;

// One field of a row: a number (16-bit fields, Booleans as -1/0) or a text.
using Field = std::variant<std::int64_t, std::string>;

enum class Kind { Integer, Boolean, Text };

struct Column {
  std::string name;
  Kind kind;
};

// A column name in brackets: unlike double quotes, a name the table lacks is then an error,
// never read as a text literal.
std::string Quoted(const std::string& name) {
  return "[" + name + "]";
}

// The five columns of user-defined source n, as both tables have them.
void AddUserSourceColumns(std::vector<Column>& columns) {
  for (int n = 0; n < 4; ++n) {
    const std::string d = std::to_string(n);
    columns.push_back({"UserDefinedSourceIndex" + d, Kind::Integer});
    columns.push_back({"UserDefinedSourceLevel" + d, Kind::Integer});
    columns.push_back({"UserDefinedSourceName" + d, Kind::Text});
    columns.push_back({"UserDefinedSourceOutput" + d, Kind::Integer});
    columns.push_back({"UserDefinedSourceEnabled" + d, Kind::Boolean});
  }
}

// "Monitor Banks" after MBIndex: the 58 columns a bank's fields go to, in table order.
const std::vector<Column>& BankColumns() {
  static const std::vector<Column> columns = [] {
    std::vector<Column> c{
        {"Name", Kind::Text},       {"enabled", Kind::Boolean},       {"Panel", Kind::Integer},
        {"Channel", Kind::Integer}, {"DefaultSource", Kind::Integer}, {"DefaultLevel", Kind::Integer}};
    for (int n = 0; n < 16; ++n) {
      c.push_back({"BusSourceOutput" + std::to_string(n), Kind::Integer});
      c.push_back({"busSourceOutputEnabled" + std::to_string(n), Kind::Boolean});
    }
    AddUserSourceColumns(c);
    return c;
  }();
  return columns;
}

// "Monitor Preview" after Channel: the 24 columns of a channel's preview.
const std::vector<Column>& PreviewColumns() {
  static const std::vector<Column> columns = [] {
    std::vector<Column> c{{"Enabled", Kind::Boolean},
                          {"PreviewOutput", Kind::Integer},
                          {"PreviewLevel", Kind::Integer},
                          {"DefaultSource", Kind::Integer}};
    AddUserSourceColumns(c);
    return c;
  }();
  return columns;
}

std::string ColumnList(const std::vector<Column>& columns) {
  std::string list;
  for (const auto& c : columns) list += (list.empty() ? "" : ", ") + Quoted(c.name);
  return list;
}

std::string Assignments(const std::vector<Column>& columns) {
  std::string list;
  for (const auto& c : columns) list += (list.empty() ? "" : ", ") + Quoted(c.name) + " = ?";
  return list;
}

std::string Placeholders(std::size_t n) {
  std::string list;
  for (std::size_t i = 0; i < n; ++i) list += i ? ", ?" : "?";
  return list;
}

const char* TypeName(Kind kind) {
  return kind == Kind::Text ? "TEXT" : kind == Kind::Boolean ? "BOOLEAN" : "SMALLINT";
}

std::int64_t Flag(bool b) {
  return b ? -1 : 0;
}

void AddUserSources(std::vector<Field>& fields, const std::array<UserDefinedSource, 4>& sources) {
  for (const auto& s : sources) {
    fields.emplace_back(std::int64_t{s.Index});
    fields.emplace_back(std::int64_t{s.Level});
    fields.emplace_back(s.Name);
    fields.emplace_back(std::int64_t{s.Output});
    fields.emplace_back(Flag(s.Enabled));
  }
}

// A bank's fields in the order of BankColumns.
std::vector<Field> BankFields(const MonitorBank& b) {
  std::vector<Field> f{b.Name,
                       Flag(b.Enabled),
                       std::int64_t{b.Panel},
                       std::int64_t{b.Channel},
                       std::int64_t{b.DefaultSource},
                       std::int64_t{b.DefaultLevel}};
  for (int n = 0; n < 16; ++n) {
    f.emplace_back(std::int64_t{b.BusSourceOutput[n]});
    f.emplace_back(Flag(b.BusSourceOutputEnabled[n]));
  }
  AddUserSources(f, b.UserDefinedSource);
  return f;
}

std::vector<Field> PreviewFields(const ChannelPreview& p) {
  std::vector<Field> f{Flag(p.Enabled), std::int64_t{p.PreviewOutput}, std::int64_t{p.PreviewLevel},
                       std::int64_t{p.DefaultSource}};
  AddUserSources(f, p.UserDefinedSource);
  return f;
}

// Reads columns [first, first + columns.size()) of the current row as their fields.
std::vector<Field> ReadFields(const Statement& row, int first, const std::vector<Column>& columns) {
  std::vector<Field> fields;
  for (std::size_t i = 0; i < columns.size(); ++i) {
    const int at = first + static_cast<int>(i);
    if (row.isNull(at))
      throw ConfigurationError("Invalid use of Null (column " + columns[i].name + ")");
    if (columns[i].kind == Kind::Text)
      fields.emplace_back(row.text(at));
    else
      fields.emplace_back(row.integer(at));
  }
  return fields;
}

std::int16_t Short(const Field& f, const char* what = "value") {
  const auto v = std::get<std::int64_t>(f);
  if (v < -32768 || v > 32767)
    throw ConfigurationError(std::string("Overflow (") + what + " " + std::to_string(v) + ")");
  return static_cast<std::int16_t>(v);
}

bool Bool(const Field& f) {
  return std::get<std::int64_t>(f) != 0;
}

std::size_t ReadUserSources(const std::vector<Field>& f, std::size_t at, std::array<UserDefinedSource, 4>& sources) {
  for (auto& s : sources) {
    s.Index = Short(f[at++]);
    s.Level = Short(f[at++]);
    s.Name = std::get<std::string>(f[at++]);
    s.Output = Short(f[at++]);
    s.Enabled = Bool(f[at++]);
  }
  return at;
}

MonitorBank BankOf(std::int64_t mbIndex, const std::vector<Field>& f) {
  MonitorBank b;
  b.MBIndex = static_cast<std::int32_t>(mbIndex);
  b.Name = std::get<std::string>(f[0]);
  b.Enabled = Bool(f[1]);
  b.Panel = Short(f[2]);
  b.Channel = Short(f[3]);
  b.DefaultSource = Short(f[4]);
  b.DefaultLevel = Short(f[5]);
  std::size_t at = 6;
  for (int n = 0; n < 16; ++n) {
    b.BusSourceOutput[n] = Short(f[at++]);
    b.BusSourceOutputEnabled[n] = Bool(f[at++]);
  }
  ReadUserSources(f, at, b.UserDefinedSource);
  return b;
}

ChannelPreview PreviewOf(const std::vector<Field>& f) {
  ChannelPreview p;
  p.Enabled = Bool(f[0]);
  p.PreviewOutput = Short(f[1]);
  p.PreviewLevel = Short(f[2]);
  p.DefaultSource = Short(f[3]);
  ReadUserSources(f, 4, p.UserDefinedSource);
  return p;
}

void Bind(Statement& s, int first, const std::vector<Field>& fields) {
  for (std::size_t i = 0; i < fields.size(); ++i) {
    const int at = first + static_cast<int>(i);
    if (const auto* n = std::get_if<std::int64_t>(&fields[i]))
      s.bind(at, *n);
    else
      s.bind(at, std::get<std::string>(fields[i]));
  }
}

Database& Open(MonitorFollowConfig& config) {
  if (!config.ConfigDatabase)
    throw ConfigurationError("No configuration is open.");
  return *config.ConfigDatabase;
}

const char* kBanks = "\"Monitor Banks\"";
const char* kPreview = "\"Monitor Preview\"";
const char* kInformation = "\"Configuration Information\"";

void InsertPreviewRow(Database& db, std::int16_t channel, const ChannelPreview& preview) {
  auto insert = db.prepare(std::string("INSERT INTO ") + kPreview + " ([Channel], " + ColumnList(PreviewColumns()) +
                           ") VALUES (" + Placeholders(PreviewColumns().size() + 1) + ")");
  insert.bind(1, std::int64_t{channel});
  Bind(insert, 2, PreviewFields(preview));
  insert.run();
}

}  // namespace

void EnsureConfigurationTables(MonitorFollowConfig& config, std::int16_t channelCount, std::int16_t activeSetCrc) {
  Database& db = Open(config);
  bool banks = false, information = false, preview = false;
  auto tables = db.prepare("SELECT name FROM sqlite_master WHERE type = 'table' ORDER BY rowid");
  while (tables.step()) {
    const std::string name = tables.text(0);
    banks = banks || name == "Monitor Banks";
    preview = preview || name == "Monitor Preview";
    if (name == "Configuration Information") {
      auto crc = db.prepare(std::string("SELECT [CRC] FROM ") + kInformation + " ORDER BY rowid LIMIT 1");
      if (!crc.step())
        throw ConfigurationError("No current record.");
      if (crc.isNull(0))
        throw ConfigurationError("Invalid use of Null (column CRC)");
      config.ConfigurationCRC = Short(Field{crc.integer(0)}, "CRC");
      information = true;
    }
  }
  platform::db::Transaction transaction(db);
  if (!information) {
    db.exec(std::string("CREATE TABLE ") + kInformation + " ([CRC] SMALLINT)");
    db.prepare(std::string("INSERT INTO ") + kInformation + " ([CRC]) VALUES (?)")
        .bind(1, std::int64_t{activeSetCrc})
        .run();
    config.ConfigurationCRC = activeSetCrc;
  }
  if (!banks) {
    std::string sql = std::string("CREATE TABLE ") + kBanks + " ([MBIndex] INTEGER PRIMARY KEY AUTOINCREMENT";
    for (const auto& c : BankColumns()) sql += ", " + Quoted(c.name) + " " + TypeName(c.kind);
    db.exec(sql + ")");
  }
  if (!preview) {
    std::string sql = std::string("CREATE TABLE ") + kPreview + " ([Channel] SMALLINT";
    for (const auto& c : PreviewColumns()) sql += ", " + Quoted(c.name) + " " + TypeName(c.kind);
    db.exec(sql + ")");
    CreateChannelPreviewRows(config, channelCount);
  }
  transaction.commit();
}

void CreateChannelPreviewRows(MonitorFollowConfig& config, std::int16_t channelCount) {
  Database& db = Open(config);
  config.ResetChannelPreviews(channelCount);
  for (std::int16_t c = 0; c < channelCount; ++c) InsertPreviewRow(db, c, config.ChannelPreviews[c]);
}

void LoadMonitorBanks(MonitorFollowConfig& config) {
  Database& db = Open(config);
  config.ClearMonitorBanks();
  auto rows =
      db.prepare(std::string("SELECT [MBIndex], ") + ColumnList(BankColumns()) + " FROM " + kBanks + " ORDER BY rowid");
  while (rows.step()) config.MonitorBanks.push_back(BankOf(rows.integer(0), ReadFields(rows, 1, BankColumns())));
}

void LoadChannelPreviews(MonitorFollowConfig& config, std::int16_t channelCount, const NoteLine& note) {
  Database& db = Open(config);
  // Channels without a row keep the defaults (not zeros, which would preview to output 0).
  config.ResetChannelPreviews(channelCount);
  auto rows = db.prepare(std::string("SELECT [Channel], ") + ColumnList(PreviewColumns()) + " FROM " + kPreview +
                         " ORDER BY rowid");
  while (rows.step()) {
    if (rows.isNull(0))
      throw ConfigurationError("Invalid use of Null (column Channel)");
    const std::int64_t channel = rows.integer(0);
    if (channel < 0 || channel >= channelCount) {
      if (note)
        note("Monitor Preview row for channel " + std::to_string(channel) + " passed over: the active set has " +
             std::to_string(channelCount) + " channels");
      continue;
    }
    config.ChannelPreviews[channel] = PreviewOf(ReadFields(rows, 1, PreviewColumns()));
  }
}

void SaveMonitorBanks(MonitorFollowConfig& config) {
  Database& db = Open(config);
  std::vector<std::int32_t> before;
  for (const auto& b : config.MonitorBanks) before.push_back(b.MBIndex);
  try {
    platform::db::Transaction transaction(db);
    auto rows = db.prepare(std::string("SELECT [MBIndex], ") + ColumnList(BankColumns()) + " FROM " + kBanks +
                           " ORDER BY rowid");
    auto update =
        db.prepare(std::string("UPDATE ") + kBanks + " SET " + Assignments(BankColumns()) + " WHERE [MBIndex] = ?");
    // The rows first, then the changes: a table is not changed under its own reading.
    std::vector<std::pair<std::int64_t, std::vector<Field>>> stored;
    while (rows.step()) stored.emplace_back(rows.integer(0), ReadFields(rows, 1, BankColumns()));
    std::vector<std::int64_t> unmatched;
    for (const auto& [key, row] : stored) {
      bool found = false;
      for (const auto& bank : config.MonitorBanks) {
        if (bank.MBIndex != key)
          continue;
        found = true;
        const auto fields = BankFields(bank);
        if (row != fields) {
          update.reset();
          Bind(update, 1, fields);
          update.bind(static_cast<int>(fields.size()) + 1, key);
          update.run();
        }
      }
      if (!found)
        unmatched.push_back(key);
    }
    auto remove = db.prepare(std::string("DELETE FROM ") + kBanks + " WHERE [MBIndex] = ?");
    for (auto key : unmatched) {
      remove.reset();
      remove.bind(1, key);
      remove.run();
    }
    auto insert = db.prepare(std::string("INSERT INTO ") + kBanks + " (" + ColumnList(BankColumns()) + ") VALUES (" +
                             Placeholders(BankColumns().size()) + ")");
    for (auto& bank : config.MonitorBanks) {
      if (bank.MBIndex != 0)
        continue;
      insert.reset();
      Bind(insert, 1, BankFields(bank));
      insert.run();
      bank.MBIndex = static_cast<std::int32_t>(db.lastInsertId());
    }
    transaction.commit();
  } catch (...) {
    for (std::size_t i = 0; i < before.size(); ++i) config.MonitorBanks[i].MBIndex = before[i];
    throw;
  }
}

void SaveChannelPreviews(MonitorFollowConfig& config) {
  Database& db = Open(config);
  platform::db::Transaction transaction(db);
  const auto count = static_cast<std::int64_t>(config.ChannelPreviews.size());
  std::set<std::int64_t> present;
  auto rows = db.prepare(std::string("SELECT rowid, [Channel] FROM ") + kPreview + " ORDER BY rowid");
  auto update =
      db.prepare(std::string("UPDATE ") + kPreview + " SET " + Assignments(PreviewColumns()) + " WHERE rowid = ?");
  std::vector<std::pair<std::int64_t, std::int64_t>> stored;  // rowid, channel
  while (rows.step()) {
    if (rows.isNull(1))
      throw ConfigurationError("Invalid use of Null (column Channel)");
    stored.emplace_back(rows.integer(0), rows.integer(1));
  }
  for (const auto& [rowid, channel] : stored) {
    if (channel < 0 || channel >= count)
      continue;
    present.insert(channel);
    const auto fields = PreviewFields(config.ChannelPreviews[channel]);
    update.reset();
    Bind(update, 1, fields);
    update.bind(static_cast<int>(fields.size()) + 1, rowid);
    update.run();
  }
  for (std::int64_t c = 0; c < count; ++c)
    if (!present.count(c))
      InsertPreviewRow(db, static_cast<std::int16_t>(c), config.ChannelPreviews[c]);
  transaction.commit();
}

void RewriteConfigurationCRC(MonitorFollowConfig& config, std::int16_t activeSetCrc) {
  Database& db = Open(config);
  platform::db::Transaction transaction(db);
  auto first = db.prepare(std::string("SELECT rowid FROM ") + kInformation + " ORDER BY rowid LIMIT 1");
  if (!first.step())
    throw ConfigurationError("No current record.");
  db.prepare(std::string("UPDATE ") + kInformation + " SET [CRC] = ? WHERE rowid = ?")
      .bind(1, std::int64_t{activeSetCrc})
      .bind(2, first.integer(0))
      .run();
  transaction.commit();
  config.ConfigurationCRC = activeSetCrc;
}

Database CreateConfigurationDatabase(const std::string& fileName) {
  std::error_code ec;
  if (std::filesystem::exists(fileName, ec))
    throw ConfigurationError("Database already exists.");
  return Database::open(fileName, Database::Mode::ReadWriteCreate);
}

Database OpenConfigurationDatabase(const std::string& fileName) {
  auto db = Database::open(fileName, Database::Mode::ReadWrite);
  // A file that is not a database is refused here, before anything is read from it.
  db.prepare("SELECT count(*) FROM sqlite_master").run();
  return db;
}

}  // namespace monitor_follow
