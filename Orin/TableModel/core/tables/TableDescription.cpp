#include "Orin/TableModel/core/tables/TableDescription.h"

#include <algorithm>

#include "Orin/TableModel/core/tables/ITable.h"
#include "Orin/TableModel/core/values/ValueHelpers.h"

namespace orin::model {

StepCondition WhenPropertyIs(int32_t property, std::vector<int32_t> values) {
  return [property, values = std::move(values)](const ITable& table) {
    const int32_t v = CLong(table.GetValue(property));
    return std::find(values.begin(), values.end(), v) != values.end();
  };
}

Value EmptyOf(ColumnKind kind) {
  switch (kind) {
    case ColumnKind::Text:
      return std::string();
    case ColumnKind::Integer:
      return int16_t{0};
    case ColumnKind::Long:
      return int32_t{0};
    case ColumnKind::Double:
      return 0.0;
    case ColumnKind::Boolean:
      return false;
    case ColumnKind::Row:
      return Value::RowRef();
    case ColumnKind::Table:
      return Value::TableRef();
    case ColumnKind::Variant:
      return Value();
  }
  return Value();
}

Value InitialValue(const Column& column) {
  return column.initial.IsEmpty() ? EmptyOf(column.kind) : column.initial;
}

namespace detail {

DescriptionIndex::Positions DescriptionIndex::Build(const std::vector<int32_t>& ids) {
  Positions p;
  if (ids.empty())
    return p;
  const auto [lo, hi] = std::minmax_element(ids.begin(), ids.end());
  // Ids are small property or criteria numbers; a sparse id set falls back to a scan.
  if (static_cast<int64_t>(*hi) - *lo > 4096)
    return p;
  p.first = *lo;
  p.at.assign(static_cast<size_t>(*hi - *lo + 1), -1);
  for (size_t i = ids.size(); i-- > 0;) p.at[static_cast<size_t>(ids[i] - *lo)] = static_cast<int16_t>(i);
  return p;
}

template <class T>
static int32_t ScanItems(const std::vector<T>& items, int32_t id) {
  for (size_t i = 0; i < items.size(); ++i) {
    if (items[i].id == id)
      return static_cast<int32_t>(i);
  }
  return -1;
}

int32_t DescriptionIndex::Scan(const std::vector<orin::model::Column>& columns, int32_t id) {
  return ScanItems(columns, id);
}

void DescriptionIndex::BuildColumns(const std::vector<orin::model::Column>& columns) const {
  std::call_once(columnsOnce_, [&] {
    std::vector<int32_t> ids;
    for (const auto& c : columns) ids.push_back(c.id);
    columns_ = Build(ids);
    columnsReady_.store(true, std::memory_order_release);
  });
}

const std::vector<Value>& DescriptionIndex::InitialCells(const std::vector<orin::model::Column>& columns) const {
  if (!cellsReady_.load(std::memory_order_acquire)) {
    std::call_once(cellsOnce_, [&] {
      cells_.reserve(columns.size());
      for (const auto& c : columns) cells_.push_back(InitialValue(c));
      cellsReady_.store(true, std::memory_order_release);
    });
  }
  return cells_;
}

int32_t DescriptionIndex::Criterion(const std::vector<orin::model::Criterion>& criteria, int32_t id) const {
  std::call_once(criteriaOnce_, [&] {
    std::vector<int32_t> ids;
    for (const auto& c : criteria) ids.push_back(c.id);
    criteria_ = Build(ids);
  });
  return criteria_.at.empty() ? ScanItems(criteria, id) : Look(criteria_, id);
}

}  // namespace detail
}  // namespace orin::model
