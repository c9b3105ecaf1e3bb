#pragma once
// The category part of a panel set list: category names, each with the position of its
// first entry and its number of entries.

#include <cstddef>

namespace suite::crvtabs {

class CategoryBase {
 public:
  virtual ~CategoryBase() = default;

  // Position of the category's first entry in the entry part.
  virtual int GetIndex(int category) const = 0;
  // Number of entries; a category marked unused (0xFFFF) has 0.
  virtual int GetNumEntries(int category) const = 0;
  virtual int GetTotalEntries() const = 0;
  // The name bytes, not terminated, GetNameLen() long.
  virtual const char* GetName(int category) const = 0;
  virtual int GetNameLen() const = 0;
  // Bytes of the category part.
  virtual unsigned GetTableSize() const = 0;
  virtual int GetNumCategories() const = 0;
};

}  // namespace suite::crvtabs
