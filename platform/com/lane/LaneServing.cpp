#include "platform/com/lane/LaneServing.h"

#include <kj/debug.h>

#include <algorithm>
#include <cstring>
#include <utility>

#include "platform/com/lane/LaneAnswering.h"
#include "platform/com/lane/LaneCallContext.h"
#include "platform/com/lane/RpcInternals.h"

namespace platform::com {

using namespace laneframes;

LaneServingQueue::LaneServingQueue(LaneAnswering& answering) : answering_(answering) {}

LaneServingQueue::~LaneServingQueue() = default;

void LaneServingQueue::Room::grow(std::size_t least) {
  auto bigger = kj::heapArray<capnp::word>((std::max(least, 2 * room_.size()) + 7) / 8);
  if (size_ != 0)
    std::memcpy(bigger.begin(), room_.begin(), size_);
  words_ = kj::mv(bigger);
  room_ = words_.asBytes();
}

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
  // Its bytes wait beside the others of the read, after their size and question; its context is
  // made as it is served. A call of the same object and method as the one queued before it joins
  // that one's entry: a burst of notifications costs one entry and one hold of the sink.
  // Its parameters looked at where they came: plain ones are read where the frame will lie.
  const bool plain = plainCallParams(framed.begin(), framed.size() / sizeof(capnp::word), callParamsWord());
  const std::size_t at = queuedFrames_->size();
  kj::byte* head = queuedFrames_->extend(kSizedHead + framed.size());
  putLittle32(head, static_cast<std::uint32_t>(framed.size()) | (plain ? kPlainFrame : 0));
  putLittle32(head + 4, frame.question);
  std::memcpy(head + kSizedHead, framed.begin(), framed.size());
  queueSized(offered, frame.interfaceId, frame.methodId, frame.question, at, 1, options);
}

void LaneServingQueue::queueSized(LaneOffered& offered, std::uint64_t interfaceId, std::uint16_t methodId,
                                  std::uint32_t question, std::size_t at, std::uint32_t count,
                                  const capnp::ReaderOptions& options) {
  if (!queued_.empty()) {
    auto& last = queued_.back();
    if (last.sized && last.server == offered.server && last.hook != nullptr && last.interfaceId == interfaceId &&
        last.methodId == methodId && last.options.traversalLimitInWords == options.traversalLimitInWords &&
        last.options.nestingLimit == options.nestingLimit) {
      last.count += count;
      return;
    }
  }
  Queued q{{}, {}, nullptr, offered.server, interfaceId, methodId, question, at, 0, options};
  q.sized = true;
  q.count = count;
  holdObject(q, offered);
  queued_.push_back(kj::mv(q));
  serveLater();
}

// The words the run's structs and lists lie in are copied once, after a pointer for each call
// to its struct there, read as a frame's plain parameters are read where they lie (the struct's
// own pointers lead where they did, within the copy).
void LaneServingQueue::queueListRun(LaneOffered& offered, std::uint32_t first, std::uint64_t interfaceId,
                                    std::uint16_t methodId, const kj::byte* segment, std::size_t start,
                                    std::size_t count, std::uint16_t data, std::uint16_t pointers, const WordSpan& span,
                                    const capnp::ReaderOptions& options) {
  if (count == 0 || span.hi <= span.lo)
    return;
  const std::size_t stride = static_cast<std::size_t>(data) + pointers;
  const std::size_t at = queuedFrames_->size();
  kj::byte* calls = queuedFrames_->extend(8 * count + 8 * (span.hi - span.lo));
  std::memcpy(calls + 8 * count, segment + 8 * span.lo, 8 * (span.hi - span.lo));
  // From the word after call i's pointer to its struct, in words.
  std::int64_t offset = static_cast<std::int64_t>(count + (start - span.lo)) - 1;
  const std::uint64_t sizes = structRightAfter(data, pointers);
  for (std::size_t i = 0; i < count; ++i, offset += static_cast<std::int64_t>(stride) - 1)
    putLittle(calls + 8 * i, sizes | static_cast<std::uint32_t>(static_cast<std::int32_t>(offset) * 4));
  queueParamsRun(offered, first, interfaceId, methodId, at, 8, count, options);
}

