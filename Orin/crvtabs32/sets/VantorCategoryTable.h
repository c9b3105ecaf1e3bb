#pragma once
// The category part of a master-control input set: exactly 20 category records, every
// one counted, with the total of their inputs worked out once.

#include <string_view>

#include "Orin/crvtabs32/sets/CategoryTable.h"

namespace suite::crvtabs {

inline constexpr int kVantorCategories = 20;

class VantorCategoryTable : public CategoryTable<CategoryLayout<8>> {
 public:
  VantorCategoryTable(CompositeFile& file, std::string_view listName)
      : CategoryTable(file, listName, kVantorCategories, WithoutClosingRecord{}),
        total_(CategoryTable::GetTotalEntries()) {}

  using CategoryTable::GetIndex;
  // Position of input `input` of `category` in the input records.
  int GetIndex(int category, int input) const {
    Check(category >= 0 && category < GetNumCategories(), "catnum < GetNumCategories()");
    Check(input >= 0 && input < GetNumEntries(category), "catindex < GetNumEntries(catnum)");
    return GetIndex(category) + input;
  }
  int GetTotalEntries() const override { return total_; }

 private:
  int total_;
};

}  // namespace suite::crvtabs
