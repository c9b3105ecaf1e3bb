#pragma once

// Category sets: named, ordered lists of the categories (short mnemonics) under
// which a control panel groups its sources or destinations. The first named-set
// kind of the Document; the Document's default category sets are tables of
// this kind too, outside any collection.

#include <memory>

#include "Orin/TableModel/core/tables/TableDescription.h"

namespace orin::model {

enum CategorySetTableProperties : int32_t {
  CATEGORYSET_TPROP_NAME = 0,
  CATEGORYSET_TPROP_CPSETTYPE = 1,  // a CPCategorySetTypes value
};

enum CategorySetRowProperties : int32_t {
  CATEGORYSET_PROP_NAME = 0,  // the category mnemonic; an empty one reads " "
};

const TableDescription& CategorySetTableDescription();

// The 1-based position of that very category object in the set; 0 when the set
// does not hold it (or either is none).
int32_t CategoryIndex(const std::shared_ptr<ITable>& categorySet, const std::shared_ptr<IRow>& category);
// The category's position in its own set; 0 for a category in no set.
int32_t CategoryIndex(const std::shared_ptr<IRow>& category);

}  // namespace orin::model
