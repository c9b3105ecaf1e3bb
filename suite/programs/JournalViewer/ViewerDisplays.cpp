// The display table, the static page fills and the record sources of the displays.
#include <cmath>

#include "platform/ui/services/UiServices.h"
#include "suite/programs/JournalViewer/BoardRecords.h"
#include "suite/programs/JournalViewer/EventRecords.h"
#include "suite/programs/JournalViewer/RecordFields.h"
#include "suite/programs/JournalViewer/RowText.h"
#include "suite/programs/JournalViewer/Viewer.h"

namespace suite::journalviewer {

using platform::db::Statement;
using platform::ui::services;

namespace {

constexpr const char* kViewerDisplaysCrLf = "\r\n";

std::string ViewName(int slot) {
  return "Table" + std::to_string(slot);
}

std::vector<std::string> ColumnHeaders(const KindInfo& kind) {
  if (const auto* layout = kind.infoType ? LayoutOfInfoType(kind.infoType) : nullptr) {
    std::vector<std::string> headers{"Board    "};
    for (const auto& f : layout->fields) headers.push_back(f.header);
    return headers;
  }
  switch (kind.kind) {
    case Kind::RouterStatus:
      return {"Output", "Level   ", "Input", "Status Flag", "Panel", "Response Code"};
    case Kind::MachineStatus:
      return {"Machine", "Status"};
    case Kind::ErrorStatus:
      return {"Board  ", "Message" + std::string(70, ' ')};
    case Kind::TksErrors:
      return {"Message" + std::string(71, ' ')};
    default:
      return {};
  }
}

}  // namespace

int Viewer::AllocateDisplaySlot() {
  int n = 1;
  while (n <= DisplayCount() && slot(n).InUse) ++n;
  if (n > DisplayCount())
    slots_.emplace_back();
  ClearDisplaySlot(n);
  slot(n).InUse = true;
  return n;
}

void Viewer::ClearDisplaySlot(int n) {
  auto& s = slot(n);
  s.InUse = false;
  s.Screen = "None";
  s.Records.reset();
  retire(std::move(s.Window));
  s.PageRows = s.TopRecord = s.RecordCount = s.ScrollValue = 0;
  ClearNameLists(s.Names);
}

void Viewer::setKindFree(const std::string& screen, bool free, const char* where) {
  const auto* kind = KindOfScreen(screen);
  if (!kind) {
    ShowMessage("Unrecognized screen=" + screen + " in " + where);
    return;
  }
  DynamicKindFree[static_cast<std::size_t>(kind->kind)] = kind->kind == Kind::TksErrors ? false : free;
}

void Viewer::SetupAndDisplayGrid(const std::string& screen) {
  int n = 0;
  try {
    n = AllocateDisplaySlot();
    auto& s = slot(n);
    s.Window = std::make_unique<Form1>(*this);
    Form1& w = *s.Window;
    connectMenus(w.menus, &w);
    main_.addChild(w);
    // Room for the header and twenty data rows.
    w.SetClientSize(9000, 21 * 240 + 2 * 15);
    w.Grid1.SetTag(std::to_string(n));
    s.IsDynamic = DynamicMode;
    w.Show();
    s.Screen = screen;
    if (DynamicMode && !commandDeck) {
      LoadCommandDeckForm();
      LoadDynamicNames();
    }
    ShowLoadingMessage();
    if (const auto* kind = KindOfScreen(screen); kind && kind->kind == Kind::AllEvents)
      SetupAllEventsDisplay(n);
    else if (kind)
      SetupColumns(n, *kind);
    else
      ShowMessage("SetupAndDisplayGrid: Unrecognized screen=" + screen);
    SetDisplayCaption(n);
    CopyNamesToDisplay(n);
    if (s.IsDynamic) {
      s.RecordCount = 12;
    } else {
      if (!s.Records)
        throw ViewerError(91, "The display's records are not open");
      s.RecordCount = static_cast<std::int32_t>(std::min<std::int64_t>(s.Records->RecordCount(), INT32_MAX));
      if (s.RecordCount == 0) {
        HideWaitMessage();
        ShowMessage("There are no records in the database for the requested information.");
        w.Unload();
        return;
      }
      s.TopRecord = 1;
      DisplayStaticInfo(n);
    }
    SetGridRowCount(n);
    w.SizeWindowToGrid();
    w.CountVisibleRows();
    if (s.IsDynamic) {
      if (ConfigChangeInProgress) {
        HideWaitMessage();
        ShowMessage(std::string("A Configuration Change is in progress. ") + kViewerDisplaysCrLf + "Dynamic Displays are disabled." +
                    kViewerDisplaysCrLf + "Open File to view Static Displays.");
        w.Unload();
        return;
      }
      setKindFree(screen, false, "SetupAndDisplayGrid()");
      StartStopFeeds(true, n);
    } else {
      SetScrollRange(n);
    }
    UpdateMenus();
    HideWaitMessage();
  } catch (const std::exception& e) {
    HideWaitMessage();
    if (n && slot(n).InUse)
      ReportDisplayError(n, e);
  }
}

void Viewer::SetupColumns(int n, const KindInfo& kind) {
  const std::string condition = kind.infoType ? "\"Info Type\" = " + std::to_string(kind.infoType) : "";
  OpenDisplayTable(n, kind.table, condition);
  auto& grid = slot(n).Window->Grid1;
  const auto headers = ColumnHeaders(kind);
  grid.SetCols(2 + static_cast<int>(headers.size()));
  for (std::size_t i = 0; i < headers.size(); ++i) SetColumnHeader(n, 2 + static_cast<int>(i), headers[i]);
  if (kind.kind == Kind::ErrorStatus)
    grid.SetColAlignment(3, 1);
}

void Viewer::OpenDisplayTable(int n, const std::string& table, const std::string& condition) {
  auto& s = slot(n);
  s.RecordSource = table;
  if (!s.IsDynamic) {
    if (!Data1)
      throw ViewerError(3078, "No log database is open");
    Data1->RecordSource = table;
    if (!Data1->hasTable(table))
      throw ViewerError(kNoSuchTable, "no such table: " + table);
    OpenDisplayRecordset(n, table, condition);
  }
  InitGridColumns(n);
}

void Viewer::InitGridColumns(int n) {
  auto& grid = slot(n).Window->Grid1;
  grid.SetFixedCols(0);
  grid.SetCols(2);
  grid.SetRows(1);
  grid.SetFixedRows(1);
  SetColumnHeader(n, 0, "Date/Time       ");
  SetColumnHeader(n, 1, "msec");
}

void Viewer::SetColumnHeader(int n, int column, const std::string& text) {
  auto& w = *slot(n).Window;
  w.Grid1.SetTextMatrix(0, column, text);
  w.SetColumnWidthToHeader(column);
}

void Viewer::DisplayStaticInfo(int n) {
  auto& s = slot(n);
  if (!s.InUse || !s.Window || s.Window->Grid1.Tag().empty())
    return;
  auto& grid = s.Window->Grid1;
  try {
    grid.SetRedraw(false);
    ClampTopRecord(n);
    grid.SetRows(1);
    FillPage(n);
    SetGridRowCount(n);
    grid.SetRedraw(true);
  } catch (const std::exception& e) {
    grid.SetRedraw(true);
    if (s.InUse)
      ReportDisplayError(n, e);
  }
}

void Viewer::FillPage(int n) {
  auto& s = slot(n);
  if (!s.Records)
    return;
  const auto* kind = KindOfScreen(s.Screen);
  if (!kind) {
    ShowMessage("DisplayStaticInfo: Unrecognized screen=" + s.Screen + " in DisplayStaticInfo()");
    return;
  }
  if (kind->kind == Kind::AllEvents) {
    DisplayStaticAllEventsInfo(n);
    return;
  }
  auto& grid = s.Window->Grid1;
  const auto* layout = kind->infoType ? LayoutOfInfoType(kind->infoType) : nullptr;
  const bool complete = fillPage(n, [&](Statement& r) {
    std::optional<std::string> line;
    {
      const auto time = TimeOf(r);
      const auto ms = IntAt(r, 1);
      if (layout) {
        // Each record's image starts zeroed: a short value shows 0 in the fields it lacks.
        const auto info = BytesOf(r, 5, false);
        const auto image = RecordImage(*layout, Bytes(info));
        const auto board = Small16(IntAt(r, 2));
        if (board)
          line = FormatBoardRow(*layout, s.Names, {time, ms, *board}, image);
      } else {
        switch (kind->kind) {
          case Kind::RouterStatus:
            line = FormatRouterStatusRow(s.Names,
                                         {time, ms, Small16(IntAt(r, 2)), Small16(IntAt(r, 3)), Small16(IntAt(r, 4)),
                                          Small16(IntAt(r, 5)), Small16(IntAt(r, 6)), Small16(IntAt(r, 7))});
            break;
          case Kind::MachineStatus:
            line = FormatMachineStatusRow(s.Names, {time, ms, Small16(IntAt(r, 2)), Small16(IntAt(r, 3))});
            break;
          case Kind::ErrorStatus:
            line = FormatErrorStatusRow(s.Names,
                                        {time, ms, Small16(IntAt(r, 2)), ErrorMessageText(Bytes(BytesOf(r, 5, true)))});
            break;
          case Kind::TksErrors:
            line = FormatSuiteErrorRow(time, ms, Bytes(BytesOf(r, 3, true)));
            break;
          default:
            break;
        }
      }
    }
    return line;
  });
  if (kind->kind == Kind::TksErrors && complete)
    grid.SetColAlignment(2, 1);
}

bool Viewer::fillPage(int n, const std::function<std::optional<std::string>(Statement&)>& line) {
  auto& s = slot(n);
  auto& grid = s.Window->Grid1;
  int row = 1;
  bool complete = true;
  s.Records->from(s.TopRecord, [&](Statement& r) {
    if (row >= 256)
      return false;
    std::optional<std::string> text;
    try {
      text = line(r);
    } catch (const Unreadable& u) {
      ShowMessage("Error in " + s.Window->Caption() + " record dated " + u.dated +
                  ". The rest of the records cannot be displayed.");
      complete = false;
      return false;
    }
    // A record without a line takes no row.
    if (text) {
      grid.AddItem(*text, row);
      ++row;
    }
    return true;
  });
  return complete;
}

void Viewer::ClampTopRecord(int n) {
  auto& s = slot(n);
  if (s.RecordCount < s.TopRecord + s.PageRows - 2)
    s.TopRecord = s.RecordCount - s.PageRows + 2;
  if (s.TopRecord > 0) {
    if (s.RecordCount < s.TopRecord)
      s.TopRecord = s.RecordCount;
  } else {
    s.TopRecord = 1;
  }
  SetScrollValue(n);
}

void Viewer::SetGridRowCount(int n) {
  auto& s = slot(n);
  s.Window->Grid1.SetRows(s.RecordCount + 1 <= 256 ? s.RecordCount + 1 : 256);
}

void Viewer::ReportDisplayError(int n, const std::exception& error) {
  auto& s = slot(n);
  const auto* viewerError = dynamic_cast<const ViewerError*>(&error);
  if (viewerError && viewerError->number() == kNoSuchTable) {
    if (s.Screen != "All Events")
      ShowMessage("Error displaying " + s.Screen + kViewerDisplaysCrLf + "(Table \"" +
                  (Data1 ? Data1->RecordSource : s.RecordSource) + "\" does not exist)");
  } else {
    ShowMessage("Error displaying " + s.Screen + kViewerDisplaysCrLf + "(" + error.what() + ")");
  }
  if (s.Window)
    s.Window->Unload();
}

void Viewer::BeginConfigurationChange() {
  if (ConfigChangeInProgress)
    return;
  ConfigChangeInProgress = true;
  UpdateMenus();
  for (int n = 1; n <= DisplayCount(); ++n)
    if (slot(n).InUse && slot(n).IsDynamic) {
      StartStopFeeds(false, n);
      AppendDynamicRow(n, ShortTimeText(Now()));
      AppendDynamicRow(n, "Start Config Change");
    }
}

void Viewer::EndConfigurationChange() {
  if (!ConfigChangeInProgress)
    return;
  ConfigChangeInProgress = false;
  UpdateMenus();
  LoadDynamicNames();
  for (int n = 1; n <= DisplayCount(); ++n)
    if (slot(n).InUse && slot(n).IsDynamic) {
      StartStopFeeds(true, n);
      AppendDynamicRow(n, ShortTimeText(Now()));
      AppendDynamicRow(n, "Change Complete");
    }
}

void Viewer::AppendDynamicRow(int n, const std::string& text) {
  auto& s = slot(n);
  auto& grid = s.Window->Grid1;
  grid.AddItem(text);
  if (grid.Rows() >= 256)
    grid.RemoveItem(1);
  grid.Select(grid.Rows() - 1, 0, grid.Rows() - 1, 0);
  grid.SetTopRow(grid.Rows() - 1);
  if (grid.Rows() < 20)
    s.Window->FitColumnWidths();
  s.RecordCount = grid.Rows() - 1;
}

std::string Viewer::FilterCaptionSuffix(bool dynamic) const {
  if (dynamic)
    return " (Dynamic Display: Events begin at " + CaptionTimeText(Now()) + ")";
  const auto start = CaptionTimeText(filter.FilterStart), end = CaptionTimeText(filter.FilterEnd);
  if (filter.NoStartLimit && filter.NoEndLimit)
    return " (No Filter)";
  if (filter.NoStartLimit)
    return " (Events from the start to " + end + ")";
  if (filter.NoEndLimit)
    return " (Events from " + start + " to the end)";
  return " (" + start + " to " + end + ")";
}

void Viewer::SetDisplayCaption(int n) {
  auto& s = slot(n);
  auto caption = s.Screen + FilterCaptionSuffix(s.IsDynamic);
  if (!s.IsDynamic)
    caption += " " + OpenFileTitle;
  s.Window->SetCaption(caption);
}

std::pair<int, bool> Viewer::ConvertColumnNumberToFieldNumber(int n, int column) {
  const auto& screen = slot(n).Screen;
  const auto* kind = KindOfScreen(screen);
  if (!kind) {
    ShowMessage("ConvertColumnNumberToFieldNumber: Unrecognized screen=" + screen + ".");
    return {-1, false};
  }
  if (column == 0 || column == 1)
    return {column, true};
  switch (kind->kind) {
    case Kind::AllEvents:
      if (column == 2)
        return {9, true};
      if (column == 3)
        return {8, false};
      break;
    case Kind::ErrorStatus:
      if (column == 2)
        return {2, true};
      if (column == 3)
        return {5, false};
      break;
    case Kind::MachineStatus:
      if (column == 2 || column == 3)
        return {column, true};
      break;
    case Kind::RouterStatus:
      if (column >= 2 && column <= 7)
        return {column, true};
      break;
    case Kind::TksErrors:
      break;
    default:  // the board kinds
      if (column == 2)
        return {2, true};
      break;
  }
  return {-1, false};
}

// Record sources.

bool Viewer::OpenDisplayRecordset(int n, const std::string& table, const std::string& condition) {
  DropDisplayTable(n);
  auto& s = slot(n);
  try {
    if (!temp || !Data1)
      return false;
    auto query = AddFilterClauses("SELECT * FROM " + QuotedName(ViewName(n)), condition, filter);
    temp->link(ViewName(n), Data1->path(), table);
    s.Linked = true;
    s.Records = std::make_unique<RecordSet>(temp->db(), std::move(query));
    return true;
  } catch (const std::exception&) {
    return false;
  }
}

void Viewer::DropDisplayTable(int n) {
  if (temp)
    temp->drop(ViewName(n));
  slot(n).Linked = false;
}

std::int64_t Viewer::CountTableRecords(const std::string& table) {
  try {
    return Data1->count(table);
  } catch (const ViewerError& e) {
    if (e.number() != kNoSuchTable)
      ShowMessage("Error creating record source = \"" + table + "\". ErrNo. = " + std::to_string(e.number()) +
                  ". Desc = " + e.what());
    return -1;
  }
}

std::int64_t Viewer::CountBoardInfoRecords(int infoType) {
  if (DynamicMode)
    return 0;
  // A name of its own, so that the display in slot 1 keeps its table.
  const std::string view = "TableCount";
  try {
    if (!temp || !Data1)
      return -1;
    Data1->RecordSource = "CardWatch";
    temp->link(view, Data1->path(), "CardWatch");
    RecordSet records(temp->db(), AddFilterClauses("SELECT * FROM " + QuotedName(view),
                                                   "\"Info Type\" = " + std::to_string(infoType), filter));
    const auto count = records.RecordCount();
    temp->drop(view);
    return count;
  } catch (const std::exception&) {
    if (temp)
      temp->drop(view);
    return -1;
  }
}

void Viewer::CountEventRecords() {
  struct Table {
    const char* name;
    std::int64_t* count;
  };
  const Table tables[] = {{"CardWatch", &counts.CardWatch},
                          {"Error Status", &counts.ErrorStatus},
                          {"TKS Errors", &counts.TksErrors},
                          {"Machine Status", &counts.MachineStatus},
                          {"Router Status", &counts.RouterStatus}};
  std::int64_t all = 0;
  for (const auto& t : tables) {
    *t.count = CountTableRecords(t.name);
    for (int n = 1; n <= DisplayCount(); ++n)
      if (slot(n).InUse && slot(n).RecordSource == t.name)
        slot(n).HasRecords = *t.count > 0;
    if (*t.count > 0)
      all += *t.count;
  }
  if (counts.CardWatch >= 0) {
    const int types[] = {1, 2, 4, 8, 16, 32};
    for (std::size_t i = 0; i < 6; ++i) counts.board[i] = CountBoardInfoRecords(types[i]);
  }
  counts.AllEvents = all;
}

void Viewer::CopyNamesToDisplay(int n) {
  auto& s = slot(n);
  const auto& from = s.IsDynamic ? DynamicNames : StaticNames;
  for (std::size_t i = 0; i < 7; ++i) CopyNameList(from.caches[i], s.Names.caches[i]);
}

std::string Viewer::BuildOrderByClause(int n, int first, int last) {
  auto& s = slot(n);
  const auto fields = temp ? temp->columns(ViewName(n)) : std::vector<std::string>{};
  auto trimmed = [](std::string t) {
    t.erase(t.find_last_not_of(' ') + 1);
    t.erase(0, t.find_first_not_of(' '));
    return t;
  };
  std::string clause, problems;
  const int step = first < last ? 1 : -1;
  for (int col = first;; col += step) {
    auto [field, sortable] = ConvertColumnNumberToFieldNumber(n, col);
    const auto header = trimmed(s.Window->Grid1.TextMatrix(0, col));
    if (field < 0 || static_cast<std::size_t>(field) >= fields.size()) {
      problems += "Column \"" + header + "\" cannot be sorted";
    } else if (sortable) {
      clause += (clause.empty() ? " ORDER BY " : ",") + QuotedName(fields[static_cast<std::size_t>(field)]);
    } else {
      problems +=
          "Column \"" + header + "\" (Field \"" + fields[static_cast<std::size_t>(field)] + "\") cannot be sorted. ";
    }
    if (col == last)
      break;
  }
  if (!problems.empty())
    ShowMessage(problems);
  return clause;
}

}  // namespace suite::journalviewer
