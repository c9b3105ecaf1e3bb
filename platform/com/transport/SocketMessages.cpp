// The RPC messages of a local socket stream, each checked whole before it is handed on, and the
// connection's lane beside them (socketMessages, laneOf).
#include <capnp/rpc.capnp.h>
#include <capnp/serialize.h>
#include <kj/debug.h>

#include "platform/com/lane/Lane.h"
#include "platform/com/transport/PeerFrames.h"
#include "platform/com/transport/SocketByteStream.h"
#include "platform/com/transport/SocketStream.h"

namespace platform::com {

namespace {

using sockets::ReadListener;
using sockets::SocketStream;

// The RPC messages of a socket stream, each checked whole before it is handed on, and the
// connection's lane beside them.
class SocketMessages final : public capnp::MessageStream, public LaneWire, private ReadListener {
 public:
  using Next = kj::Maybe<capnp::MessageReaderAndFds>;

  SocketMessages(kj::Own<kj::AsyncIoStream> stream, capnp::ReaderOptions options,
                 kj::Function<void(kj::StringPtr)> refused)
      : own_(kj::mv(stream)),
        stream_(static_cast<SocketStream&>(*own_)),
        options_(options),
        readOptions_(options),
        refused_(kj::mv(refused)),
        lane_(kj::refcounted<Lane>(*this)) {}
  ~SocketMessages() noexcept(false) {
    stream_.listen(nullptr);
    lane_->ended(KJ_EXCEPTION(DISCONNECTED, "the connection was closed"));
  }

  Lane& lane() { return *lane_; }
  PeerActivity activity() const {
    PeerActivity a;
    a.exchanged = messagesRead_ + answersSent_ + lane_->callsAnsweredLater();
    a.callsUnderWay = (questionsAsked_ > answersSent_ ? questionsAsked_ - answersSent_ : 0) + lane_->callsUnderWay();
    return a;
  }

  // The next message, at once when the bytes read and the socket hold it; else the stream tells
  // this reader at the socket's events (readable()) until it has come, the lane's frames taken
  // in on the way, so that a frame read costs no promise of its own.
  kj::Promise<Next> tryReadMessage(kj::ArrayPtr<kj::AutoCloseFd>, capnp::ReaderOptions options,
                                   kj::ArrayPtr<capnp::word>) override {
    readOptions_ = options;
    kj::Maybe<kj::Exception> failed;
    auto got = nextCaught(failed);
    KJ_IF_MAYBE (e, failed) {
      return kj::mv(*e);
    }
    KJ_IF_MAYBE (message, got) {
      return kj::mv(*message);
    }
    auto paf = kj::newPromiseAndFulfiller<Next>();
    waiter_ = kj::mv(paf.fulfiller);
    stream_.listen(this);
    return kj::mv(paf.promise);
  }

  kj::Promise<void> writeMessage(kj::ArrayPtr<const int>,
                                 kj::ArrayPtr<const kj::ArrayPtr<const capnp::word>> segments) override {
    answersSent_ += isAnswer(segments);
    return stream_.writeMessages(kj::arrayPtr(&segments, 1));
  }
  kj::Promise<void> writeMessages(
      kj::ArrayPtr<kj::ArrayPtr<const kj::ArrayPtr<const capnp::word>>> messages) override {
    for (auto segments : messages) answersSent_ += isAnswer(segments);
    return stream_.writeMessages(messages);
  }
  kj::Maybe<int> getSendBufferSize() override {
    if (int size = stream_.sendBufferSize())
      return size;
    return nullptr;
  }
  kj::Promise<void> end() override {
    stream_.shutdownWrite();
    return kj::READY_NOW;
  }

  void sendLane(capnp::MessageBuilder& frame) override {
    // A failed send fails the stream's reads too, and the lane hears of it there.
    stream_.writeLaneFrame(frame.getSegmentsForOutput());
  }
  void sendLaneFramed(kj::ArrayPtr<const kj::byte> framed) override { stream_.writeLaneFramed(framed); }
  void sendLaneAcknowledgements(capnp::MessageBuilder& frame) override {
    stream_.writeLaneFrame(frame.getSegmentsForOutput(), true);
  }
  void sendLaneAcknowledgementsFramed(kj::ArrayPtr<const kj::byte> framed) override {
    stream_.writeLaneFramed(framed, true);
  }
  void sendWritten() override { stream_.sendGathered(); }
  void sendAllWritten() override { stream_.sendAllGathered(); }
  void sendLaneFramedNow(kj::ArrayPtr<const kj::byte> framed) override { stream_.writeLaneFramedNow(framed); }

