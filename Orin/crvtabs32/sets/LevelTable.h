#pragma once
// A level set list: per level its 4- or 8-character mnemonic and its logical level.

#include <array>
#include <string_view>

#include "Orin/crvtabs32/io/KVRTable.h"

namespace suite::crvtabs {

class LevelTableBase {
 public:
  virtual ~LevelTableBase() = default;
  // The mnemonic bytes, GetMnemonicLength() long, not terminated.
  virtual const char* GetMnemonic(int level) const = 0;
  virtual std::uint16_t GetLogLevel(int level) const = 0;
  virtual std::uint16_t GetNumLevels() const = 0;
  virtual int GetMnemonicLength() const = 0;
};

template <std::size_t MnemonicLength>
struct LevelLayout {
  static constexpr std::size_t kMnemonicLength = MnemonicLength;
  static constexpr std::size_t kSize = MnemonicLength + 2;
  static constexpr std::array<Word, 1> kWords{{{MnemonicLength, u16}}};
  enum : std::size_t { kMnemonic = 0, kLogLevel = MnemonicLength };
};

template <class Layout>
class LevelTable : public KVRTable<Layout>, public LevelTableBase {
 public:
  LevelTable(CompositeFile& file, std::string_view listName) : KVRTable<Layout>(file, listName) {}

  const char* GetMnemonic(int level) const override { return this->Text(level, Layout::kMnemonic); }
  std::uint16_t GetLogLevel(int level) const override { return this->U16(level, Layout::kLogLevel); }
  std::uint16_t GetNumLevels() const override { return static_cast<std::uint16_t>(this->GetNumElements()); }
  int GetMnemonicLength() const override { return static_cast<int>(Layout::kMnemonicLength); }
};

using LevelTable4 = LevelTable<LevelLayout<4>>;
using LevelTable8 = LevelTable<LevelLayout<8>>;

}  // namespace suite::crvtabs
