#pragma once
// A control-panel input or output set of a compiled set, opened by name: its categories
// and its entries with their mnemonics. How long category names and mnemonics are is
// learnt from the model of the first panel using the set. A newer copy of the set's list
// in "CPIO.CFG" is preferred unless the caller refuses it.
//
// Category, entry and position numbers come from clients: every getter checks them and
// fails with the library's Error when they are out of range. Copies share the tables.

#include <cstdint>
#include <memory>
#include <string>
#include <string_view>

#include "Orin/crvtabs32/io/CpioLease.h"
#include "Orin/crvtabs32/sets/CategoryBase.h"
#include "Orin/crvtabs32/sets/MnemonicBase.h"
#include "Orin/crvtabs32/tables/KPDDevices.h"

namespace suite::crvtabs {

class TIOSetBase {
 public:
  // Throws the reason when the set cannot be opened (not found, no panel uses it, a
  // layout that is not supported).
  TIOSetBase(CompositeFile& file, std::string_view setName, CPSetType type, bool refuseCpio);
  virtual ~TIOSetBase() = default;

  int IsValid() const { return valid_; }
  int GetNumCategories() const { return numCategories_; }
  int GetMnemonicLength() const { return mnemonicLength_; }
  int GetCategoryLength() const { return categoryLength_; }
  int GetTotalEntries() const { return categories_->GetTotalEntries(); }
  int GetNumEntries(int category) const;

  // Position over the whole entry part of entry `entry` of `category`.
  int CatEntry2Index(int category, int entry) const;
  std::uint16_t GetEntryNum(int category, int entry) const;
  std::uint16_t GetIONum(int category, int entry) const;
  std::uint16_t GetIONum(int position) const;
  // Texts keep the stored blanks.
  std::string GetMnemonic(int category, int entry) const;
  std::string GetMnemonic(int position) const;
  std::string GetIOName(int category, int entry) const;
  std::string GetCategory(int category) const;

  // Changes a mnemonic in memory; Save writes the entry part back to the file.
  void SetMnemonic(std::string_view text, int category, int entry);
  void Save();

  // Position of the first entry with that logical number, or 0xFFFF.
  std::uint16_t LogicalLookup(std::uint16_t ioNumber) const;

 protected:
  CompositeFile& SetFile() const { return *setFile_; }

 private:
  int CheckedPosition(int position) const;

  CpioLease cpio_;
  std::shared_ptr<CategoryBase> categories_;
  std::shared_ptr<MnemonicBase> entries_;
  std::uint16_t mnemonicLength_ = 0;
  std::uint16_t categoryLength_ = 0;
  std::uint16_t numCategories_ = 0;
  int valid_ = 0;
  CompositeFile* setFile_;
};

}  // namespace suite::crvtabs
