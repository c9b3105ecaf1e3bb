#pragma once
// The lane of a local connection (LaneFrame in com.capnp): a client's calls whose parameters and
// results carry no capability go to the component straight, one frame each way, beside the RPC
// system's messages on the same socket: no question table, no Finish, no promise of an answer
// kept on either side. Every other call, and every capability, goes through the RPC system as
// before, and so does everything over TLS (the lane is for the layer's own processes on one PC).
//
// The server offers each component it creates for a client on that client's lane; the client's
// proxy calls it through the lane where the method allows, and drops it when it lets the proxy
// go. A call of the lane fails as one through the RPC system would: with the server's exception
// (its type and text), or DISCONNECTED when the connection ends first.
//
// Notifications take the lane the other way: a capability of the client's own (a notify sink)
// that the client passes in a call through the RPC system answers LaneOffer by offering itself
// on the client's lane. A server that keeps the sink asks it (laneSinkOf) and, once offered,
// calls it through the lane of the connection it came by; a sink that cannot answer (over TLS,
// from a process of another kind) stays on the RPC system.
// Lives on the connection's loop.

#include <capnp/any.h>
#include <capnp/capability.h>
#include <capnp/message.h>
#include <capnp/schema.h>
#include <kj/async.h>
#include <kj/vector.h>

#include <cstdint>
#include <deque>
#include <map>
#include <optional>
#include <vector>

#include "platform/com/schema/com.capnp.h"

namespace platform::com {

// Marks a frame of the lane in its first word (the RPC system's frames start with their segment
// count less one, at most 511).
constexpr std::uint32_t kLaneMark = 0x80000000u;

// What the lane reads of a whole frame (its segment table first, marked or not) where this
// layer's builders laid it out (one segment, each struct right after its pointer), without a
// message reader: a call's question, object, interface and method; an answer's question and
// whether it failed. kOther for any other frame or layout, which a message reader reads.
struct CanonicalLaneFrame {
  enum Kind { kOther, kCall, kAnswer } kind = kOther;
  std::uint32_t question = 0;
  std::uint32_t object = 0;
  std::uint64_t interfaceId = 0;
  std::uint16_t methodId = 0;
  bool failed = false;
};
CanonicalLaneFrame readCanonicalLaneFrame(kj::ArrayPtr<const kj::byte> framed);
// Whether a call so laid out (a kCall of readCanonicalLaneFrame) has parameters of plain data
// within its segment: a struct whose pointers are null or lists of data elements (text, data,
// numbers), none far. The lane reads those without a message reader, by the library's reader
// without bounds, which reads them as a reader would; false for any other frame.
bool plainLaneCallParams(kj::ArrayPtr<const kj::byte> framed);

// How a lane's frames leave: the local socket's message stream writes them, marked.
class LaneWire {
 public:
  virtual void sendLane(capnp::MessageBuilder& frame) = 0;
  // A frame framed already (its segment table first, the lane's mark set).
  virtual void sendLaneFramed(kj::ArrayPtr<const kj::byte> framed) = 0;
  // What was written waiting for the end of the turn leaves now.
  virtual void sendWritten() = 0;

 protected:
  ~LaneWire() = default;
};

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

class LaneCallContext;  // a call the lane serves (Lane.cpp)

class Lane final : public kj::Refcounted {
 public:
  // Questions asked after one still waiting, past which it moves out of the ring (Questions).
  static constexpr std::size_t kQuestionRing = 4096;
  // The most calls a frame of a run of calls holds (LaneCalls), either way.
  static constexpr std::uint32_t kMostCallsInRun = 4096;

  explicit Lane(LaneWire& wire);
  ~Lane() noexcept(false);
  Lane(const Lane&) = delete;
  Lane& operator=(const Lane&) = delete;

  // A frame the peer sent. Throws at one that cannot be read: the connection ends.
  void received(kj::Own<capnp::MessageReader> frame);
  // Takes a frame read in place (`frame`, over `words`) where the buffer need not be kept for
  // it: an answer told to its sender (see LaneAnswered), or a call of a sink served in this
  // process, whose words it copies; false otherwise, and it is to be received as any other.
  bool tookInPlace(capnp::MessageReader& frame, kj::ArrayPtr<const capnp::word> words);
  // The same for a whole frame as it came (its segment table first, the mark set), read
  // without a message reader where it is laid out as readCanonicalLaneFrame reads; false,
  // and nothing taken, for any other.
  bool tookFramed(kj::ArrayPtr<const kj::byte> framed, const capnp::ReaderOptions& options);
  // The connection ended: waiting calls fail with `why`, the offered objects go, nothing more
  // is sent.
  void ended(const kj::Exception& why);
  bool open() const { return wire_ != nullptr; }

