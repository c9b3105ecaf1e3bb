#pragma once
// What keeps the actors of one port in the order they were filed when some of them are moved to
// later frames: for each actor that asked for frame r and was placed in a later frame p, an actor
// filed after it that asks for a frame from r to p - 1 would take effect before it (a take offered
// later switching an output back to what an earlier take replaced). The floor of a frame r is the
// latest frame in which an actor that asked for r or earlier was placed; a later actor that asks
// for r goes there or later.
//
// Kept as steps (asked, placed), asked and placed both rising and placed after asked, so that the
// floor of r is the placed frame of the last step that asked for r or earlier. A step whose placed
// frame has passed binds no actor still to be filed and is forgotten. Fixed storage: the placed
// frames of the steps are distinct frames of the timeline, so `kSteps` steps hold them all.

#include <array>
#include <cstddef>
#include <optional>

#include "RouterControl/core/time/videoFrameTime.h"

namespace rc {

template <std::size_t kSteps>
class OrderFloor {
 public:
  // The frame an actor asking for `asked` must wait for, if later than `asked`.
  std::optional<VideoFrameTime> Floor(VideoFrameTime asked) const {
    std::size_t n = count;
    while (n > 0 && asked < steps[n - 1].asked) --n;
    if (n == 0 || !(asked < steps[n - 1].placed))
      return std::nullopt;
    return steps[n - 1].placed;
  }

  // An actor that asked for `asked` was placed in `placed`.
  void Placed(VideoFrameTime asked, VideoFrameTime placed) {
    if (!(asked < placed))
      return;
    if (const auto floor = Floor(asked); floor && !(*floor < placed))
      return;  // an earlier step binds as far already
    // Steps from `asked` on that end no later are covered by the new one.
    std::size_t at = 0;
    while (at < count && steps[at].asked < asked) ++at;
    std::size_t end = at;
    while (end < count && !(placed < steps[end].placed)) ++end;
    const std::size_t removed = end - at;
    if (removed == 0 && count == kSteps)
      return;  // never with the timeline's frames; the order is then not kept for this actor
    if (removed == 0) {
      for (std::size_t i = count; i > at; --i) steps[i] = steps[i - 1];
      ++count;
    } else if (removed > 1) {
      for (std::size_t i = end; i < count; ++i) steps[i - removed + 1] = steps[i];
      count -= removed - 1;
    }
    steps[at] = {asked, placed};
  }

  // Forgets the steps whose placed frame is `now` or earlier: every actor still to be filed
  // asks for a frame after them.
  void Passed(VideoFrameTime now) {
    std::size_t n = 0;
    while (n < count && !(now < steps[n].placed)) ++n;
    if (n == 0)
      return;
    for (std::size_t i = n; i < count; ++i) steps[i - n] = steps[i];
    count -= n;
  }

  std::size_t Steps() const { return count; }

 private:
  struct Step {
    VideoFrameTime asked;
    VideoFrameTime placed;
  };
  std::array<Step, kSteps> steps{};
  std::size_t count = 0;
};

}  // namespace rc
