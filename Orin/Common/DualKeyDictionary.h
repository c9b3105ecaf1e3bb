#pragma once

#include <optional>
#include <unordered_map>
#include <utility>
#include <vector>

namespace orin::common {

// A dictionary addressed by a pair of keys. Keys keep the order in which they
// were first stored; asking never adds anything; there is no removal. A pair
// that is not stored reads as NonExistant() (a default-made value at first).
// Key needs == and std::hash. Not thread-safe.
template <typename Key, typename Value>
class DualKeyDictionary {
 public:
  const Value& NonExistant() const { return nonExistant_; }
  void NonExistant(Value value) { nonExistant_ = std::move(value); }

  // Whether first is stored; with second, whether the pair is.
  bool Exists(const Key& first, const std::optional<Key>& second = std::nullopt) const {
    auto inner = index_.find(first);
    if (inner == index_.end())
      return false;
    return !second || levels_[inner->second].index.count(*second) > 0;
  }

  const Value& Item(const Key& first, const Key& second) const {
    auto inner = index_.find(first);
    if (inner == index_.end())
      return nonExistant_;
    const auto& level = levels_[inner->second];
    auto entry = level.index.find(second);
    return entry == level.index.end() ? nonExistant_ : level.entries[entry->second].second;
  }

  void Item(const Key& first, const Key& second, Value value) {
    auto [inner, added] = index_.try_emplace(first, levels_.size());
    if (added)
      levels_.push_back(Level{first, {}, {}});
    auto& level = levels_[inner->second];
    auto [entry, isNew] = level.index.try_emplace(second, level.entries.size());
    if (isNew) {
      level.entries.emplace_back(second, std::move(value));
    } else {
      level.entries[entry->second].second = std::move(value);
    }
  }

  // The first keys; with a first key, its second keys (empty when it is not stored).
  std::vector<Key> Keys() const {
    std::vector<Key> keys;
    for (const auto& level : levels_) keys.push_back(level.key);
    return keys;
  }
  std::vector<Key> Keys(const Key& first) const {
    std::vector<Key> keys;
    auto inner = index_.find(first);
    if (inner == index_.end())
      return keys;
    for (const auto& entry : levels_[inner->second].entries) keys.push_back(entry.first);
    return keys;
  }

 private:
  struct Level {
    Key key;
    std::vector<std::pair<Key, Value>> entries;
    std::unordered_map<Key, std::size_t> index;
  };
  std::vector<Level> levels_;
  std::unordered_map<Key, std::size_t> index_;
  Value nonExistant_{};
};

}  // namespace orin::common
