#pragma once
// The list "sb_portp": the protocol of each serial port.

#include <array>

#include "Orin/crvtabs32/io/KVRTable.h"

namespace suite::crvtabs {

struct SerialProtocolLayout {
  static constexpr std::size_t kSize = 4;
  static constexpr std::array<Word, 1> kWords{{{0, u16}}};
  enum : std::size_t { kBoard = 0, kPort = 2, kProtocol = 3 };
};

class SerialProtocol : public KVRTable<SerialProtocolLayout> {
 public:
  using Layout = SerialProtocolLayout;
  explicit SerialProtocol(CompositeFile& file) : KVRTable(file, "sb_portp") {}

  // The protocol of the first element for that board and port, or 0xFFFF.
  std::uint16_t GetProtocol(std::uint16_t board, std::uint16_t port) const {
    for (int i = 0; i < GetNumElements(); ++i) {
      if (U16(i, Layout::kBoard) == board && Byte(i, Layout::kPort) == port) {
        return Byte(i, Layout::kProtocol);
      }
    }
    return 0xFFFF;
  }
};

}  // namespace suite::crvtabs
