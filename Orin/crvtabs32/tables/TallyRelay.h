#pragma once
// The list "tal_rely": tally relays.

#include <array>

#include "Orin/crvtabs32/io/KVRTable.h"

namespace suite::crvtabs {

struct TallyRelayLayout {
  static constexpr std::size_t kSize = 6;
  static constexpr std::array<Word, 1> kWords{{{0, u16, 3, 2}}};
  enum : std::size_t { kTallyNo = 0, kRelay = 2, kInput = 4 };
};

class TallyRelay : public KVRTable<TallyRelayLayout> {
 public:
  using Layout = TallyRelayLayout;
  explicit TallyRelay(CompositeFile& file) : KVRTable(file, "tal_rely") {}

  std::uint16_t GetTallyNo(int index) const { return U16(index, Layout::kTallyNo); }
  std::uint16_t GetRelay(int index) const { return U16(index, Layout::kRelay); }
  std::uint16_t GetInput(int index) const { return U16(index, Layout::kInput); }
};

}  // namespace suite::crvtabs
