#pragma once

#include <capnp/capability.h>
#include <kj/async.h>
#include <kj/memory.h>

namespace platform::com {

// The client of a notify sink served in this process, to pass to a server. It is the same as
// the client the RPC library makes of `server`, but a connection's lane (Lane.h) that carries
// the server's notifications to it calls `server` straight: without the library's dispatch of
// a local call, whose promise of results to pipeline on costs more than most notifications.
capnp::Capability::Client SinkClient(kj::Own<capnp::Capability::Server> server);

template <typename I>
typename I::Client SinkClient(kj::Own<typename I::Server> server) {
  return SinkClient(kj::Own<capnp::Capability::Server>(kj::mv(server))).template castAs<I>();
}

namespace detail {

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

// Whether `promise` is one of SinkDone's.
inline bool isSinkDone(kj::Promise<void>& promise) {
  return &kj::_::PromiseNode::from(promise) == &sinkDoneKept.node;
}

}  // namespace detail

// What a sink's method returns when its work is done as it returns (most notifications'): a
// promise resolved already, as kj::READY_NOW is, made without allocating (all share one
// resolved node that holds nothing); the lane answers the call at once. Whatever waits on it
// runs where it would after kj::READY_NOW.
inline kj::Promise<void> SinkDone() {
  return kj::_::PromiseNode::to<kj::Promise<void>>(
      kj::Own<kj::_::PromiseNode>(&detail::sinkDoneKept.node, kj::NullDisposer::instance));
}

}  // namespace platform::com
