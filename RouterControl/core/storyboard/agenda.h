#pragma once
// The actors that take effect in one video frame, with the execution cost and the port
// capacity they use together. Agendas are ordered and matched by their frame only.
// Guarded by the storyboard's lock.

#include <cstdint>

#include "RouterControl/core/storyboard/actor.h"
#include "RouterControl/core/storyboard/portCapacityProvider.h"
#include "RouterControl/core/util/queue.h"
#include "RouterControl/core/time/videoFrameTime.h"

namespace rc {

class Agenda {
 public:
  static constexpr int kActors = 128;

  explicit Agenda(VideoFrameTime t) : time(t) {}

  // Empties the agenda and sets it for frame `t`.
  void Reset(VideoFrameTime t);
  // Files `actor`, counting its cost and its impact on the focused port type.
  void Place(Actor* actor);
  // Counts the actor's cost and impact without holding it.
  void Count(const Actor* actor);
  // Takes out the oldest actor, uncounting its cost and impact; null when empty.
  Actor* TakeFirst();
  // Takes `actor` out, uncounting it; -1 when it is not here.
  int Take(Actor* actor);

  bool operator<(const Agenda& other) const { return time < other.time; }
  bool operator<=(const Agenda& other) const { return time <= other.time; }
  bool operator==(const Agenda& other) const { return time == other.time; }

  VideoFrameTime time;
  std::uint32_t executionCost = 0;
  PortCapacityProvider ports{0};
  Queue<Actor> actors{kActors};

 private:
  void Uncount(const Actor* actor);
};

}  // namespace rc
