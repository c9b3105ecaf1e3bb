// The answers of sinks' calls a lane served, held for the end of the turn and written together.
#include "platform/com/lane/LaneHeldAnswers.h"

#include "platform/com/lane/LaneCallContext.h"
#include "platform/com/lane/LaneFrames.h"

namespace platform::com {

using namespace laneframes;

// A sink's answer waits for the end of the turn, behind what the sink left for then (evalLast
// runs last in, first out): what the notification was for goes first, the acknowledgement
// after. (Not a component's: a server's idle steps, each queued for the end of the turn,
// would hold it back.)
void LaneHeldAnswers::hold() {
  if (holding_)
    return;
  holding_ = true;
  if (!answerHeld_)
    answerHeld_.emplace([](void* h) { static_cast<LaneHeldAnswers*>(h)->sendHeld(); }, this);
  answerHeld_->last();
}

void LaneHeldAnswers::keep(LaneCallContext& context) {
  const auto question = context.question();
  if (context.resultsAsked()) {
    held_.push_back(Held{question, context.takeAnswer()});
    return;
  }
  // The empty answer to the question after a held run of them joins it.
  keepEmpty(question);
}

// The answers with empty results are one frame made once, their question set in turn, written
// together. Nothing sent here calls back into the lane: held_ and emptyAnswers_ keep their room
// for the next turn.
void LaneHeldAnswers::sendHeld() {
  holding_ = false;
  if (!wire_) {
    held_.clear();
    return;
  }
  // Acknowledgements alone may wait for what the connection sends next, up to the bound; past
  // it, or with an answer that has results, the turn's answers go at once, and those waiting
  // with them.
  std::uint64_t acknowledgements = 0;
  bool results = false;
  for (auto& h : held_) {
    if (h.answer)
      results = true;
    else
      acknowledgements += h.count;
  }
  mayWait_ = !results && waiting_ + acknowledgements <= mostWaiting_;
  waiting_ = mayWait_ ? waiting_ + acknowledgements : 0;
  const auto& empty = emptyAnswer();
  for (auto& h : held_) {
    if (h.answer) {
      sendRunHeld();
      sendEmptyAnswers();
      wire_->sendLane(*h.answer);
      continue;
    }
    if (peerTakesRuns_) {
      // Questions in turn join one run.
      if (runCount_ > 0 && h.question == runFirst_ + runCount_ && runCount_ + h.count <= kMostInRun) {
        runCount_ += h.count;
        continue;
      }
      sendRunHeld();
      runFirst_ = h.question;
      runCount_ = h.count;
      continue;
    }
    for (std::uint32_t i = 0; i < h.count; ++i) {
      const std::size_t at = emptyAnswers_.size();
      emptyAnswers_.insert(emptyAnswers_.end(), empty.framed.begin(), empty.framed.end());
      putLittle32(emptyAnswers_.data() + at + empty.questionAt, h.question + i);
    }
  }
  sendRunHeld();
  sendEmptyAnswers();
  held_.clear();
}

// The run of empty answers held, if any: one frame for a run, the answer's own for one alone.
void LaneHeldAnswers::sendRunHeld() {
  if (runCount_ == 0)
    return;
  if (runCount_ == 1) {
    const auto& empty = emptyAnswer();
    const std::size_t at = emptyAnswers_.size();
    emptyAnswers_.insert(emptyAnswers_.end(), empty.framed.begin(), empty.framed.end());
    putLittle32(emptyAnswers_.data() + at + empty.questionAt, runFirst_);
  } else {
    sendEmptyAnswers();
    // The run's frame made once, its first question and count set for each run.
    const auto& run = answersRun();
    if (runFrame_.empty())
      runFrame_ = run.framed;
    putLittle32(runFrame_.data() + run.firstAt, runFirst_);
    putLittle32(runFrame_.data() + run.countAt, runCount_);
    const auto framed = kj::arrayPtr(runFrame_.data(), runFrame_.size());
    if (mayWait_)
      wire_->sendLaneAcknowledgementsFramed(framed);
    else
      wire_->sendLaneFramed(framed);
  }
  runCount_ = 0;
}

void LaneHeldAnswers::sendEmptyAnswers() {
  if (emptyAnswers_.empty())
    return;
  const auto framed = kj::arrayPtr(emptyAnswers_.data(), emptyAnswers_.size());
  if (mayWait_)
    wire_->sendLaneAcknowledgementsFramed(framed);
  else
    wire_->sendLaneFramed(framed);
  emptyAnswers_.clear();
}

}  // namespace platform::com