// The parameters' data of each call lie in turn beside the frames of the read, each after a
// pointer to it, and each call is made on them where they lie. The run is one entry of the
// queue, its calls made in turn from it.
void LaneServingQueue::queueRun(LaneOffered& offered, std::uint32_t first, std::uint64_t interfaceId,
                                std::uint16_t methodId, capnp::List<capnp::AnyStruct>::Reader params,
                                const capnp::ReaderOptions& options) {
  if (params.size() == 0)
    return;
  const std::size_t dataBytes = params[0].getDataSection().size();
  const std::size_t dataWords = (dataBytes + 7) / 8;
  const std::size_t each = 8 + 8 * dataWords;
  const std::size_t runAt = queuedFrames_->size();
  kj::byte* run = queuedFrames_->extend(params.size() * each);
  if (dataBytes % 8 != 0)
    std::memset(run, 0, params.size() * each);  // the rest of each call's last word
  const std::uint64_t pointer = structRightAfter(static_cast<std::uint16_t>(dataWords), 0);
  // Elements without pointers whose data lie one after the other, as a list of structs of plain
  // data (or of numbers) holds them, are copied from there without a look at each.
  const auto raw = capnp::AnyList::Reader(params).getRawBytes();
  const bool inTurn = dataBytes != 0 && raw.size() == params.size() * dataBytes;
  for (capnp::uint i = 0; i < params.size(); ++i) {
    kj::byte* f = run + i * each;
    putLittle(f, pointer);
    if (inTurn) {
      std::memcpy(f + 8, raw.begin() + i * dataBytes, dataBytes);
      continue;
    }
    const auto data = params[i].getDataSection();
    if (data.size() != 0)  // a run of calls of no data has no bytes to copy, nor a pointer to them
      std::memcpy(f + 8, data.begin(), data.size());
  }
  queueParamsRun(offered, first, interfaceId, methodId, runAt, each, params.size(), options);
}

void LaneServingQueue::queueParamsRun(LaneOffered& offered, std::uint32_t first, std::uint64_t interfaceId,
                                      std::uint16_t methodId, std::size_t at, std::size_t each, std::size_t count,
                                      const capnp::ReaderOptions& options) {
  Queued q{{}, {}, nullptr, offered.server, interfaceId, methodId, first, at, each, options};
  q.paramsAlone = true;
  q.count = static_cast<std::uint32_t>(count);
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
  answering_.hold();
  kj::Vector<kj::Promise<void>> running;
  // One catch for the calls in turn: a call that throws is answered with its failure, and the
  // calls after it are made within a catch of their own.
  std::size_t next = 0;
  while (next < servingBatch_.size()) {
    KJ_IF_MAYBE (problem, kj::runCatchingExceptions([&] {
                   for (; next < servingBatch_.size(); ++next) {
                     auto& q = servingBatch_[next];
                     if (q.paramsAlone) {
                       serveRun(q, running);
                       continue;
                     }
                     for (; q.served < q.count; ++q.served) serveQueuedOne(q, running);
                   }
                 })) {
      auto& q = servingBatch_[next];
      letGoOfSpare();  // its context may be held still
      answering_.answerFailure(questionNow(q), *problem);
      q.context = nullptr;  // its object is let go with the batch (others may share its hold)
      if (++q.served >= q.count)
        ++next;
    }
  }
  servingBatch_.clear();
  letGoOfSpare();
  if (servingFrames_->isShared())
    servingFrames_ = kj::refcounted<Room>();  // held by calls still served
  else
    servingFrames_->clear();
  if (running.size() == 1)
    answering_.keep(kj::mv(running[0]));
  else if (running.size() > 1)
    answering_.keep(kj::joinPromises(running.releaseAsArray()));
}

void LaneServingQueue::letGoOfSpare() {
  if (spare_.get() != nullptr && spare_->isShared())
    spare_->keepFrames(kj::addRef(*servingFrames_));
}

// A sink that was done once it returned (most: a notification's work is a line or two) is
// answered now, without a promise and a join of its own. Most return SinkDone() and ask for no
// results: their acknowledgement joins the turn's held run of them at once.
void LaneServingQueue::makeCall(Queued& q, LaneCallContext& context, kj::Vector<kj::Promise<void>>& running) {
  kj::Promise<void> done =
      q.server
          ->dispatchCall(q.interfaceId, q.methodId, capnp::CallContext<capnp::AnyPointer, capnp::AnyPointer>(context))
          .promise;
  if (detail::isSinkDone(done) && !context.resultsAsked()) {
    answering_.answeredEmpty(context, context.question());
    q.context = nullptr;  // its object is let go with the batch (others may share its hold)
    return;
  }
  answerMade(q, context, kj::mv(done), running);
}

