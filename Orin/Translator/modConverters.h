#pragma once
// Builders of the converters the descriptions name.

#include <cstdint>
#include <memory>
#include <string>

#include "Orin/TableModel/core/document/Document.h"
#include "Orin/Translator/FieldConverter.h"
#include "Orin/Translator/PairedValueConverter.h"

namespace orin::translator {

// A paired converter from an enumeration map: each item's export text (set file) with its
// enumerated value (object model), in the map's order; the map's two defaults. `label`
// names the map in descriptions.
std::shared_ptr<PairedValueConverter> CreateEnumerationConverter(const orin::model::EnumerationMap& map,
                                                                 bool caseSensitive = false,
                                                                 std::string label = {});
// The same for the Document's map of that id, labelled with the map's name; nullptr when the
// Document has none. The maps are the process's (SharedEnumerationMaps), so the converter of a
// map and case rule is built once per process and shared, read-only, by every translator.
std::shared_ptr<const PairedValueConverter> CreateEnumerationConverter(const orin::model::Document& document,
                                                                       int32_t mapId, bool caseSensitive = false);

FieldConverter CreateFieldConverter(std::string fieldName, int32_t propertyId, ConverterPtr valueConverter);

// The EnumerationMaps constant's name ("ENUM_PLPROTOCOLTYPES"), or its number as text.
std::string EnumerationMapName(int32_t mapId);

}  // namespace orin::translator
