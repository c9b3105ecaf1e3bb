#pragma once
// How a connection's lane (Lane.h) serves the calls of sinks of this process: the calls read
// since the last turn are queued and made together in the next, each answered through the
// lane's answering (LaneAnswering.h). Lives on the connection's loop, within its lane.

#include <capnp/any.h>
#include <capnp/capability.h>
#include <capnp/message.h>
#include <kj/async.h>
#include <kj/vector.h>

#include <cstdint>
#include <optional>
#include <vector>

#include "platform/com/lane/LaneFrames.h"
#include "platform/com/lane/LaneQuestions.h"
#include "platform/com/lane/RpcInternals.h"

namespace platform::com {

class LaneAnswering;
class LaneCallContext;

// An object a lane offers to its peer's calls.
struct LaneOffered {
  capnp::Capability::Client client;
  capnp::Capability::Server* server;  // the client's server when it is known, or null
  bool sink;
  // A sink served in this process: its calls are queued (LaneServingQueue), its server called straight.
  bool servedHere() const { return server != nullptr && sink; }
};

// The calls of sinks served in this process read since the last turn, made together in the
// next; each keeps its object until it is answered.
class LaneServingQueue {
 public:
  explicit LaneServingQueue(LaneAnswering& answering);
  ~LaneServingQueue();
  LaneServingQueue(const LaneServingQueue&) = delete;
  LaneServingQueue& operator=(const LaneServingQueue&) = delete;

  // A call of `offered` whose frame was copied for it (`words`, read by a reader of its own).
  void queueCopied(LaneOffered& offered, std::uint32_t question, std::uint64_t interfaceId, std::uint16_t methodId,
                   kj::Array<capnp::word> words, const capnp::ReaderOptions& options);
  // A call of `offered` read in place (`frame` of readCanonicalLaneFrame): its whole frame as it
  // came waits beside the others of the read, its context made as it is served.
  void queueFramed(LaneOffered& offered, const CanonicalLaneFrame& frame, kj::ArrayPtr<const kj::byte> framed,
                   const capnp::ReaderOptions& options);
  // The calls of a run to `offered`, of questions from `first` on, each of the plain parameters
  // `params` holds (a list looked at already: no longer than a run may be, none with pointers).
  void queueRun(LaneOffered& offered, std::uint32_t first, std::uint64_t interfaceId, std::uint16_t methodId,
                capnp::List<capnp::AnyStruct>::Reader params, const capnp::ReaderOptions& options);
  // The `count` calls of a run to `offered` whose parameters hold pointers, of questions from
  // `first` on: structs of `data` words and `pointers` pointers one after another from word `start`
  // of `segment`, found plain (plainStructsAt), they and their lists lying in `span`.
  void queueListRun(LaneOffered& offered, std::uint32_t first, std::uint64_t interfaceId, std::uint16_t methodId,
                    const kj::byte* segment, std::size_t start, std::size_t count, std::uint16_t data,
                    std::uint16_t pointers, const laneframes::WordSpan& span, const capnp::ReaderOptions& options);

