#pragma once
// What the persistent status's harnesses ask of every record a start keeps: one the set can
// have, on a level and output of the set, its input within the level or none, and no status bit
// that does not exist.
#include <cstdint>
#include <cstring>

#include "RouterControl/config/images/switcher/switcherDescriptionImage.h"
#include "RouterControl/routing/lists/routerControlBase.h"
#include "RouterControl/routing/status/status.h"

namespace fuzz {

inline bool RecordPossible(const rc::SwitcherDescriptionImage& set, int slot, std::uint32_t output,
                           const rc::Status::PhysicalStatusStruct& e) {
  static constexpr rc::Status::PhysicalStatusStruct kEmpty{};
  if (std::memcmp(&e, &kEmpty, sizeof e) == 0)
    return true;
  if (slot >= rc::RouterControlBase::NumberOfLevels())
    return false;
  const std::uint16_t level =
      set.GetLogicalLevel(rc::RouterControlBase::LevelUnTranslate(static_cast<std::uint16_t>(slot)));
  const auto input = static_cast<std::uint16_t>(e.input);
  return level != 0xFFFF && output < set.GetNoOfOutp(level) && (input == 0xFFFF || input < set.GetNoOfInp(level)) &&
         (e.status & (0x0010 | 0x0040)) == 0;
}

}  // namespace fuzz
