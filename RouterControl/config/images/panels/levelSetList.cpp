#include "RouterControl/config/images/panels/levelSetList.h"

#include <algorithm>

#include "RouterControl/host/shell/shell.h"

namespace rc {

LevelSetList LevelSetList::Read(std::uint8_t* list, unsigned long bytes, unsigned long indexTableSize,
                                bool sharedList) {
  LevelSetList set;
  set.list = list;
  set.longForm = bytes > 4 && static_cast<std::int8_t>(list[4]) > 31;
  set.count = bytes / set.EntrySize();
  set.indexOfLevel.assign(indexTableSize, kNone);
  const std::size_t at = set.longForm ? 8 : 4;
  for (unsigned long k = 0; k < set.count; ++k) {
    std::uint8_t* field = list + k * set.EntrySize() + at;
    auto& stored = *reinterpret_cast<std::uint16_t*>(field);
    const bool inFileOrder = !sharedList || stored > 0xFF;
    const auto level = inFileOrder ? static_cast<std::uint16_t>(field[0] << 8 | field[1]) : stored;
    stored = level;
    set.levelOfIndex.push_back(level);
    if (level < indexTableSize) set.indexOfLevel[level] = static_cast<std::uint16_t>(k);
  }
  return set;
}

std::string LevelSetList::Mnemonic(unsigned long index) const {
  if (index >= count) return {};
  const char* at = reinterpret_cast<const char*>(list + index * EntrySize());
  return std::string(at, longForm ? 8 : 4);
}

void LevelSetList::ShowEntries(const char* indent) const {
  for (unsigned long k = 0; k < count; ++k) {
    rtos::shellPrintf("%s| %2d %8s  %c   %3d \n", indent, static_cast<int>(k), Mnemonic(k).c_str(),
                      longForm ? 'L' : 'S', levelOfIndex[k]);
  }
}

void LevelSetList::ShowTables() const {
  const char* pad = "                                    ";
  for (unsigned long i = 0; i < std::max<unsigned long>(count, indexOfLevel.size()); ++i) {
    if (i < count && i < indexOfLevel.size()) {
      rtos::shellPrintf("%s| %2d  %3d  %3d\n", pad, static_cast<int>(i), levelOfIndex[i], indexOfLevel[i]);
    } else if (i < count) {
      rtos::shellPrintf("%s| %2d  %3d\n", pad, static_cast<int>(i), levelOfIndex[i]);
    } else {
      rtos::shellPrintf("%s| %2d       %3d\n", pad, static_cast<int>(i), indexOfLevel[i]);
    }
  }
}

}  // namespace rc
