#pragma once
// The flags list of a level set ("<SET>.flg"): per level whether it may be broken away
// and whether it may be switched.

#include <array>
#include <string_view>

#include "Orin/crvtabs32/io/KVRTable.h"

namespace suite::crvtabs {

struct LevelFlagsLayout {
  static constexpr std::size_t kSize = 4;
  static constexpr std::array<Word, 0> kWords{};
  enum : std::size_t { kBreak = 0, kSwitch = 1 };
};

class LevelFlagsTable : public KVRTable<LevelFlagsLayout> {
 public:
  using Layout = LevelFlagsLayout;
  LevelFlagsTable(CompositeFile& file, std::string_view listName) : KVRTable(file, listName) {}

  int CanBreak(int level) const { return Byte(level, Layout::kBreak) == 1 ? 1 : 0; }
  int CanSwitch(int level) const { return Byte(level, Layout::kSwitch) == 1 ? 1 : 0; }
};

}  // namespace suite::crvtabs
