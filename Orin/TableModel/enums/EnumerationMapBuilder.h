#pragma once

// Builds the enumeration maps of a Document: every id from 0 to ENUM_END - 1,
// in the fixed order, each with its defaults and its items.

#include <cstdint>
#include <map>
#include <memory>
#include <string>
#include <string_view>

#include "Orin/TableModel/enums/EnumerationMap.h"

namespace orin::model {

// The maps by id. An error while they are built is traced and ends the
// building: the maps not yet built are missing.
std::map<int32_t, std::shared_ptr<EnumerationMap>> BuildEnumerationMaps();

// The maps every Document reads: built by BuildEnumerationMaps on the first call in the
// process and never changed afterwards, so any thread may read them.
using SharedMaps = std::map<int32_t, std::shared_ptr<const EnumerationMap>>;
const SharedMaps& SharedEnumerationMaps();

// The constant's name of a map id ("ENUM_CPTYPES"); empty for none.
std::string_view EnumerationMapName(int32_t id);

// The name of a control-panel type (its ENUM_CPTYPES text) followed by
// `suffix`; the empty text, with the error traced, for a type without an item.
std::string CPTypeName(const EnumerationMap& cpTypes, int32_t cpType, const std::string& suffix);

// Adds the 300 durations 0:00 to 9:29 (30 frames a second) with values 0 to 299;
// with `leadingZeroes` the seconds have two digits.
void FillMapWithSecondsAndFrames(EnumerationMap& map, bool leadingZeroes);

}  // namespace orin::model
