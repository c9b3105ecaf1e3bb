#pragma once
// What a Document holds, taken whole so that a target can keep one prepared Document between
// inputs: every single table and every named table of each kind, in order, with each table's
// own properties and, for each of its rows in order, the row itself and every cell (hidden
// columns included). Two states are the same when they hold the same tables and rows (by
// identity) with cells of the same type and value (references by identity).
#include <algorithm>
#include <cstdint>
#include <type_traits>
#include <memory>
#include <utility>
#include <variant>
#include <vector>

#include "Orin/TableModel/core/document/Document.h"
#include "Orin/TableModel/core/tables/DescribedMultiTable.h"
#include "Orin/TableModel/core/tables/DescribedRow.h"
#include "Orin/TableModel/core/tables/DescribedTable.h"
#include "Orin/TableModel/core/tables/TableTypes.h"
#include "Orin/TableModel/core/values/Value.h"

namespace fuzz {

inline bool SameValue(const orin::model::Value& a, const orin::model::Value& b) {
  const auto& x = a.Raw();
  const auto& y = b.Raw();
  if (x.index() != y.index())
    return false;
  if (a.IsArray()) {
    const auto& p = a.Elements();
    const auto& q = b.Elements();
    if (p.size() != q.size())
      return false;
    for (size_t i = 0; i < p.size(); ++i)
      if (!SameValue(p[i], q[i]))
        return false;
    return true;
  }
  return std::visit(
      [&](const auto& v) {
        using T = std::decay_t<decltype(v)>;
        if constexpr (std::is_same_v<T, orin::model::Value::Array>)
          return false;  // handled above
        else
          return v == std::get<T>(y);
      },
      x);
}

inline bool SameValues(const std::vector<orin::model::Value>& a, const std::vector<orin::model::Value>& b) {
  if (a.size() != b.size())
    return false;
  for (size_t i = 0; i < a.size(); ++i)
    if (!SameValue(a[i], b[i]))
      return false;
  return true;
}

struct TableState {
  orin::model::TablePtr table;
  std::vector<orin::model::Value> properties;  // a named table's own properties
  std::vector<orin::model::RowPtr> rows;
  std::vector<std::vector<orin::model::Value>> cells;  // per row, in column order

