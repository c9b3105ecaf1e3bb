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

#include <capnp/capability.h>
#include <capnp/message.h>
#include <kj/async.h>

#include <cstdint>
#include <map>
#include <utility>
#include <vector>

#include "platform/com/lane/LaneAnswering.h"
#include "platform/com/lane/LaneFrames.h"
#include "platform/com/lane/LaneMethods.h"
#include "platform/com/lane/LaneQuestions.h"
#include "platform/com/lane/LaneServing.h"
#include "platform/com/lane/LaneWire.h"
#include "platform/com/schema/com.capnp.h"

namespace platform::com {

class LaneCallContext;  // a call the lane serves (LaneCallContext.h)

// The lane's parts: LaneFrames.h (its frames as bytes), LaneQuestions.h (the questions waiting
// for their answers), LaneServing.h (the calls of sinks served in this process),
// LaneAnswering.h (the answers of the calls served, and the calls that wait),
// LaneHeldAnswers.h (sinks' answers held for the turn's end), LaneWire.h (how frames leave), LaneClient.h (the client's proxy of an object on the lane),
// LaneOffers.h (sinks offered on the lane), LaneMethods.h (which methods the lane carries),
// SharedLaneCall.h (one call sent alike to many sinks), SharedLaneRun.h (such calls as one run).
class Lane final : public kj::Refcounted {
 public:
  // Questions asked after one still waiting, past which it moves out of the ring (LaneQuestions).
  static constexpr std::size_t kQuestionRing = LaneQuestions::kQuestionRing;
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
  bool open() const { return wire() != nullptr; }
  // The peer's calls being served (not yet answered), and those answered after they waited.
  std::uint64_t callsUnderWay() const { return answering_.callsUnderWay(); }
  std::uint64_t callsAnsweredLater() const { return answering_.answeredWhenDone(); }

  // Offers `object` to the peer's calls; its id (never 0). `server`, when given, is the object's
  // server in this process, called straight. A `sink`'s answers wait for the end of the turn
  // (see serve()).
  std::uint32_t offer(capnp::Capability::Client object, capnp::Capability::Server* server = nullptr, bool sink = false);
  // The client's side: the peer's object `id`, called through the lane where a method allows,
  // through `rpc` (the same object through the RPC system) otherwise.
  static capnp::Capability::Client client(kj::Own<Lane> lane, std::uint32_t id, capnp::Capability::Client rpc);

  // For the client's calls: sends the call framed in `frame` (its `call` filled but its
  // question) and gives the peer's answer.
  kj::Promise<kj::Own<capnp::MessageReader>> ask(capnp::MessageBuilder& frame, schema::LaneCall::Builder call);
  // The same, the answer told to `told` (at once, failed, when the connection has ended).
  void tell(capnp::MessageBuilder& frame, schema::LaneCall::Builder call, kj::Own<LaneAnswered> told);
  // The same for a call framed already (`framed`, its question to be set at `questionAt`); with
  // `now`, it leaves at once with what was written before it (LaneWire::sendLaneFramedNow).
  void tellFramed(kj::ArrayPtr<kj::byte> framed, std::size_t questionAt, LaneAnswered& told, bool now = false);
  // The same for a run of `count` calls framed already as one (LaneCalls, its first question
  // to be set at `firstAt`), each answer told to `told`; only to a peer that takes such runs.
  void tellRun(kj::ArrayPtr<kj::byte> framed, std::size_t firstAt, std::uint32_t count, LaneAnswered& told,
               bool now = false);
  void drop(std::uint32_t id);
  // The frames written so far leave now, not at the end of the turn.
  void sendWritten() {
    if (auto* w = wire())
      w->sendWritten();
  }
  // The same for every lane of this one's loop, together (LaneWire::sendAllWritten).
  void sendAllWritten() {
    if (auto* w = wire())
      w->sendAllWritten();
  }
  // The peer reads the answers of runs of questions in one frame (LaneAnswers).
  void peerTakesRuns() { answering_.peerTakesRuns(); }
  // The acknowledgements of the calls of the sinks offered here (their empty answers, which the
  // peer only counts) may wait past the turn for what the connection sends next, or the wire's
  // short while, at most `most` of them at a time: for a client, whose servers drop a sink only
  // once far more of its calls are unanswered. 0 (as made): they go at the end of the turn.
  void holdAcknowledgements(std::uint32_t most) { answering_.holdAcknowledgements(most); }
  // The peer reads runs of calls in one frame (LaneCalls), as it said when it offered an object.
  bool peerTakesCallRuns() const { return peerTakesCallRuns_; }
  // And runs whose calls' parameters hold lists of data (a text each), as it said so too.
  bool peerTakesListCallRuns() const { return peerTakesListCallRuns_; }
  // Tells the peer that offered object `id` is the one asked for with `token` (LaneOffer).
  void sendOffered(std::uint64_t token, std::uint32_t id);
  // What a call of the lane gives to pipeline on: nothing, its results hold no capability. One
  // for all the lane's calls: making its exception for each call cost more than the call.
  kj::Own<capnp::PipelineHook> noPipeline();

 private:
  void serve(kj::Own<capnp::MessageReader> frame);
  // `segment`: the frame's one segment, or none where it has more.
  void takeCalls(schema::LaneCalls::Reader calls, kj::ArrayPtr<const capnp::word> segment,
                 const capnp::ReaderOptions& options);
  void answeredRun(std::uint32_t first, std::uint32_t count);
  // Where frames are written; null once the connection ended.
  LaneWire* wire() const { return answering_.wire(); }
  // A frame framed and marked already, sent now (sendLaneFramedNow) or with the turn's writes.
  void sendFramed(kj::ArrayPtr<const kj::byte> framed, bool now);
  bool peerTakesCallRuns_ = false;
  bool peerTakesListCallRuns_ = false;

  // The peer let go of object `id`.
  void forgetObject(std::uint32_t id);

  std::map<std::uint32_t, LaneOffered> objects_;
  // The object a frame read in place was for last (tookFramed), while it is offered.
  std::uint32_t lastObject_ = 0;
  LaneOffered* lastOffered_ = nullptr;
  std::uint32_t nextObject_ = 1;
  LaneQuestions questions_;
  std::vector<std::pair<kj::Own<LaneAnswered>, std::uint32_t>> toldRuns_;  // answeredRun's (room kept)
  LaneAnswering answering_;                                                // the calls served, answered; and the wire
  kj::Own<capnp::PipelineHook> noPipeline_;
  LaneServingQueue serving_{answering_};
};

namespace detail {

// For a client of the lane (Lane::client): the frames written to its lane so far leave now.
void sendWritten(capnp::Capability::Client client);

// The server's side of a sink a peer passed: the same object called through the lane of the
// connection it came by, once the peer offered it there; null when it cannot be (its peer did
// not offer it, or `schema` has a method the lane does not carry, which would let its calls
// overtake one another).
kj::Promise<kj::Maybe<capnp::Capability::Client>> laneSinkOf(capnp::Capability::Client sink,
                                                             capnp::InterfaceSchema schema);

}  // namespace detail

}  // namespace platform::com
