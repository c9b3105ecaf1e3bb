#pragma once
// A master-control level set: external and internal logical level of each of 7 levels.

#include <string_view>

#include "Orin/crvtabs32/io/KVRTable.h"
#include "Orin/crvtabs32/tables/VantorTables.h"

namespace suite::crvtabs {

class VantorLevelSet : public KVRTable<VanLevelSetLayout> {
 public:
  using L = VanLevelSetLayout;
  VantorLevelSet(CompositeFile& file, std::string_view listName) : KVRTable(file, listName) {}

  std::uint16_t GetExternalLogicalLevel(int i, int level) const {
    return U16(i, VantorLevelOffset(L::kExternal, level));
  }
  std::uint16_t GetInternalLogicalLevel(int i, int level) const {
    return U16(i, VantorLevelOffset(L::kInternal, level));
  }
};

}  // namespace suite::crvtabs