  bool operator==(const TableState& o) const {
    if (table != o.table || rows != o.rows || !SameValues(properties, o.properties) || cells.size() != o.cells.size())
      return false;
    for (size_t i = 0; i < cells.size(); ++i)
      if (!SameValues(cells[i], o.cells[i]))
        return false;
    return true;
  }
};

struct DocumentState {
  std::vector<TableState> singles;                  // by single type, absent ones empty
  std::vector<std::vector<TableState>> collections;  // by multi kind, in the Document's order
  bool operator==(const DocumentState& o) const { return singles == o.singles && collections == o.collections; }
};

inline TableState TakeTable(const orin::model::TablePtr& table) {
  TableState state;
  state.table = table;
  if (!table)
    return state;
  if (const auto* named = dynamic_cast<const orin::model::DescribedMultiTable*>(table.get())) {
    if (const auto& set = named->Description().namedSet)
      for (const auto& p : set->properties) state.properties.push_back(named->Property(p.id));
  }
  state.rows = table->Rows();
  for (const auto& row : state.rows) {
    auto& cells = state.cells.emplace_back();
    if (const auto* described = dynamic_cast<const orin::model::DescribedRow*>(row.get()))
      for (const auto& column : described->Description().columns) cells.push_back(described->Cell(column.id));
  }
  return state;
}

inline DocumentState TakeDocument(orin::model::Document& document) {
  using namespace orin::model;
  DocumentState state;
  for (int32_t t = TABLE_FIRSTSINGLETON; t <= TABLE_LASTSINGLETON; ++t)
    state.singles.push_back(TakeTable(document.Catalog().Has(t) ? document.Table(t) : nullptr));
  for (int32_t t = TABLE_FIRSTMULTITABLE; t <= TABLE_LASTMULTITABLE; ++t) {
    auto& kind = state.collections.emplace_back();
    for (const auto& table : *document.MultiTableCollection(t)) kind.push_back(TakeTable(table));
  }
  return state;
}

// Whether `table` holds what `was` took, in place (no copy of the cells); with `mend`, each
// kept row's cells that differ are first written back, and the answer is whether none had to be.
inline bool MatchTable(const orin::model::TablePtr& table, const TableState& was, bool mend) {
  using namespace orin::model;
  if (table != was.table)
    return false;
  if (!table)
    return true;
  bool same = true;
  if (const auto* named = dynamic_cast<const DescribedMultiTable*>(table.get())) {
    if (const auto& set = named->Description().namedSet)
      for (size_t p = 0; p < set->properties.size(); ++p)
        if (p >= was.properties.size() || !SameValue(named->Property(set->properties[p].id), was.properties[p]))
          return false;
  }
  if (table->Rows() != was.rows)
    return false;
  for (size_t r = 0; r < was.rows.size(); ++r) {
    auto* row = dynamic_cast<DescribedRow*>(was.rows[r].get());
    if (!row)
      continue;
    const auto& columns = row->Description().columns;
    if (columns.size() != was.cells[r].size())
      return false;
    for (size_t c = 0; c < columns.size(); ++c)
      if (!SameValue(row->Cell(columns[c].id), was.cells[r][c])) {
        if (!mend)
          return false;
        same = false;
        row->SetCell(columns[c].id, was.cells[r][c]);
      }
  }
  return same;
}

// Whether `document` holds what `kept` took; with `mend`, the differing cells of kept rows are
// written back on the way, and the answer is whether none had to be.
inline bool MatchDocument(orin::model::Document& document, const DocumentState& kept, bool mend) {
  using namespace orin::model;
  bool same = true;
  for (int32_t t = TABLE_FIRSTSINGLETON; t <= TABLE_LASTSINGLETON; ++t) {
    const auto table = document.Catalog().Has(t) ? document.Table(t) : nullptr;
    if (!MatchTable(table, kept.singles[static_cast<size_t>(t - TABLE_FIRSTSINGLETON)], mend)) {
      if (!mend)
        return false;
      same = false;
    }
  }
  for (int32_t t = TABLE_FIRSTMULTITABLE; t <= TABLE_LASTMULTITABLE; ++t) {
    const auto& was = kept.collections[static_cast<size_t>(t - TABLE_FIRSTMULTITABLE)];
    const auto& tables = *document.MultiTableCollection(t);
    if (tables.size() != was.size())
      return false;
    for (size_t i = 0; i < tables.size(); ++i)
      if (!MatchTable(tables[i], was[i], mend)) {
        if (!mend)
          return false;
        same = false;
      }
  }
  return same;
}

// Puts `document` back to `kept`: removes the named tables and the rows that `kept` does not
// hold (newest first), writes back each kept row's cells that differ, and answers whether the
// Document then holds exactly what `kept` took. It does not where the input's import removed a
// kept row or table or changed a named table's property; the caller then drops the Document.
inline bool PutBack(orin::model::Document& document, const DocumentState& kept) {
  using namespace orin::model;
  auto removeRows = [](const TablePtr& table, const TableState& was) {
    if (!table)
      return;
    const auto rows = table->Rows();
    for (auto it = rows.rbegin(); it != rows.rend(); ++it)
      if (std::find(was.rows.begin(), was.rows.end(), *it) == was.rows.end())
        table->DeleteRow(*it, EVENTSOURCE_TRANSLATOR);
  };
  for (int32_t t = TABLE_FIRSTMULTITABLE; t <= TABLE_LASTMULTITABLE; ++t) {
    const auto& was = kept.collections[static_cast<size_t>(t - TABLE_FIRSTMULTITABLE)];
    const auto tables = *document.MultiTableCollection(t);
    for (auto it = tables.rbegin(); it != tables.rend(); ++it) {
      auto found = std::find_if(was.begin(), was.end(), [&](const TableState& s) { return s.table == *it; });
      if (found == was.end())
        document.DeleteTable(t, Value((*it)->Id()), EVENTSOURCE_TRANSLATOR);
      else
        removeRows(*it, *found);
    }
  }
  for (int32_t t = TABLE_FIRSTSINGLETON; t <= TABLE_LASTSINGLETON; ++t)
    if (document.Catalog().Has(t))
      removeRows(document.Table(t), kept.singles[static_cast<size_t>(t - TABLE_FIRSTSINGLETON)]);
  // Writing a cell back may move another (a reference, a name): then the whole is looked at again.
  if (MatchDocument(document, kept, true))
    return true;
  return MatchDocument(document, kept, false);
}

}  // namespace fuzz
