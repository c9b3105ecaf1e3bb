#pragma once
// The entry part of a panel set list: per entry its entry number, I/O name, mnemonic
// and logical input or output number.

#include <cstdint>
#include <string_view>

namespace suite::crvtabs {

class MnemonicBase {
 public:
  virtual ~MnemonicBase() = default;

  // The mnemonic bytes, GetMnemonicLength() long, not terminated.
  virtual const char* GetMnemonic(int position) const = 0;
  // Stores `text` as the mnemonic in memory: cut to the mnemonic length, blank-padded.
  virtual void SetMnemonic(int position, std::string_view text) = 0;
  virtual int GetMnemonicLength() const = 0;
  // The 8 I/O name bytes, not terminated.
  virtual const char* GetIOName(int position) const = 0;
  virtual std::uint16_t GetEntryNum(int position) const = 0;
  virtual std::uint16_t GetIONum(int position) const = 0;
  // Writes the entry part back over its place in the list.
  virtual void Save() = 0;
  virtual int GetNumEntries() const = 0;
};

}  // namespace suite::crvtabs
