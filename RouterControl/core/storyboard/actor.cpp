#include "RouterControl/core/storyboard/actor.h"

#include "RouterControl/core/time/timeKeeper.h"

namespace rc {

Actor::Actor(QoS q) : qos(q), creationTime(videoTimeNow()) {}

Actor::Actor(unsigned long timeOfDay) : qos(DEFERRED), creationTime(videoTimeNow()) {
  TimeKeeper::MakeVideoFrameTime(deferredTime, static_cast<std::uint32_t>(timeOfDay));
}

}  // namespace rc
