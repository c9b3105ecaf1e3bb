#include "platform/com/transport/SocketStream.h"

#include <capnp/message.h>
#include <capnp/rpc.capnp.h>
#include <capnp/serialize.h>
#include <gtest/gtest.h>
#include <kj/async-io.h>
#include <sys/socket.h>
#include <unistd.h>

#include <algorithm>
#include <atomic>
#include <cstring>
#include <filesystem>
#include <functional>
#include <memory>
#include <ostream>
#include <string>
#include <thread>

#include "platform/com/lane/LaneWire.h"
#include "platform/com/schema/com.capnp.h"
#include "platform/com/transport/EpollPort.h"

namespace platform::com {
namespace {

// Reads from `fd` until `size` bytes or its end.
std::string ReadFrom(int fd, size_t size) {
  std::string got;
  char chunk[65536];
  while (got.size() < size) {
    auto n = ::read(fd, chunk, std::min(sizeof chunk, size - got.size()));
    if (n <= 0)
      break;
    got.append(chunk, static_cast<size_t>(n));
  }
  return got;
}

// The loop the stream lives on: a server's (kj's own) or the client runtime's (our epoll port).
enum class Loop { Kj, Own };
void PrintTo(Loop loop, std::ostream* out) {
  *out << (loop == Loop::Kj ? "kj's loop" : "our loop");
}

// Our stream on one end of a socket pair; the test holds the other end's descriptor.
struct SocketStreamTest : ::testing::TestWithParam<Loop> {
  std::unique_ptr<kj::AsyncIoContext> io;
  std::unique_ptr<detail::EpollPort> port;
  std::unique_ptr<kj::EventLoop> loop;
  std::unique_ptr<kj::WaitScope> ownScope;
  kj::Own<kj::AsyncIoStream> stream;
  int peer = -1;

  SocketStreamTest() {
    int pair[2];
    EXPECT_EQ(::socketpair(AF_UNIX, SOCK_STREAM | SOCK_CLOEXEC, 0, pair), 0);
    if (GetParam() == Loop::Kj) {
      io = std::make_unique<kj::AsyncIoContext>(kj::setupAsyncIo());
      stream = socketStream(io->unixEventPort, pair[0]);
    } else {
      port = std::make_unique<detail::EpollPort>();
      loop = std::make_unique<kj::EventLoop>(*port);
      ownScope = std::make_unique<kj::WaitScope>(*loop);
      stream = socketStream(*port, pair[0]);
    }
    peer = pair[1];
  }
  kj::WaitScope& scope() { return io ? io->waitScope : *ownScope; }
  // Another stream on the same loop, over `fd`.
  kj::Own<kj::AsyncIoStream> streamOf(int fd) { return io ? socketStream(io->unixEventPort, fd) : socketStream(*port, fd); }
  ~SocketStreamTest() noexcept override {
    stream = nullptr;
    if (peer >= 0)
      ::close(peer);
  }