  // Offers `object` to the peer's calls; its id (never 0). `server`, when given, is the object's
  // server in this process, called straight. A `sink`'s answers wait for the end of the turn
  // (see serve()).
  std::uint32_t offer(capnp::Capability::Client object, capnp::Capability::Server* server = nullptr,
                      bool sink = false);
  // The client's side: the peer's object `id`, called through the lane where a method allows,
  // through `rpc` (the same object through the RPC system) otherwise.
  static capnp::Capability::Client client(kj::Own<Lane> lane, std::uint32_t id, capnp::Capability::Client rpc);

  // For the client's calls: sends the call framed in `frame` (its `call` filled but its
  // question) and gives the peer's answer.
  kj::Promise<kj::Own<capnp::MessageReader>> ask(capnp::MessageBuilder& frame, schema::LaneCall::Builder call);
  // The same, the answer told to `told` (at once, failed, when the connection has ended).
  void tell(capnp::MessageBuilder& frame, schema::LaneCall::Builder call, kj::Own<LaneAnswered> told);
  // The same for a call framed already (`framed`, its question to be set at `questionAt`).
  void tellFramed(kj::ArrayPtr<kj::byte> framed, std::size_t questionAt, LaneAnswered& told);
  // The same for a run of `count` calls framed already as one (LaneCalls, its first question
  // to be set at `firstAt`), each answer told to `told`; only to a peer that takes such runs.
  void tellRun(kj::ArrayPtr<kj::byte> framed, std::size_t firstAt, std::uint32_t count, LaneAnswered& told);
  void drop(std::uint32_t id);
  // The frames written so far leave now, not at the end of the turn.
  void sendWritten() {
    if (wire_)
      wire_->sendWritten();
  }
  // The peer reads the answers of runs of questions in one frame (LaneAnswers).
  void peerTakesRuns() { peerTakesRuns_ = true; }
  // The peer reads runs of calls in one frame (LaneCalls), as it said when it offered an object.
  bool peerTakesCallRuns() const { return peerTakesCallRuns_; }
  // Tells the peer that offered object `id` is the one asked for with `token` (LaneOffer).
  void sendOffered(std::uint64_t token, std::uint32_t id);
  // What a call of the lane gives to pipeline on: nothing, its results hold no capability. One
  // for all the lane's calls: making its exception for each call cost more than the call.
  kj::Own<capnp::PipelineHook> noPipeline();

 private:
  struct Offered;
  void serve(kj::Own<capnp::MessageReader> frame);
  void takeCalls(schema::LaneCalls::Reader calls, const capnp::ReaderOptions& options);
  void holdAnswers();
  kj::Promise<void> answerWhenDone(kj::Promise<void> done, kj::Own<LaneCallContext> context,
                                   kj::Own<capnp::ClientHook> object, bool hold);
  void queueServed(Offered& offered, std::uint32_t question, std::uint64_t interfaceId, std::uint16_t methodId,
                   kj::Array<capnp::word> words, const capnp::ReaderOptions& options);
  void answered(LaneCallContext& context, bool hold);
  void serveQueued();
  struct Queued;
  void holdObject(Queued& q, Offered& offered);
  void serveQueuedOne(Queued& q, kj::Vector<kj::Promise<void>>& running);
  void serveLater();
  void answerFailure(std::uint32_t question, const kj::Exception& e);
  void sendEmptyAnswers();
  void sendRunHeld();
  void answeredRun(std::uint32_t first, std::uint32_t count);
  bool peerTakesRuns_ = false;
  bool peerTakesCallRuns_ = false;
  // The run of held empty answers being gathered (sendRunHeld), at most kMostInRun long.
  static constexpr std::uint32_t kMostInRun = kQuestionRing;
  std::uint32_t runFirst_ = 0;
  std::uint32_t runCount_ = 0;

  class Errors final : public kj::TaskSet::ErrorHandler {
   public:
    void taskFailed(kj::Exception&&) override {}
  };

  struct Offered {
    capnp::Capability::Client client;
    capnp::Capability::Server* server;  // the client's server when it is known, or null
    bool sink;
  };

