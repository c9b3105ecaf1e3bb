#pragma once
// The persistent status's harnesses: the status of board 1 of the two-router set, started once
// and again from its files as at a restart of the board, and what they ask of every record a
// start keeps: one the set can have, on a level and output of the set, its input within the
// level or none, and no status bit that does not exist.
#include <cstdint>
#include <cstring>

#include "RouterControl/config/boardConfig.h"
#include "RouterControl/config/images/switcher/switcherDescriptionImage.h"
#include "RouterControl/routing/lists/routerControlBase.h"
#include "RouterControl/routing/status/persistentStatus.h"
#include "RouterControl/routing/status/status.h"
#include "fuzz/fuzzBoard.h"
#include "fuzz/twoRouterSet.h"

namespace fuzz {

inline rc::Status& StartedStatus() {
  static rc::Status* status = [] {
    RestoreTwoRouterSet();
    rc::Status* s = rc::StatusFactory::GetStatus();
    Require(s->Initialize() == 0, "the status starts");
    return s;
  }();
  return *status;
}

// The persistent status started again from its files. The table's memory is kept from one input
// to the next (a start clears it before it loads the files), so an input costs the load and its
// checks, not fresh pages.
inline void RestartStatus(rc::Status& status) {
  const std::uint32_t crc = rc::BoardConfig::Instance().GetSwitcherDescriptionImage()->GetCurrentCrc();
  Require(rc::PersistentStatus::Instance()->Initialize(crc) == 0, "the status files load");
  Require(status.Initialize() == 0, "the status starts");
}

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
