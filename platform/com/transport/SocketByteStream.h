#pragma once
// The byte stream over a connected local socket that socketStream() makes (SocketStream.h says
// how it reads and writes), and the gathering of the streams of one loop whose writes leave
// together at the turn's end. Internal to the transport: the stream's messages
// (SocketMessages.cpp) read and write through it.

#include <capnp/serialize.h>
#include <kj/async-io.h>
#include <kj/debug.h>
#include <kj/vector.h>

#include <fcntl.h>
#include <sys/socket.h>
#include <unistd.h>

#include <cerrno>
#include <cstdint>
#include <cstring>
#include <vector>

#include "platform/com/lane/RpcInternals.h"
#include "platform/com/transport/PeerFrames.h"
#include "platform/com/transport/Reactor.h"
#include "platform/com/transport/SendRing.h"

namespace platform::com::sockets {

inline constexpr size_t kReadChunk = 16 * 1024;      // what one read asks the socket for
inline constexpr size_t kWriteBacklog = 256 * 1024;  // more than this waiting to be sent holds the writer back
// Writes wait for the loop to run dry, so that a turn's messages leave in one send. Under a
// steady stream of work the loop never runs dry: from this much waiting on, writes go at once,
// or the answers to what the peer keeps sending would wait until it stops.
inline constexpr size_t kSendAtOnce = 16 * 1024;
// The longest a Finish waits for a message to go with (see holdForLater).
inline constexpr kj::Duration kHoldFinishes = 20 * kj::MILLISECONDS;
// The longest a lane frame of acknowledgements waits so. A subscriber's acknowledgements leave
// with what it sends next, or once their count reaches its bound (LaneHeldAnswers); the timer
// only lets them go when the notifications stop short of it. Past the time a busy machine can
// take between two bursts, so that it never goes off between them: each time it did, the
// subscriber woke for it and the server once more for the acknowledgements it sent early. The
// server, which counts the calls a subscriber leaves unanswered, waits far longer (seconds)
// before it takes one for silent.
inline constexpr kj::Duration kHoldAcknowledgements = 200 * kj::MILLISECONDS;

// A failed call on the socket as kj's error: a peer gone is a disconnection.
inline kj::Exception socketFailure(const char* call, int error) {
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

class SocketStream;

// What reads a stream's messages as they come (SocketMessages): told at each of the socket's read
// events, and once after a send failed, instead of waiting on a promise of its own for each.
class ReadListener {
 public:
  virtual void readable() = 0;

 protected:
  ~ReadListener() = default;
};

// The streams of one of kj's loops whose writes wait for the end of the turn, and the one pass at
// the turn's end that sends what they all wrote: a stream on such a loop schedules no flush of
// its own, so a turn that writes to many connections costs one event, not one a connection.
// Touched on that loop only.
class Gathering {
 public:
  // A stream of the loop joins for its life, and departs as it goes. The ring is made when the
  // loop's second stream joins and let go when fewer than two are left, so the descriptor it
  // holds comes and goes with the connections, whatever their sends met, and a loop that ended
  // holds none.
  void join() {
    if (++members_ == 2)
      ring_.make();
  }
  void depart() {
    if (--members_ == 1)
      ring_.release();
  }
  void add(SocketStream& stream);
  // `stream` is no longer gathered (it sent what waited, or it goes); a pass that nobody waits
  // for any more is let go here, on its loop, while the loop is alive.
  void leave(SocketStream& stream);
  // Sends now what each stream gathered takes (sendGatheredWrites); each stays for the pass.
  // Two or more streams with bytes to send send them by one call (SendRing), so that none of
  // the peers woken takes the loop's processor before the last send is made.
  void sendNow();

 private:
  void pass();

  SendRing ring_;
  std::size_t members_ = 0;  // the streams joined (join() to depart())
  std::vector<SendRing::Send> sends_;     // of a sendNow() that sends by the ring
  std::vector<SocketStream*> sending_;    // the streams of sends_, in its order
  std::vector<SocketStream*> streams_;
  std::vector<SocketStream*> passing_;  // the streams of the pass running, taken from streams_
  bool passSet_ = false;
  bool inPass_ = false;
  kj::Promise<void> pass_ = nullptr;
};

inline constexpr std::size_t kNotGathered = ~std::size_t{0};

class SocketStream final : public kj::AsyncIoStream {
 public:
  ~SocketStream() noexcept(false) {
    if (gathering_) {
      gathering_->leave(*this);
      gathering_->depart();
    }
  }
  // Gathers the streams whose writes wait, for the pass at the turn's end and sendGatheredWrites().
  void joinGathering(Gathering& gathering) {
    gathering_ = &gathering;
    gathering.join();
  }

  // Sends what waits, at the gathering's pass: as the flush of a stream of its own would.
  void flushGathered() {
    int error = 0;
    switch (sendPending(error)) {
      case Sent::kAll:
        return;
      case Sent::kFull:
        flushing_ = whenWritable()
                        .then([this]() { return flush(); })
                        .eagerlyEvaluate([this](kj::Exception&& e) { fail(kj::mv(e)); });
        return;
      case Sent::kFailed:
        fail(socketFailure("send", error));
        return;
    }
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
    // The listener reads the failure in a turn of its own, not inside the send that failed.
    if (listener_)
      failureTold_ = kj::evalLater([this]() {
                       if (listener_)
                         listener_->readable();
                     }).eagerlyEvaluate(nullptr);
  }
  // `listener` (or nobody, with null) is told of the socket's read events from now on.
  void listen(ReadListener* listener) { listener_ = listener; }

  // Sends what the socket takes of what waits for the end of the turn; the rest is left to
  // the flush.
  void sendGathered() {
    if (!awaitingRoom_)
      sendNow();
  }
  // The same, for every stream gathered with this one (Gathering::sendNow); for this one alone
  // where it is not gathered.
  void sendAllGathered() {
    if (gathering_)
      gathering_->sendNow();
    else
      sendGathered();
  }

  SocketStream(kj::Own<Reactor> reactor, int fd)
      : reactor_(kj::mv(reactor)),
        fd_(fd),
        readWatch_(reactor_->watch(fd, Reactor::kRead)),
        buffer_(kj::heapArray<kj::byte>(kReadChunk)) {
    int flags = ::fcntl(fd, F_GETFL);
    if (flags < 0 || ::fcntl(fd, F_SETFL, flags | O_NONBLOCK) < 0)
      kj::throwFatalException(socketFailure("fcntl", errno));
    if (!readWatch_->armAtEachRead(readEvent_))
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
    return written();
  }

  // Messages -------------------------------------------------------------------------------

  // Writes each message framed as the RPC library frames it: the segment count less one and
  // every segment's size in words (little-endian, padded to a whole word), then the segments.
  kj::Promise<void> writeMessages(kj::ArrayPtr<const kj::ArrayPtr<const kj::ArrayPtr<const capnp::word>>> messages) {
    KJ_IF_MAYBE (e, failure_) {
      return kj::cp(*e);
    }
    KJ_REQUIRE(!shutdownAsked_, "a write after the stream's write side was shut down");
    append(messages, false);
    if (!flushScheduled_ && pending_.size() < kSendAtOnce && onlyFinishes(messages)) {
      holdForLater(kHoldFinishes);
      return kj::READY_NOW;
    }
    return written();
  }
  // A frame of the connection's lane, marked so (Lane.h): written as a message, but nobody waits
  // for it (a frame is small, and its answer is the limit); after a failure it goes nowhere.
  // One that `mayWait` (acknowledgements that the peer only counts) waits as a Finish does.
  void writeLaneFrame(kj::ArrayPtr<const kj::ArrayPtr<const capnp::word>> segments, bool mayWait = false) {
    if (failure_ != nullptr)
      return;
    KJ_REQUIRE(!shutdownAsked_, "a write after the stream's write side was shut down");
    append(kj::arrayPtr(&segments, 1), true);
    laneWritten(mayWait);
  }

  // A frame of the lane framed and marked already: as writeLaneFrame.
  void writeLaneFramed(kj::ArrayPtr<const kj::byte> framed, bool mayWait = false) {
    if (failure_ != nullptr)
      return;
    KJ_REQUIRE(!shutdownAsked_, "a write after the stream's write side was shut down");
    pending_.insert(pending_.end(), framed.begin(), framed.end());
    laneWritten(mayWait);
  }

  // A frame of the lane framed and marked already, sent now, after what waits to be sent: where
  // nothing waits, straight from where it lies (a frame made once for many streams is copied into
  // none of them); what the socket does not take at once waits, and goes as any write's would,
  // and so does the frame of a send that failed (the flush meets the failure).
  void writeLaneFramedNow(kj::ArrayPtr<const kj::byte> framed) {
    if (failure_ != nullptr)
      return;
    KJ_REQUIRE(!shutdownAsked_, "a write after the stream's write side was shut down");
    if (awaitingRoom_ || sent_ < pending_.size()) {
      pending_.insert(pending_.end(), framed.begin(), framed.end());
      laneWritten(false);
      sendGathered();
      return;
    }
    const size_t done = sendWithoutWaiting(framed.begin(), framed.size());
    pending_.clear();
    sent_ = 0;
    if (done == framed.size()) {
      callOffHold();
      return;
    }
    pending_.insert(pending_.end(), framed.begin() + done, framed.end());
    laneWritten(false);
  }

  // The bytes read and not yet handed on.
  kj::ArrayPtr<const kj::byte> held() const { return buffer_.slice(begin_, end_); }
  // The same, for a reader that reads a message in place (and may change its mark).
  kj::ArrayPtr<kj::byte> heldToRead() { return buffer_.slice(begin_, end_); }
  void consume(size_t n) {
    begin_ += n;
    if (begin_ == end_)
      begin_ = end_ = 0;
  }
  enum class Read { kRead, kEmpty, kEnd, kFailed };
  // Reads once what the socket holds, after the bytes held, with room for `needed` bytes held in
  // all: some read, or the socket empty until its next event, or the peer's end, or a failure
  // (`failed` says which).
  Read readSome(size_t needed, kj::Maybe<kj::Exception>& failed) {
    for (;;) {
      if (ended_)
        return Read::kEnd;
      KJ_IF_MAYBE (e, failure_) {
        failed = kj::cp(*e);
        return Read::kFailed;
      }
      if (!readable_)
        return Read::kEmpty;
      makeRoom(needed);
      const ssize_t n = readSocket(buffer_.begin() + end_, buffer_.size() - end_);
      if (n == kReadFailed) {
        failed = socketFailure("read", errno);
        return Read::kFailed;
      }
      if (n == kSocketEmpty)
        continue;
      if (n == 0)
        return Read::kEnd;
      end_ += static_cast<size_t>(n);
      return Read::kRead;
    }
  }

  int sendBufferSize() {
    if (sendBufferSize_ == 0) {
      int size = 0;
      socklen_t length = sizeof size;
      if (::getsockopt(fd_, SOL_SOCKET, SO_SNDBUF, &size, &length) == 0)
        sendBufferSize_ = size;
    }
    return sendBufferSize_;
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
    if (flushScheduled_)
      return;
    if (pending_.empty())
      ::shutdown(fd_, SHUT_WR);
    else
      scheduleFlush();  // what was held back goes first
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
  static void putLittle32(kj::byte* p, std::uint32_t v) {
    p[0] = static_cast<kj::byte>(v);
    p[1] = static_cast<kj::byte>(v >> 8);
    p[2] = static_cast<kj::byte>(v >> 16);
    p[3] = static_cast<kj::byte>(v >> 24);
  }

  // Appends each message to what waits to be sent, framed as the RPC library frames it.
  void append(kj::ArrayPtr<const kj::ArrayPtr<const kj::ArrayPtr<const capnp::word>>> messages, bool lane) {
    for (auto segments : messages) {
      // The table is made beside (on the stack for the usual few segments) and appended.
      const size_t tableBytes = (segments.size() + 2) / 2 * sizeof(capnp::word);
      kj::byte few[64];
      std::vector<kj::byte> many;
      kj::byte* table = few;
      if (tableBytes > sizeof few) {
        many.resize(tableBytes);
        table = many.data();
      }
      std::memset(table, 0, tableBytes);
      putLittle32(table, static_cast<std::uint32_t>(segments.size() - 1) | (lane ? kLaneMark : 0));
      for (size_t i = 0; i < segments.size(); ++i)
        putLittle32(table + 4 * (i + 1), static_cast<std::uint32_t>(segments[i].size()));
      pending_.insert(pending_.end(), table, table + tableBytes);
      for (auto segment : segments) {
        auto bytes = segment.asBytes();
        pending_.insert(pending_.end(), bytes.begin(), bytes.end());
      }
    }
  }

  // The held bytes at the buffer's start, and room after them for `needed` bytes in all (at
  // least a read's worth); a buffer grown for a large message goes back to its usual size once
  // the bytes held and needed fit it again.
  void makeRoom(size_t needed) {
    const size_t heldBytes = end_ - begin_;
    const size_t want = kj::max(needed, kReadChunk);
    if (want > buffer_.size() || (buffer_.size() > 4 * kReadChunk && heldBytes <= kReadChunk / 2)) {
      auto resized = kj::heapArray<kj::byte>(want);
      std::memcpy(resized.begin(), buffer_.begin() + begin_, heldBytes);
      buffer_ = kj::mv(resized);
    } else if (begin_ > 0) {
      std::memmove(buffer_.begin(), buffer_.begin() + begin_, heldBytes);
    }
    begin_ = 0;
    end_ = heldBytes;
  }

  // Whether every message of a batch is a Finish: the word that an answer has come, which
  // the peer needs only to let the answer go.
  static bool onlyFinishes(kj::ArrayPtr<const kj::ArrayPtr<const kj::ArrayPtr<const capnp::word>>> messages) {
    for (auto segments : messages) {
      capnp::SegmentArrayMessageReader reader(segments);
      if (reader.getRoot<capnp::rpc::Message>().which() != capnp::rpc::Message::FINISH)
        return false;
    }
    return true;
  }

  // A lane frame appended to what waits: sent at the end of the turn, or held for later where
  // it `mayWait` and nothing else waits to be sent yet.
  void laneWritten(bool mayWait) {
    if (mayWait && !flushScheduled_ && pending_.size() < kSendAtOnce) {
      holdForLater(kHoldAcknowledgements);
      heldLaneFrames_ = true;
      return;
    }
    scheduleFlush();
    if (pending_.size() - sent_ >= kSendAtOnce && !awaitingRoom_)
      sendNow();
  }

  // Finishes (and lane frames that may wait) wait for the next message the connection sends,
  // which carries them in the same send: in a run of calls the call that follows, in a run of
  // notifications the next burst, so that neither side wakes for them alone. When nothing
  // follows, they leave after `bound` (kHoldFinishes, kHoldAcknowledgements). One timer serves
  // everything held meanwhile: set when the first is held (set again, earlier, for a Finish held
  // behind acknowledgements), never called off for Finishes alone, so a run of calls sets it once
  // per period instead of once a call; called off once held lane frames have left with what
  // followed them (callOffHold), so that a client between bursts of notifications does not
  // wake for it with nothing to send.
  void holdForLater(kj::Duration bound) {
    auto& timer = reactor_->timer();
    const auto at = timer.now() + bound;
    if (holdTimerSet_ && holdUntil_ <= at)
      return;
    holdTimerSet_ = true;
    holdUntil_ = at;
    holdTimer_ = timer.atTime(at)
                     .then([this]() {
                       holdTimerSet_ = false;
                       heldLaneFrames_ = false;
                       if (!flushScheduled_ && !pending_.empty())
                         scheduleFlush();
                     })
                     .eagerlyEvaluate(nullptr);
  }

  // Written to pending_: sent when the turn ends, or at once past kSendAtOnce; the writer waits
  // while more than the backlog is unsent.
  kj::Promise<void> written() {
    scheduleFlush();
    if (pending_.size() - sent_ >= kSendAtOnce && !awaitingRoom_)
      sendNow();
    if (pending_.size() - sent_ <= kWriteBacklog)
      return kj::READY_NOW;
    auto paf = kj::newPromiseAndFulfiller<void>();
    roomWaiters_.add(kj::mv(paf.fulfiller));
    return kj::mv(paf.promise);
  }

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
      const ssize_t n = readSocket(into, want);
      if (n == kReadFailed)
        return socketFailure("read", errno);
      if (n <= 0)
        continue;  // empty now, or its end
      if (direct) {
        done += static_cast<size_t>(n);
      } else {
        begin_ = 0;
        end_ = static_cast<size_t>(n);
      }
    }
  }

  static constexpr ssize_t kSocketEmpty = -1;
  static constexpr ssize_t kReadFailed = -2;
  // One read of the socket: the bytes read; 0 at the peer's end (ended_ set); kSocketEmpty
  // when it held nothing (readable_ cleared); kReadFailed with errno.
  ssize_t readSocket(kj::byte* into, size_t want) {
    ssize_t n;
    do {
      n = ::read(fd_, into, want);
    } while (n < 0 && errno == EINTR);
    if (n < 0) {
      if (errno != EAGAIN && errno != EWOULDBLOCK)
        return kReadFailed;
      readable_ = false;
      return kSocketEmpty;
    }
    if (n == 0) {
      ended_ = true;
      return 0;
    }
    // Fewer bytes than asked for: the socket is empty now, unless its end was seen already
    // (then no new event comes, and the next read gives the end).
    if (static_cast<size_t>(n) < want) {
      KJ_IF_MAYBE (atEnd, readWatch_->atEndHint()) {
        readable_ = *atEnd;
      }
    }
    return n;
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
  // comes while no reader waits is not lost: the edge-triggered watch gives each only once. A
  // watch that arms an event at each read runs readEvent_ instead, with no promise a turn.
  kj::Promise<void> watchReads() {
    return readWatch_->whenReadable().then([this]() {
      tookReadEvent();
      return watchReads();
    });
  }
  void tookReadEvent() {
    readable_ = true;
    KJ_IF_MAYBE (w, readWaiter_) {
      (*w)->fulfill();
      readWaiter_ = nullptr;
    }
    if (listener_)
      listener_->readable();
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
    if (gathering_) {
      gathering_->add(*this);
      return;
    }
    flushEvent_.last();  // sends as a gathering's pass would (flushGathered)
  }

  // Sends of the `size` bytes at `from` what the socket takes now; how many it took. A full
  // socket or a failure is left to the flush.
  size_t sendWithoutWaiting(const kj::byte* from, size_t size) {
    size_t done = 0;
    while (done < size) {
      const ssize_t n = ::send(fd_, from + done, size - done, MSG_NOSIGNAL | MSG_DONTWAIT);
      if (n < 0 && errno == EINTR)
        continue;
      if (n <= 0)
        break;
      done += static_cast<size_t>(n);
    }
    return done;
  }

  // What sendGathered() sends, as one send of several made together (SendRing): false where it
  // sends nothing (the flush waits for room) or nothing waits to be sent.
  bool sendOfGathered(SendRing::Send& send) const {
    if (awaitingRoom_ || sent_ == pending_.size())
      return false;
    send.fd = fd_.get();
    send.from = pending_.data() + sent_;
    send.size = pending_.size() - sent_;
    return true;
  }
  // Goes on from what that send gave (the bytes it took, or -errno) as sendGathered() would:
  // the rest that the socket takes now, and a full socket or a failure left to the flush.
  void tookSendOfGathered(ssize_t result) {
    if (result <= 0)
      return;
    sent_ += static_cast<size_t>(result);
    sendNow();
  }

  // Sends what the socket takes now; a full socket or a failure is left to the flush.
  void sendNow() {
    sent_ += sendWithoutWaiting(pending_.data() + sent_, pending_.size() - sent_);
    if (sent_ < pending_.size())
      return;
    pending_.clear();
    sent_ = 0;
    callOffHold();
  }

  // Everything held was sent: the timer set for held lane frames is called off.
  void callOffHold() {
    if (!heldLaneFrames_)
      return;
    heldLaneFrames_ = false;
    holdTimerSet_ = false;
    holdTimer_ = nullptr;
  }

  enum class Sent { kAll, kFull, kFailed };
  // Sends what waits, as far as the socket takes it: all of it (the flush is over), or the socket
  // is full, or the send failed (`error` says why).
  Sent sendPending(int& error) {
    awaitingRoom_ = false;
    while (sent_ < pending_.size()) {
      const size_t left = pending_.size() - sent_;
      ssize_t n = ::send(fd_, pending_.data() + sent_, left, MSG_NOSIGNAL);
      if (n < 0) {
        error = errno;
        if (error == EINTR)
          continue;
        if (error != EAGAIN && error != EWOULDBLOCK)
          return Sent::kFailed;
        awaitingRoom_ = true;
        return Sent::kFull;
      }
      sent_ += static_cast<size_t>(n);
      // A short send means a full socket.
      if (static_cast<size_t>(n) < left) {
        awaitingRoom_ = true;
        return Sent::kFull;
      }
    }
    pending_.clear();
    sent_ = 0;
    callOffHold();
    flushScheduled_ = false;
    if (gathering_)
      gathering_->leave(*this);
    writeWatch_ = nullptr;
    for (auto& waiter : roomWaiters_) waiter->fulfill();
    roomWaiters_.clear();
    if (shutdownAsked_)
      ::shutdown(fd_, SHUT_WR);
    return Sent::kAll;
  }

  // Sends what waits; when the socket is full, goes on once it has room.
  kj::Promise<void> flush() {
    int error = 0;
    switch (sendPending(error)) {
      case Sent::kAll:
        break;
      case Sent::kFull:
        return whenWritable().then([this]() { return flush(); });
      case Sent::kFailed:
        return socketFailure("send", error);
    }
    return kj::READY_NOW;
  }

  kj::Promise<void> whenWritable() {
    if (!writeWatch_)
      writeWatch_ = kj::heap<WriteWatch>(*reactor_, fd_);
    return writeWatch_->watch->whenWritable();
  }

  kj::Own<Reactor> reactor_;
  kj::AutoCloseFd fd_;  // closed after every watch of it is gone
  // Armed by the read watch at each of its events where it can (before it: it outlives it).
  TurnEvent readEvent_{[](void* s) { static_cast<SocketStream*>(s)->tookReadEvent(); }, this};
  kj::Own<FdWatch> readWatch_;

  kj::Array<kj::byte> buffer_;  // read from the socket, not yet handed on: [begin_, end_)
  size_t begin_ = 0;
  size_t end_ = 0;
  bool readable_ = true;  // false after a read found the socket empty, until its next event
  bool ended_ = false;    // the peer's end was read
  kj::Maybe<kj::Own<kj::PromiseFulfiller<void>>> readWaiter_;
  ReadListener* listener_ = nullptr;

  std::vector<kj::byte> pending_;  // written, not yet sent: from sent_ on
  size_t sent_ = 0;
  bool flushScheduled_ = false;
  bool awaitingRoom_ = false;  // the flush waits for the socket to take more
  bool shutdownAsked_ = false;
  kj::Own<WriteWatch> writeWatch_;
  kj::Vector<kj::Own<kj::PromiseFulfiller<void>>> roomWaiters_;
  kj::Maybe<kj::Exception> failure_;
  kj::Maybe<kj::ForkedPromise<void>> disconnected_;
  int sendBufferSize_ = 0;
  bool holdTimerSet_ = false;
  kj::TimePoint holdUntil_ = kj::origin<kj::TimePoint>();  // when the hold timer set goes off
  bool heldLaneFrames_ = false;     // the hold timer was set, or is kept, for lane frames held
  Gathering* gathering_ = nullptr;  // of a stream on kj's loop
  friend class Gathering;
  std::size_t gatheredAt_ = kNotGathered;  // where the stream lies in its gathering's list, if it does

  // Last: they go first, before what their callbacks touch.
  kj::Promise<void> holdTimer_ = nullptr;
  kj::Promise<void> flushing_ = nullptr;
  kj::Promise<void> failureTold_ = nullptr;
  kj::Promise<void> watching_ = nullptr;
  TurnEvent flushEvent_{[](void* s) { static_cast<SocketStream*>(s)->flushGathered(); }, this};
};

}  // namespace platform::com::sockets
