#pragma once
// The questions of a connection's lane waiting for their answers: what a caller is given of a
// call's answer (a promise of its frame, or a told LaneAnswered), numbered in turn.
// Lives on the connection's loop.

#include <capnp/message.h>
#include <kj/async.h>

#include <cstdint>
#include <deque>
#include <map>
#include <utility>
#include <vector>

namespace platform::com {

// What a sender that keeps no promise of a call's answer is told of it: once, when the answer
// comes (a failure or not) or the connection ends first. A notification list's sinks take
// thousands of calls a second whose results hold nothing: the answer is only their count.
class LaneAnswered : public kj::Refcounted {
 public:
  virtual ~LaneAnswered() noexcept(false) = default;
  virtual void answered(bool failed) = 0;
  // `count` of its calls answered at once, none failed.
  virtual void answeredMany(std::uint32_t count) {
    for (std::uint32_t i = 0; i < count; ++i) answered(false);
  }
};

// While one lives on a thread, the next call sent there through a lane tells `told` of its
// answer, and the promise its send() gave never resolves (letting it go leaves the call as it
// is). A call that does not go by a lane leaves it untaken: its promise gives the answer.
class TellNextLaneAnswer {
 public:
  explicit TellNextLaneAnswer(LaneAnswered& told);
  ~TellNextLaneAnswer();
  TellNextLaneAnswer(const TellNextLaneAnswer&) = delete;
  TellNextLaneAnswer& operator=(const TellNextLaneAnswer&) = delete;
  bool taken() const { return taken_; }

  // For the lane's requests: the one waiting to be told, if any; taken once.
  static kj::Maybe<kj::Own<LaneAnswered>> take();

 private:
  LaneAnswered* told_;
  bool taken_ = false;
  TellNextLaneAnswer* outer_;
};

// A question's answer goes to its promise, or is told.
struct LaneWaiting {
  kj::Own<kj::PromiseFulfiller<kj::Own<capnp::MessageReader>>> fulfiller;
  kj::Own<LaneAnswered> told;
  bool waits() const { return fulfiller.get() != nullptr || told.get() != nullptr; }
};

// The questions waiting for their answers, numbered in turn from 1 and mostly answered in
// turn: a ring of runs from the oldest one waiting, each run questions in turn told to one
// sender (a promise's question is a run of its own); a question left unanswered while
// kQuestionRing after it were asked moves aside, so that one never answered does not grow
// the ring.
class LaneQuestions {
 public:
  // Questions asked after one still waiting, past which it moves out of the ring.
  static constexpr std::size_t kQuestionRing = 4096;

  std::uint32_t add(LaneWaiting waiting);
  // A question told to `told`: the run of its last question, where that was told to it too.
  std::uint32_t addTold(LaneAnswered& told);
  // `count` questions in turn told to `told`; the first of them.
  std::uint32_t addToldRun(LaneAnswered& told, std::uint32_t count);
  // The question's waiting, taken; none for a question answered already or never asked.
  kj::Maybe<LaneWaiting> take(std::uint32_t question);
  // The one to tell of the question's answer, taken; null where the question does not wait
  // to be told (answered already, never asked, or waited for by a promise).
  kj::Own<LaneAnswered> takeTold(std::uint32_t question);
  // A run of `count` questions from `first` that are the oldest in the ring and all wait to
  // be told, taken at once: each one to tell and how many of the run's questions in turn are
  // its, in `runs` (cleared first). False, and nothing taken, for any other run.
  bool takeToldRun(std::uint32_t first, std::uint32_t count,
                   std::vector<std::pair<kj::Own<LaneAnswered>, std::uint32_t>>& runs);
  // Every question still waiting, with how many questions in turn each waiting stands for.
  std::vector<std::pair<LaneWaiting, std::uint32_t>> takeAll();

 private:
  struct Run {
    LaneWaiting waiting;
    std::uint32_t first;
    std::uint32_t count;  // more than one only for a told run
  };
  std::deque<Run>::iterator locate(std::uint32_t question);
  kj::Own<LaneAnswered> takeOne(std::deque<Run>::iterator run, std::uint32_t question);
  void moveAside(std::uint32_t newest);
  std::deque<Run> ring_;  // in the order of their questions
  std::uint32_t next_ = 1;
  std::map<std::uint32_t, LaneWaiting> aside_;
};

}  // namespace platform::com
