#include "Orin/TableModel/enums/EnumerationMap.h"

#include <charconv>
#include <stdexcept>

#include "Orin/TableModel/core/document/Trace.h"
#include "Orin/TableModel/core/values/ValueHelpers.h"

namespace orin::model {

void EnumerationMap::Add(int32_t value, const std::string& tableText, const std::optional<std::string>& exportValue) {
  trace::Guard("EnumerationMap", "Sub Add", [&] {
    if (byValue_.count(value))
      throw std::invalid_argument("This key is already associated with an element of this collection (" +
                                  std::to_string(value) + ")");
    auto item = std::make_shared<EnumerationItem>(EnumerationItem{value, tableText, exportValue.value_or(tableText)});
    byValue_.emplace(value, items_.size());
    items_.push_back(std::move(item));
  });
}

EnumerationMap::ItemPtr EnumerationMap::Item(const Value& key) const {
  if (key.IsText()) {
    // Only the exact decimal text of a value is a key ("07", " 7" and "+7" are not).
    auto value = DecimalKey(key.Text());
    return value ? ItemOf(*value) : nullptr;
  }
  if (!key.IsNumber())
    return nullptr;
  const double position = key.Number();
  if (position < 1 || position > Count() || position != static_cast<int64_t>(position))
    return nullptr;
  return items_[static_cast<size_t>(position) - 1];
}

EnumerationMap::ItemPtr EnumerationMap::ItemOf(int32_t value) const {
  auto it = byValue_.find(value);
  return it == byValue_.end() ? nullptr : items_[it->second];
}

}  // namespace orin::model
