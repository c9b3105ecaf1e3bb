#pragma once
// How a connection's lane (Lane.h) answers the calls it serves: at once, held for the end of the
// turn (a sink's, LaneHeldAnswers.h), or with the failure of one that failed; and the calls that
// wait, kept until they are answered. The lane and its serving queue (LaneServing.h) answer
// through it alone. Lives on the connection's loop, within its lane.

#include <capnp/capability.h>
#include <kj/async.h>
#include <kj/exception.h>

#include <cstdint>

#include "platform/com/lane/LaneHeldAnswers.h"
#include "platform/com/lane/LaneWire.h"

namespace platform::com {

class LaneCallContext;

class LaneAnswering {
 public:
  explicit LaneAnswering(LaneWire& wire) : wire_(&wire), held_(wire) {}
  LaneAnswering(const LaneAnswering&) = delete;
  LaneAnswering& operator=(const LaneAnswering&) = delete;

  // Where the lane's frames are written; null once the connection ended.
  LaneWire* wire() const { return wire_; }
  // The connection ended: nothing more is written.
  void ended() {
    wire_ = nullptr;
    held_.ended();
  }

  // Answers the call of `context`: held for the end of the turn where `hold` (a sink's) and the
  // answers are held, written now otherwise.
  void answered(LaneCallContext& context, bool hold);
  // The same for a sink's call whose results were never asked for (an acknowledgement), of
  // `question`: held where the answers are held, as answered() holds it.
  void answeredEmpty(LaneCallContext& context, std::uint32_t question) {
    if (held_.holding())
      held_.keepEmpty(question);
    else
      answered(context, true);
  }
  void answerFailure(std::uint32_t question, const kj::Exception& e);
  // Answers the call of `context` once `done`, as answered() or answerFailure(); the call keeps
  // `object` until then.
  kj::Promise<void> answerWhenDone(kj::Promise<void> done, kj::Own<LaneCallContext> context,
                                   kj::Own<capnp::ClientHook> object, bool hold);
  // Keeps `call` (a call being served, or work of the lane's) until it is done.
  void keep(kj::Promise<void> call) { calls_.add(kj::mv(call)); }
  // The calls answered once done (answerWhenDone) not yet answered, and those answered so far.
  std::uint64_t callsUnderWay() const { return underWay_; }
  std::uint64_t answeredWhenDone() const { return answeredWhenDone_; }

  // The answers of sinks' calls wait for the end of this turn.
  void hold() { held_.hold(); }
  // The peer reads the answers of runs of questions in one frame (LaneAnswers).
  void peerTakesRuns() { held_.peerTakesRuns(); }
  // Sinks' acknowledgements may wait past the turn, at most `most` (LaneHeldAnswers).
  void holdAcknowledgements(std::uint32_t most) { held_.holdAcknowledgements(most); }

 private:
  class Errors final : public kj::TaskSet::ErrorHandler {
   public:
    void taskFailed(kj::Exception&&) override {}
  };

  LaneWire* wire_;  // null once the connection ended
  std::uint64_t underWay_ = 0;
  std::uint64_t answeredWhenDone_ = 0;
  Errors errors_;
  kj::TaskSet calls_{errors_};  // the calls being served
  LaneHeldAnswers held_;
};

}  // namespace platform::com
