#pragma once
// The base of a stream run over another that it owns (StreamOver): what it does not do itself goes
// to the inner stream.

#include <kj/async-io.h>

namespace platform::com {

// A stream run over another that it owns: its socket's options and names, the end of its read
// side and the peer's going away are the inner stream's. What the stream does with the bytes
// (reads, writes, the write side's end) is its own.
class StreamOver : public kj::AsyncIoStream {
 public:
  explicit StreamOver(kj::Own<kj::AsyncIoStream> inner) : inner_(kj::mv(inner)) {}

  kj::Promise<void> whenWriteDisconnected() override { return inner_->whenWriteDisconnected(); }
  void abortRead() override { inner_->abortRead(); }
  void getsockopt(int level, int option, void* value, kj::uint* length) override {
    inner_->getsockopt(level, option, value, length);
  }
  void setsockopt(int level, int option, const void* value, kj::uint length) override {
    inner_->setsockopt(level, option, value, length);
  }
  void getsockname(struct sockaddr* addr, kj::uint* length) override { inner_->getsockname(addr, length); }
  void getpeername(struct sockaddr* addr, kj::uint* length) override { inner_->getpeername(addr, length); }

 protected:
  kj::Own<kj::AsyncIoStream> inner_;  // goes after everything of the stream over it
};

}  // namespace platform::com
