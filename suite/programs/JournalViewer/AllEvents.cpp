// The All Events display: in file mode the five event tables of the log database, as far as
// the date/time filter lets them through, merged by the engine into a table of the display's
// own in the temporary database and paged in time order; live, its four columns take the
// rows of every feed.
#include <cstdio>

#include "platform/ui/services/UiServices.h"
#include "suite/programs/JournalViewer/BoardRecords.h"
#include "suite/programs/JournalViewer/EventRecords.h"
#include "suite/programs/JournalViewer/RecordFields.h"
#include "suite/programs/JournalViewer/RowText.h"
#include "suite/programs/JournalViewer/Viewer.h"

namespace suite::journalviewer {

namespace {

// A source table, its code in the [Table] column and what it puts into the merged columns.
struct Source {
  const char* table;
  const char* targets;
  const char* sources;
};
constexpr Source kSources[] = {
    {"CardWatch",
     "[Output/Board Number/Machine Number], [Level/Mask/Info Type/Machine State], [Input/Message Size/Info Size], "
     "[Message/Info], ",
     "[Board Number], [Info Type], [Info Size], [Info], "},
    {"Error Status",
     "[Output/Board Number/Machine Number], [Level/Mask/Info Type/Machine State], [Input/Message Size/Info Size], "
     "[Message/Info], ",
     "[Board Number], [Mask], [Message Size], [Message], "},
    {"TKS Errors", "[Input/Message Size/Info Size], [Message/Info], ", "[Error Message Size], [Error Message], "},
    {"Machine Status", "[Output/Board Number/Machine Number], [Level/Mask/Info Type/Machine State], ",
     "[Machine Number], [Machine State], "},
    {"Router Status",
     "[Output/Board Number/Machine Number], [Level/Mask/Info Type/Machine State], [Input/Message Size/Info Size], "
     "[Status Flag], Panel, [Response Code], ",
     "[Output], [Level], [Input], [Status Flag], Panel, [Response Code], "},
};

// "dd mmm yyyy Hh:mm:ss": "05 Mar 2014 14:07:59".
std::string SpanText(const std::optional<DateTime>& t) {
  static const char* months[] = {"Jan", "Feb", "Mar", "Apr", "May", "Jun",
                                 "Jul", "Aug", "Sep", "Oct", "Nov", "Dec"};
  if (!t)
    return "00:00:00";
  char text[40];
  std::snprintf(text, sizeof text, "%02d %s %04d %02d:%02d:%02d", t->day, months[(t->month + 11) % 12], t->year,
                t->hour, t->minute, t->second);
  return text;
}

std::string TableName(int n) {
  return "Table" + std::to_string(n);
}

}  // namespace

void Viewer::OpenAllEvents() {
  SetupAndDisplayGrid("All Events");
}

void Viewer::OpenAllEventsWithFilter() {
  // The display opens with the filter then in force, whether the dialog was confirmed or not.
  if (options_.filterDialog)
    options_.filterDialog(filter);
  SetupAndDisplayGrid("All Events");
}

void Viewer::SetupAllEventsDisplay(int n) {
  auto& s = slot(n);
  s.RecordSource.clear();
  if (Data1)
    Data1->RecordSource.clear();
  if (!s.IsDynamic) {
    if (!BuildAllEventsTable(n))
      throw ViewerError(kNoSuchTable, "no such table: " + TableName(n));  // closes the window, no message
    s.Records = std::make_unique<RecordSet>(
        temp->db(), DisplayQuery{"SELECT * FROM " + QuotedName(TableName(n)) + " ORDER BY [Date/Time], [Milliseconds]",
                                 {}});
  }
  InitGridColumns(n);
  s.Window->Grid1.SetCols(4);
  SetColumnHeader(n, 2, "Table  ");
  SetColumnHeader(n, 3, "Description" + std::string(71, ' '));
}

bool Viewer::BuildAllEventsTable(int n) {
  auto& s = slot(n);
  if (!temp || !Data1)
    throw ViewerError(91, "No log database is open");
  std::optional<DateTime> start, end;
  bool opened = false;
  for (const auto& source : kSources) {
    if (!OpenDisplayRecordset(n, source.table, ""))
      continue;
    opened = true;
    UpdateDateRangeFromTables(*s.Records, start, end);
    const auto count = s.Records->RecordCount();
    if (count > kAllEventsLimit) {
      HideWaitMessage();
      ShowMessage(std::string("The ") + source.table + " table has " + std::to_string(count) + " matching records. " +
                  "Set Date/Time Filter to reduce the number of matching records to less than " +
                  std::to_string(kAllEventsLimit) + ". (Records span from " + SpanText(start) + " to " +
                  SpanText(end) + ")");
      s.Records.reset();
      DropDisplayTable(n);
      return false;
    }
  }
  s.Records.reset();
  DropDisplayTable(n);
  if (!opened)
    throw ViewerError(3078, "No event table of the log database can be read");
  const auto table = TableName(n);
  if (!ExecuteTempSql("CREATE TABLE " + table +
                      " ([Date/Time] DATETIME, Milliseconds LONG, [Output/Board Number/Machine Number] LONG, "
                      "[Level/Mask/Info Type/Machine State] LONG, [Input/Message Size/Info Size] LONG, "
                      "[Status Flag] LONG, Panel LONG, [Response Code] LONG, [Message/Info] LONGBINARY, "
                      "[Table] LONG) ;"))
    throw ViewerError(3010, "The table " + table + " cannot be created in the temporary database");
  // The log file stays attached through a link of its own while the engine copies the rows.
  const std::string keep = "Merge" + std::to_string(n);
  try {
    temp->link(keep, Data1->path(), kSources[0].table);
  } catch (const std::exception&) {
  }
  const auto schema = QuotedName(temp->schemaOf(Data1->path()));
  int code = 0;
  for (const auto& source : kSources) {
    ++code;
    // A table the log lacks fails here and gives nothing, without a message.
    const auto query = AddFilterClauses("INSERT INTO [" + table + "] ([Date/Time], Milliseconds, " + source.targets +
                                            "[Table]) SELECT [Date/Time], Milliseconds, " + source.sources + "'" +
                                            std::to_string(code) + "' FROM " + schema + "." + QuotedName(source.table),
                                        "", filter);
    ExecuteTempSql(query.sql, query.params);
  }
  temp->drop(keep);
  // The display pages in time order: an index spares a sort at every page.
  ExecuteTempSql("CREATE INDEX " + QuotedName(table + " time") + " ON " + QuotedName(table) +
                 " ([Date/Time], Milliseconds)");
  return true;
}

bool Viewer::ExecuteTempSql(const std::string& sql, const std::vector<std::string>& params) {
  try {
    auto statement = temp->db().prepare(sql);
    for (std::size_t i = 0; i < params.size(); ++i) statement.bind(static_cast<int>(i + 1), params[i]);
    statement.run();
    return true;
  } catch (const std::exception&) {
    return false;
  }
}

void Viewer::UpdateDateRangeFromTables(RecordSet& records, std::optional<DateTime>& start,
                                       std::optional<DateTime>& end) {
  const auto count = records.RecordCount();
  if (count <= 0)
    return;
  auto first = start, last = end;
  try {
    // First and last in the order the table holds its rows.
    auto at = [&](std::int64_t record) {
      DateTime t;
      records.from(record, [&](Statement& r) {
        t = TimeOf(r);
        return false;
      });
      return t;
    };
    const auto a = at(1), b = at(count);
    if (!first || *first > a)
      first = a;
    if (!last || *last < b)
      last = b;
  } catch (...) {
    platform::ui::MessageBox box;
    box.text = "(UpdateDateRangeFromTables) Unable to determine starting and ending dates in database.";
    box.title = "Attempt to Determine Date Range Failed";
    box.icon = platform::ui::MessageIcon::Information;
    platform::ui::services().messageBox(box);
    return;
  }
  start = first;
  end = last;
}

void Viewer::DisplayStaticAllEventsInfo(int n) {
  const auto& names = slot(n).Names;
  fillPage(n, [&](Statement& r) -> std::optional<std::string> {
    const auto time = TimeOf(r);
    const auto ms = IntAt(r, 1);
    switch (IntAt(r, 9).value_or(0)) {
      case 1:
        if (const auto board = Small16(IntAt(r, 2)))
          return FormatBoardEventLine(names, {time, ms, *board}, IntAt(r, 3).value_or(0), Bytes(BytesOf(r, 8, false)));
        return std::nullopt;
      case 2:
        return FormatErrorEventLine(names, {time, ms, Small16(IntAt(r, 2)), AnsiText(Bytes(BytesOf(r, 8, true)))});
      case 3:
        return FormatSuiteErrorEventLine(time, ms, Bytes(BytesOf(r, 8, true)));
      case 4:
        return FormatMachineEventLine(names, {time, ms, Small16(IntAt(r, 2)), Small16(IntAt(r, 3))});
      case 5:
        return FormatRouterEventLine(names, {time, ms, Small16(IntAt(r, 2)), Small16(IntAt(r, 3)), Small16(IntAt(r, 4)),
                                             Small16(IntAt(r, 5)), Small16(IntAt(r, 6)), Small16(IntAt(r, 7))});
      default:
        ShowMessage("DisplayStaticAllEventsInfo: Unknown Table");
        return std::nullopt;
    }
  });
}

}  // namespace suite::journalviewer
