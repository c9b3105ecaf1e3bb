#include "platform/com/RpcGuard.h"

#include <capnp/rpc.capnp.h>
#include <capnp/serialize-async.h>
#include <capnp/serialize.h>

#include <cstring>

namespace platform::com {

namespace {

using capnp::rpc::CapDescriptor;
using capnp::rpc::Message;

bool PassesPromise(capnp::List<CapDescriptor>::Reader table) {
  for (auto cap : table) {
    if (cap.which() == CapDescriptor::SENDER_PROMISE)
      return true;
  }
  return false;
}

// Why a client may not send this message; null when it may.
const char* Refusal(const Message::Reader& message) {
  switch (message.which()) {
    case Message::RESOLVE:
      return "a client resolved a promise of its own";
    case Message::CALL:
      return message.getCall().hasParams() && PassesPromise(message.getCall().getParams().getCapTable())
                 ? "a client passed a promise of its own in a call"
                 : nullptr;
    case Message::RETURN: {
      auto ret = message.getReturn();
      return ret.which() == capnp::rpc::Return::RESULTS && PassesPromise(ret.getResults().getCapTable())
                 ? "a client passed a promise of its own in a return"
                 : nullptr;
    }
    default:
      return nullptr;
  }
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
    while (done < maxBytes && at_ < pending_.size()) {
      const size_t n = kj::min(maxBytes - done, pending_.size() - at_);
      std::memcpy(buffer + done, pending_.begin() + at_, n);
      at_ += n;
      done += n;
    }
    if (done >= minBytes || ended_)
      return done;
    return nextMessage().then(
        [this, buffer, minBytes, maxBytes, done]() { return readInto(buffer, minBytes, maxBytes, done); });
  }

  // The next message of the client into `pending_`, or the end of the stream.
  kj::Promise<void> nextMessage() {
    return capnp::tryReadMessage(*inner_, options_).then([this](kj::Maybe<kj::Own<capnp::MessageReader>> read) {
      KJ_IF_MAYBE (reader, read) {
        const char* refusal = nullptr;
        kj::Array<capnp::word> bytes;
        KJ_IF_MAYBE (problem, kj::runCatchingExceptions([&] {
                       refusal = Refusal((*reader)->getRoot<Message>());
                       capnp::MallocMessageBuilder copy;
                       copy.getRoot<capnp::AnyPointer>().set((*reader)->getRoot<capnp::AnyPointer>());
                       bytes = capnp::messageToFlatArray(copy);
                     })) {
          (void)problem;
          end("a client sent a message that cannot be read");
          return;
        }
        if (refusal != nullptr) {
          end(refusal);
          return;
        }
        pending_ = kj::heapArray(bytes.asBytes());
        at_ = 0;
      } else {
        ended_ = true;
      }
    });
  }

  void end(const char* why) {
    ended_ = true;
    pending_ = nullptr;
    at_ = 0;
    refused_(why);
  }

  kj::Own<kj::AsyncIoStream> inner_;
  capnp::ReaderOptions options_;
  kj::Function<void(kj::StringPtr)> refused_;
  kj::Array<kj::byte> pending_;
  size_t at_ = 0;
  bool ended_ = false;
};

}  // namespace

kj::Own<kj::AsyncIoStream> guardClientStream(kj::Own<kj::AsyncIoStream> inner, capnp::ReaderOptions options,
                                             kj::Function<void(kj::StringPtr)> refused) {
  return kj::heap<GuardedStream>(kj::mv(inner), options, kj::mv(refused));
}

}  // namespace platform::com
