#pragma once
// A master-control input set: its categories and its inputs, read from one list.

#include <string_view>

#include "Orin/crvtabs32/sets/VantorCategoryTable.h"
#include "Orin/crvtabs32/sets/VantorInputTable.h"

namespace suite::crvtabs {

class VantorInputSet : public VantorCategoryTable, public VantorInputTable {
 public:
  VantorInputSet(CompositeFile& file, std::string_view listName)
      : VantorCategoryTable(file, listName), VantorInputTable(file, listName) {}
};

}  // namespace suite::crvtabs
