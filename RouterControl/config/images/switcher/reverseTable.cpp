#include "RouterControl/config/images/switcher/reverseTable.h"

#include <algorithm>

#include "RouterControl/host/shell/shell.h"

namespace rc {

void ReverseTable::Build(unsigned long count, const std::function<std::uint16_t(unsigned long, std::uint16_t)>& value,
                         const std::function<bool(unsigned long, std::uint16_t)>& entered) {
  std::uint16_t highestLevel = 0;
  std::uint16_t highestValue = 0;
  for (unsigned long i = 0; i < count; ++i) {
    for (std::uint16_t level = 0; level < kLevels; ++level) {
      const std::uint16_t v = value(i, level);
      if (v != kNone) {
        highestLevel = std::max(highestLevel, level);
        highestValue = std::max(highestValue, v);
      }
    }
  }
  tableSize_ = static_cast<std::uint16_t>(highestValue + 1);
  table_.assign(std::size_t{highestLevel} + 1, std::vector<std::uint16_t>(tableSize_, kNone));
  for (unsigned long i = 0; i < count; ++i) {
    for (std::uint16_t level = 0; level < table_.size(); ++level) {
      const std::uint16_t v = value(i, level);
      if (v != kNone && entered(i, level)) {
        table_[level][v] = static_cast<std::uint16_t>(i);
      }
    }
  }
}

void ReverseTable::Show(const char* head) const {
  const std::uint16_t levels = LevelCount();
  rtos::shellPrintf("%s", head);
  for (std::uint16_t l = 0; l < levels; ++l) rtos::shellPrintf("ll%02d ", l);
  rtos::shellPrintf("\n ---- ");
  for (std::uint16_t l = 0; l < levels; ++l) rtos::shellPrintf("---- ");
  rtos::shellPrintf("\n");
  for (std::uint16_t p = 0; p < tableSize_; ++p) {
    rtos::shellPrintf(" %4u ", p);
    for (std::uint16_t l = 0; l < levels; ++l) {
      const std::uint16_t v = table_[l][p];
      if (v == kNone) {
        rtos::shellPrintf("     ");
      } else {
        rtos::shellPrintf("%4u ", v);
      }
    }
    rtos::shellPrintf("\n");
  }
}

}  // namespace rc
