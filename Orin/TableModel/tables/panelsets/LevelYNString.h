#pragma once

// The level selection of override and sequence set rows. Outside it is one "Y"
// or "N" per switcher level of the row's Document, in the order of its levels;
// inside it is the set of the selected levels' row ids, so a selection follows
// its levels when levels are added, deleted or moved.

#include <memory>
#include <string>
#include <string_view>

#include "Orin/TableModel/core/tables/TableDescription.h"

namespace orin::model {

// The selected level ids (sorted) of the levels that `text` marks with an exact
// "Y", position by position over the Document's levels; the surplus is ignored.
Value LevelSelection(Document& document, std::string_view text);
// The Y/N text of `selection` over the Document's current levels.
std::string LevelString(Document& document, const Value& selection);

// The accessor of a Levels column. Without a Document the row records
// "m_oBaseRow.Document is Nothing"; a read then gives the empty text and a write
// is refused (the selection is kept).
ColumnAccess LevelYNAccess();

// A Levels column (stored as the selection) with that id.
Column LevelsColumn(int32_t id);

}  // namespace orin::model
