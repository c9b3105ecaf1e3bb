#include "Orin/Translator/modConverters.h"

#include <map>
#include <mutex>
#include <utility>

#include "Orin/TableModel/enums/EnumerationMap.h"
#include "Orin/TableModel/enums/EnumerationMapBuilder.h"
#include "Orin/TableModel/enums/EnumerationMaps.h"

namespace orin::translator {

std::shared_ptr<PairedValueConverter> CreateEnumerationConverter(const orin::model::EnumerationMap& map,
                                                                 bool caseSensitive, std::string label) {
  auto converter = std::make_shared<PairedValueConverter>();
  converter->SetCaseSensitive(caseSensitive);
  converter->SetDefaultExport(Value(map.DefaultExport()));
  converter->SetDefaultImport(Value(map.DefaultImport()));
  for (const auto& item : map.Items())
    converter->Add(Value(item->ExportValue), Value(item->EnumeratedValue));
  converter->SetLabel(std::move(label));
  return converter;
}

std::shared_ptr<const PairedValueConverter> CreateEnumerationConverter(const orin::model::Document& document,
                                                                       int32_t mapId, bool caseSensitive) {
  auto map = document.EnumerationMap(mapId);
  if (!map)
    return nullptr;
  // Keyed by the map itself (held, so its address is never reused) and the case rule.
  using Key = std::pair<const orin::model::EnumerationMap*, bool>;
  struct Built {
    std::shared_ptr<const orin::model::EnumerationMap> map;
    std::shared_ptr<const PairedValueConverter> converter;
  };
  static std::mutex mutex;
  static std::map<Key, Built> built;
  std::lock_guard lock(mutex);
  auto [entry, added] = built.try_emplace(Key{map.get(), caseSensitive});
  if (added)
    entry->second = {map, CreateEnumerationConverter(*map, caseSensitive, EnumerationMapName(mapId))};
  return entry->second.converter;
}

FieldConverter CreateFieldConverter(std::string fieldName, int32_t propertyId, ConverterPtr valueConverter) {
  FieldConverter f;
  f.FieldName = std::move(fieldName);
  f.PropertyId = propertyId;
  f.ValueConverter = std::move(valueConverter);
  return f;
}

std::string EnumerationMapName(int32_t mapId) {
  using namespace orin::model;
  switch (mapId) {
    case ENUM_PLPROTOCOLTYPES:
      return "ENUM_PLPROTOCOLTYPES";
    case ENUM_SERPROT_BAUDRATE:
      return "ENUM_SERPROT_BAUDRATE";
    case ENUM_VGASTAT_VIDMODE:
      return "ENUM_VGASTAT_VIDMODE";
    default: {
      const auto name = orin::model::EnumerationMapName(mapId);
      return name.empty() ? "map " + std::to_string(mapId) : std::string(name);
    }
  }
}

}  // namespace orin::translator
