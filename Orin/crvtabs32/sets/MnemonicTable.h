#pragma once
// The entry part of a panel input or output set list, with 4- or 8-character mnemonics.

#include <algorithm>
#include <array>
#include <string_view>

#include "Orin/crvtabs32/io/KVRTable.h"
#include "Orin/crvtabs32/sets/MnemonicBase.h"

namespace suite::crvtabs {

template <std::size_t MnemonicLength>
struct EntryLayout {
  static constexpr std::size_t kMnemonicLength = MnemonicLength;
  static constexpr std::size_t kSize = 12 + MnemonicLength;
  static constexpr std::array<Word, 2> kWords{{{0, u16}, {10 + MnemonicLength, u16}}};
  enum : std::size_t { kEntryNum = 0, kIOName = 2, kMnemonic = 10, kIONum = 10 + MnemonicLength };
};

template <class Layout>
class MnemonicTable : public KVRTable<Layout>, public MnemonicBase {
 public:
  // Loads `count` entries from `offset`, the end of the list's category part.
  MnemonicTable(CompositeFile& file, std::string_view listName, long offset, int count)
      : KVRTable<Layout>(file, listName, offset, count) {}

  const char* GetMnemonic(int position) const override { return this->Text(position, Layout::kMnemonic); }
  void SetMnemonic(int position, std::string_view text) override {
    std::array<std::uint8_t, Layout::kSize> record;
    const auto* current = this->At(position);
    std::copy(current, current + Layout::kSize, record.begin());
    std::fill_n(record.begin() + Layout::kMnemonic, Layout::kMnemonicLength, ' ');
    const auto n = std::min(text.size(), Layout::kMnemonicLength);
    std::copy_n(text.begin(), n, record.begin() + Layout::kMnemonic);
    this->PutElement(static_cast<std::uint16_t>(position), record.data());
  }
  int GetMnemonicLength() const override { return static_cast<int>(Layout::kMnemonicLength); }
  const char* GetIOName(int position) const override { return this->Text(position, Layout::kIOName); }
  std::uint16_t GetEntryNum(int position) const override { return this->U16(position, Layout::kEntryNum); }
  std::uint16_t GetIONum(int position) const override { return this->U16(position, Layout::kIONum); }
  void Save() override { this->WriteTable(); }
  int GetNumEntries() const override { return this->GetNumElements(); }
};

using InputMnemonicTable4 = MnemonicTable<EntryLayout<4>>;
using InputMnemonicTable8 = MnemonicTable<EntryLayout<8>>;
using OutputMnemonicTable4 = MnemonicTable<EntryLayout<4>>;
using OutputMnemonicTable8 = MnemonicTable<EntryLayout<8>>;

}  // namespace suite::crvtabs
