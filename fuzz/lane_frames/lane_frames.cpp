// The bytes a component server writes to a subscriber's connection, as the subscriber's lane reads
// them: frames one after another, each taken as the socket's stream takes one (its length from its
// header; a frame of the lane read where it lies when it can be, else by a reader of its own),
// until a frame the stream would refuse or the lane cannot read, where the connection ends. The
// lane serves two sinks in its process as a status server's subscribers do (object 1 a router
// status sink of plain parameters, object 2 an error status sink of text, refusing one message and
// answering another a turn later, when it reads it again) and knows a third object it does not
// serve (3). Calls, runs of calls laid out in any way, answers and offers all come; the queued
// calls are then made and answered, and the connection ends. The first byte's low bit: the peer
// reads runs of answers.
#include <capnp/serialize.h>
#include <kj/async.h>
#include <kj/debug.h>

#include <cstddef>
#include <cstdint>
#include <cstring>

#include "platform/com/lane/Lane.h"
#include "platform/com/transport/PeerFrames.h"
#include "suite/schema/errstat.capnp.h"
#include "suite/schema/routerstat.capnp.h"

namespace {

// Keeps nothing: the lane's answers are counted, so that writing them is not skipped.
struct LaneFramesWire final : platform::com::LaneWire {
  void sendLane(capnp::MessageBuilder& frame) override { written += frame.sizeInWords(); }
  void sendLaneFramed(kj::ArrayPtr<const kj::byte> framed) override { written += framed.size(); }
  void sendWritten() override {}
  std::size_t written = 0;
};

class LaneFramesRouterSink final : public suite::schema::IRouterNotify::Server {
 public:
  std::uint64_t heard = 0;

 protected:
  kj::Promise<void> onStatusChange(OnStatusChangeContext c) override {
    auto p = c.getParams();
    heard += static_cast<std::uint64_t>(p.getOutput()) + p.getLevel() + p.getInput();
    return kj::READY_NOW;
  }
};

class LaneFramesErrorSink final : public suite::schema::IErrNotify::Server {
 public:
  std::size_t heard = 0;

 protected:
  kj::Promise<void> onErrorStatus(OnErrorStatusContext c) override {
    auto message = c.getParams().getMessage();
    heard += message.size();
    KJ_REQUIRE(message.size() != 3, "a message this sink refuses");
    if (message.size() == 4)  // done a turn after it returned, reading its parameters again then
      return kj::evalLater([this, c]() mutable { heard += c.getParams().getMessage().size(); });
    return kj::READY_NOW;
  }
};

kj::WaitScope& LaneFramesScope() {
  static kj::EventLoop* loop = new kj::EventLoop;
  static kj::WaitScope* scope = new kj::WaitScope(*loop);
  return *scope;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  if (size == 0)
    return 0;
  auto& waitScope = LaneFramesScope();
  LaneFramesWire wire;
  auto lane = kj::refcounted<platform::com::Lane>(wire);
  if (data[0] & 1)
    lane->peerTakesRuns();
  auto router = kj::heap<LaneFramesRouterSink>();
  auto* routerServer = router.get();
  lane->offer(capnp::Capability::Client(kj::mv(router)), routerServer, true);
  auto error = kj::heap<LaneFramesErrorSink>();
  auto* errorServer = error.get();
  lane->offer(capnp::Capability::Client(kj::mv(error)), errorServer, true);
  lane->offer(capnp::Capability::Client(kj::heap<LaneFramesRouterSink>()), nullptr, true);

  // The bytes in words, as the stream's buffer holds them: every frame starts on a word.
  const std::size_t bytes = size - 1;
  auto words = kj::heapArray<capnp::word>((bytes + 7) / 8);
  if (words.size() > 0) {
    std::memset(words.begin(), 0, words.size() * sizeof(capnp::word));
    std::memcpy(words.begin(), data + 1, bytes);
  }
  const capnp::ReaderOptions options;
  kj::byte* at = words.asBytes().begin();
  std::size_t left = bytes;
  for (;;) {
    const auto look = platform::com::lookAtFrame(at, left, options, true);
    if (look.refusal != nullptr || !look.whole || look.needed > left)
      break;
    auto framed = kj::arrayPtr(at, look.needed);
    at += look.needed;
    left -= look.needed;
    if (!look.lane)
      continue;  // a message of the RPC system, which reads it itself
    // Taken in as the socket's stream takes a frame of the lane: read where it lies when it can
    // be, else copied out whole; a frame the lane cannot read ends the connection there.
    const auto take = [&] {
      if (lane->tookFramed(framed, options))
        return;
      framed[3] &= 0x7f;  // read as the message it is
      auto frameWords = kj::arrayPtr(reinterpret_cast<const capnp::word*>(framed.begin()), framed.size() / 8);
      bool taken = false;
      try {
        capnp::FlatArrayMessageReader inPlace(frameWords, options);
        taken = lane->tookInPlace(inPlace, frameWords);
      } catch (const kj::Exception&) {
      }
      if (taken)
        return;
      auto copy = kj::heapArray<capnp::word>(frameWords.size());
      std::memcpy(copy.begin(), frameWords.begin(), framed.size());
      auto reader = kj::heap<capnp::FlatArrayMessageReader>(copy, options);
      lane->received(kj::Own<capnp::MessageReader>(kj::mv(reader)).attach(kj::mv(copy)));
    };
    if (kj::runCatchingExceptions(take) != nullptr)
      break;
  }
  for (int turn = 0; turn < 4; ++turn) waitScope.poll();
  lane->ended(KJ_EXCEPTION(DISCONNECTED, "the peer ended the connection"));
  waitScope.poll();
  return 0;
}