 private:
  // The next message as far as the bytes held and the socket give it, the lane's frames taken in
  // on the way: null while it needs the socket's next data; a null message at the stream's end
  // (or one refused); a failure thrown, the lane told of it.
  kj::Maybe<Next> next() {
    for (;;) {
      if (ended_)
        return Next(nullptr);
      auto held = stream_.held();
      // Most frames are the lane's, of one segment, whole in the buffer, and taken where they
      // lie (a notification, an acknowledgement): taken so at once, without the look at any
      // frame's header below, which a frame not taken goes on to.
      if (held.size() >= 16 && laneframes::little32(held.begin()) == kLaneMark) {
        const std::uint64_t words = laneframes::little32(held.begin() + 4);
        const std::size_t size = 8 + 8 * static_cast<std::size_t>(words);
        if (words <= options_.traversalLimitInWords && size <= held.size() &&
            lane_->tookFramed(held.slice(0, size), options_)) {
          ++messagesRead_;
          stream_.consume(size);
          continue;
        }
      }
      const FrameLook look = lookAtFrame(held.begin(), held.size(), options_, true);
      if (look.refusal)
        return refuse(look.refusal);
      if (!look.whole || look.needed > held.size()) {
        kj::Maybe<kj::Exception> failed;
        switch (stream_.readSome(look.needed, failed)) {
          case SocketStream::Read::kRead:
            continue;
          case SocketStream::Read::kEmpty:
            return nullptr;
          case SocketStream::Read::kEnd:
            ended_ = true;
            if (stream_.held().size() == 0) {
              lane_->ended(KJ_EXCEPTION(DISCONNECTED, "the peer ended the connection"));
              return Next(nullptr);
            }
            failed = KJ_EXCEPTION(DISCONNECTED, "the peer ended its stream inside a message");
            break;
          case SocketStream::Read::kFailed:
            ended_ = true;
            break;
        }
        auto& failure = KJ_ASSERT_NONNULL(failed);
        lane_->ended(failure);
        kj::throwFatalException(kj::mv(failure));
      }
      ++messagesRead_;
      if (look.lane && takenInPlace(look.needed))
        continue;
      // Copied out whole: the RPC system may keep a message (a call's parameters) for as long as
      // the call runs, while the buffer moves on.
      auto words = kj::heapArray<capnp::word>(look.needed / sizeof(capnp::word));
      std::memcpy(words.begin(), held.begin(), look.needed);
      if (look.lane)  // read as the message it is: the mark is the top bit of the first word
        words.asBytes()[3] &= 0x7f;
      stream_.consume(look.needed);
      kj::Own<capnp::MessageReader> reader;
      const char* refusal = nullptr;
      bool asks = false;
      KJ_IF_MAYBE (problem, kj::runCatchingExceptions([&] {
                     auto flat = kj::heap<capnp::FlatArrayMessageReader>(words, readOptions_);
                     if (!look.lane)
                       refusal = refusalOf(*flat, asks);
                     reader = kj::mv(flat);
                   })) {
        ended_ = true;
        lane_->ended(*problem);
        kj::throwFatalException(kj::mv(*problem));
      }
      if (refusal)
        return refuse(refusal);
      questionsAsked_ += asks;
      if (look.lane) {
        // Taken in here; the RPC system never sees the lane.
        KJ_IF_MAYBE (problem, kj::runCatchingExceptions([&] { lane_->received(reader.attach(kj::mv(words))); })) {
          (void)problem;
          return refuse("a frame of the lane that cannot be read");
        }
        continue;
      }
      return Next(capnp::MessageReaderAndFds{reader.attach(kj::mv(words)), nullptr});
    }
  }

