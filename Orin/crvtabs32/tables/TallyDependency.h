#pragma once
// The list "tal_depn": tally dependencies.

#include <array>

#include "Orin/crvtabs32/io/KVRTable.h"

namespace suite::crvtabs {

struct TallyDependLayout {
  static constexpr std::size_t kSize = 10;
  static constexpr std::array<Word, 1> kWords{{{0, u16, 5, 2}}};
  enum : std::size_t { kTallyNo = 0, kOpto = 2, kOutput = 4, kDevice = 6, kRelay = 8 };
};

class TallyDependency : public KVRTable<TallyDependLayout> {
 public:
  using Layout = TallyDependLayout;
  explicit TallyDependency(CompositeFile& file) : KVRTable(file, "tal_depn") {}

  std::uint16_t GetTallyNo(int index) const { return U16(index, Layout::kTallyNo); }
  std::uint16_t GetOpto(int index) const { return U16(index, Layout::kOpto); }
  std::uint16_t GetOutput(int index) const { return U16(index, Layout::kOutput); }
  std::uint16_t GetDevice(int index) const { return U16(index, Layout::kDevice); }
  std::uint16_t GetRelay(int index) const { return U16(index, Layout::kRelay); }
};

}  // namespace suite::crvtabs
