#include "Orin/TableModel/tables/Vocabularies.h"

#include "Orin/TableModel/core/document/Document.h"
#include "Orin/TableModel/core/document/Trace.h"
#include "Orin/TableModel/core/tables/ITable.h"
#include "Orin/TableModel/enums/EnumerationMapBuilder.h"
#include "Orin/TableModel/enums/EnumerationMaps.h"

namespace orin::model {

ServiceEntry Vocabularies::Entry() {
  return {std::string(kName), ServiceStage::Vocabularies, [](Document&) { return std::make_unique<Vocabularies>(); }};
}

Vocabularies::Vocabularies() = default;

std::shared_ptr<ITable> Vocabularies::Default(DefaultCategorySets& sets, int32_t type, bool input) const {
  std::lock_guard lock(mutex_);
  for (const auto& [key, set] : sets) {
    if (key == type)
      return set;
  }
  // A set built after the shutdown would outlive the Document's tables: none is built then.
  if (shutdown_)
    return nullptr;
  auto set = input ? MakeDefaultInputCategorySet(type) : MakeDefaultOutputCategorySet(type);
  if (set)
    sets.emplace_back(type, set);
  return set;
}

void Vocabularies::Shutdown() {
  std::lock_guard lock(mutex_);
  shutdown_ = true;
  for (auto* sets : {&inputs_, &outputs_}) {
    for (auto& [type, set] : *sets) set->Shutdown();
  }
}

std::vector<std::pair<std::string, int32_t>> Vocabularies::KeptAlive() const {
  std::lock_guard lock(mutex_);
  int32_t tables = 0, rows = 0;
  for (const auto* sets : {&inputs_, &outputs_}) {
    for (const auto& [type, set] : *sets) {
      ++tables;
      rows += set->Count();
    }
  }
  return {{"CategorySetTable", tables}, {"CategorySetRow", rows}};
}

std::shared_ptr<const EnumerationMap> Vocabularies::Map(int32_t id) const {
  const auto& maps = SharedEnumerationMaps();
  auto it = maps.find(id);
  return it == maps.end() ? nullptr : it->second;
}

// The Document's members over its vocabularies.

std::shared_ptr<const EnumerationMap> Document::EnumerationMap(int32_t eMap) const {
  return trace::Guard("Document", "Property (Get) EnumerationMap", std::shared_ptr<const orin::model::EnumerationMap>(),
                      [&]() -> std::shared_ptr<const orin::model::EnumerationMap> {
                        auto* vocabularies = Service<Vocabularies>(Vocabularies::kName);
                        auto map = vocabularies ? vocabularies->Map(eMap) : nullptr;
                        if (!map)
                          trace::Assert(false, "eMap=" + std::to_string(eMap));
                        return map;
                      });
}

std::string Document::CPTypeName(int32_t cpType, const std::string& suffix) const {
  auto map = EnumerationMap(ENUM_CPTYPES);
  return map ? orin::model::CPTypeName(*map, cpType, suffix) : std::string();
}

std::shared_ptr<ITable> Document::DefaultInputCategorySet(int32_t eType) const {
  auto* vocabularies = Service<Vocabularies>(Vocabularies::kName);
  return vocabularies ? vocabularies->DefaultInput(eType) : nullptr;
}

std::shared_ptr<ITable> Document::DefaultOutputCategorySet(int32_t eType) const {
  auto* vocabularies = Service<Vocabularies>(Vocabularies::kName);
  return vocabularies ? vocabularies->DefaultOutput(eType) : nullptr;
}

}  // namespace orin::model
