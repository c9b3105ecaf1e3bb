#pragma once

// The vocabulary of one coded column: items in the order they were added, each
// with its value, the text shown in grids and lists, and the text that stands
// for the value in the set files; and the map's three defaults. A map is filled
// while its Document builds it and is read-only afterwards.

#include <cstdint>
#include <memory>
#include <optional>
#include <string>
#include <unordered_map>
#include <vector>

#include "Orin/TableModel/core/values/Value.h"

namespace orin::model {

struct EnumerationItem {
  int32_t EnumeratedValue = 0;
  std::string TableText;
  std::string ExportValue;  // every map stores text here
};

class EnumerationMap {
 public:
  using ItemPtr = std::shared_ptr<const EnumerationItem>;

  // Appends an item filed under the decimal text of `value`. A missing export
  // value takes the table text; an empty one stays empty. A value already in
  // the map is refused and traced, and the map stays as it was.
  void Add(int32_t value, const std::string& tableText, const std::optional<std::string>& exportValue = std::nullopt);
  // A number selects by position (1 for the first item added), a text by the
  // value's decimal text ("-1", no leading zeros or blanks). None, silently,
  // for a key that finds nothing or a key of another kind.
  ItemPtr Item(const Value& key) const;
  // The item of that value, or none.
  ItemPtr ItemOf(int32_t value) const;
  int32_t Count() const { return static_cast<int32_t>(items_.size()); }
  // The items in the order they were added.
  const std::vector<ItemPtr>& Items() const { return items_; }

  const std::string& DefaultExport() const { return defaultExport_; }
  void SetDefaultExport(std::string text) { defaultExport_ = std::move(text); }
  int32_t DefaultImport() const { return defaultImport_; }
  void SetDefaultImport(int32_t value) { defaultImport_ = value; }
  int32_t DefaultValue() const { return defaultValue_; }
  void SetDefaultValue(int32_t value) { defaultValue_ = value; }

 private:
  std::vector<ItemPtr> items_;
  std::unordered_map<int32_t, size_t> byValue_;
  std::string defaultExport_;
  int32_t defaultImport_ = 0;
  int32_t defaultValue_ = 0;
};

}  // namespace orin::model