// Makes a queued call (of a run, its next); throws where making it (its context or the
// server's dispatch) throws.
void LaneServingQueue::serveQueuedOne(Queued& q, kj::Vector<kj::Promise<void>>& running) {
  LaneCallContext* context = q.context.get();
  if (context == nullptr) {
    // A call read in place: made in the context of the last call where no one holds that any
    // more (most are answered as they return), else in one of its own. It is held beyond
    // spare_ only by a call that waits.
    kj::ArrayPtr<const kj::byte> framed;
    bool plain = q.plain;
    if (q.sized) {
      // The next frame after its head; the entry moves on to the one after it first, so that a
      // call that throws is passed over with its question known.
      const kj::byte* head = servingFrames_->data() + q.frameAt;
      const std::uint32_t sizeAndPlain = little32(head);
      const std::size_t size = sizeAndPlain & ~kPlainFrame;
      plain = (sizeAndPlain & kPlainFrame) != 0;
      q.question = little32(head + 4);
      framed = kj::arrayPtr(head + kSizedHead, size);
      q.frameAt += kSizedHead + ((size + 7) & ~std::size_t{7});
    } else {
      framed = kj::arrayPtr(servingFrames_->data() + q.frameAt + q.served * q.frameSize, q.frameSize);
    }
    const std::uint32_t question = questionNow(q);
    bool reusable = spare_.get() != nullptr && !spare_->isShared();
    if (!reusable)
      letGoOfSpare();
    if (plain) {
      // Plain parameters are read where the frame lies, in the batch's frames (on a word:
      // Room), without a copy: kept there for as long as the call holds its context.
      if (reusable)
        spare_->reuseInPlace(question, framed, LaneCallContext::kInPlace);
      else
        spare_ = kj::refcounted<LaneCallContext>(question, framed, LaneCallContext::kInPlace);
    } else if (reusable) {
      spare_->reuse(question, framed, q.options);
    } else {
      spare_ = kj::refcounted<LaneCallContext>(question, framed, q.options);
    }
    context = spare_.get();
  }
  makeCall(q, *context, running);
}

// The calls of a run from its next on, each made on its parameters where they lie (a pointer to
// them, in the batch's frames), in the context of the call before where no one holds that any
// more (most are answered as they return), else in one of its own; throws where making one
// throws, the run's next being the one that threw.
void LaneServingQueue::serveRun(Queued& q, kj::Vector<kj::Promise<void>>& running) {
  for (; q.served < q.count; ++q.served) {
    const auto params = kj::arrayPtr(servingFrames_->data() + q.frameAt + q.served * q.frameSize, q.frameSize);
    const std::uint32_t question = q.question + q.served;
    if (spare_.get() != nullptr && !spare_->isShared()) {
      spare_->reuseInPlace(question, params, LaneCallContext::kParamsInPlace);
    } else {
      letGoOfSpare();
      spare_ = kj::refcounted<LaneCallContext>(question, params, LaneCallContext::kParamsInPlace);
    }
    makeCall(q, *spare_, running);
  }
}

// A call made in `context` that was not done with SinkDone() and no results asked: answered now
// where it was done already (or failed), else once done, holding its context and its object
// until then.
void LaneServingQueue::answerMade(Queued& q, LaneCallContext& context, kj::Promise<void> done,
                                  kj::Vector<kj::Promise<void>>& running) {
  kj::Maybe<kj::Exception> failed;
  if (detail::doneAlready(done, failed)) {
    KJ_IF_MAYBE (e, failed) {
      answering_.answerFailure(context.question(), *e);
    } else {
      answering_.answered(context, true);
    }
    q.context = nullptr;  // its object is let go with the batch (others may share its hold)
    return;
  }
  // Not done yet: the call holds its context and its object until it is answered.
  auto held = q.context ? kj::mv(q.context) : kj::addRef(context);
  running.add(answering_.answerWhenDone(kj::mv(done), kj::mv(held), q.hook->addRef(), true));
}

}  // namespace platform::com
