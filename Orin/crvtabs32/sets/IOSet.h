#pragma once
// A panel input or output set read whole into memory (8-character form): the categories
// in use and the entries, with lookups between aliases and logical numbers. Read once,
// never written. A set name that names no list gives an empty set.

#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "Orin/crvtabs32/io/Error.h"
#include "Orin/crvtabs32/sets/CategoryElement.h"
#include "Orin/crvtabs32/sets/IOSetElement.h"

namespace suite::crvtabs {

class IOSetReader {
 protected:
  // Positions `file` at the list named `setName` (whole name, any case); false if none.
  static bool SeekSet(CompositeFile& file, std::string_view setName);
  // The name of a companion list: `setName` with `extension` in place of everything
  // from its first ".".
  static std::string Companion(std::string_view setName, std::string_view extension);
};

template <class Element>
class IOSetOf : protected IOSetReader {
 public:
  static constexpr int kCategoryRecords = 21;

  IOSetOf(CompositeFile& file, std::string_view setName) {
    if (!SeekSet(file, setName)) {
      return;
    }
    std::uint16_t total = 0;
    for (int i = 0; i < kCategoryRecords; ++i) {
      CategoryElement category(file);
      if (category.GetEntries() != kCategoryNotInUse) {
        categories_.push_back(category);
        total = static_cast<std::uint16_t>(total + category.GetEntries());
      }
    }
    for (std::uint16_t i = 0; i < total; ++i) {
      elements_.emplace_back(file);
    }
  }

  int GetNumCategories() const { return static_cast<int>(categories_.size()); }
  int GetNumElements() const { return static_cast<int>(elements_.size()); }

  // The category's name, or nothing when the category is out of range.
  std::optional<std::string> GetCategory(int category) const {
    if (category < 0 || category >= GetNumCategories()) {
      return std::nullopt;
    }
    return std::string(categories_[static_cast<std::size_t>(category)].GetName(), 8);
  }

  // Category -1: the I/O name of element n of the whole set; otherwise the alias of
  // element n of that category. Nothing when out of range.
  std::optional<std::string> GetIOElement(int category, int element) const {
    const int position = Position(category, element);
    if (position < 0) {
      return std::nullopt;
    }
    const auto& e = elements_[static_cast<std::size_t>(position)];
    return std::string(category == -1 ? e.GetName() : e.GetAlias(), 8);
  }

  // The element (as Position addresses it), or nullptr.
  const Element* GetElementInfo(int category, int element) const {
    const int position = Position(category, element);
    return position < 0 ? nullptr : &elements_[static_cast<std::size_t>(position)];
  }

  // Position in the whole set of element n of `category` (-1: of the whole set), or -1.
  int Position(int category, int element) const {
    if (category == -1) {
      return element >= 0 && element < GetNumElements() ? element : -1;
    }
    if (category < 0 || category >= GetNumCategories() || element < 0) {
      return -1;
    }
    const auto& c = categories_[static_cast<std::size_t>(category)];
    const int position = c.GetIndex() + element;
    return element < c.GetEntries() && position < GetNumElements() ? position : -1;
  }

  const Element* AliasToInfo(std::string_view alias) const {
    for (const auto& e : elements_) {
      if (e == alias) {
        return &e;
      }
    }
    return nullptr;
  }
  int AliasToLogical(std::string_view alias) const {
    const Element* e = AliasToInfo(alias);
    return e == nullptr ? -1 : e->GetIndex();
  }
  const Element* LogicalToInfo(int logical) const {
    Check(logical >= 0, "logical >= 0");
    for (const auto& e : elements_) {
      if (e == logical) {
        return &e;
      }
    }
    return nullptr;
  }
  // The 8 alias bytes, not terminated, or nullptr.
  const char* LogicalToAlias(int logical) const {
    const Element* e = LogicalToInfo(logical);
    return e == nullptr ? nullptr : e->GetAlias();
  }

 protected:
  std::vector<CategoryElement> categories_;
  std::vector<Element> elements_;
};

class IOSet : public IOSetOf<IOSetElement> {
 public:
  using IOSetOf::IOSetOf;
};

class InputSet : public IOSetOf<InputSetElement> {
 public:
  using IOSetOf::IOSetOf;
};

// An output set also reads each entry's level record from its level list: "<set>.ls3"
// for a set whose name ends in "3", "<set>.lst" otherwise.
class OutputSet : public IOSetOf<OutputSetElement> {
 public:
  OutputSet(CompositeFile& file, std::string_view setName);

  // The element's level record, or nullptr when out of range.
  const std::uint8_t* GetLevSetName(int category, int element) const {
    const auto* e = GetElementInfo(category, element);
    return e == nullptr ? nullptr : e->GetLevSetName();
  }
};

}  // namespace suite::crvtabs
