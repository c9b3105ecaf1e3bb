#include "platform/com/lane/LaneServing.h"

#include <kj/debug.h>

#include <cstring>
#include <typeinfo>
#include <utility>

#include "platform/com/lane/Lane.h"
#include "platform/com/lane/LaneCallContext.h"
#include "platform/com/lane/Sink.h"

namespace platform::com {

using namespace laneframes;

namespace {

// Whether `done` was made resolved (SinkDone, kj::READY_NOW, or a failure made so): `failed`
// gets the failure of one that failed. By the kind of the promise's node, which kj names in its
// own namespace; a promise of any other kind is waited for, as before.
bool doneAlready(kj::Promise<void>& done, kj::Maybe<kj::Exception>& failed) {
  if (detail::isSinkDone(done))
    return true;
  auto& node = kj::_::PromiseNode::from(done);
  const auto& kind = typeid(node);
  if (kind == typeid(kj::_::ImmediatePromiseNode<kj::_::Void>))
    return true;  // a value alone, nothing to take from it
  if (kind != typeid(kj::_::ImmediateBrokenPromiseNode))
    return false;
  kj::_::ExceptionOr<kj::_::Void> result;
  node.get(result);
  KJ_IF_MAYBE (e, result.exception) {
    failed = kj::mv(*e);
  }
  return true;
}

}  // namespace

LaneServingQueue::LaneServingQueue(Lane& lane) : lane_(lane) {}

LaneServingQueue::~LaneServingQueue() = default;

void LaneServingQueue::queueCopied(LaneOffered& offered, std::uint32_t question, std::uint64_t interfaceId,
                                   std::uint16_t methodId, kj::Array<capnp::word> words,
                                   const capnp::ReaderOptions& options) {
  Queued q{kj::refcounted<LaneCallContext>(question, kj::mv(words), options),
           {},
           nullptr,
           offered.server,
           interfaceId,
           methodId,
           question};
  holdObject(q, offered);
  queued_.push_back(kj::mv(q));
  serveLater();
}

void LaneServingQueue::queueFramed(LaneOffered& offered, const CanonicalLaneFrame& frame,
                                   kj::ArrayPtr<const kj::byte> framed, const capnp::ReaderOptions& options) {
  // Its bytes wait beside the others of the read; its context is made as it is served.
  const std::size_t at = queuedFrames_.size();
  queuedFrames_.insert(queuedFrames_.end(), framed.begin(), framed.end());
  Queued q{{},     {}, nullptr, offered.server, frame.interfaceId, frame.methodId, frame.question, at, framed.size(),
           options};
  holdObject(q, offered);
  queued_.push_back(kj::mv(q));
  serveLater();
}

// The parameters' data of each call lie in turn beside the frames of the read, and each call is
// made in a context that holds them alone; larger ones are laid in frames of their own, the
// first written whole, each after it copied from the one before. The run is one entry of the
// queue, its calls made in turn from it.
void LaneServingQueue::queueRun(LaneOffered& offered, std::uint32_t first, std::uint32_t object,
                                std::uint64_t interfaceId, std::uint16_t methodId,
                                capnp::List<capnp::AnyStruct>::Reader params, const capnp::ReaderOptions& options) {
  if (params.size() == 0)
    return;
  const std::size_t dataBytes = params[0].getDataSection().size();
  const auto at = plainCallFrameOf(dataBytes);
  const bool alone = (dataBytes + 7) / 8 <= LaneCallContext::kMostParamsWords;
  const std::size_t each = alone ? dataBytes : at.size;
  const std::size_t runAt = queuedFrames_.size();
  queuedFrames_.resize(runAt + params.size() * each);
  kj::byte* run = queuedFrames_.data() + runAt;
  // Elements without pointers whose data lie one after the other, as a list of structs of plain
  // data (or of numbers) holds them: their data are copied at once.
  const auto raw = capnp::AnyList::Reader(params).getRawBytes();
  if (alone && dataBytes != 0 && raw.size() == params.size() * dataBytes) {
    std::memcpy(run, raw.begin(), raw.size());
  } else {
    for (capnp::uint i = 0; i < params.size(); ++i) {
      const auto data = params[i].getDataSection();
      kj::byte* f = run + i * each;
      if (alone) {
        if (data.size() != 0)  // a run of calls of no data has no bytes to copy, nor a pointer to them
          std::memcpy(f, data.begin(), data.size());
      } else {
        if (i == 0) {
          writePlainCallFrame(f, interfaceId, methodId, data);  // on the room resize() cleared
          putLittle32(f + at.objectAt, object);
        } else {
          std::memcpy(f, f - at.size, at.paramsAt);
          std::memcpy(f + at.paramsAt, data.begin(), data.size());
        }
        putLittle32(f + at.questionAt, first + i);
      }
    }
  }
  Queued q{{}, {}, nullptr, offered.server, interfaceId, methodId, first, runAt, each, options, true, alone,
           static_cast<std::uint32_t>(params.size())};
  holdObject(q, offered);
  queued_.push_back(kj::mv(q));
  serveLater();
}

// The queued call holds its object, or shares the hold of the call queued before it, of the same
// object: a batch's calls of one sink cost one hold, let go when the batch has been made.
void LaneServingQueue::holdObject(Queued& q, LaneOffered& offered) {
  if (!queued_.empty() && queued_.back().server == offered.server && queued_.back().hook != nullptr) {
    q.hook = queued_.back().hook;
    return;
  }
  q.object = capnp::ClientHook::from(offered.client);
  q.hook = q.object.get();
}

void LaneServingQueue::serveLater() {
  if (serving_)
    return;
  serving_ = true;
  if (!servingQueued_)
    servingQueued_.emplace([](void* q) { static_cast<LaneServingQueue*>(q)->serveQueued(); }, this);
  servingQueued_->later();
}

// The calls queued since the last turn, made in the order they came, in one turn of their own
// (never inside the read that brought them, as the RPC system would make them). Their promises
// are kept together: one task for the batch, not one a call.
void LaneServingQueue::serveQueued() {
  serving_ = false;
  std::swap(servingBatch_, queued_);
  std::swap(servingFrames_, queuedFrames_);
  lane_.held_.hold();
  kj::Vector<kj::Promise<void>> running;
  // One catch for the calls in turn: a call that throws is answered with its failure, and the
  // calls after it are made within a catch of their own.
  std::size_t next = 0;
  while (next < servingBatch_.size()) {
    KJ_IF_MAYBE (problem, kj::runCatchingExceptions([&] {
                   for (; next < servingBatch_.size(); ++next) {
                     auto& q = servingBatch_[next];
                     for (; q.served < q.count; ++q.served) serveQueuedOne(q, running);
                   }
                 })) {
      auto& q = servingBatch_[next];
      lane_.answerFailure(q.question + q.served, *problem);
      q.context = nullptr;  // its object is let go with the batch (others may share its hold)
      if (++q.served >= q.count)
        ++next;
    }
  }
  servingBatch_.clear();
  servingFrames_.clear();
  if (running.size() == 1)
    lane_.calls_.add(kj::mv(running[0]));
  else if (running.size() > 1)
    lane_.calls_.add(kj::joinPromises(running.releaseAsArray()));
}

// Makes a queued call (of a run, its next); throws where making it (its context or the
// server's dispatch) throws.
void LaneServingQueue::serveQueuedOne(Queued& q, kj::Vector<kj::Promise<void>>& running) {
  LaneCallContext* context = q.context.get();
  if (context == nullptr) {
    // A call read in place: made in the context of the last call where no one holds that any
    // more (most are answered as they return), else in one of its own. It is held beyond
    // spare_ only by a call that waits.
    const std::uint32_t question = q.question + q.served;
    auto framed = kj::arrayPtr(servingFrames_.data() + q.frameAt + q.served * q.frameSize, q.frameSize);
    const bool reusable = spare_.get() != nullptr && !spare_->isShared();
    if (q.paramsAlone) {
      if (reusable)
        spare_->reuseForParams(question, framed);
      else
        spare_ = kj::refcounted<LaneCallContext>(question, framed);
    } else if (reusable) {
      spare_->reuse(question, framed, q.options, q.plain);
    } else {
      spare_ = kj::refcounted<LaneCallContext>(question, framed, q.options, q.plain);
    }
    context = spare_.get();
  }
  kj::Promise<void> done =
      q.server
          ->dispatchCall(q.interfaceId, q.methodId, capnp::CallContext<capnp::AnyPointer, capnp::AnyPointer>(*context))
          .promise;
  // A sink that was done once it returned (most: a notification's work is a line or two) is
  // answered now, without a promise and a join of its own.
  kj::Maybe<kj::Exception> failed;
  if (doneAlready(done, failed)) {
    KJ_IF_MAYBE (e, failed) {
      lane_.answerFailure(context->question(), *e);
    } else {
      lane_.answered(*context, true);
    }
    q.context = nullptr;  // its object is let go with the batch (others may share its hold)
    return;
  }
  // Not done yet: the call holds its context and its object until it is answered.
  auto held = q.context ? kj::mv(q.context) : kj::addRef(*context);
  running.add(lane_.answerWhenDone(kj::mv(done), kj::mv(held), q.hook->addRef(), true));
}

// A frame read in place: an answer told to its sender, or a call of a sink served here, queued
// (defined beside the queue, which takes most frames a sink's connection reads).
bool Lane::tookFramed(kj::ArrayPtr<const kj::byte> framed, const capnp::ReaderOptions& options) {
  const auto frame = readCanonicalLaneFrame(framed);
  if (frame.kind == CanonicalLaneFrame::kAnswer) {
    auto told = questions_.takeTold(frame.question);
    if (told.get() == nullptr)
      return false;
    told->answered(frame.failed);
    return true;
  }
  if (frame.kind != CanonicalLaneFrame::kCall)
    return false;
  auto it = objects_.find(frame.object);
  if (it == objects_.end() || !it->second.servedHere())
    return false;
  serving_.queueFramed(it->second, frame, framed, options);
  return true;
}

void Lane::answered(LaneCallContext& context, bool hold) {
  if (hold && held_.holding())
    held_.keep(context);
  else if (wire_)
    wire_->sendLane(context.answer());
}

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
  if (!held_.empty()) {
    auto& last = held_.back();
    if (!last.answer && question == last.question + last.count && last.count < kMostInRun) {
      ++last.count;
      return;
    }
  }
  held_.push_back(Held{question, {}});
}

// The answers with empty results are one frame made once, their question set in turn, written
// together. Nothing sent here calls back into the lane: held_ and emptyAnswers_ keep their room
// for the next turn.
void LaneHeldAnswers::sendHeld() {
  holding_ = false;
  if (!lane_.wire_) {
    held_.clear();
    return;
  }
  const auto& empty = emptyAnswer();
  for (auto& h : held_) {
    if (h.answer) {
      sendRunHeld();
      sendEmptyAnswers();
      lane_.wire_->sendLane(*h.answer);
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
    capnp::MallocMessageBuilder frame(8);
    auto answers = frame.initRoot<schema::LaneFrame>().initAnswers();
    answers.setFirst(runFirst_);
    answers.setCount(runCount_);
    lane_.wire_->sendLane(frame);
  }
  runCount_ = 0;
}

void LaneHeldAnswers::sendEmptyAnswers() {
  if (emptyAnswers_.empty())
    return;
  lane_.wire_->sendLaneFramed(kj::arrayPtr(emptyAnswers_.data(), emptyAnswers_.size()));
  emptyAnswers_.clear();
}

}  // namespace platform::com
