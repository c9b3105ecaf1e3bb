#include "platform/com/transport/RpcGuard.h"

#include "platform/com/transport/PeerFrames.h"
#include "platform/com/transport/SocketStream.h"
#include "platform/com/transport/StreamOver.h"

#include <capnp/rpc.capnp.h>
#include <capnp/serialize.h>

#include <cstdint>
#include <cstring>

namespace platform::com {

namespace {

class GuardedStream final : public StreamOver {
 public:
  GuardedStream(kj::Own<kj::AsyncIoStream> inner, capnp::ReaderOptions options,
                kj::Function<void(kj::StringPtr)> refused)
      : StreamOver(kj::mv(inner)), options_(options), refused_(kj::mv(refused)) {}

  kj::Promise<size_t> tryRead(void* buffer, size_t minBytes, size_t maxBytes) override {
    return readInto(static_cast<kj::byte*>(buffer), minBytes, maxBytes, 0);
  }
  kj::Promise<void> write(const void* buffer, size_t size) override { return inner_->write(buffer, size); }
  kj::Promise<void> write(kj::ArrayPtr<const kj::ArrayPtr<const kj::byte>> pieces) override {
    return inner_->write(pieces);
  }
  void shutdownWrite() override { inner_->shutdownWrite(); }

 private:
  // Serves the bytes of the messages let through; `done` bytes are already in `to`. Whole
  // messages already read are framed, looked at and handed on without waiting.
  kj::Promise<size_t> readInto(kj::byte* to, size_t minBytes, size_t maxBytes, size_t done) {
    for (;;) {
      if (done < maxBytes && begin_ < passEnd_) {
        const size_t n = kj::min(maxBytes - done, passEnd_ - begin_);
        std::memcpy(to + done, bytes() + begin_, n);
        begin_ += n;
        done += n;
      }
      if (done >= minBytes || ended_)
        return done;
      if (!nextFrame())
        return readMore().then(
            [this, to, minBytes, maxBytes, done]() { return readInto(to, minBytes, maxBytes, done); });
    }
  }

  kj::byte* bytes() { return buffer_.asBytes().begin(); }

  // Lets the next whole message of the buffer through, or ends the connection at one a peer may
  // not send; false when the buffer holds no whole message yet. The message before it has
  // been handed on: `begin_` is where the next one starts, on a word's boundary.
  bool nextFrame() {
    const FrameLook look = lookAtFrame(bytes() + begin_, filled_ - begin_, options_);
    if (look.refusal) {
      end(look.refusal);
      return true;
    }
    if (!look.whole || look.needed > filled_ - begin_) {
      needed_ = look.needed;
      return false;
    }
    needed_ = 0;
    const size_t frameWords = look.needed / sizeof(capnp::word);
    if (const char* refusal =
            inspect(buffer_.slice(begin_ / sizeof(capnp::word), begin_ / sizeof(capnp::word) + frameWords))) {
      end(refusal);
      return true;
    }
    passEnd_ = begin_ + look.needed;
    return true;
  }

  // Reads what the peer has sent, after the start of the message being read; the end of the
  // stream (mid-message or not) ends the connection: the RPC system sees the end.
  kj::Promise<void> readMore() {
    // Every message handed on is whole words, so the rest moves to the start still aligned.
    if (begin_ > 0) {
      std::memmove(bytes(), bytes() + begin_, filled_ - begin_);
      filled_ -= begin_;
      begin_ = passEnd_ = 0;
    }
    // Room for the message being read whole (its size is known once its header is), and a
    // buffer grown for a large one goes back to its usual size once it is handed on.
    const size_t want = kj::max(needed_, kReadChunk);
    if (want > buffer_.size() * sizeof(capnp::word) ||
        (buffer_.size() * sizeof(capnp::word) > 4 * kReadChunk && filled_ <= kReadChunk && needed_ <= kReadChunk)) {
      auto grown = kj::heapArray<capnp::word>((want + sizeof(capnp::word) - 1) / sizeof(capnp::word));
      std::memcpy(grown.begin(), bytes(), filled_);
      buffer_ = kj::mv(grown);
    }
    const size_t room = buffer_.size() * sizeof(capnp::word) - filled_;
    return inner_->tryRead(bytes() + filled_, 1, room).then([this](size_t n) {
      if (n == 0)
        ended_ = true;
      filled_ += n;
    });
  }

  // Why a peer may not send this whole message; null when it may.
  const char* inspect(kj::ArrayPtr<const capnp::word> frame) {
    const char* refusal = nullptr;
    KJ_IF_MAYBE (problem, kj::runCatchingExceptions([&] {
                   capnp::FlatArrayMessageReader reader(frame, options_);
                   refusal = refusalOf(reader);
                 })) {
      (void)problem;  // unreadable: the RPC system reads it too, and ends the connection itself
    }
    return refusal;
  }

  void end(const char* why) {
    ended_ = true;
    begin_ = passEnd_ = filled_ = 0;
    refused_(why);
  }

  // What one read asks the peer's stream for: as much as the socket stream reads at once, so
  // that it reads straight into this buffer.
  static constexpr size_t kReadChunk = 16 * 1024;

  capnp::ReaderOptions options_;
  kj::Function<void(kj::StringPtr)> refused_;
  // What was read from the peer: [0, filled_) in bytes. [begin_, passEnd_) is the rest of the
  // message let through, being handed on; from passEnd_ on, messages not yet looked at.
  kj::Array<capnp::word> buffer_ = kj::heapArray<capnp::word>(kReadChunk / sizeof(capnp::word));
  size_t begin_ = 0;
  size_t passEnd_ = 0;
  size_t filled_ = 0;
  size_t needed_ = 0;  // bytes the message being read takes, once its header says
  bool ended_ = false;
};

}  // namespace

kj::Own<kj::AsyncIoStream> guardPeerStream(kj::Own<kj::AsyncIoStream> inner, capnp::ReaderOptions options,
                                           kj::Function<void(kj::StringPtr)> refused) {
  return kj::heap<GuardedStream>(kj::mv(inner), options, kj::mv(refused));
}

kj::Own<capnp::MessageStream> guardPeerMessages(kj::Own<kj::AsyncIoStream> inner, capnp::ReaderOptions options,
                                                kj::Function<void(kj::StringPtr)> refused) {
  KJ_IF_MAYBE (direct, socketMessages(inner, options, refused)) {
    return kj::mv(*direct);
  }
  auto guarded = guardPeerStream(kj::mv(inner), options, kj::mv(refused));
  auto messages = kj::heap<capnp::AsyncIoMessageStream>(*guarded);
  return messages.attach(kj::mv(guarded));
}

}  // namespace platform::com
