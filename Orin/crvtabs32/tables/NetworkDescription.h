#pragma once
// The list "networkd": one element per board on the control network.

#include <array>
#include <string_view>

#include "Orin/crvtabs32/io/KVRTable.h"

namespace suite::crvtabs {

struct NetworkDescLayout {
  static constexpr std::size_t kSize = 18;
  static constexpr std::array<Word, 1> kWords{{{0, u16}}};
  enum : std::size_t { kNumber = 0, kName = 2, kAddress = 10, kType = 16, kRedundancy = 17 };
};

class NetworkDescription : public KVRTable<NetworkDescLayout> {
 public:
  using Layout = NetworkDescLayout;
  explicit NetworkDescription(CompositeFile& file) : KVRTable(file, "networkd") {}

  // 8 characters, not terminated.
  const char* GetBoardName(int index) const { return Text(index, Layout::kName); }
  // 6 bytes; for IP boards bytes 2-5 are the board's IP address.
  const std::uint8_t* GetBoardAddress(int index) const { return At(index) + Layout::kAddress; }
  unsigned char GetBoardType(int index) const { return Byte(index, Layout::kType); }
  int IsRedundant(int index) const {
    const char r = Char(index, Layout::kRedundancy);
    return r == 'R' || r == 'r' ? 1 : 0;
  }
  // The first element whose board name matches, or nullptr.
  const std::uint8_t* GetDescription(std::string_view boardName) const {
    const int index = FindName(boardName, Layout::kName);
    return index < 0 ? nullptr : At(index);
  }
};

}  // namespace suite::crvtabs
