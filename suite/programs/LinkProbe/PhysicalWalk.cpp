#include "suite/programs/LinkProbe/PhysicalWalk.h"

#include <set>
#include <utility>

namespace linkprobe {

WalkResult QueryStatus(WalkContext& c, const CSelection& selection, CStatusRecord& record) {
  const auto input = static_cast<std::int16_t>(selection.input);
  const auto output = static_cast<std::int16_t>(selection.output);
  std::int16_t level = static_cast<std::int16_t>(selection.level);
  std::int16_t physicalOutput = 0;
  try {
    c.servers.InputPhysicalNumber(input, level);
    physicalOutput = c.servers.OutputPhysicalNumber(output, level);
  } catch (const ServerError& e) {
    c.reportError(e, __FILE__, __LINE__);
    return WalkResult::FailedEarly;
  }
  std::set<std::pair<std::int16_t, std::int16_t>> visited;
  CStatusRecord* current = &record;
  for (int hop = 1;; ++hop) {
    visited.emplace(level, physicalOutput);
    try {
      current->routerName = c.servers.SwitcherName(level);
    } catch (const ServerError& e) {
      c.reportError(e, __FILE__, __LINE__);
      return WalkResult::FailedEarly;
    }
    current->levelNumber = level;
    current->physicalOutput = physicalOutput;
    c.slot.Reset();
    std::int32_t cookie = 0;
    try {
      cookie = c.servers.RequestPhysicalStatus(static_cast<std::uint16_t>(physicalOutput),
                                               static_cast<std::uint16_t>(level));
    } catch (const ServerError& e) {
      c.reportError(e, __FILE__, __LINE__);
      return WalkResult::Failed;
    }
    switch (c.wait()) {
      case WaitOutcome::Replied: break;
      case WaitOutcome::TimedOut: c.noAnswer(); return WalkResult::FailedEarly;
      case WaitOutcome::Quit: return WalkResult::FailedEarly;
    }
    c.slot.Reset();
    std::uint16_t physicalInput = 0, flags = 0, response = 0;
    if (!c.slot.Take(cookie, static_cast<std::uint16_t>(level), static_cast<std::uint16_t>(physicalOutput),
                     physicalInput, flags, response))
      return WalkResult::Failed;
    if (response != 0 && response != 22)
      return WalkResult::Done;
    if (flags & 0x0080)
      current->statusGood = false;
    current->physicalInput = static_cast<std::int16_t>(physicalInput);
    std::pair<std::int16_t, std::int16_t> source;
    try {
      source = c.servers.PathSource(static_cast<std::int16_t>(physicalInput), level);
    } catch (const ServerError& e) {
      c.reportError(e, __FILE__, __LINE__);
      return WalkResult::Failed;
    }
    const auto [sourceOutput, sourceLevel] = source;
    if (sourceOutput == -1 && sourceLevel == -1)
      return WalkResult::Done;
    // A level the description does not hold, a hop already walked or the list's last row
    // end the walk here.
    if (sourceLevel < 0 || sourceLevel >= c.levelCount || visited.count({sourceLevel, sourceOutput}) ||
        hop >= kMaxHops)
      return WalkResult::Done;
    current = &current->Append();
    level = sourceLevel;
    physicalOutput = sourceOutput;
  }
}

}  // namespace linkprobe
