#include "Orin/TableModel/tables/switchers/EntryMaps.h"

#include <iterator>

#include "Orin/TableModel/core/document/Document.h"
#include "Orin/TableModel/core/document/Trace.h"
#include "Orin/TableModel/core/tables/ITable.h"

namespace orin::model {
namespace {

template <class Table>
void EraseLevel(Table& table, int32_t id, int32_t (*levelOf)(uint64_t)) {
  table.EraseIf([&](uint64_t key) { return levelOf(key) == id; });
}

}  // namespace

SwitcherEntryManager::SwitcherEntryManager(Document& document, TableTypes logicalTable)
    : logicalTable_(logicalTable) {
  auto& events = document.Events();
  links_.emplace_back(events.OnRowAdded.Connect([this](const RowPtr& row, EventSources) { Follow(row, true); }));
  links_.emplace_back(events.OnRowDeleted.Connect([this](const RowPtr& row, EventSources) { Follow(row, false); }));
}

SwitcherEntryManager::~SwitcherEntryManager() = default;

void SwitcherEntryManager::Shutdown() {
  links_.clear();
  levelsOf_.clear();
}

void SwitcherEntryManager::Note(int32_t logicalId, int32_t levelId) {
  auto& levels = levelsOf_[logicalId];
  for (int32_t known : levels) {
    if (known == levelId)
      return;
  }
  levels.push_back(levelId);
}

const std::vector<int32_t>* SwitcherEntryManager::LevelsNoted(int32_t logicalId) const {
  auto it = levelsOf_.find(logicalId);
  return it == levelsOf_.end() ? nullptr : &it->second;
}

// Only the logical row's own entries are visited: deleting every logical row
// stays linear in the number of entries.
void SwitcherEntryManager::ForgetLogical(int32_t logicalId) {
  auto it = levelsOf_.find(logicalId);
  if (it == levelsOf_.end())
    return;
  for (int32_t level : it->second) EraseEntry(Key(logicalId, level));
  levelsOf_.erase(it);
}

void SwitcherEntryManager::ClearEntry(int32_t logicalId, int32_t levelId) {
  EraseEntry(Key(logicalId, levelId));
}

// A deleted level or logical row takes its entries with it, so a later row with
// the same id (a new row) starts without entries.
void SwitcherEntryManager::Follow(const RowPtr& row, bool added) {
  if (added)
    return;
  trace::Guard("SwitcherEntryManager", "Sub Doc_OnRowDeleted", [&] {
    auto table = row ? row->GetTable() : nullptr;
    if (!table)
      return;
    const auto type = table->TableType();
    if (type == TABLE_SWITCHERDESCRIPTION)
      ForgetLevel(row->Id());
    else if (type == logicalTable_)
      ForgetLogical(row->Id());
  });
}

ServiceEntry SwitcherInputManager::Entry() {
  return {kName, ServiceStage::Managers, [](Document& d) { return std::make_unique<SwitcherInputManager>(d); }};
}

void SwitcherInputManager::Shutdown() {
  SwitcherEntryManager::Shutdown();
  entries_.Clear();
}

bool SwitcherInputManager::GetEntry(int32_t logicalId, int32_t levelId, InputEntry& entry) const {
  const InputEntry* found = entries_.Find(Key(logicalId, levelId));
  if (!found)
    return false;
  entry = *found;
  return true;
}

void SwitcherInputManager::SetPhysicalInputEntry(int32_t logicalId, int32_t levelId, int16_t physicalInput,
                                                 bool primary, bool indirect) {
  entries_[Key(logicalId, levelId)] = InputEntry{physicalInput, primary, indirect, nullptr};
  Note(logicalId, levelId);
}

void SwitcherInputManager::SetTieLineGroupEntry(int32_t logicalId, int32_t levelId, const RowPtr& group) {
  entries_[Key(logicalId, levelId)] = InputEntry{0, false, false, group};
  Note(logicalId, levelId);
}

bool SwitcherInputManager::DeleteTieLineGroup(int32_t logicalId, const RowPtr& group) {
  bool had = false;
  const auto* levels = LevelsNoted(logicalId);
  if (!group || !levels)
    return false;
  for (int32_t level : *levels) {
    const InputEntry* found = entries_.Find(Key(logicalId, level));
    if (found && found->tieLineGroup == group) {
      entries_.Erase(Key(logicalId, level));
      had = true;
    }
  }
  return had;
}

void SwitcherInputManager::ForgetLevel(int32_t levelId) {
  EraseLevel(entries_, levelId, LevelOf);
}

ServiceEntry SwitcherOutputManager::Entry() {
  return {kName, ServiceStage::Managers, [](Document& d) { return std::make_unique<SwitcherOutputManager>(d); }};
}

void SwitcherOutputManager::Shutdown() {
  SwitcherEntryManager::Shutdown();
  entries_.Clear();
}

bool SwitcherOutputManager::GetEntry(int32_t logicalId, int32_t levelId, int16_t& physicalOutput) const {
  const int16_t* found = entries_.Find(Key(logicalId, levelId));
  if (!found)
    return false;
  physicalOutput = *found;
  return true;
}

void SwitcherOutputManager::SetEntry(int32_t logicalId, int32_t levelId, int16_t physicalOutput) {
  entries_[Key(logicalId, levelId)] = physicalOutput;
  Note(logicalId, levelId);
}

void SwitcherOutputManager::ForgetLevel(int32_t levelId) {
  EraseLevel(entries_, levelId, LevelOf);
}

SwitcherInputManager* InputManagerOf(const Document& document) {
  return document.Service<SwitcherInputManager>(SwitcherInputManager::kName);
}

SwitcherOutputManager* OutputManagerOf(const Document& document) {
  return document.Service<SwitcherOutputManager>(SwitcherOutputManager::kName);
}

}  // namespace orin::model
