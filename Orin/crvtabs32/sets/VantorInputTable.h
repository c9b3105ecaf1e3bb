#pragma once
// The inputs of a master-control input set: the records after its 240-byte category part.

#include <string_view>

#include "Orin/crvtabs32/io/KVRTable.h"
#include "Orin/crvtabs32/tables/VantorTables.h"

namespace suite::crvtabs {

inline constexpr long kVantorCategoryBytes = 240;

class VantorInputTable : public KVRTable<VanInputLayout> {
 public:
  using L = VanInputLayout;
  VantorInputTable(CompositeFile& file, std::string_view listName) : KVRTable(file, listName, kVantorCategoryBytes) {}

  std::uint16_t GetSelection(int i) const { return U16(i, L::kSelection); }
  // The 8 raw alias bytes, not terminated.
  const char* GetAlias(int i) const { return Text(i, L::kAlias); }
  bool IsInternal(int i, int level) const { return U16(i, VantorLevelOffset(L::kInternal, level)) == 1; }
  std::uint16_t GetInputNumber(int i, int level) const { return U16(i, VantorLevelOffset(L::kInputNumber, level)); }
};

}  // namespace suite::crvtabs
