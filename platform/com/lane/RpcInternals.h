#pragma once
// The one place the component layer uses the RPC library's private API (kj's namespace kj::_,
// capnp's namespace capnp::_ and the _capnpPrivate of its generated structs): the loop's events
// armed by hand (TurnEvent), the shared resolved node of SinkDone, the look at a promise's node
// that tells one made resolved, a struct's size known as the code compiles, and a pointer read
// without bounds. Everything here leans on how the library lays out its promises, events and
// structs inside, which a new release may change without a compile error: test/RpcInternals_test.cpp
// and test/LaneFrames_test.cpp check each assumption and fail, naming it, where one no longer holds.

#include <capnp/any.h>
#include <kj/async.h>
#include <kj/exception.h>

#include <cstdint>

namespace platform::com {

// Work run on the loop at a set place in its order, armed again and again without a promise made
// and freed each time (a connection's serving, answering, reading and flushing come once a turn):
// later() places it as kj::evalLater would, after what is queued now; last() as kj::evalLast
// would, once nothing else is left to run; now() (a read watch's, Reactor.h) at once after the
// loop's current event, as a fulfilled promise would be. Armed again before it has run, it runs
// once. Made and armed on the thread that runs the loop; destroying it disarms it. A failure of
// its work ends there, as one of a promise kept with no error handler would: the work itself
// catches what it has to answer.
class TurnEvent final : public kj::_::Event {
 public:
  TurnEvent(void (*run)(void*), void* self) : run_(run), self_(self) {}
  ~TurnEvent() noexcept(false) = default;
  TurnEvent(const TurnEvent&) = delete;
  TurnEvent& operator=(const TurnEvent&) = delete;

  void later() { armBreadthFirst(); }
  void last() { armLast(); }
  void now() { armDepthFirst(); }

 private:
  kj::Maybe<kj::Own<kj::_::Event>> fire() override;
  void traceEvent(kj::_::TraceBuilder&) override;

  void (*run_)(void*);
  void* self_;
};

namespace detail {

// The size of `Struct`'s own section (a struct of a schema) as capnp's generated code gives it,
// known as the code compiles: its words of data and its pointers.
template <typename Struct>
struct StructSize {
  static constexpr std::uint16_t kDataWords = Struct::_capnpPrivate::dataWordSize;
  static constexpr std::uint16_t kPointers = Struct::_capnpPrivate::pointerCount;
};

// The pointer at `pointer` read as the root of a message without bounds: for words laid out as
// the lane checked them or wrote them itself (a call's plain parameters), read where they lie
// without a message reader. capnp gives the unbounded read in its private namespace only.
inline capnp::AnyPointer::Reader unboundedPointer(const capnp::word* pointer) {
  return capnp::AnyPointer::Reader(capnp::_::PointerReader::getRootUnchecked(pointer));
}

// The node SinkDone's promises share: resolved to nothing, with nothing of its own, so many
// promises on any thread can hold it at once and letting one go frees nothing (NullDisposer).
// What waits on it is armed at once, breadth first, as kj's node of a value made at once arms it.
class SinkDoneNode final : public kj::_::PromiseNode {
 public:
  constexpr SinkDoneNode() = default;
  void onReady(kj::_::Event* event) noexcept override {
    if (event != nullptr)
      event->armBreadthFirst();
  }
  void get(kj::_::ExceptionOrValue& output) noexcept override {
    output.as<kj::_::Void>() = kj::_::ExceptionOr<kj::_::Void>(kj::_::Void());
  }
  void tracePromise(kj::_::TraceBuilder&, bool) override {}
};
// Made before any code runs and never destroyed: a promise let go as the process ends, by
// any thread, still finds it.
union SinkDoneKept {
  SinkDoneNode node;
  constexpr SinkDoneKept() : node() {}
  ~SinkDoneKept() {}
};
inline constinit SinkDoneKept sinkDoneKept;

// A promise of the shared resolved node (what SinkDone gives).
inline kj::Promise<void> sinkDonePromise() {
  return kj::_::PromiseNode::to<kj::Promise<void>>(
      kj::Own<kj::_::PromiseNode>(&sinkDoneKept.node, kj::NullDisposer::instance));
}

// Whether `promise` is one of SinkDone's.
inline bool isSinkDone(kj::Promise<void>& promise) {
  return &kj::_::PromiseNode::from(promise) == &sinkDoneKept.node;
}

// Whether `done` was made resolved (SinkDone, kj::READY_NOW, or a failure made so): `failed`
// gets the failure of one that failed. By the kind of the promise's node, which kj names in its
// own namespace; a promise of any other kind is to be waited for.
bool doneAlready(kj::Promise<void>& done, kj::Maybe<kj::Exception>& failed);

}  // namespace detail

}  // namespace platform::com
