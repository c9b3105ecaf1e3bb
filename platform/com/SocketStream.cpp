#include "platform/com/SocketStream.h"

#include <fcntl.h>
#include <sys/socket.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>
#include <vector>

#include <kj/debug.h>
#include <kj/vector.h>

namespace platform::com {

namespace {

constexpr size_t kReadChunk = 16 * 1024;      // what one read asks the socket for
constexpr size_t kWriteBacklog = 256 * 1024;  // more than this waiting to be sent holds the writer back
// Writes wait for the loop to run dry, so that a turn's messages leave in one send. Under a
// steady stream of work the loop never runs dry: from this much waiting on, writes go at once,
// or the answers to what the peer keeps sending would wait until it stops.
constexpr size_t kSendAtOnce = 16 * 1024;

// A failed call on the socket as kj's error: a peer gone is a disconnection.
kj::Exception socketFailure(const char* call, int error) {
  const bool gone = error == ECONNRESET || error == EPIPE || error == ENOTCONN || error == ECONNABORTED ||
                    error == ETIMEDOUT || error == EHOSTUNREACH || error == ENETUNREACH;
  return kj::Exception(gone ? kj::Exception::Type::DISCONNECTED : kj::Exception::Type::FAILED, __FILE__, __LINE__,
                       kj::str(call, ": ", std::strerror(error)));
}

// Watches a socket for room to write, on a duplicate of its descriptor: the socket's own
// registration stays read-only, and this one lasts only while a send waits.
struct WriteWatch {
  WriteWatch(Reactor& reactor, int fd) : fd(duplicate(fd)), watch(reactor.watch(this->fd, Reactor::kWrite)) {}
  static int duplicate(int fd) {
    int copy = ::fcntl(fd, F_DUPFD_CLOEXEC, 0);
    if (copy < 0)
      kj::throwFatalException(socketFailure("dup", errno));
    return copy;
  }
  kj::AutoCloseFd fd;  // before the watch: it unregisters first
  kj::Own<FdWatch> watch;
};

class SocketStream final : public kj::AsyncIoStream {
 public:
  SocketStream(kj::Own<Reactor> reactor, int fd)
      : reactor_(kj::mv(reactor)),
        fd_(fd),
        readWatch_(reactor_->watch(fd, Reactor::kRead)),
        buffer_(kj::heapArray<kj::byte>(kReadChunk)) {
    int flags = ::fcntl(fd, F_GETFL);
    if (flags < 0 || ::fcntl(fd, F_SETFL, flags | O_NONBLOCK) < 0)
      kj::throwFatalException(socketFailure("fcntl", errno));
    watching_ = watchReads().eagerlyEvaluate(nullptr);
  }

  kj::Promise<size_t> tryRead(void* buffer, size_t minBytes, size_t maxBytes) override {
    return readInto(static_cast<kj::byte*>(buffer), minBytes, maxBytes, 0);
  }

  kj::Promise<void> write(const void* buffer, size_t size) override {
    auto piece = kj::arrayPtr(static_cast<const kj::byte*>(buffer), size);
    return write(kj::arrayPtr(&piece, 1));
  }

  kj::Promise<void> write(kj::ArrayPtr<const kj::ArrayPtr<const kj::byte>> pieces) override {
    KJ_IF_MAYBE (e, failure_) {
      return kj::cp(*e);
    }
    KJ_REQUIRE(!shutdownAsked_, "a write after the stream's write side was shut down");
    for (auto piece : pieces) pending_.insert(pending_.end(), piece.begin(), piece.end());
    scheduleFlush();
    if (pending_.size() - sent_ >= kSendAtOnce && !awaitingRoom_)
      sendNow();
    if (pending_.size() - sent_ <= kWriteBacklog)
      return kj::READY_NOW;
    auto paf = kj::newPromiseAndFulfiller<void>();
    roomWaiters_.add(kj::mv(paf.fulfiller));
    return kj::mv(paf.promise);
  }

  kj::Promise<void> whenWriteDisconnected() override {
    KJ_IF_MAYBE (p, disconnected_) {
      return p->addBranch();
    }
    auto fork = readWatch_->whenWriteDisconnected().fork();
    auto branch = fork.addBranch();
    disconnected_ = kj::mv(fork);
    return branch;
  }

