#pragma once
// The category part of a panel input or output set list, with 4- or 8-character
// category names: the categories and one closing record that is loaded but not counted.

#include <algorithm>
#include <array>
#include <string_view>

#include "Orin/crvtabs32/io/KVRTable.h"
#include "Orin/crvtabs32/sets/CategoryBase.h"

namespace suite::crvtabs {

template <std::size_t NameLength>
struct CategoryLayout {
  static constexpr std::size_t kNameLength = NameLength;
  static constexpr std::size_t kSize = NameLength + 4;
  static constexpr std::array<Word, 1> kWords{{{NameLength, u16, 2, 2}}};
  enum : std::size_t { kName = 0, kIndex = NameLength, kCount = NameLength + 2 };
};

inline constexpr std::uint16_t kUnusedCategory = 0xFFFF;

template <class Layout>
class CategoryTable : public KVRTable<Layout>, public CategoryBase {
 public:
  // Loads `numCategories` records and the closing record from the start of the list.
  CategoryTable(CompositeFile& file, std::string_view listName, int numCategories)
      : KVRTable<Layout>(file, listName, 0, numCategories + 1) {}

  int GetNumCategories() const override { return std::max(this->GetNumElements() - closing_, 0); }
  int GetIndex(int category) const override { return this->U16(category, Layout::kIndex); }
  int GetNumEntries(int category) const override {
    const auto count = this->U16(category, Layout::kCount);
    return count == kUnusedCategory ? 0 : count;
  }
  int GetTotalEntries() const override {
    int total = 0;
    for (int c = 0; c < GetNumCategories(); ++c) {
      total += GetNumEntries(c);
    }
    return total;
  }
  const char* GetName(int category) const override { return this->Text(category, Layout::kName); }
  int GetNameLen() const override { return static_cast<int>(Layout::kNameLength); }
  unsigned GetTableSize() const override { return static_cast<unsigned>(this->GetNumElements() * Layout::kSize); }

 protected:
  struct WithoutClosingRecord {};
  // Loads exactly `records` categories, every one counted.
  CategoryTable(CompositeFile& file, std::string_view listName, int records, WithoutClosingRecord)
      : KVRTable<Layout>(file, listName, 0, records), closing_(0) {}

 private:
  int closing_ = 1;  // the closing record is loaded but not a category
};

// Input and output sets share the record layouts.
using InputCategoryTable4 = CategoryTable<CategoryLayout<4>>;
using InputCategoryTable8 = CategoryTable<CategoryLayout<8>>;
using OutputCategoryTable4 = CategoryTable<CategoryLayout<4>>;
using OutputCategoryTable8 = CategoryTable<CategoryLayout<8>>;

}  // namespace suite::crvtabs
