#pragma once

// A keyed collection that keeps its entries in the order they were first added,
// as the column fields and their combo lists need: keys compare by kind and value
// (the number 12 and the text "12" are different keys, letter case counts),
// storing under a key that exists replaces its item and keeps its place.

#include <cstdint>
#include <map>
#include <utility>
#include <vector>

#include "Orin/TableModel/core/values/Value.h"
#include "Orin/TableModel/core/values/ValueHelpers.h"

namespace orin::editor {

class OrderedDictionary {
 public:
  using Value = orin::model::Value;

  bool Exists(const Value& key) const { return index_.contains(key); }
  // The item stored under key; Empty when there is none.
  Value Item(const Value& key) const {
    auto it = index_.find(key);
    return it == index_.end() ? Value() : entries_[it->second].second;
  }
  void Set(const Value& key, Value item) {
    auto [it, added] = index_.try_emplace(key, entries_.size());
    if (added)
      entries_.emplace_back(key, std::move(item));
    else
      entries_[it->second].second = std::move(item);
  }
  // Removes the key's entry; false when there is none. The entries after it move up.
  bool Remove(const Value& key) {
    auto it = index_.find(key);
    if (it == index_.end())
      return false;
    const std::size_t place = it->second;
    index_.erase(it);
    entries_.erase(entries_.begin() + static_cast<std::ptrdiff_t>(place));
    for (auto& [k, at] : index_)
      if (at > place)
        --at;
    return true;
  }
  int32_t Count() const { return static_cast<int32_t>(entries_.size()); }
  void RemoveAll() {
    entries_.clear();
    index_.clear();
  }
  // Keys and items in the order they were first added.
  const std::vector<std::pair<Value, Value>>& Entries() const { return entries_; }

 private:
  std::vector<std::pair<Value, Value>> entries_;
  std::map<Value, std::size_t, orin::model::ValueKeyLess> index_;  // key -> place in entries_
};

}  // namespace orin::editor
