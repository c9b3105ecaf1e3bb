#pragma once

// Where a logical input or output meets a switcher level: the physical input
// (with its primary and indirect flags) or tie-line group, and the physical
// output, kept per (logical row id, level id) outside the rows. Each Document
// keeps one input and one output manager, made before its tables; a manager
// follows the Document's row events so that the entries of a deleted level or
// logical row never reach a later row.

#include <cstdint>
#include <memory>
#include <optional>
#include <unordered_map>
#include <vector>

#include "Orin/TableModel/core/document/DocumentService.h"
#include "Orin/TableModel/core/document/Signal.h"
#include "Orin/TableModel/core/tables/IRow.h"
#include "Orin/TableModel/core/tables/ITable.h"
#include "Orin/TableModel/core/tables/TableTypes.h"

namespace orin::model {

namespace detail {

// The entries by (logical id, level id) key: the keys in one array, probed
// linearly and kept at most half full, so that a lookup (found or not) mostly
// reads one cache line of keys. An erase shifts the later entries of its run back,
// so no tombstones build up. The one key the array cannot hold (all ones) is kept
// apart.
template <class V>
class EntryTable {
 public:
  const V* Find(uint64_t key) const {
    if (key == kFree)
      return free_ ? &*free_ : nullptr;
    if (keys_.empty())
      return nullptr;
    for (size_t i = Home(key); keys_[i] != kFree; i = (i + 1) & mask_) {
      if (keys_[i] == key)
        return &values_[i];
    }
    return nullptr;
  }
  V& operator[](uint64_t key) {
    if (key == kFree)
      return free_ ? *free_ : free_.emplace();
    if ((size_ + 1) * 2 > keys_.size())
      Grow();
    size_t i = Home(key);
    for (; keys_[i] != kFree; i = (i + 1) & mask_) {
      if (keys_[i] == key)
        return values_[i];
    }
    keys_[i] = key;
    values_[i] = V();
    ++size_;
    return values_[i];
  }
  bool Erase(uint64_t key) {
    if (key == kFree) {
      const bool had = free_.has_value();
      free_.reset();
      return had;
    }
    if (keys_.empty())
      return false;
    for (size_t i = Home(key); keys_[i] != kFree; i = (i + 1) & mask_) {
      if (keys_[i] == key) {
        EraseAt(i);
        return true;
      }
    }
    return false;
  }
  // Drops every entry whose key the predicate accepts.
  template <class Pred>
  void EraseIf(Pred pred) {
    if (free_ && pred(kFree))
      free_.reset();
    for (size_t i = 0; i < keys_.size();) {
      // An erase may shift a later entry into slot i: look at it again.
      if (keys_[i] != kFree && pred(keys_[i]))
        EraseAt(i);
      else
        ++i;
    }
  }
  void Clear() {
    keys_.clear();
    values_.clear();
    free_.reset();
    size_ = 0;
    mask_ = 0;
  }

 private:
  static constexpr uint64_t kFree = ~uint64_t{0};
  size_t Home(uint64_t key) const {
    // Each level a stripe in which the logical ids lie in order, so that a walk
    // over a table's rows on one level reads the keys nearly in sequence.
    const uint64_t logical = key >> 32;
    const uint64_t level = key & 0xFFFFFFFFu;
    return static_cast<size_t>(logical * 2 + level * 0x9E3779B97F4A7C15ULL) & mask_;
  }
  void Grow() {
    std::vector<uint64_t> keys(keys_.empty() ? 16 : keys_.size() * 2, kFree);
    std::vector<V> values(keys.size());
    keys.swap(keys_);
    values.swap(values_);
    mask_ = keys_.size() - 1;
    size_ = 0;
    for (size_t i = 0; i < keys.size(); ++i) {
      if (keys[i] != kFree)
        (*this)[keys[i]] = std::move(values[i]);
    }
  }
  void EraseAt(size_t hole) {
    keys_[hole] = kFree;
    values_[hole] = V();
    --size_;
    for (size_t j = (hole + 1) & mask_; keys_[j] != kFree; j = (j + 1) & mask_) {
      const size_t home = Home(keys_[j]);
      // The entry stays when its home lies cyclically in (hole, j].
      const bool stays = hole < j ? (home > hole && home <= j) : (home > hole || home <= j);
      if (stays)
        continue;
      keys_[hole] = keys_[j];
      values_[hole] = std::move(values_[j]);
      keys_[j] = kFree;
      values_[j] = V();
      hole = j;
    }
  }