  // next(), with its failure given in `failed` rather than thrown.
  kj::Maybe<Next> nextCaught(kj::Maybe<kj::Exception>& failed) {
    kj::Maybe<Next> got;
    KJ_IF_MAYBE (problem, kj::runCatchingExceptions([&] { got = next(); })) {
      failed = kj::mv(*problem);
    }
    return got;
  }

  // The socket has more, or the stream failed: the reader waiting is answered once its message,
  // the stream's end or a failure has come. A reader that gave up stops the reading.
  void readable() override {
    auto* waiting = waiter_.get();
    if (waiting == nullptr)
      return;
    kj::Maybe<Next> got;
    kj::Maybe<kj::Exception> failed;
    if (waiting->isWaiting()) {
      got = nextCaught(failed);
      if (got == nullptr && failed == nullptr)
        return;
    }
    auto waiter = kj::mv(waiter_);
    stream_.listen(nullptr);
    KJ_IF_MAYBE (e, failed) {
      waiter->reject(kj::mv(*e));
    } else KJ_IF_MAYBE (message, got) {
      waiter->fulfill(kj::mv(*message));
    }
  }

  // A frame of the lane that the lane takes where it lies (an answer told to its sender, a call
  // of a sink of this process that the lane copies for itself), read in the buffer; false for
  // one to be kept, or one that cannot be read so (it is read as any other then, and refused
  // there if it cannot be read at all).
  bool takenInPlace(size_t size) {
    auto bytes = stream_.heldToRead();
    // Most are read where they lie without a reader (an acknowledgement, a notification).
    if (lane_->tookFramed(bytes.slice(0, size), options_)) {
      stream_.consume(size);
      return true;
    }
    if (reinterpret_cast<std::uintptr_t>(bytes.begin()) % alignof(capnp::word) != 0)
      return false;
    bytes[3] &= 0x7f;  // read as the message it is: the mark is the top bit of the first word
    try {
      auto words = kj::arrayPtr(reinterpret_cast<const capnp::word*>(bytes.begin()), size / sizeof(capnp::word));
      capnp::FlatArrayMessageReader reader(words, options_);
      if (!lane_->tookInPlace(reader, words))
        return false;
    } catch (const kj::Exception&) {
      return false;
    }
    stream_.consume(size);
    return true;
  }

  // The peer may not send this: its stream ends here, as if it had closed it.
  Next refuse(const char* why) {
    ended_ = true;
    refused_(why);
    lane_->ended(KJ_EXCEPTION(DISCONNECTED, "the connection was ended", why));
    return nullptr;
  }

  kj::Own<kj::AsyncIoStream> own_;
  SocketStream& stream_;
  capnp::ReaderOptions options_;
  capnp::ReaderOptions readOptions_;  // the RPC system's, for the messages it is handed
  kj::Function<void(kj::StringPtr)> refused_;
  bool ended_ = false;
  // What the peer's activity counts (activity()): its whole messages read, its questions of the
  // RPC system read, and the RPC system's answers to them written.
  std::uint64_t messagesRead_ = 0;
  std::uint64_t questionsAsked_ = 0;
  std::uint64_t answersSent_ = 0;
  kj::Own<Lane> lane_;
  kj::Own<kj::PromiseFulfiller<Next>> waiter_;  // the reader waiting for the next message
};

}  // namespace

kj::Maybe<kj::Own<capnp::MessageStream>> socketMessages(kj::Own<kj::AsyncIoStream>& stream,
                                                        capnp::ReaderOptions options,
                                                        kj::Function<void(kj::StringPtr)>& refused) {
  if (dynamic_cast<SocketStream*>(stream.get()) == nullptr)
    return nullptr;
  return kj::Own<capnp::MessageStream>(kj::heap<SocketMessages>(kj::mv(stream), options, kj::mv(refused)));
}

kj::Maybe<Lane&> laneOf(capnp::MessageStream& messages) {
  if (auto* socket = dynamic_cast<SocketMessages*>(&messages))
    return socket->lane();
  return nullptr;
}

kj::Maybe<PeerActivity> peerActivityOf(capnp::MessageStream& messages) {
  if (auto* socket = dynamic_cast<SocketMessages*>(&messages))
    return socket->activity();
  return nullptr;
}

}  // namespace platform::com
