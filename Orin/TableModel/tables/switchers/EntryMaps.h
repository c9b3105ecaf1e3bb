#pragma once

// Where a logical input or output meets a switcher level: the physical input
// (with its primary and indirect flags) or tie-line group, and the physical
// output, kept per (logical row id, level id) outside the rows. Each Document
// keeps one input and one output manager, made before its tables; a manager
// follows the Document's row events so that the entries of a deleted level or
// logical row never reach a later row.

#include <cstdint>
#include <memory>
#include <unordered_map>
#include <vector>

#include "Orin/TableModel/core/DocumentService.h"
#include "Orin/TableModel/core/IRow.h"
#include "Orin/TableModel/core/ITable.h"
#include "Orin/TableModel/core/Signal.h"
#include "Orin/TableModel/core/TableTypes.h"

namespace orin::model {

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
  void EraseEntry(uint64_t key) override { entries_.erase(key); }
  std::unordered_map<uint64_t, InputEntry> entries_;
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
  void EraseEntry(uint64_t key) override { entries_.erase(key); }
  std::unordered_map<uint64_t, int16_t> entries_;
};

// The Document's managers (none for a Document whose catalog lacks them).
SwitcherInputManager* InputManagerOf(const Document& document);
SwitcherOutputManager* OutputManagerOf(const Document& document);

}  // namespace orin::model