  LaneWire* wire_;  // null once the connection ended
  std::map<std::uint32_t, Offered> objects_;
  std::uint32_t nextObject_ = 1;
  // A question's answer goes to its promise, or is told.
  struct Waiting {
    kj::Own<kj::PromiseFulfiller<kj::Own<capnp::MessageReader>>> fulfiller;
    kj::Own<LaneAnswered> told;
    bool waits() const { return fulfiller.get() != nullptr || told.get() != nullptr; }
  };
  // The questions waiting for their answers, numbered in turn from 1 and mostly answered in
  // turn: a ring of runs from the oldest one waiting, each run questions in turn told to one
  // sender (a promise's question is a run of its own); a question left unanswered while
  // kQuestionRing after it were asked moves aside, so that one never answered does not grow
  // the ring.
  class Questions {
   public:
    std::uint32_t add(Waiting waiting);
    // A question told to `told`: the run of its last question, where that was told to it too.
    std::uint32_t addTold(LaneAnswered& told);
    // `count` questions in turn told to `told`; the first of them.
    std::uint32_t addToldRun(LaneAnswered& told, std::uint32_t count);
    // The question's waiting, taken; none for a question answered already or never asked.
    kj::Maybe<Waiting> take(std::uint32_t question);
    // The one to tell of the question's answer, taken; null where the question does not wait
    // to be told (answered already, never asked, or waited for by a promise).
    kj::Own<LaneAnswered> takeTold(std::uint32_t question);
    // A run of `count` questions from `first` that are the oldest in the ring and all wait to
    // be told, taken at once: each one to tell and how many of the run's questions in turn are
    // its, in `runs` (cleared first). False, and nothing taken, for any other run.
    bool takeToldRun(std::uint32_t first, std::uint32_t count,
                     std::vector<std::pair<kj::Own<LaneAnswered>, std::uint32_t>>& runs);
    // Every question still waiting, with how many questions in turn each waiting stands for.
    std::vector<std::pair<Waiting, std::uint32_t>> takeAll();

   private:
    struct Run {
      Waiting waiting;
      std::uint32_t first;
      std::uint32_t count;  // more than one only for a told run
    };
    std::deque<Run>::iterator locate(std::uint32_t question);
    kj::Own<LaneAnswered> takeOne(std::deque<Run>::iterator run, std::uint32_t question);
    void moveAside(std::uint32_t newest);
    std::deque<Run> ring_;  // in the order of their questions
    std::uint32_t next_ = 1;
    std::map<std::uint32_t, Waiting> aside_;
  };
  Questions questions_;
  std::vector<std::pair<kj::Own<LaneAnswered>, std::uint32_t>> toldRuns_;  // answeredRun's (room kept)
  Errors errors_;
  kj::TaskSet calls_{errors_};  // the calls being served
  // The answers of sinks' calls held for the end of the turn.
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
  kj::Promise<void> answerHeld_ = nullptr;
  kj::Own<capnp::PipelineHook> noPipeline_;
  // The calls of sinks served in this process read since the last turn, made together in the
  // next (serveQueued); each keeps its object until it is answered. A call read in place has
  // no context yet: its frame's bytes are in queuedFrames_ at frameAt.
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
    bool plain = false;  // a frame this lane wrote, laid out canonically with plain parameters
    bool paramsAlone = false;  // not a frame: the data of plain parameters, of a call of a run
  };
  std::vector<Queued> queued_;
  std::vector<Queued> servingBatch_;  // the batch being made (its room kept for the next)
  std::vector<kj::byte> queuedFrames_, servingFrames_;  // the frames of queued_ and servingBatch_
  // The context of the last call read in place, made again for the next where no one else holds it.
  kj::Own<LaneCallContext> spare_;
  bool serving_ = false;
  kj::Promise<void> servingQueued_ = nullptr;
};

namespace detail {

// Whether method `methodId` of interface `interfaceId` takes and gives no capability, by the
// schemas of the interfaces a proxy was made for (knowInterface); false for any other.
// `paramsWords`, when given, gets the words of the method's parameters when they hold no
// pointer (their size is then known beforehand).
bool laneMayCarry(std::uint64_t interfaceId, std::uint16_t methodId,
                  std::optional<capnp::uint>* paramsWords = nullptr);
// For a client of the lane (Lane::client): the frames written to its lane so far leave now.
void sendWritten(capnp::Capability::Client client);
// Makes the interface (and those it extends) known to laneMayCarry.
void knowInterface(capnp::InterfaceSchema schema);

struct SharedFrame;  // what a shared call's frame takes (Lane.cpp)

// A sink's object on its lane, for a shared call (SharedLaneCall): the lane and the object's id
// there; no lane for a sink that is not a lane's. Valid while the sink's client is held.
struct LaneTarget {
  Lane* lane = nullptr;
  std::uint32_t object = 0;
};
LaneTarget laneTargetOf(capnp::Capability::Client& sink);
// For a target's lane: the frames written to it so far leave now.
void sendWritten(const LaneTarget& target);

// One call sent alike to many sinks by their lanes (a notification list's fan-out): its frame,
// with the interface, the method and the parameters, is made once, framed as it goes; each
// sink's object and question, and the parameters' field that is each sink's own (a cookie),
// are set in it just before it is written to that sink's lane, so that a sink costs a copy of
// the frame's bytes, not a request built for it.
class SharedLaneCall {
 public:
  // The parameters built in params(). `paramsWords`, when given, is what the parameters take
  // (as a request's size hint): the frame takes that and its own, not the usual first segment.
  SharedLaneCall(std::uint64_t interfaceId, std::uint16_t methodId, std::optional<capnp::uint> paramsWords = {});
  // Plain parameters (a struct without pointers): the frame is made from their data as they
  // stand, without a message of its own.
  SharedLaneCall(std::uint64_t interfaceId, std::uint16_t methodId, capnp::AnyStruct::Reader plainParams);
  SharedLaneCall(const SharedLaneCall&) = delete;
  SharedLaneCall& operator=(const SharedLaneCall&) = delete;
  // The parameters of the first form, until the first tell().
  capnp::AnyPointer::Builder params() { return call_.getParams(); }
  // A field of the parameters (32 bits wide) that is each sink's own: made once for a method.
  struct OwnField {
    explicit OwnField(capnp::StructSchema::Field field);
    std::uint32_t offset;  // in the parameters' data, in bytes
  };
  // The parameters' field `field` is each sink's own: tell() sets it.
  void ownField(const OwnField& field);
  // Sends the frame as it stands to `sink` by its lane, the own field set to `own`, the answer
  // told to `told`; false, and nothing sent, where a request made of the sink would not go by a
  // lane (the sink is no lane's, its lane has closed, or the lane does not carry the method).
  bool tell(const LaneTarget& sink, LaneAnswered& told, std::uint32_t own = 0);

