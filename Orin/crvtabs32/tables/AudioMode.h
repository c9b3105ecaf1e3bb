#pragma once
// One-character-per-level lists: "aud_mode" (audio mode) and "sw_descr.flg" (options).

#include <array>
#include <string_view>

#include "Orin/crvtabs32/io/KVRTable.h"

namespace suite::crvtabs {

struct CharLayout {
  static constexpr std::size_t kSize = 1;
  static constexpr std::array<Word, 0> kWords{};
};

class AudioMode : public KVRTable<CharLayout> {
 public:
  explicit AudioMode(CompositeFile& file, std::string_view listName = "aud_mode") : KVRTable(file, listName) {}

  char Get(int index) const { return Char(index, 0); }
  int AudioEnabled(int index) const { return Get(index) == 'L' || Get(index) == 'R' ? 1 : 0; }
};

}  // namespace suite::crvtabs
