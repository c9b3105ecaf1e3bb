#pragma once
// A level set list as the set file holds it: entries of a mnemonic and a logical level,
// in the short form (4-character mnemonic, 6 bytes) or the long form (8 characters, 10
// bytes), told apart by the byte at offset 4 (a printable character: long). Reading it
// converts the levels to host order in place and builds the lookups both ways.

#include <cstdint>
#include <string>
#include <vector>

namespace rc {

struct LevelSetList {
  static constexpr std::uint16_t kNone = 0xFFFF;

  const std::uint8_t* list = nullptr;
  bool longForm = false;
  unsigned long count = 0;
  std::vector<std::uint16_t> levelOfIndex;  // remote index -> logical level
  std::vector<std::uint16_t> indexOfLevel;  // logical level -> remote index, kNone where none

  // `bytes` of list at `list`; levels at or above `indexTableSize` stay out of the
  // reverse table, and a level named twice maps back to its later entry. With
  // `sharedList` the list may have been read already in this restore (as a button's
  // level set of an output set): a level still in file order (it reads above 0xFF) is
  // converted, one already converted is left.
  static LevelSetList Read(std::uint8_t* list, unsigned long bytes, unsigned long indexTableSize,
                           bool sharedList = false);

  std::size_t EntrySize() const { return longForm ? 10 : 6; }
  std::string Mnemonic(unsigned long index) const;
  std::uint16_t Level(unsigned long index) const { return index < count ? levelOfIndex[index] : kNone; }
  std::uint16_t IndexOf(std::uint16_t level) const { return level < indexOfLevel.size() ? indexOfLevel[level] : kNone; }
  // Lines " | nn mnemonic S|L level" per entry, after `indent`.
  void ShowEntries(const char* indent) const;
  // The verbose table lines (index, level of index, index of level).
  void ShowTables() const;
};

}  // namespace rc
