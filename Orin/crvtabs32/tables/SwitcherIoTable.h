#pragma once
// The shared engine of SwitcherInput and SwitcherOutput: one list whose elements carry
// a name and a physical number per level. The Layout gives the physical number of level
// L at kPhysical + L x kPhysicalStride and, for inputs, the kind character beside it.

#include <cstdio>
#include <string>
#include <string_view>

#include "Orin/crvtabs32/io/KVRTable.h"
#include "Orin/crvtabs32/tables/SwitcherInputOutput.h"

namespace suite::crvtabs {

template <class Layout>
class SwitcherIoTable : public KVRTable<Layout>, public SwitcherInputOutput {
 public:
  SwitcherIoTable(CompositeFile& file, std::string_view listName) : KVRTable<Layout>(file, listName) {}

  const char* GetName(int index) const override { return this->Text(index, Layout::kName); }
  int GetLogical(std::string_view name) const override { return this->FindName(name, Layout::kName); }
  std::uint16_t GetPhysicalNumber(std::uint16_t index, std::uint16_t level) const override {
    Check(level < kMaxLevels, "level < MAX_LEVELS");
    return this->U16(index, Layout::kPhysical + level * Layout::kPhysicalStride);
  }
  int IsGroup(std::uint16_t index, std::uint16_t level) const override { return Kind(index, level) == 'G'; }
  int IsPrimary(std::uint16_t index, std::uint16_t level) const override { return Kind(index, level) == 'P'; }
  int IsIndirect(std::uint16_t index, std::uint16_t level) const override { return Kind(index, level) == 'I'; }

  std::uint16_t GetNumTieLines(std::uint16_t group) const override { return GetTieLines(group, nullptr, nullptr, 0); }

  std::uint16_t GetTieLines(std::uint16_t group, std::uint16_t* physical, std::uint16_t* level,
                            std::uint16_t max) const override {
    char prefix[16];
    std::snprintf(prefix, sizeof prefix, "__G%02u_", static_cast<unsigned>(group));
    const std::string_view key(prefix);
    std::uint16_t count = 0;
    for (int i = 0; i < this->GetNumElements(); ++i) {
      const auto name = std::string_view(this->Text(i, Layout::kName), 8);
      if (name.substr(0, key.size()) != key) {
        continue;
      }
      ++count;
      const unsigned line = LineNumber(name.substr(6, 2));
      if (physical == nullptr || level == nullptr || line >= max) {
        continue;
      }
      for (std::uint16_t l = 0; l < kMaxLevels; ++l) {
        const auto number = GetPhysicalNumber(static_cast<std::uint16_t>(i), l);
        if (number != kNoPhysical) {
          physical[line] = number;
          level[line] = l;
          break;
        }
      }
    }
    return count;
  }

 private:
  char Kind(std::uint16_t index, std::uint16_t level) const {
    if constexpr (Layout::kHasKind) {
      Check(level < kMaxLevels, "level < MAX_LEVELS");
      return this->Char(index, Layout::kPhysical + level * Layout::kPhysicalStride + 2);
    } else {
      return '\0';
    }
  }

  // The decimal value of the line digits, as far as they are digits.
  static unsigned LineNumber(std::string_view digits) {
    unsigned value = 0;
    for (const char c : digits) {
      if (c < '0' || c > '9') {
        break;
      }
      value = value * 10 + static_cast<unsigned>(c - '0');
    }
    return value;
  }
};

}  // namespace suite::crvtabs