  void peerWrites(const std::string& text) { ASSERT_EQ(::write(peer, text.data(), text.size()), ssize_t(text.size())); }
  // Reads from the peer's end until `size` bytes or its end.
  std::string peerReads(size_t size) { return ReadFrom(peer, size); }
  std::string read(size_t minBytes, size_t maxBytes) {
    std::string buffer(maxBytes, '\0');
    auto n = stream->tryRead(buffer.data(), minBytes, maxBytes).wait(scope());
    buffer.resize(n);
    return buffer;
  }
};

TEST_P(SocketStreamTest, ReadsAreServedWholeAcrossWhatOneReadOfTheSocketBrought) {
  peerWrites("header--body of the first message|second");
  EXPECT_EQ(read(8, 8), "header--");
  EXPECT_EQ(read(5, 26), "body of the first message|");
  EXPECT_EQ(read(1, 100), "second");
  // More than the stream's buffer, asked for at once, comes whole.
  const std::string large(100000, 'L');
  peerWrites(large.substr(0, 60000));
  std::string buffer(large.size(), '\0');
  auto whole = stream->tryRead(buffer.data(), large.size(), large.size());
  peerWrites(large.substr(60000));
  EXPECT_EQ(whole.wait(scope()), large.size());
  EXPECT_EQ(buffer, large);
}

TEST_P(SocketStreamTest, DataThatArrivesWhileNoReaderWaitsIsRead) {
  std::string buffer(64, '\0');
  auto first = stream->tryRead(buffer.data(), 1, buffer.size());
  EXPECT_FALSE(first.poll(scope()));
  peerWrites("one");
  EXPECT_EQ(first.wait(scope()), 3u);  // the socket is empty after this read
  peerWrites("two");
  // The loop looks at the socket while nothing reads; the event must not be lost.
  scope().poll();
  auto second = stream->tryRead(buffer.data(), 1, buffer.size());
  ASSERT_TRUE(second.poll(scope()));
  EXPECT_EQ(second.wait(scope()), 3u);
  EXPECT_EQ(buffer.substr(0, 3), "two");
}

TEST_P(SocketStreamTest, TheEndOfTheStreamEndsAWaitingReadAndEveryLaterOne) {
  peerWrites("last");
  std::string buffer(16, '\0');
  auto reading = stream->tryRead(buffer.data(), 10, 16);
  ::shutdown(peer, SHUT_WR);
  EXPECT_EQ(reading.wait(scope()), 4u);
  EXPECT_EQ(buffer.substr(0, 4), "last");
  EXPECT_EQ(read(1, 16), "");
}

TEST_P(SocketStreamTest, WritesOfOneTurnLeaveTogetherInOrderAndBeforeTheShutdown) {
  const std::string large(3 << 20, 'x');  // more than the socket holds: the send waits for room
  for (const char* piece : {"first|", "second|"}) stream->write(piece, std::strlen(piece)).wait(scope());
  auto big = stream->write(large.data(), large.size());
  stream->shutdownWrite();
  // The peer reads while our loop sends.
  std::string got;
  std::thread reader([&] { got = peerReads(SIZE_MAX); });
  big.wait(scope());  // all sent, then the write side shut
  reader.join();
  ASSERT_EQ(got.size(), 13 + large.size());
  EXPECT_EQ(got.substr(0, 13), "first|second|");
  EXPECT_TRUE(got.substr(13) == large);
}

TEST_P(SocketStreamTest, ASendToAPeerThatIsGoneFailsTheLaterWritesAndTheReads) {
  std::string buffer(16, '\0');
  auto reading = stream->tryRead(buffer.data(), 1, 16);
  ::close(peer);
  peer = -1;
  stream->write("lost", 4).wait(scope());
  scope().poll();  // the send, at the end of the turn
  // The read ends, by the end of the stream or by the failure.
  try {
    EXPECT_EQ(reading.wait(scope()), 0u);
  } catch (const kj::Exception& e) {
    EXPECT_EQ(e.getType(), kj::Exception::Type::DISCONNECTED);
  }
  try {
    stream->write("more", 4).wait(scope());
    ADD_FAILURE() << "a write after a failed send succeeded";
  } catch (const kj::Exception& e) {
    EXPECT_EQ(e.getType(), kj::Exception::Type::DISCONNECTED);
  }
}

// An RPC message framed as the library frames it.
std::string Framed(const std::function<void(capnp::rpc::Message::Builder)>& fill) {
  capnp::MallocMessageBuilder message;
  fill(message.initRoot<capnp::rpc::Message>());
  auto words = capnp::messageToFlatArray(message);
  return std::string(words.asChars().begin(), words.asChars().size());
}

// A lane frame of acknowledgements (a run of empty answers), framed and marked as the lane
// writes it.
std::string Acknowledgements(std::uint32_t first, std::uint32_t count) {
  capnp::MallocMessageBuilder frame(8);
  auto answers = frame.initRoot<schema::LaneFrame>().initAnswers();
  answers.setFirst(first);
  answers.setCount(count);
  auto words = capnp::messageToFlatArray(frame);
  std::string framed(words.asChars().begin(), words.asChars().size());
  framed[3] = static_cast<char>(framed[3] | 0x80);
  return framed;
}

// What may wait for the next message (a Finish; a client's lane frame of acknowledgements) is
// never lost: it leaves with the next message, in order, or alone when none follows, or at the
// shutdown.
TEST_P(SocketStreamTest, WhatWaitsForTheNextMessageLeavesWithItInOrderOrAloneWhenNoneFollowsOrAtTheShutdown) {
  kj::Function<void(kj::StringPtr)> refused = [](kj::StringPtr) {};
  auto messages = KJ_ASSERT_NONNULL(socketMessages(stream, capnp::ReaderOptions(), refused));
  auto& wire = dynamic_cast<LaneWire&>(*messages);
  auto peerStream = GetParam() == Loop::Kj ? socketStream(io->unixEventPort, peer) : socketStream(*port, peer);
  peer = -1;
  auto finish = [](capnp::rpc::Message::Builder m) { m.initFinish().setQuestionId(1); };
  auto call = [](capnp::rpc::Message::Builder m) { m.initBootstrap().setQuestionId(2); };
  auto send = [&](const std::function<void(capnp::rpc::Message::Builder)>& fill) {
    capnp::MallocMessageBuilder message;
    fill(message.initRoot<capnp::rpc::Message>());
    messages->writeMessage(nullptr, message).wait(scope());
  };
  auto peerGets = [&](size_t size) {
    std::string got(size, '\0');
    got.resize(peerStream->tryRead(got.data(), size, size).wait(scope()));
    return got;
  };
  const std::string acknowledgements = Acknowledgements(5, 3);
  struct Held {
    const char* what;
    std::function<void()> write;
    std::string bytes;
  };
  const Held held[] = {
      {"a Finish", [&] { send(finish); }, Framed(finish)},
      {"acknowledgements",
       [&] {
         wire.sendLaneAcknowledgementsFramed(kj::arrayPtr(acknowledgements.data(), acknowledgements.size()).asBytes());
       },
       acknowledgements},
      // The Finish, held behind acknowledgements that may wait longer, sets the hold again for
      // its own shorter bound; both leave, in order.
      {"acknowledgements, then a Finish",
       [&] {
         wire.sendLaneAcknowledgementsFramed(kj::arrayPtr(acknowledgements.data(), acknowledgements.size()).asBytes());
         send(finish);
       },
       acknowledgements + Framed(finish)},
  };
  for (const auto& h : held) {
    SCOPED_TRACE(h.what);
    // Followed by a call: both leave, the held one first.
    h.write();
    send(call);
    EXPECT_EQ(peerGets(h.bytes.size() + Framed(call).size()), h.bytes + Framed(call));
    // Alone: it leaves all the same.
    h.write();
    EXPECT_EQ(peerGets(h.bytes.size()), h.bytes);
  }
  // Held at the shutdown: they leave before the end of the stream.
  std::string all;
  for (const auto& h : held) {
    h.write();
    all += h.bytes;
  }
  messages->end().wait(scope());
  EXPECT_EQ(peerGets(all.size() + 1), all);
}

// A frame sent at once (a notification's run, made once and set for each subscriber in turn)
// leaves after what waited before it, and what a full socket does not take waits for room: the
// peer gets every frame whole and in order, each as it stood when it was sent, though the sender
// sets the same bytes for the next one at once.
TEST_P(SocketStreamTest, FramesSentAtOnceLeaveInOrderAfterWhatWaitedAndWholeThroughAFullSocket) {
  kj::Function<void(kj::StringPtr)> refused = [](kj::StringPtr) {};
  const int small = 4096;
  stream->setsockopt(SOL_SOCKET, SO_SNDBUF, &small, sizeof small);
  auto messages = KJ_ASSERT_NONNULL(socketMessages(stream, capnp::ReaderOptions(), refused));
  auto& wire = dynamic_cast<LaneWire&>(*messages);
  auto peerStream = streamOf(peer);
  peer = -1;
  // The frames: one buffer, filled for each with its own bytes, then spoilt once it is sent.
  constexpr int kFrames = 64;
  std::string frame(3000, '\0');
  std::string expected;
  const auto finish = Framed([](capnp::rpc::Message::Builder m) { m.initFinish().setQuestionId(1); });
  // A Finish waits for what follows it: the first frame leaves behind it.
  capnp::MallocMessageBuilder message;
  message.initRoot<capnp::rpc::Message>().initFinish().setQuestionId(1);
  messages->writeMessage(nullptr, message).wait(scope());
  expected += finish;
  for (int i = 0; i < kFrames; ++i) {
    for (std::size_t b = 0; b < frame.size(); ++b) frame[b] = static_cast<char>('a' + (i + b / 64) % 26);
    wire.sendLaneFramedNow(kj::arrayPtr(frame.data(), frame.size()).asBytes());
    expected += frame;
    std::fill(frame.begin(), frame.end(), '#');
  }
  // The end follows what waits: a frame lost ends the peer's read short.
  messages->end().wait(scope());
  std::string got(expected.size() + 1, '\0');
  got.resize(peerStream->tryRead(got.data(), got.size(), got.size()).wait(scope()));
  EXPECT_EQ(got.size(), expected.size());
  EXPECT_TRUE(got == expected) << "the frames arrived changed or out of order";
}

// A message read through socketMessages(): the bootstrap question it asks.
std::uint32_t BootstrapQuestion(kj::Maybe<capnp::MessageReaderAndFds> got) {
  auto& message = KJ_ASSERT_NONNULL(got);
  auto root = message.reader->getRoot<capnp::rpc::Message>();
  EXPECT_EQ(root.which(), capnp::rpc::Message::BOOTSTRAP);
  return root.getBootstrap().getQuestionId();
}
std::string Bootstrap(std::uint32_t question) {
  return Framed([question](capnp::rpc::Message::Builder m) { m.initBootstrap().setQuestionId(question); });
}

TEST_P(SocketStreamTest, AMessageInPiecesComesWholeAndAReaderThatGaveUpLeavesTheNextToTheNext) {
  kj::Function<void(kj::StringPtr)> refused = [](kj::StringPtr) {};
  auto messages = KJ_ASSERT_NONNULL(socketMessages(stream, capnp::ReaderOptions(), refused));
  const auto first = Bootstrap(7);
  peerWrites(first.substr(0, 5));
  auto reading = messages->tryReadMessage(nullptr, capnp::ReaderOptions(), nullptr);
  scope().poll();
  EXPECT_FALSE(reading.poll(scope()));
  peerWrites(first.substr(5) + Bootstrap(8).substr(0, 3));
  EXPECT_EQ(BootstrapQuestion(reading.wait(scope())), 7u);
  // The reader gives up on the next; the one after it reads it.
  {
    auto dropped = messages->tryReadMessage(nullptr, capnp::ReaderOptions(), nullptr);
    scope().poll();
  }
  peerWrites(Bootstrap(8).substr(3));
  scope().poll();
  EXPECT_EQ(BootstrapQuestion(messages->tryReadMessage(nullptr, capnp::ReaderOptions(), nullptr).wait(scope())), 8u);
}

// A read waiting for a message ends with the connection's failure: a send that failed (the peer
// reads no more, but its end has not come), or the peer's end inside a message.
TEST_P(SocketStreamTest, AWaitingReadEndsWhenASendFailsOrThePeerEndsInsideAMessage) {
  for (const bool sendFails : {true, false}) {
    SCOPED_TRACE(sendFails ? "a send fails" : "the peer ends inside a message");
    int pair[2];
    ASSERT_EQ(::socketpair(AF_UNIX, SOCK_STREAM | SOCK_CLOEXEC, 0, pair), 0);
    kj::Own<kj::AsyncIoStream> ours = streamOf(pair[0]);
    kj::AutoCloseFd theirs(pair[1]);
    kj::Function<void(kj::StringPtr)> refused = [](kj::StringPtr) {};
    auto messages = KJ_ASSERT_NONNULL(socketMessages(ours, capnp::ReaderOptions(), refused));
    auto reading = messages->tryReadMessage(nullptr, capnp::ReaderOptions(), nullptr);
    if (sendFails) {
      ASSERT_EQ(::shutdown(theirs, SHUT_RD), 0);
      capnp::MallocMessageBuilder message;
      message.initRoot<capnp::rpc::Message>().initBootstrap().setQuestionId(1);
      messages->writeMessage(nullptr, message).wait(scope());
    } else {
      const auto piece = Bootstrap(1).substr(0, 9);
      ASSERT_EQ(::write(theirs, piece.data(), piece.size()), ssize_t(piece.size()));
      theirs = nullptr;
    }
    try {
      reading.wait(scope());
      ADD_FAILURE() << "the read did not fail";
    } catch (const kj::Exception& e) {
      EXPECT_EQ(e.getType(), kj::Exception::Type::DISCONNECTED) << e.getDescription().cStr();
    }
  }
}

// The streams of one turn on kj's loop are sent at the turn's end; one whose socket is full goes
// on by itself once it has room, and one that goes meanwhile is left out.
TEST(SocketStreamGathering, TheWritesOfATurnLeaveAtItsEndWhileOneWaitsForRoomAndOneHasGone) {
  auto io = kj::setupAsyncIo();
  struct End {
    kj::Own<kj::AsyncIoStream> stream;
    int peer;
  };
  std::vector<End> ends;
  for (int i = 0; i < 5; ++i) {
    int pair[2];
    ASSERT_EQ(::socketpair(AF_UNIX, SOCK_STREAM | SOCK_CLOEXEC, 0, pair), 0);
    ends.push_back({socketStream(io.unixEventPort, pair[0]), pair[1]});
  }
  auto text = [](int round, std::size_t i) { return "turn " + std::to_string(round) + " of " + std::to_string(i); };
  const std::string big(1 << 20, 'x');  // more than the socket takes: its writer is held back
  for (int round = 0; round < 2; ++round) {
    SCOPED_TRACE(round);
    kj::Promise<void> bigWritten = nullptr;
    for (std::size_t i = 0; i < ends.size(); ++i) {
      if (round == 0 && i == 2) {
        bigWritten = ends[i].stream->write(big.data(), big.size());
        continue;
      }
      if (ends[i].stream)
        ends[i].stream->write(text(round, i).data(), text(round, i).size()).wait(io.waitScope);
    }
    if (round == 0) {
      ends[1].stream = nullptr;  // gone before the turn's end
      ::close(ends[1].peer);
    }
    io.waitScope.poll();
    for (std::size_t i = 0; i < ends.size(); ++i) {
      if (ends[i].stream && !(round == 0 && i == 2)) {
        EXPECT_EQ(ReadFrom(ends[i].peer, text(round, i).size()), text(round, i));
      }
    }
    if (round == 0) {
      std::thread reader([&] { EXPECT_EQ(ReadFrom(ends[2].peer, big.size()), big); });
      bigWritten.wait(io.waitScope);
      reader.join();
    }
  }
  for (auto& e : ends) {
    if (e.stream) {
      e.stream = nullptr;
      ::close(e.peer);
    }
  }
}

// What several streams of one loop wrote leaves at once, by one send for them all, before the
// turn ends (sendGatheredWrites): each peer gets its own bytes once and in order; the stream
// whose socket is full sends the rest once it has room, and the one whose peer reads no more
// fails its next write, the others going on.
TEST(SocketStreamGathering, WritesSentAtOnceReachEachPeerOnceInOrderWhileOneIsFullAndOneFails) {
  auto io = kj::setupAsyncIo();
  constexpr std::size_t kFull = 2, kFailing = 4;
  struct End {
    kj::Own<kj::AsyncIoStream> stream;
    int peer;
  };
  std::vector<End> ends;
  for (int i = 0; i < 8; ++i) {
    int pair[2];
    ASSERT_EQ(::socketpair(AF_UNIX, SOCK_STREAM | SOCK_CLOEXEC, 0, pair), 0);
    ends.push_back({socketStream(io.unixEventPort, pair[0]), pair[1]});
  }
  const int small = 4096;
  ends[kFull].stream->setsockopt(SOL_SOCKET, SO_SNDBUF, &small, sizeof small);
  ASSERT_EQ(::shutdown(ends[kFailing].peer, SHUT_RD), 0);
  auto text = [](int round, std::size_t i, int piece) {
    return "round " + std::to_string(round) + " to " + std::to_string(i) + " piece " + std::to_string(piece) + ";";
  };
  // Under the size that a write sends at once: it waits for the turn's end or sendGatheredWrites.
  const std::string large(12 * 1024, 'L');
  std::string fullExpected;
  for (int round = 0; round < 2; ++round) {
    SCOPED_TRACE(round);
    for (std::size_t i = 0; i < ends.size(); ++i)
      for (int piece = 0; piece < 2; ++piece) {
        const std::string t = i == kFull ? large + text(round, i, piece) : text(round, i, piece);
        if (i == kFull)
          fullExpected += t;
        auto written = ends[i].stream->write(t.data(), t.size());
        if (i == kFailing && round == 1) {
          EXPECT_ANY_THROW(written.wait(io.waitScope)) << "a write after the failed send did not fail";
          continue;
        }
        written.wait(io.waitScope);
      }
    sendGatheredWrites(io.unixEventPort);
    for (std::size_t i = 0; i < ends.size(); ++i)
      if (i != kFull && i != kFailing) {
        EXPECT_EQ(ReadFrom(ends[i].peer, text(round, i, 0).size() + text(round, i, 1).size()),
                  text(round, i, 0) + text(round, i, 1));
      }
    io.waitScope.poll();  // the turn's end: the failure is met, the full socket waits for room
  }
  std::atomic<bool> read{false};
  std::thread reader([&] {
    EXPECT_TRUE(ReadFrom(ends[kFull].peer, fullExpected.size()) == fullExpected);
    read = true;
  });
  // The full stream's rest goes as the reader makes room.
  while (!read) {
    io.waitScope.poll();
    std::this_thread::yield();
  }
  reader.join();
  for (auto& e : ends) {
    e.stream = nullptr;
    ::close(e.peer);
  }
}

// The descriptor the loop's sends at once are made by comes with the loop's second stream and
// goes when fewer than two are left, whatever the sends met: a count of a process's descriptors
// taken while connections stay is the same after others came, sent together and went, and a
// program that makes loops one after another holds none of the earlier ones'.
TEST(SocketStreamGathering, WritesSentAtOnceLeaveNoDescriptorOnceTheStreamsHaveGone) {
  auto io = kj::setupAsyncIo();
  const auto open = [] {
    return std::distance(std::filesystem::directory_iterator("/proc/self/fd"), std::filesystem::directory_iterator{});
  };
  using Ends = std::vector<std::pair<kj::Own<kj::AsyncIoStream>, int>>;
  const auto connect = [&](Ends& ends, int n) {
    for (int i = 0; i < n; ++i) {
      int pair[2];
      ASSERT_EQ(::socketpair(AF_UNIX, SOCK_STREAM | SOCK_CLOEXEC, 0, pair), 0);
      ends.emplace_back(socketStream(io.unixEventPort, pair[0]), pair[1]);
    }
  };
  const auto sendTogether = [&](Ends& ends) {
    for (auto& [stream, peer] : ends) stream->write("x", 1).wait(io.waitScope);
    sendGatheredWrites(io.unixEventPort);
    for (auto& [stream, peer] : ends) EXPECT_EQ(ReadFrom(peer, 1), "x");
  };
  const auto drop = [](Ends& ends) {
    for (auto& [stream, peer] : ends) {
      stream = nullptr;
      ::close(peer);
    }
    ends.clear();
  };
  const auto none = open();
  for (int kept : {0, 1, 2}) {
    SCOPED_TRACE(kept);
    Ends staying;
    connect(staying, kept);
    const auto before = open();
    for (int life = 0; life < 2; ++life) {
      Ends passing;
      connect(passing, 2);
      sendTogether(passing);
      sendTogether(staying);
      drop(passing);
      EXPECT_EQ(open(), before) << "life " << life;
    }
    drop(staying);
    EXPECT_EQ(open(), none);
  }
}

INSTANTIATE_TEST_SUITE_P(Loops, SocketStreamTest, ::testing::Values(Loop::Kj, Loop::Own),
                         [](const auto& info) { return info.param == Loop::Kj ? "KjLoop" : "OwnLoop"; });

}  // namespace
}  // namespace platform::com
