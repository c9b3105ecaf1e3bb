#include "Orin/Application/views/tool/ViewDump.h"

#include <algorithm>
#include <charconv>
#include <ostream>

#include "Orin/Application/fixtures/FactsView.h"
#include "Orin/Application/useredit/BaseUserEdit.h"
#include "Orin/TableModel/core/values/CodeStrings.h"

namespace orin::editor::views {

namespace {
const char* StateName(int32_t state) {
  static const char* const names[] = {"empty", "new", "changed", "deleted", "clean"};
  return state >= 0 && state <= 4 ? names[state] : "?";
}

std::string Colour(int32_t c) {
  if (c == 0)
    return "grid";
  char text[16];
  std::snprintf(text, sizeof text, "#%02X%02X%02X", c & 0xFF, (c >> 8) & 0xFF, (c >> 16) & 0xFF);
  return text;
}
}  // namespace

int32_t TableTypeOf(const std::string& text) {
  int32_t n = 0;
  auto [end, ec] = std::from_chars(text.data(), text.data() + text.size(), n);
  if (ec == std::errc() && end == text.data() + text.size())
    return n > 0 && n < orin::model::TABLE_END ? n : orin::model::TABLE_NONE;
  for (int32_t t = 1; t < orin::model::TABLE_END; ++t)
    if (orin::model::TableTypeString(t) == text)
      return t;
  return orin::model::TABLE_NONE;
}

std::shared_ptr<BaseView> OpenView(fixtures::TestMainWindow& main, int32_t type, const std::string& set) {
  std::unique_ptr<TableManager::Registration> facts;
  if (!TableManager::HasViewFactory(type))
    facts = std::make_unique<TableManager::Registration>(type, fixtures::FactsViewFactory(type));
  main.TableManager().Display(type, set);
  for (const auto& [key, view] : main.TableManager().TableViews())
    if (key == TableManager::KeyOf(type, set) && view)
      return view->BaseView();
  return nullptr;
}

void PrintMarks(std::ostream& out, BaseView& view) {
  auto& g = *view.FlexGrid;
  out << "marks:";
  int marks = 0;
  for (int r = 0; r < g.Rows(); ++r)
    for (int c = 0; c < g.Cols(); ++c) {
      const int32_t back = view.CellBackColorRC(r, c);
      if (back == 0)
        continue;
      out << "\n  " << r << "," << c << " back " << Colour(back) << " text " << Colour(view.CellForeColorRC(r, c));
      if (const auto tip = view.ErrorTip(r, c); !tip.empty())
        out << " \"" << tip << "\"";
      ++marks;
    }
  out << (marks == 0 ? " none\n" : "\n");
}

void PrintLocks(std::ostream& out, BaseView& view) {
  auto& g = *view.FlexGrid;
  out << "locked:";
  int rows = 0;
  const int last = std::min(view.LastRow() + 1, g.Rows() - 1);
  for (int r = 1; r <= last; ++r) {
    std::string cols;
    for (int c = 1; c < g.Cols(); ++c) {
      auto field = view.FieldByColumn(c);
      if (field && !field->IsReadOnly() && view.UserEdit->Editability(r, c) == 0)
        cols += " " + std::to_string(c);
    }
    if (cols.empty())
      continue;
    out << "\n  " << r << ":" << cols;
    ++rows;
  }
  out << (rows == 0 ? " none\n" : "\n");
}

void PrintView(std::ostream& out, BaseView& view) {
  auto& g = *view.FlexGrid;
  out << "view \"" << view.Caption << "\": " << view.m_oTable->Count() << " table rows, LastRow " << view.LastRow()
      << ", DeletedRows " << view.DeletedRows() << ", " << (view.IsTableDirty() ? "dirty" : "clean") << ", window "
      << view.Form->Width() << " x " << view.Form->Height() << " twips\n";
  out << "columns:\n";
  for (int c = 0; c < g.Cols(); ++c) {
    out << "  " << c << " \"" << g.TextMatrix(0, c) << "\" " << g.ColWidth(c) << " twips";
    if (c > 0) {
      auto field = view.FieldByColumn(c);
      if (field && field->IsReadOnly())
        out << ", read-only";
      if (!g.ColComboList(c).empty())
        out << ", list";
    }
    if (c > 0 && c <= g.FrozenCols())
      out << ", frozen";
    out << "\n";
  }
  out << "rows:\n";
  for (int r = 1; r < g.Rows(); ++r) {
    auto* record = view.GetRowData(r);
    out << "  " << (g.RowHidden(r) ? "hidden" : g.TextMatrix(r, 0)) << " "
        << StateName(record ? record->RowState() : -1) << ":";
    for (int c = 1; c < g.Cols(); ++c) {
      const std::string text = g.TextMatrix(r, c);
      const std::string display = g.Cell(platform::ui::cellSetting::TextDisplay, r, c);
      out << " [" << text;
      if (display != text)
        out << " => " << display;
      out << "]";
    }
    out << "\n";
  }
  PrintMarks(out, view);
}

}  // namespace orin::editor::views
