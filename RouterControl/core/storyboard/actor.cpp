#include "RouterControl/core/storyboard/actor.h"

#include <utility>

#include "RouterControl/core/storyboard/answerGate.h"
#include "RouterControl/core/time/timeKeeper.h"

namespace rc {

Actor::Actor(QoS q) : qos(q), creationTime(videoTimeNow()) {}

Actor::~Actor() {
  ChangeKept();
}

void Actor::HoldAnswers() {
  if (answerTicket == 0)
    answerTicket = AnswerGate::Accept();
}

void Actor::ChangeKept() {
  AnswerGate::Kept(std::exchange(answerTicket, 0));
}

Actor::Actor(unsigned long timeOfDay) : qos(DEFERRED), creationTime(videoTimeNow()) {
  TimeKeeper::MakeVideoFrameTime(deferredTime, static_cast<std::uint32_t>(timeOfDay));
}

}  // namespace rc
