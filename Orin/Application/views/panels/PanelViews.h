#pragma once

// The descriptions of the control-panel views: the panel devices, and one view
// per kind of panel set (category, level, override, sequence, and the input and
// output sets with their panel-model variants).

#include <cstdint>
#include <string>

#include "Orin/Application/views/ViewDescription.h"

namespace orin::editor::views {

const ViewDescription& KPDDevicesView();
const ViewDescription& CategorySetView();
const ViewDescription& LevelSetView();
const ViewDescription& OverrideSetView();
const ViewDescription& SequenceSetView();
const ViewDescription& InputSetView();
const ViewDescription& InputSet6350View();
const ViewDescription& InputSet6120LView();
const ViewDescription& OutputSetView();
const ViewDescription& OutputSet6350View();
const ViewDescription& OutputSet6120LView();
const ViewDescription& OutputSet6120DView();

// The caption of a set view: the prefix, the set's name, two blanks and the
// display text of its panel set type in parentheses. A type the map has no item
// for shows its number instead, so the set still opens.
std::string SetViewCaption(const std::string& sPrefix, const std::string& sName, int32_t eMap, int32_t nSetType,
                           const DocumentPtr& oDocument);

// The length a device's hardware address has for the type's list text: 4, 2 or 8.
int32_t AddressLength(const std::string& sTypeText);
// The address brought to that length: zeros before it, upper case, its last characters kept.
std::string FittedAddress(const std::string& sAddress, int32_t nLength);

}  // namespace orin::editor::views
