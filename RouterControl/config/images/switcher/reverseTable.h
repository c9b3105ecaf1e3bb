#pragma once
// Per level, the logical number (input or output) that uses each physical number:
// built from a list whose elements carry one physical number per level (0..95).

#include <cstdint>
#include <functional>
#include <vector>

namespace rc {

class ReverseTable {
 public:
  static constexpr std::uint16_t kLevels = 96;
  static constexpr std::uint16_t kNone = 0xFFFF;

  // `value(element, level)` is the physical number, kNone for none; `entered(element,
  // level)` says whether the element takes its place in the table. A later element
  // overwrites an earlier one.
  void Build(unsigned long count, const std::function<std::uint16_t(unsigned long, std::uint16_t)>& value,
             const std::function<bool(unsigned long, std::uint16_t)>& entered);

  std::uint16_t Lookup(std::uint16_t physical, std::uint16_t level) const {
    return level < table_.size() && physical < tableSize_ ? table_[level][physical] : kNone;
  }
  std::uint16_t LevelCount() const { return static_cast<std::uint16_t>(table_.size()); }
  std::uint16_t TableSize() const { return tableSize_; }
  // One line per physical number with the logical number per level, headed by `head`.
  void Show(const char* head) const;

 private:
  std::vector<std::vector<std::uint16_t>> table_;
  std::uint16_t tableSize_ = 0;
};

}  // namespace rc
