#include "platform/com/RpcGuard.h"

#include <capnp/rpc.capnp.h>
#include <capnp/serialize.h>

#include <cstdint>
#include <cstring>

namespace platform::com {

namespace {

using capnp::rpc::CapDescriptor;
using capnp::rpc::Message;

// The most segments a message may have, as the library's own stream reader allows.
constexpr std::uint32_t kMaxSegments = 512;

// The most capabilities one call or answer may carry. The components' calls pass a handful (a
// sink, a notification list); the library builds and drops a client for every entry of a
// payload's capability table, so a table of a million empty entries, a few hundred bytes on the
// wire, costs the receiver seconds.
constexpr unsigned kMaxCapabilities = 1024;

// Why a peer may not send this message; null when it may.
const char* Refusal(const Message::Reader& message) {
  if (message.which() == Message::CALL && message.getCall().getParams().getCapTable().size() > kMaxCapabilities)
    return "a call of too many capabilities";
  if (message.which() == Message::RETURN && message.getReturn().which() == capnp::rpc::Return::RESULTS &&
      message.getReturn().getResults().getCapTable().size() > kMaxCapabilities)
    return "an answer of too many capabilities";
  if (message.which() != Message::RESOLVE)
    return nullptr;
  auto resolve = message.getResolve();
  if (resolve.which() == capnp::rpc::Resolve::CAP && resolve.getCap().which() == CapDescriptor::SENDER_PROMISE &&
      resolve.getCap().getSenderPromise() == resolve.getPromiseId())
    return "a promise resolved to itself";
  return nullptr;
}

std::uint32_t Little32(const kj::byte* p) {
  return static_cast<std::uint32_t>(p[0]) | static_cast<std::uint32_t>(p[1]) << 8 |
         static_cast<std::uint32_t>(p[2]) << 16 | static_cast<std::uint32_t>(p[3]) << 24;
}

class GuardedStream final : public kj::AsyncIoStream {
 public:
  GuardedStream(kj::Own<kj::AsyncIoStream> inner, capnp::ReaderOptions options,
                kj::Function<void(kj::StringPtr)> refused)
      : inner_(kj::mv(inner)), options_(options), refused_(kj::mv(refused)) {}

  kj::Promise<size_t> tryRead(void* buffer, size_t minBytes, size_t maxBytes) override {
    return readInto(static_cast<kj::byte*>(buffer), minBytes, maxBytes, 0);
  }
  kj::Promise<void> write(const void* buffer, size_t size) override { return inner_->write(buffer, size); }
  kj::Promise<void> write(kj::ArrayPtr<const kj::ArrayPtr<const kj::byte>> pieces) override {
    return inner_->write(pieces);
  }
  kj::Promise<void> whenWriteDisconnected() override { return inner_->whenWriteDisconnected(); }
  void shutdownWrite() override { inner_->shutdownWrite(); }
  void abortRead() override { inner_->abortRead(); }
  void getsockopt(int level, int option, void* value, kj::uint* length) override {
    inner_->getsockopt(level, option, value, length);
  }
  void setsockopt(int level, int option, const void* value, kj::uint length) override {
    inner_->setsockopt(level, option, value, length);
  }
  void getsockname(struct sockaddr* addr, kj::uint* length) override { inner_->getsockname(addr, length); }
  void getpeername(struct sockaddr* addr, kj::uint* length) override { inner_->getpeername(addr, length); }

 private:
  // Serves the bytes of the messages let through; `done` bytes are already in `buffer`.
  kj::Promise<size_t> readInto(kj::byte* buffer, size_t minBytes, size_t maxBytes, size_t done) {
    const auto pending = frame_.asBytes();
    if (done < maxBytes && at_ < pending.size()) {
      const size_t n = kj::min(maxBytes - done, pending.size() - at_);
      std::memcpy(buffer + done, pending.begin() + at_, n);
      at_ += n;
      done += n;
    }
    if (done >= minBytes || ended_)
      return done;
    return nextFrame().then(
        [this, buffer, minBytes, maxBytes, done]() { return readInto(buffer, minBytes, maxBytes, done); });
  }

