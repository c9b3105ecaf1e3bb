#pragma once

// A keyed collection that keeps its entries in the order they were first added,
// as the column fields and their combo lists need: keys compare by kind and value
// (the number 12 and the text "12" are different keys, letter case counts),
// storing under a key that exists replaces its item and keeps its place.

#include <cstdint>
#include <map>
#include <unordered_map>
#include <utility>
#include <vector>

#include "Orin/TableModel/core/values/Value.h"
#include "Orin/TableModel/core/values/ValueHelpers.h"

namespace orin::editor {

class OrderedDictionary {
 public:
  using Value = orin::model::Value;

  bool Exists(const Value& key) const { return find(key) != kNone; }
  // The item stored under key; Empty when there is none.
  Value Item(const Value& key) const {
    const std::size_t at = find(key);
    return at == kNone ? Value() : entries_[at].second;
  }
  void Set(const Value& key, Value item) {
    const std::size_t at = find(key);
    if (at != kNone) {
      entries_[at].second = std::move(item);
      return;
    }
    if (key.IsNumber())
      numbers_.emplace(key.Number(), entries_.size());
    else
      others_.emplace(key, entries_.size());
    entries_.emplace_back(key, std::move(item));
  }
  // Removes the key's entry; false when there is none. The entries after it move up.
  bool Remove(const Value& key) {
    const std::size_t place = find(key);
    if (place == kNone)
      return false;
    if (key.IsNumber())
      numbers_.erase(key.Number());
    else
      others_.erase(key);
    entries_.erase(entries_.begin() + static_cast<std::ptrdiff_t>(place));
    for (auto& [k, at] : numbers_)
      if (at > place)
        --at;
    for (auto& [k, at] : others_)
      if (at > place)
        --at;
    return true;
  }
  int32_t Count() const { return static_cast<int32_t>(entries_.size()); }
  void RemoveAll() {
    entries_.clear();
    numbers_.clear();
    others_.clear();
  }
  // Keys and items in the order they were first added.
  const std::vector<std::pair<Value, Value>>& Entries() const { return entries_; }

 private:
  static constexpr std::size_t kNone = static_cast<std::size_t>(-1);
  // The place of the key's entry; kNone for none.
  std::size_t find(const Value& key) const {
    if (key.IsNumber()) {
      auto it = numbers_.find(key.Number());
      return it == numbers_.end() ? kNone : it->second;
    }
    auto it = others_.find(key);
    return it == others_.end() ? kNone : it->second;
  }

  std::vector<std::pair<Value, Value>> entries_;
  // Place in entries_ by key: numbers by their value whatever their width (the
  // usual keys, looked up by hash), every other key in its order.
  std::unordered_map<double, std::size_t> numbers_;
  std::map<Value, std::size_t, orin::model::ValueKeyLess> others_;
};

}  // namespace orin::editor
