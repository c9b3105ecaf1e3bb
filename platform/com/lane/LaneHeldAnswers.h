#pragma once
// The answers of the calls of sinks a connection's lane (Lane.h) served, held for the end of the
// turn: those with empty results (a notification's acknowledgement) written as one frame made
// once, or as runs of them to a peer that reads runs; on a client's connection, a turn's
// acknowledgements alone may wait past its end, a bounded count of them (holdAcknowledgements).
// Lives on the connection's loop, within the lane's answering (LaneAnswering.h).

#include <capnp/message.h>
#include <kj/memory.h>

#include <cstdint>
#include <optional>
#include <vector>

#include "platform/com/lane/LaneQuestions.h"
#include "platform/com/lane/LaneWire.h"
#include "platform/com/lane/RpcInternals.h"

namespace platform::com {

class LaneCallContext;

class LaneHeldAnswers {
 public:
  explicit LaneHeldAnswers(LaneWire& wire) : wire_(&wire) {}
  LaneHeldAnswers(const LaneHeldAnswers&) = delete;
  LaneHeldAnswers& operator=(const LaneHeldAnswers&) = delete;

  // The answers of sinks' calls wait for the end of this turn.
  void hold();
  bool holding() const { return holding_; }
  // The answer of a sink's call, held while holding().
  void keep(LaneCallContext& context);
  // The same for an answer with empty results (an acknowledgement) of `question`: joined to the
  // held run of them it follows, else held on its own. Inline: a sink takes thousands a second.
  void keepEmpty(std::uint32_t question) {
    if (!held_.empty()) {
      auto& last = held_.back();
      if (!last.answer && question == last.question + last.count && last.count < kMostInRun) {
        ++last.count;
        return;
      }
    }
    held_.push_back(Held{question, {}});
  }
  // The peer reads the answers of runs of questions in one frame (LaneAnswers).
  void peerTakesRuns() { peerTakesRuns_ = true; }
  // The connection ended: what is held is let go at the end of the turn, nothing is written.
  void ended() { wire_ = nullptr; }
  // A turn's answers that are all acknowledgements (empty results) may wait past its end
  // (LaneWire::sendLaneAcknowledgements), while at most `most` of them have been written so
  // since the last answers that went at once; 0 (as made): none wait.
  void holdAcknowledgements(std::uint32_t most) { mostWaiting_ = most; }

  // The most empty answers held as one run (at most the questions that can wait).
  static constexpr std::uint32_t kMostInRun = LaneQuestions::kQuestionRing;

 private:
  void sendHeld();
  void sendRunHeld();
  void sendEmptyAnswers();

  LaneWire* wire_;  // null once the connection ended
  bool peerTakesRuns_ = false;
  bool holding_ = false;
  // Each a question and its answer's frame; none where the results are empty (a notification's
  // acknowledgement): one frame is made for those at the end of the turn, its question set for each.
  // Empty answers to questions in turn are held as one, a run of `count` from `question`.
  struct Held {
    std::uint32_t question;
    kj::Own<capnp::MallocMessageBuilder> answer;
    std::uint32_t count = 1;
  };
  std::vector<Held> held_;
  std::vector<kj::byte> emptyAnswers_;  // the frames of held empty answers, framed, being written
  std::vector<kj::byte> runFrame_;      // the frame of a run of them (answersRun), being written
  // The run of held empty answers being gathered (sendRunHeld), at most kMostInRun long.
  std::uint32_t runFirst_ = 0;
  std::uint32_t runCount_ = 0;
  std::optional<TurnEvent> answerHeld_;  // made at the first answer held, on the loop
  std::uint32_t mostWaiting_ = 0;
  // The acknowledgements written to wait since answers last went at once: some may have left
  // with other frames since, so the count errs on the side of sending.
  std::uint64_t waiting_ = 0;
  bool mayWait_ = false;  // the turn's answers being written may wait
};

}  // namespace platform::com