  void shutdownWrite() override {
    shutdownAsked_ = true;
    if (!flushScheduled_)
      ::shutdown(fd_, SHUT_WR);
  }
  void abortRead() override { ::shutdown(fd_, SHUT_RD); }

  void getsockopt(int level, int option, void* value, kj::uint* length) override {
    socklen_t size = *length;
    if (::getsockopt(fd_, level, option, value, &size) < 0)
      kj::throwFatalException(socketFailure("getsockopt", errno));
    *length = size;
  }
  void setsockopt(int level, int option, const void* value, kj::uint length) override {
    if (::setsockopt(fd_, level, option, value, length) < 0)
      kj::throwFatalException(socketFailure("setsockopt", errno));
  }
  void getsockname(struct sockaddr* addr, kj::uint* length) override {
    socklen_t size = *length;
    if (::getsockname(fd_, addr, &size) < 0)
      kj::throwFatalException(socketFailure("getsockname", errno));
    *length = size;
  }
  void getpeername(struct sockaddr* addr, kj::uint* length) override {
    socklen_t size = *length;
    if (::getpeername(fd_, addr, &size) < 0)
      kj::throwFatalException(socketFailure("getpeername", errno));
    *length = size;
  }
  kj::Maybe<int> getFd() const override { return fd_.get(); }

 private:
  // Reading --------------------------------------------------------------------------------

  // Serves `to` from the buffer and the socket; `done` bytes are there already.
  kj::Promise<size_t> readInto(kj::byte* to, size_t minBytes, size_t maxBytes, size_t done) {
    for (;;) {
      done += takeBuffered(to + done, maxBytes - done);
      if (done >= minBytes || ended_)
        return done;
      KJ_IF_MAYBE (e, failure_) {
        return kj::cp(*e);
      }
      if (!readable_)
        return whenReadable().then(
            [this, to, minBytes, maxBytes, done]() { return readInto(to, minBytes, maxBytes, done); });
      // The buffer is empty here. A read as large as the buffer goes straight to the reader.
      const bool direct = maxBytes - done >= buffer_.size();
      kj::byte* into = direct ? to + done : buffer_.begin();
      const size_t want = direct ? maxBytes - done : buffer_.size();
      ssize_t n;
      do {
        n = ::read(fd_, into, want);
      } while (n < 0 && errno == EINTR);
      if (n < 0) {
        const int error = errno;
        if (error != EAGAIN && error != EWOULDBLOCK)
          return socketFailure("read", error);
        readable_ = false;
        continue;
      }
      if (n == 0) {
        ended_ = true;
        continue;
      }
      // Fewer bytes than asked for: the socket is empty now, unless its end was seen already
      // (then no new event comes, and the next read gives the end).
      if (static_cast<size_t>(n) < want) {
        KJ_IF_MAYBE (atEnd, readWatch_->atEndHint()) {
          readable_ = *atEnd;
        }
      }
      if (direct) {
        done += static_cast<size_t>(n);
      } else {
        begin_ = 0;
        end_ = static_cast<size_t>(n);
      }
    }
  }

  size_t takeBuffered(kj::byte* to, size_t room) {
    const size_t n = kj::min(room, end_ - begin_);
    if (n == 0)
      return 0;
    std::memcpy(to, buffer_.begin() + begin_, n);
    begin_ += n;
    if (begin_ == end_)
      begin_ = end_ = 0;
    return n;
  }

  // Marks the socket readable at each of its events. Always waiting, so that an event that
  // comes while no reader waits is not lost: the edge-triggered watch gives each only once.
  kj::Promise<void> watchReads() {
    return readWatch_->whenReadable().then([this]() {
      readable_ = true;
      KJ_IF_MAYBE (w, readWaiter_) {
        (*w)->fulfill();
        readWaiter_ = nullptr;
      }
      return watchReads();
    });
  }

  kj::Promise<void> whenReadable() {
    auto paf = kj::newPromiseAndFulfiller<void>();
    readWaiter_ = kj::mv(paf.fulfiller);
    return kj::mv(paf.promise);
  }

  // Writing --------------------------------------------------------------------------------