  // Reads exactly `size` bytes into `to`; false at the end of the stream before them.
  kj::Promise<bool> readExactly(kj::byte* to, size_t size) {
    if (size == 0)
      return true;
    return inner_->tryRead(to, size, size).then([size](size_t n) { return n == size; });
  }

  // The peer's next message, whole, into `frame_`; or the end of the stream.
  kj::Promise<void> nextFrame() {
    frame_ = nullptr;
    at_ = 0;
    return readExactly(first_, sizeof first_).then([this](bool whole) -> kj::Promise<void> {
      if (!whole) {
        ended_ = true;  // the peer closed (mid-message or not): the RPC system sees the end
        return kj::READY_NOW;
      }
      const std::uint64_t segments = static_cast<std::uint64_t>(Little32(first_)) + 1;
      if (segments > kMaxSegments) {
        end("a message of too many segments");
        return kj::READY_NOW;
      }
      // The header: the segment count, every segment's size, padded to whole words.
      const size_t headerWords = (segments + 2) / 2;
      header_ = kj::heapArray<capnp::word>(headerWords);
      auto headerBytes = header_.asBytes();
      std::memcpy(headerBytes.begin(), first_, sizeof first_);
      return readExactly(headerBytes.begin() + sizeof first_, headerBytes.size() - sizeof first_)
          .then([this, segments, headerWords](bool complete) -> kj::Promise<void> {
            if (!complete) {
              ended_ = true;
              return kj::READY_NOW;
            }
            const auto bytes = header_.asBytes();
            std::uint64_t bodyWords = 0;
            for (size_t i = 0; i < segments; ++i) bodyWords += Little32(bytes.begin() + 4 * (i + 1));
            if (bodyWords > options_.traversalLimitInWords) {
              end("a message larger than the limit");
              return kj::READY_NOW;
            }
            auto frame = kj::heapArray<capnp::word>(headerWords + bodyWords);
            std::memcpy(frame.begin(), header_.begin(), headerWords * sizeof(capnp::word));
            header_ = nullptr;
            auto body = frame.asBytes().slice(headerWords * sizeof(capnp::word), frame.asBytes().size());
            auto read = readExactly(body.begin(), body.size());
            return read.then([this, frame = kj::mv(frame)](bool complete) mutable {
              if (!complete) {
                ended_ = true;
                return;
              }
              inspect(kj::mv(frame));
            });
          });
    });
  }

  // Lets a whole message through, unless it is one a peer may not send.
  void inspect(kj::Array<capnp::word> frame) {
    const char* refusal = nullptr;
    KJ_IF_MAYBE (problem, kj::runCatchingExceptions([&] {
                   capnp::FlatArrayMessageReader reader(frame, options_);
                   refusal = Refusal(reader.getRoot<Message>());
                 })) {
      (void)problem;  // unreadable: the RPC system reads it too, and ends the connection itself
    }
    if (refusal != nullptr) {
      end(refusal);
      return;
    }
    frame_ = kj::mv(frame);
  }

  void end(const char* why) {
    ended_ = true;
    frame_ = nullptr;
    at_ = 0;
    refused_(why);
  }

  kj::Own<kj::AsyncIoStream> inner_;
  capnp::ReaderOptions options_;
  kj::Function<void(kj::StringPtr)> refused_;
  kj::byte first_[8];                // the first word of a frame
  kj::Array<capnp::word> header_;    // the rest of its header, while its body is read
  kj::Array<capnp::word> frame_;     // the message being handed on, header included
  size_t at_ = 0;                    // bytes of `frame_` handed on
  bool ended_ = false;
};

}  // namespace

kj::Own<kj::AsyncIoStream> guardPeerStream(kj::Own<kj::AsyncIoStream> inner, capnp::ReaderOptions options,
                                           kj::Function<void(kj::StringPtr)> refused) {
  return kj::heap<GuardedStream>(kj::mv(inner), options, kj::mv(refused));
}

}  // namespace platform::com
