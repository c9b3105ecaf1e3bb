// The socket streams' factories, and the gathering of a loop's streams: the one pass at the turn's
// end that sends what they all wrote.
#include "platform/com/transport/SocketStream.h"

#include <memory>
#include <mutex>
#include <unordered_map>

#include "platform/com/transport/SocketByteStream.h"

namespace platform::com {

namespace sockets {

void Gathering::add(SocketStream& stream) {
  stream.gatheredAt_ = streams_.size();
  streams_.push_back(&stream);
  // A stream gathered while a pass runs is sent by that pass (see pass()).
  if (passSet_ || inPass_)
    return;
  passSet_ = true;
  pass_ = kj::evalLast([this] { pass(); }).eagerlyEvaluate(nullptr);
}

void Gathering::leave(SocketStream& stream) {
  if (const std::size_t at = stream.gatheredAt_; at != kNotGathered) {
    stream.gatheredAt_ = kNotGathered;
    streams_[at] = streams_.back();
    streams_[at]->gatheredAt_ = at;
    streams_.pop_back();
  }
  if (streams_.empty() && !inPass_) {
    passSet_ = false;
    pass_ = nullptr;
  }
}

void Gathering::sendNow() {
  sends_.clear();
  sending_.clear();
  for (auto* stream : streams_) {
    SendRing::Send send;
    if (stream->sendOfGathered(send)) {
      sends_.push_back(send);
      sending_.push_back(stream);
    } else {
      stream->sendGathered();  // nothing to send: only what was sent is let go
    }
  }
  if (sends_.size() >= 2 && ring_.send(sends_.data(), sends_.size())) {
    for (std::size_t i = 0; i < sending_.size(); ++i) sending_[i]->tookSendOfGathered(sends_[i].result);
    return;
  }
  for (auto* stream : sending_) stream->sendGathered();
}

// Each stream gathered sends what it wrote; one that cannot (its socket full) goes on by itself.
// What a stream writes meanwhile joins the same pass.
void Gathering::pass() {
  passSet_ = false;
  inPass_ = true;
  while (!streams_.empty()) {
    // What the sockets take now leaves by one call for them all (sendNow); the flushes below
    // then go on from there, each stream by itself.
    if (streams_.size() >= 2)
      sendNow();
    passing_.swap(streams_);
    for (auto* stream : passing_) stream->gatheredAt_ = kNotGathered;
    for (auto* stream : passing_)
      KJ_IF_MAYBE (problem, kj::runCatchingExceptions([stream] { stream->flushGathered(); })) {
        stream->fail(kj::mv(*problem));
      }
    passing_.clear();
  }
  inPass_ = false;
}

}  // namespace sockets

using sockets::Gathering;
using sockets::SocketStream;

namespace {

// The gathering of the loop of `port`. Kept while the process lasts: a loop's streams leave
// it before they go, so the gathering of a loop that ended is empty.
Gathering& gatheringOf(kj::UnixEventPort& port) {
  static std::mutex mutex;
  static auto* loops = new std::unordered_map<const kj::UnixEventPort*, std::unique_ptr<Gathering>>;
  std::lock_guard lock(mutex);
  auto& gathering = (*loops)[&port];
  if (!gathering)
    gathering = std::make_unique<Gathering>();
  return *gathering;
}

}  // namespace

kj::Own<kj::AsyncIoStream> socketStream(kj::UnixEventPort& port, int fd) {
  auto stream = kj::heap<SocketStream>(reactorOf(port), fd);
  stream->joinGathering(gatheringOf(port));
  return stream;
}

void sendGatheredWrites(kj::UnixEventPort& port) {
  gatheringOf(port).sendNow();
}

kj::Own<kj::AsyncIoStream> socketStream(Reactor& reactor, int fd) {
  return kj::heap<SocketStream>(kj::Own<Reactor>(&reactor, kj::NullDisposer::instance), fd);
}

}  // namespace platform::com
