#pragma once
// One category record of a panel set list in its 8-character form, read from a
// positioned composite file (numbers turned to host order as they are read).

#include <array>
#include <cstdint>

namespace suite::crvtabs {

class CompositeFile;

inline constexpr std::uint16_t kCategoryNotInUse = 0xFFFF;

class CategoryElement {
 public:
  static constexpr std::size_t kSize = 12;

  CategoryElement() = default;
  // Reads one record at the file's position; throws "Error reading categories." when
  // the file ends first.
  explicit CategoryElement(CompositeFile& file);

  // The 8 name bytes, not terminated.
  const char* GetName() const { return name_.data(); }
  std::uint16_t GetIndex() const { return index_; }
  // 0xFFFF marks a record not in use.
  std::uint16_t GetEntries() const { return entries_; }

  bool operator==(const CategoryElement& other) const;

 private:
  std::array<char, 8> name_{};
  std::uint16_t index_ = 0;
  std::uint16_t entries_ = 0;
};

using InputCategory = CategoryElement;
using OutputCategory = CategoryElement;

}  // namespace suite::crvtabs
