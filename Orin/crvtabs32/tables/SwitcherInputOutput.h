#pragma once
// What switcher inputs and outputs have in common: names, logical numbers, physical
// numbers per level, and the tie lines they form.

#include <cstdint>
#include <string_view>

namespace suite::crvtabs {

inline constexpr int kMaxLevels = 96;
inline constexpr std::uint16_t kNoPhysical = 0xFFFF;

class SwitcherInputOutput {
 public:
  virtual ~SwitcherInputOutput() = default;

  // 8 characters, not terminated.
  virtual const char* GetName(int index) const = 0;
  // Index of the first element whose name matches, or -1.
  virtual int GetLogical(std::string_view name) const = 0;
  // The physical number on `level`, 0xFFFF for none.
  virtual std::uint16_t GetPhysicalNumber(std::uint16_t index, std::uint16_t level) const = 0;
  virtual int IsGroup(std::uint16_t index, std::uint16_t level) const = 0;
  // Elements named as lines of tie-line group `group` ("__G<gg>_<ll>").
  virtual std::uint16_t GetNumTieLines(std::uint16_t group) const = 0;
  // For each line of `group` whose line number is below `max`, stores its first
  // physical number and that level at the line number. Returns the lines counted.
  virtual std::uint16_t GetTieLines(std::uint16_t group, std::uint16_t* physical, std::uint16_t* level,
                                    std::uint16_t max) const = 0;
  virtual int IsPrimary(std::uint16_t index, std::uint16_t level) const = 0;
  virtual int IsIndirect(std::uint16_t index, std::uint16_t level) const = 0;
};

}  // namespace suite::crvtabs
