// How a connection's lane answers the calls it serves: at once, held for the turn's end, or failed.
#include "platform/com/lane/LaneAnswering.h"

#include "platform/com/lane/LaneCallContext.h"
#include "platform/com/lane/LaneFrames.h"
#include "platform/com/schema/com.capnp.h"

namespace platform::com {

void LaneAnswering::answered(LaneCallContext& context, bool hold) {
  if (hold && held_.holding())
    held_.keep(context);
  else if (wire_)
    wire_->sendLane(context.answer());
}

void LaneAnswering::answerFailure(std::uint32_t question, const kj::Exception& e) {
  if (!wire_)
    return;
  capnp::MallocMessageBuilder frame(laneframes::kFrameWords);
  auto answer = frame.initRoot<schema::LaneFrame>().initAnswer();
  answer.setQuestion(question);
  auto failure = answer.initFailure();
  failure.setType(static_cast<std::uint8_t>(e.getType()));
  failure.setDescription(e.getDescription());
  wire_->sendLane(frame);
}

// A sink's answer is held for the end of the turn. The object stays until then (a drop of it
// meanwhile lets the call end).
kj::Promise<void> LaneAnswering::answerWhenDone(kj::Promise<void> done, kj::Own<LaneCallContext> context,
                                                kj::Own<capnp::ClientHook> object, bool hold) {
  const auto question = context->question();
  ++underWay_;
  return done.then(
      [this, hold, context = kj::mv(context), object = kj::mv(object)]() mutable {
        --underWay_;
        ++answeredWhenDone_;
        answered(*context, hold);
        // Let go now, not when the batch the call was served in ends.
        context = nullptr;
        object = nullptr;
      },
      [this, question](kj::Exception&& e) {
        --underWay_;
        ++answeredWhenDone_;
        answerFailure(question, e);
      });
}

}  // namespace platform::com