 private:
  friend class SharedLaneRun;
  SharedLaneCall(std::uint64_t interfaceId, std::uint16_t methodId, const SharedFrame& frame);
  bool seal();
  kj::byte* framed() { return framed_.empty() ? few_ : framed_.data(); }
  bool carried_;
  bool sealed_ = false;
  bool plain_ = false;  // made of plain parameters (the second form)
  std::uint64_t interfaceId_;
  std::uint16_t methodId_;
  // The first form's message; a small one is built in few_, after the room for its segment
  // table, so that it is framed where it lies. (Kept to the end: it clears its segment then.)
  kj::Own<capnp::MallocMessageBuilder> frame_;
  schema::LaneCall::Builder call_ = nullptr;
  // The frame as it goes: in few_ where it fits, or framed_.
  alignas(capnp::word) kj::byte few_[256];
  std::vector<kj::byte> framed_;
  std::size_t size_ = 0;
  std::size_t questionAt_ = 0, objectAt_ = 0, paramsAt_ = 0, paramsBytes_ = 0;
  std::optional<std::size_t> ownAt_;
  std::optional<std::uint32_t> ownOffset_;  // asked for before the frame was sealed
};

// Shared calls of one method of plain parameters, each alike for many sinks, sent to a sink
// whose lane's peer reads runs of calls as one frame of them all (LaneCalls) in place of a
// frame each: the frame is made once for the calls, and each sink's object, first question
// and own field are set in it just before it is written to that sink's lane.
class SharedLaneRun {
 public:
  // Nothing is made where the calls are fewer than two or more than a run holds, or where they
  // differ in their interface, method, parameters' size or own field, or one has parameters
  // that are not plain (SharedLaneCall's second form) or is not carried.
  explicit SharedLaneRun(kj::ArrayPtr<SharedLaneCall> calls);
  SharedLaneRun(const SharedLaneRun&) = delete;
  SharedLaneRun& operator=(const SharedLaneRun&) = delete;
  // Whether the calls go to `sink` as a run: one was made, and the sink's lane is open and its
  // peer reads runs.
  bool takes(const LaneTarget& sink) const;
  // Sends the first `count` calls (at most all) to `sink` as one frame, the own field set to
  // `own` in each, the answers told to `told`; only where takes(sink).
  void tell(const LaneTarget& sink, LaneAnswered& told, std::uint32_t own, std::size_t count);

 private:
  bool made_ = false;
  std::vector<kj::byte> framed_;
  std::size_t calls_ = 0;
  std::size_t firstAt_ = 0, objectAt_ = 0, listAt_ = 0, elementsAt_ = 0, elementBytes_ = 0;
  std::optional<std::size_t> ownAt_;  // in the first element
};

// The parameters of method `methodId` of interface `interfaceId` (knowInterface) when they hold
// a capability; null otherwise.
kj::Maybe<capnp::StructSchema> capabilityParamsOf(std::uint64_t interfaceId, std::uint16_t methodId);

// The server's side of a sink a peer passed: the same object called through the lane of the
// connection it came by, once the peer offered it there; null when it cannot be (its peer did
// not offer it, or `schema` has a method the lane does not carry, which would let its calls
// overtake one another).
kj::Promise<kj::Maybe<capnp::Capability::Client>> laneSinkOf(capnp::Capability::Client sink,
                                                             capnp::InterfaceSchema schema);

}  // namespace detail

}  // namespace platform::com
