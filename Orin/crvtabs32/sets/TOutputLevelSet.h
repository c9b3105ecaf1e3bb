#pragma once
// The level list of a panel output set ("<SET>.lst"): per entry a level set name and a
// button number.

#include <array>
#include <string_view>

#include "Orin/crvtabs32/io/KVRTable.h"

namespace suite::crvtabs {

struct OutputLevelSetLayout {
  static constexpr std::size_t kSize = 12;
  static constexpr std::array<Word, 1> kWords{{{8, u16}}};
  enum : std::size_t { kSetName = 0, kButton = 8 };
};

class TOutputLevelSet : public KVRTable<OutputLevelSetLayout> {
 public:
  using Layout = OutputLevelSetLayout;
  TOutputLevelSet(CompositeFile& file, std::string_view listName) : KVRTable(file, listName) {}

  // The 8 raw name bytes, trailing blanks included, not terminated.
  const char* GetSetName(int position) const { return Text(position, Layout::kSetName); }
  std::uint16_t GetButtonNumber(int position) const { return U16(position, Layout::kButton); }
};

}  // namespace suite::crvtabs