 private:
  // A call read in place has no context yet: its frame's bytes are in queuedFrames_ at frameAt.
  // A run's calls are one entry (`paramsAlone`): `count` calls of questions from `question` on,
  // each one's pointer to its plain parameters `frameSize` after the one before (the parameters
  // right after it, or with their lists after the run's pointers), `served` of them made so far.
  // Calls read in place one after another, of one object, interface and method, are one entry
  // too (`sized`): each frame lies after a head of its size and its question (kSizedHead bytes),
  // frameAt the next one's head and `question` the question of the call made last.
  // A frame's head holds its size, its lowest bit set where its parameters are plain
  // (plainCallParams), read then where the frame lies.
  static constexpr std::size_t kSizedHead = 8;
  static constexpr std::uint32_t kPlainFrame = 1;
  // Calls in `queuedFrames_` from `at` on, each after its head: joined to the entry queued last
  // where it is of the same object and method, else an entry of their own.
  void queueSized(LaneOffered& offered, std::uint64_t interfaceId, std::uint16_t methodId, std::uint32_t question,
                  std::size_t at, std::uint32_t count, const capnp::ReaderOptions& options);
  // The run's `count` calls whose pointers to their plain parameters lie in queuedFrames_ from
  // `at` on, `each` bytes apart, of questions from `first` on: an entry of their own.
  void queueParamsRun(LaneOffered& offered, std::uint32_t first, std::uint64_t interfaceId, std::uint16_t methodId,
                      std::size_t at, std::size_t each, std::size_t count, const capnp::ReaderOptions& options);
  struct Queued {
    kj::Own<LaneCallContext> context;
    // Its object's hold, or none where it shares the hold of the call queued before it (holdObject).
    kj::Own<capnp::ClientHook> object;
    capnp::ClientHook* hook;  // its object, held so
    capnp::Capability::Server* server;
    std::uint64_t interfaceId;
    std::uint16_t methodId;
    std::uint32_t question;
    std::size_t frameAt = 0, frameSize = 0;
    capnp::ReaderOptions options = {};
    bool plain = false;        // a frame this lane wrote, laid out canonically with plain parameters
    bool paramsAlone = false;  // not a frame: a pointer to plain parameters, of a call of a run
    std::uint32_t count = 1;
    std::uint32_t served = 0;
    bool sized = false;  // frames each after its head, of varying sizes and questions
  };
  void holdObject(Queued& q, LaneOffered& offered);
  void serveLater();
  void serveQueued();
  void serveQueuedOne(Queued& q, kj::Vector<kj::Promise<void>>& running);
  void serveRun(Queued& q, kj::Vector<kj::Promise<void>>& running);
  // Makes the call in `context` and answers it, at once where it was done already. Inline where
  // both callers are: a delivery costs no more than when each wrote it.
  inline void makeCall(Queued& q, LaneCallContext& context, kj::Vector<kj::Promise<void>>& running);
  void answerMade(Queued& q, LaneCallContext& context, kj::Promise<void> done, kj::Vector<kj::Promise<void>>& running);
  // The question of the entry's call being made (its next, of a run).
  static std::uint32_t questionNow(const Queued& q) { return q.sized ? q.question : q.question + q.served; }

  LaneAnswering& answering_;  // answers the calls made
  std::vector<Queued> queued_;
  std::vector<Queued> servingBatch_;  // the batch being made (its room kept for the next)
  // Bytes laid one after the other, their room kept when cleared; what extend() adds is left as
  // it was (each caller writes all of it), not cleared first. Each part begins on a word (the
  // sizes asked for are rounded up), so that a frame in it is read where it lies. A call read
  // there that is still served once its batch is done holds the bytes (LaneCallContext::keepFrames):
  // the batch after it is laid in new ones.
  class Room final : public kj::Refcounted {
   public:
    kj::byte* extend(std::size_t n) {
      n = (n + 7) & ~std::size_t{7};
      if (n > room_.size() - size_)
        grow(size_ + n);
      kj::byte* at = room_.begin() + size_;
      size_ += n;
      return at;
    }
    kj::byte* data() { return room_.begin(); }
    std::size_t size() const { return size_; }
    void clear() { size_ = 0; }

   private:
    void grow(std::size_t least);
    // Words, so that what is laid in them begins on a word.
    kj::Array<capnp::word> words_;
    kj::ArrayPtr<kj::byte> room_;
    std::size_t size_ = 0;
  };
  kj::Own<Room> queuedFrames_ = kj::refcounted<Room>();   // the frames of queued_
  kj::Own<Room> servingFrames_ = kj::refcounted<Room>();  // and of servingBatch_
  // spare_ is let go: where the call read in place it is still held (a call not done, or its
  // context kept), it holds the batch's frames.
  void letGoOfSpare();
  // The context of the last call read in place, made again for the next where no one else holds it.
  kj::Own<LaneCallContext> spare_;
  bool serving_ = false;
  std::optional<TurnEvent> servingQueued_;  // made at the first call queued, on the loop
};

}  // namespace platform::com
