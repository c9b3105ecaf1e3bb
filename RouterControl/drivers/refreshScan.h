// The position of a router driver's background refresh: the level and output it reads next and
// the level's number of outputs, walked over the levels of the set in turn.
#ifndef RC_DRIVERS_REFRESHSCAN_H
#define RC_DRIVERS_REFRESHSCAN_H

#include <cstdint>
#include <functional>

namespace rc {

class SwitcherDescriptionImage;

struct RefreshScan {
  std::uint16_t level = 0;
  std::uint16_t output = 0;
  std::uint16_t outputs = 0;

  // From `start`, the first of the `levels` levels that `serves` accepts becomes the scan's level;
  // its number of outputs is read again when the level changes. False when no level is accepted.
  bool FindLevel(std::uint16_t start, std::uint16_t levels, const SwitcherDescriptionImage& description,
                 const std::function<bool(std::uint16_t)>& serves);
  // Moves to the next output; past a level's last output, to the first output of the next level.
  void Increment(std::uint16_t levels, const SwitcherDescriptionImage& description);

  // What one position of a refresh pass came to: nothing re-sent, a take queued, or the
  // pass must stop there.
  enum class Step { Passed, Queued, Stop };
  // How a pass ended: the takes it queued, and whether a step stopped it.
  struct Pass {
    int queued = 0;
    bool stopped = false;
  };
  // One refresh pass from the scan's position: `visit(level, output)` at each output of the
  // levels `serves` accepts (FindLevel), then on to the next output (Increment), until
  // `positions` outputs were visited, `takes` visits queued a take, the position is back
  // where the pass began, or no level is accepted. A visit that answers Stop ends the pass
  // with the position on its output.
  Pass Walk(int positions, int takes, std::uint16_t levels, const SwitcherDescriptionImage& description,
            const std::function<bool(std::uint16_t)>& serves,
            const std::function<Step(std::uint16_t level, std::uint16_t output)>& visit);
};

}  // namespace rc

#endif