  std::vector<uint64_t> keys_;
  std::vector<V> values_;
  std::optional<V> free_;
  size_t size_ = 0;
  size_t mask_ = 0;
};

}  // namespace detail

struct InputEntry {
  int16_t physicalInput = 0;
  bool primary = false;
  bool indirect = false;
  RowPtr tieLineGroup;  // set for a tie-line group entry; none for a physical input
};

class SwitcherEntryManager : public DocumentService {
 public:
  SwitcherEntryManager(Document& document, TableTypes logicalTable);
  ~SwitcherEntryManager() override;
  void Shutdown() override;
  std::vector<std::pair<std::string, int32_t>> KeptAlive() const override { return {}; }
  void ClearEntry(int32_t logicalId, int32_t levelId);

 protected:
  static uint64_t Key(int32_t logicalId, int32_t levelId) {
    return (static_cast<uint64_t>(static_cast<uint32_t>(logicalId)) << 32) | static_cast<uint32_t>(levelId);
  }
  static int32_t LogicalOf(uint64_t key) { return static_cast<int32_t>(key >> 32); }
  static int32_t LevelOf(uint64_t key) { return static_cast<int32_t>(key & 0xFFFFFFFFu); }
  // Drops every entry of a level.
  virtual void ForgetLevel(int32_t levelId) = 0;
  virtual void EraseEntry(uint64_t key) = 0;
  // Remembers that the logical row has (had) an entry on the level, so that its
  // deletion visits only its own entries.
  void Note(int32_t logicalId, int32_t levelId);
  const std::vector<int32_t>* LevelsNoted(int32_t logicalId) const;

 private:
  void Follow(const RowPtr& row, bool added);
  void ForgetLogical(int32_t logicalId);
  TableTypes logicalTable_;
  std::unordered_map<int32_t, std::vector<int32_t>> levelsOf_;
  std::vector<ScopedConnection> links_;
};

class SwitcherInputManager final : public SwitcherEntryManager {
 public:
  static constexpr const char* kName = "SwitcherInputManager";
  static ServiceEntry Entry();
  explicit SwitcherInputManager(Document& document) : SwitcherEntryManager(document, TABLE_LOGICALINPUT) {}
  void Shutdown() override;

  // True when the pair has an entry, which is then written to `entry`.
  bool GetEntry(int32_t logicalId, int32_t levelId, InputEntry& entry) const;
  void SetPhysicalInputEntry(int32_t logicalId, int32_t levelId, int16_t physicalInput, bool primary, bool indirect);
  void SetTieLineGroupEntry(int32_t logicalId, int32_t levelId, const RowPtr& group);
  // Takes the group out of the logical input's entries; true when it had one.
  bool DeleteTieLineGroup(int32_t logicalId, const RowPtr& group);

 private:
  void ForgetLevel(int32_t levelId) override;
  void EraseEntry(uint64_t key) override { entries_.Erase(key); }
  detail::EntryTable<InputEntry> entries_;
};

class SwitcherOutputManager final : public SwitcherEntryManager {
 public:
  static constexpr const char* kName = "SwitcherOutputManager";
  static ServiceEntry Entry();
  explicit SwitcherOutputManager(Document& document) : SwitcherEntryManager(document, TABLE_LOGICALOUTPUT) {}
  void Shutdown() override;

  bool GetEntry(int32_t logicalId, int32_t levelId, int16_t& physicalOutput) const;
  void SetEntry(int32_t logicalId, int32_t levelId, int16_t physicalOutput);

 private:
  void ForgetLevel(int32_t levelId) override;
  void EraseEntry(uint64_t key) override { entries_.Erase(key); }
  detail::EntryTable<int16_t> entries_;
};

// The Document's managers (none for a Document whose catalog lacks them).
SwitcherInputManager* InputManagerOf(const Document& document);
SwitcherOutputManager* OutputManagerOf(const Document& document);

}  // namespace orin::model
