#include "RouterControl/core/actor.h"

namespace rc {

Actor::Actor(QoS q) : qos(q), creationTime(videoTimeNow()) {}

}  // namespace rc
