#include "Orin/TableModel/tables/switchers/EntryMaps.h"

#include <iterator>

#include "Orin/TableModel/core/Document.h"
#include "Orin/TableModel/core/ITable.h"
#include "Orin/TableModel/core/Trace.h"

namespace orin::model {
namespace {

template <class Map>
void EraseIf(Map& map, bool level, int32_t id, int32_t (*logicalOf)(uint64_t), int32_t (*levelOf)(uint64_t)) {
  for (auto it = map.begin(); it != map.end();) {
    if ((level ? levelOf(it->first) : logicalOf(it->first)) == id)
      it = map.erase(it);
    else
      ++it;
  }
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
      Forget(true, row->Id());
    else if (type == logicalTable_)
      Forget(false, row->Id());
  });
}

ServiceEntry SwitcherInputManager::Entry() {
  return {kName, ServiceStage::Managers, [](Document& d) { return std::make_unique<SwitcherInputManager>(d); }};
}

void SwitcherInputManager::Shutdown() {
  SwitcherEntryManager::Shutdown();
  entries_.clear();
}

bool SwitcherInputManager::GetEntry(int32_t logicalId, int32_t levelId, InputEntry& entry) const {
  auto it = entries_.find(Key(logicalId, levelId));
  if (it == entries_.end())
    return false;
  entry = it->second;
  return true;
}

void SwitcherInputManager::SetPhysicalInputEntry(int32_t logicalId, int32_t levelId, int16_t physicalInput,
                                                 bool primary, bool indirect) {
  entries_[Key(logicalId, levelId)] = InputEntry{physicalInput, primary, indirect, nullptr};
}

void SwitcherInputManager::SetTieLineGroupEntry(int32_t logicalId, int32_t levelId, const RowPtr& group) {
  entries_[Key(logicalId, levelId)] = InputEntry{0, false, false, group};
}

bool SwitcherInputManager::DeleteTieLineGroup(int32_t logicalId, const RowPtr& group) {
  bool had = false;
  for (auto it = entries_.begin(); it != entries_.end();) {
    if (LogicalOf(it->first) == logicalId && group && it->second.tieLineGroup == group) {
      it = entries_.erase(it);
      had = true;
    } else {
      ++it;
    }
  }
  return had;
}

void SwitcherInputManager::Forget(bool level, int32_t id) {
  EraseIf(entries_, level, id, LogicalOf, LevelOf);
}

ServiceEntry SwitcherOutputManager::Entry() {
  return {kName, ServiceStage::Managers, [](Document& d) { return std::make_unique<SwitcherOutputManager>(d); }};
}

void SwitcherOutputManager::Shutdown() {
  SwitcherEntryManager::Shutdown();
  entries_.clear();
}

bool SwitcherOutputManager::GetEntry(int32_t logicalId, int32_t levelId, int16_t& physicalOutput) const {
  auto it = entries_.find(Key(logicalId, levelId));
  if (it == entries_.end())
    return false;
  physicalOutput = it->second;
  return true;
}

void SwitcherOutputManager::SetEntry(int32_t logicalId, int32_t levelId, int16_t physicalOutput) {
  entries_[Key(logicalId, levelId)] = physicalOutput;
}

void SwitcherOutputManager::Forget(bool level, int32_t id) {
  EraseIf(entries_, level, id, LogicalOf, LevelOf);
}

SwitcherInputManager* InputManagerOf(const Document& document) {
  return document.Service<SwitcherInputManager>(SwitcherInputManager::kName);
}

SwitcherOutputManager* OutputManagerOf(const Document& document) {
  return document.Service<SwitcherOutputManager>(SwitcherOutputManager::kName);
}

}  // namespace orin::model
