#pragma once
// The list "baudrate": the baud rate of each serial port.

#include <array>

#include "Orin/crvtabs32/io/KVRTable.h"

namespace suite::crvtabs {

struct BaudRateLayout {
  static constexpr std::size_t kSize = 8;
  static constexpr std::array<Word, 2> kWords{{{0, u16, 2, 2}, {4, u32}}};
  enum : std::size_t { kBoard = 0, kPort = 2, kBaudRate = 4 };
};

class BaudRate : public KVRTable<BaudRateLayout> {
 public:
  using Layout = BaudRateLayout;
  explicit BaudRate(CompositeFile& file) : KVRTable(file, "baudrate") {}

  // The baud rate of the first element for that board and port, or 0xFFFFFFFF.
  std::uint32_t GetBaudRate(std::uint16_t board, std::uint16_t port) const {
    for (int i = 0; i < GetNumElements(); ++i) {
      if (U16(i, Layout::kBoard) == board && U16(i, Layout::kPort) == port) {
        return U32(i, Layout::kBaudRate);
      }
    }
    return 0xFFFFFFFF;
  }
};

}  // namespace suite::crvtabs
