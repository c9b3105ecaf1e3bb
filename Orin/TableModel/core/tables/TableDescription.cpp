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

int32_t DescriptionIndex::Look(const Positions& p, int32_t id) {
  const int64_t at = static_cast<int64_t>(id) - p.first;
  if (at < 0 || at >= static_cast<int64_t>(p.at.size()))
    return -1;
  return p.at[static_cast<size_t>(at)];
}

template <class T>
static int32_t Scan(const std::vector<T>& items, int32_t id) {
  for (size_t i = 0; i < items.size(); ++i) {
    if (items[i].id == id)
      return static_cast<int32_t>(i);
  }
  return -1;
}

int32_t DescriptionIndex::Column(const std::vector<orin::model::Column>& columns, int32_t id) const {
  std::call_once(columnsOnce_, [&] {
    std::vector<int32_t> ids;
    for (const auto& c : columns) ids.push_back(c.id);
    columns_ = Build(ids);
  });
  return columns_.at.empty() ? Scan(columns, id) : Look(columns_, id);
}

int32_t DescriptionIndex::Criterion(const std::vector<orin::model::Criterion>& criteria, int32_t id) const {
  std::call_once(criteriaOnce_, [&] {
    std::vector<int32_t> ids;
    for (const auto& c : criteria) ids.push_back(c.id);
    criteria_ = Build(ids);
  });
  return criteria_.at.empty() ? Scan(criteria, id) : Look(criteria_, id);
}

}  // namespace detail
}  // namespace orin::model
