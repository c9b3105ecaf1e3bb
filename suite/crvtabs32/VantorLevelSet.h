#pragma once
// A master-control level set: external and internal logical level of each of 7 levels.

#include <string_view>

#include "suite/crvtabs32/KVRTable.h"
#include "suite/crvtabs32/VantorTables.h"

namespace suite::crvtabs {

class VantorLevelSet : public KVRTable<VanLevelSetLayout> {
 public:
  using L = VanLevelSetLayout;
  VantorLevelSet(CompositeFile& file, std::string_view listName) : KVRTable(file, listName) {}

  std::uint16_t GetExternalLogicalLevel(int i, int level) const { return U16(i, Level(L::kExternal, level)); }
  std::uint16_t GetInternalLogicalLevel(int i, int level) const { return U16(i, Level(L::kInternal, level)); }

 private:
  static std::size_t Level(std::size_t base, int level) {
    Check(level >= 0 && level < VAN_LEVEL_LTH, "(level >= 0) && (level < VAN_LEVEL_LTH)");
    return base + 2 * static_cast<std::size_t>(level);
  }
};

}  // namespace suite::crvtabs
