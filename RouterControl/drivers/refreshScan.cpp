#include "RouterControl/drivers/refreshScan.h"

#include "RouterControl/config/images/switcher/switcherDescriptionImage.h"

namespace rc {

namespace {
constexpr std::uint16_t kRefreshScanNone = 0xFFFF;
}

bool RefreshScan::FindLevel(std::uint16_t start, std::uint16_t levels, const SwitcherDescriptionImage& description,
                            const std::function<bool(std::uint16_t)>& serves) {
  if (levels == 0)
    return false;
  std::uint16_t candidate = static_cast<std::uint16_t>(start % levels);
  for (std::uint16_t step = 0; step < levels; ++step) {
    if (serves(candidate)) {
      if (candidate != level) {
        level = candidate;
        outputs = description.GetNoOfOutp(candidate);
      }
      return true;
    }
    candidate = static_cast<std::uint16_t>((candidate + 1) % levels);
  }
  return false;
}

void RefreshScan::Increment(std::uint16_t levels, const SwitcherDescriptionImage& description) {
  ++output;
  if (outputs == kRefreshScanNone || output >= outputs) {
    output = 0;
    level = levels != 0 ? static_cast<std::uint16_t>((level + 1) % levels) : 0;
    outputs = description.GetNoOfOutp(level);
  }
}

RefreshScan::Pass RefreshScan::Walk(int positions, int takes, std::uint16_t levels,
                                    const SwitcherDescriptionImage& description,
                                    const std::function<bool(std::uint16_t)>& serves,
                                    const std::function<Step(std::uint16_t, std::uint16_t)>& visit) {
  const std::uint16_t startLevel = level, startOutput = output;
  Pass pass;
  for (int looked = 0; looked < positions && pass.queued < takes;) {
    if (!FindLevel(level, levels, description, serves))
      break;
    switch (visit(level, output)) {
      case Step::Stop:
        pass.stopped = true;
        return pass;
      case Step::Queued:
        ++pass.queued;
        break;
      case Step::Passed:
        break;
    }
    Increment(levels, description);
    ++looked;
    if (level == startLevel && output == startOutput)
      break;
  }
  return pass;
}

}  // namespace rc