  void scheduleFlush() {
    if (flushScheduled_)
      return;
    flushScheduled_ = true;
    flushing_ =
        kj::evalLast([this]() { return flush(); }).eagerlyEvaluate([this](kj::Exception&& e) { fail(kj::mv(e)); });
  }

  // Sends what the socket takes now; a full socket or a failure is left to the flush.
  void sendNow() {
    while (sent_ < pending_.size()) {
      ssize_t n = ::send(fd_, pending_.data() + sent_, pending_.size() - sent_, MSG_NOSIGNAL | MSG_DONTWAIT);
      if (n < 0 && errno == EINTR)
        continue;
      if (n <= 0)
        return;
      sent_ += static_cast<size_t>(n);
    }
    pending_.clear();
    sent_ = 0;
  }

  // Sends what waits; when the socket is full, goes on once it has room.
  kj::Promise<void> flush() {
    awaitingRoom_ = false;
    while (sent_ < pending_.size()) {
      const size_t left = pending_.size() - sent_;
      ssize_t n = ::send(fd_, pending_.data() + sent_, left, MSG_NOSIGNAL);
      if (n < 0) {
        const int error = errno;
        if (error == EINTR)
          continue;
        if (error != EAGAIN && error != EWOULDBLOCK)
          return socketFailure("send", error);
        awaitingRoom_ = true;
        return whenWritable().then([this]() { return flush(); });
      }
      sent_ += static_cast<size_t>(n);
      // A short send means a full socket.
      if (static_cast<size_t>(n) < left) {
        awaitingRoom_ = true;
        return whenWritable().then([this]() { return flush(); });
      }
    }
    pending_.clear();
    sent_ = 0;
    flushScheduled_ = false;
    writeWatch_ = nullptr;
    for (auto& waiter : roomWaiters_) waiter->fulfill();
    roomWaiters_.clear();
    if (shutdownAsked_)
      ::shutdown(fd_, SHUT_WR);
    return kj::READY_NOW;
  }

  kj::Promise<void> whenWritable() {
    if (!writeWatch_)
      writeWatch_ = kj::heap<WriteWatch>(*reactor_, fd_);
    return writeWatch_->watch->whenWritable();
  }

  // A send failed: so do the writes waiting and the reads from now on.
  void fail(kj::Exception&& e) {
    failure_ = kj::cp(e);
    for (auto& waiter : roomWaiters_) waiter->reject(kj::cp(e));
    roomWaiters_.clear();
    KJ_IF_MAYBE (w, readWaiter_) {
      (*w)->reject(kj::cp(e));
      readWaiter_ = nullptr;
    }
  }

  kj::Own<Reactor> reactor_;
  kj::AutoCloseFd fd_;  // closed after every watch of it is gone
  kj::Own<FdWatch> readWatch_;

  kj::Array<kj::byte> buffer_;  // read from the socket, not yet handed on: [begin_, end_)
  size_t begin_ = 0;
  size_t end_ = 0;
  bool readable_ = true;  // false after a read found the socket empty, until its next event
  bool ended_ = false;    // the peer's end was read
  kj::Maybe<kj::Own<kj::PromiseFulfiller<void>>> readWaiter_;

  std::vector<kj::byte> pending_;  // written, not yet sent: from sent_ on
  size_t sent_ = 0;
  bool flushScheduled_ = false;
  bool awaitingRoom_ = false;  // the flush waits for the socket to take more
  bool shutdownAsked_ = false;
  kj::Own<WriteWatch> writeWatch_;
  kj::Vector<kj::Own<kj::PromiseFulfiller<void>>> roomWaiters_;
  kj::Maybe<kj::Exception> failure_;
  kj::Maybe<kj::ForkedPromise<void>> disconnected_;

  // Last: they go first, before what their callbacks touch.
  kj::Promise<void> flushing_ = nullptr;
  kj::Promise<void> watching_ = nullptr;
};

}  // namespace

kj::Own<kj::AsyncIoStream> socketStream(kj::UnixEventPort& port, int fd) {
  return kj::heap<SocketStream>(reactorOf(port), fd);
}

kj::Own<kj::AsyncIoStream> socketStream(Reactor& reactor, int fd) {
  return kj::heap<SocketStream>(kj::Own<Reactor>(&reactor, kj::NullDisposer::instance), fd);
}

}  // namespace platform::com
