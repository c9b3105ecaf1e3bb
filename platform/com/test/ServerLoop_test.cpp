#include "platform/com/server/ServerLoop.h"

#include "platform/com/transport/SocketStream.h"

#include <gtest/gtest.h>
#include <netinet/in.h>
#include <sys/socket.h>
#include <unistd.h>

#include <functional>
#include <stdexcept>
#include <string>
#include <vector>

namespace platform::com {
namespace {

struct IdleTasksTest : ::testing::Test {
  kj::AsyncIoContext io = kj::setupAsyncIo();
  ServerLoop loop{io, ComSettings{}};
  std::vector<std::string> log;
  kj::PromiseFulfillerPair<void> done = kj::newPromiseAndFulfiller<void>();
  ~IdleTasksTest() noexcept override {}
};

TEST_F(IdleTasksTest, AStepWaitsForEveryQueuedEventCallAndDatagram) {
  int pair[2];
  ASSERT_EQ(::socketpair(AF_UNIX, SOCK_SEQPACKET | SOCK_CLOEXEC, 0, pair), 0);
  auto stream = io.lowLevelProvider->wrapSocketFd(pair[0], kj::LowLevelAsyncIoProvider::TAKE_OWNERSHIP);
  char buffer[16];
  loop.tasks().add(stream->tryRead(buffer, 1, sizeof buffer).then([&](std::size_t n) {
    log.push_back("datagram " + std::string(buffer, n));
  }));
  // Work already queued when the task is added runs first.
  loop.tasks().add(kj::evalLater([&] { log.push_back("queued"); }));
  int steps = 0;
  loop.addIdleTask([&] {
    log.push_back("step " + std::to_string(++steps));
    if (steps == 1) {
      // A burst arriving while the step runs: posted work and a datagram.
      for (int i = 1; i <= 3; ++i) loop.post([&, i] { log.push_back("call " + std::to_string(i)); });
      EXPECT_EQ(::write(pair[1], "hello", 5), 5);
    }
    if (steps == 3) {
      done.fulfiller->fulfill();
      return false;  // finished: never run again
    }
    return true;
  });
  done.promise.wait(io.waitScope);
  // Nothing further runs it.
  kj::evalLast([] {}).then([] { return kj::evalLast([] {}); }).wait(io.waitScope);
  ::close(pair[1]);
  std::vector<std::string> expected{"queued", "step 1",         "call 1", "call 2",
                                    "call 3", "datagram hello", "step 2", "step 3"};
  EXPECT_EQ(log, expected);
}

// A job in steps writes to a socket stream at each: what a step wrote is at the peer before the
// next step runs, not held for the end of the job.
TEST_F(IdleTasksTest, WhatAStepWroteLeavesBeforeTheNextStep) {
  int pair[2];
  ASSERT_EQ(::socketpair(AF_UNIX, SOCK_STREAM | SOCK_CLOEXEC, 0, pair), 0);
  auto stream = socketStream(io.unixEventPort, pair[0]);
  int steps = 0;
  std::string arrived;
  kj::Promise<void> writing = kj::READY_NOW;
  loop.addIdleTask([&] {
    char buffer[16];
    auto n = ::recv(pair[1], buffer, sizeof buffer, MSG_DONTWAIT);
    arrived += n > 0 ? std::string(buffer, static_cast<std::size_t>(n)) + "," : "-,";
    if (++steps == 4) {
      done.fulfiller->fulfill();
      return false;
    }
    writing = stream->write(std::to_string(steps).data(), 1);
    return true;
  });
  done.promise.wait(io.waitScope);
  ::close(pair[1]);
  EXPECT_EQ(arrived, "-,1,2,3,");
}

TEST_F(IdleTasksTest, TasksTakeTurnsAndARemovedTaskNeverRuns) {
  std::uint64_t removed = 0;
  int a = 0;
  loop.addIdleTask([&] {
    log.push_back("a" + std::to_string(++a));
    if (a == 1)
      loop.removeIdleTask(removed);
    if (a == 3)
      done.fulfiller->fulfill();
    return a < 3;
  });
  removed = loop.addIdleTask([&] {
    log.push_back("removed");
    return true;
  });
  std::uint64_t self = 0;
  self = loop.addIdleTask([&] {
    log.push_back("b");
    loop.removeIdleTask(self);  // from its own step
    return true;
  });
  done.promise.wait(io.waitScope);
  kj::evalLast([] {}).then([] { return kj::evalLast([] {}); }).wait(io.waitScope);
  EXPECT_EQ(log, (std::vector<std::string>{"a1", "b", "a2", "a3"}));
}

// A steady stream of posted work (a status server's datagrams, each handed over by the socket's
// thread while the work before it still runs) lets the loop read its connections between the
// batches: each piece of work here posts the next, so the inbox is never found empty, as when
// every datagram comes before the work of the one before has ended. A connection's data (a
// subscriber's answers) is read after a batch or two, not once the stream stops.
TEST(PostedWork, AStreamOfPostsLetsTheLoopReadItsConnections) {
  kj::AsyncIoContext io = kj::setupAsyncIo();
  ServerLoop loop{io, ComSettings{}};
  int pair[2];
  ASSERT_EQ(::socketpair(AF_UNIX, SOCK_STREAM | SOCK_CLOEXEC, 0, pair), 0);
  auto stream = socketStream(io.unixEventPort, pair[0]);
  constexpr int kStream = 1000;  // posts the stream would make if the read never came in
  int posted = 0;
  int readAfter = -1;  // the posts run when the read came in
  char buffer[16];
  // The read finds the socket empty and waits for its watch; the data comes with the first post.
  auto reading = stream->tryRead(buffer, 1, sizeof buffer)
                     .then([&](std::size_t n) {
                       EXPECT_EQ(std::string(buffer, n), "answer");
                       readAfter = posted;
                     })
                     .eagerlyEvaluate(nullptr);
  auto done = kj::newPromiseAndFulfiller<void>();
  std::function<void()> work = [&] {
    if (++posted == 1) {
      EXPECT_EQ(::write(pair[1], "answer", 6), 6);
    }
    if (readAfter < 0 && posted < kStream)
      loop.post(work);
    else
      done.fulfiller->fulfill();
  };
  loop.post(work);
  done.promise.wait(io.waitScope);
  EXPECT_GE(readAfter, 1) << "the connection was not read while " << posted << " posts ran";
  EXPECT_LE(readAfter, 3) << "the connection was read only after " << readAfter << " posts";
  ::close(pair[1]);
}

// A connection whose admission fails (its peer reset it before it was looked at, as a client
// may) is dropped alone: the server still accepts the next one.
TEST(AcceptEach, AConnectionThatCannotBeAdmittedLeavesTheNextAccepted) {
  auto io = kj::setupAsyncIo();
  ServerLoop loop{io, ComSettings{}};
  auto address = io.provider->getNetwork().parseAddress("127.0.0.1", 0).wait(io.waitScope);
  auto receiver = address->listen();
  std::vector<std::string> admitted;
  auto next = kj::newPromiseAndFulfiller<void>();
  kj::Own<kj::PromiseFulfiller<void>> fulfiller = kj::mv(next.fulfiller);
  int calls = 0;
  loop.tasks().add(loop.acceptEach(*receiver, [&](kj::AuthenticatedStream s) {
    if (++calls == 1)
      throw std::runtime_error("the peer is gone");
    admitted.push_back(std::string(s.peerIdentity->toString().cStr()));
    fulfiller->fulfill();
  }));
  std::vector<kj::Own<kj::AsyncIoStream>> clients;
  auto server = io.provider->getNetwork().parseAddress("127.0.0.1", receiver->getPort()).wait(io.waitScope);
  for (int i = 0; i < 2; ++i) clients.push_back(server->connect().wait(io.waitScope));
  // The second admission ends the wait; the bound only ends one that never would (the fault).
  next.promise.exclusiveJoin(io.provider->getTimer().afterDelay(10 * kj::MINUTES)).wait(io.waitScope);
  EXPECT_EQ(calls, 2);
  EXPECT_EQ(admitted.size(), 1u);
}

// Clients that connect again as soon as they are closed keep the listening socket's queue from
// ever being empty (a full server closing silent connections that are opened again at once):
// the loop still serves its other connections between the accepts. An admitted client's call is
// read, and its answer (sent at the end of the loop's turn) leaves, while the stream lasts.
TEST(AcceptEach, AStreamOfConnectionsLetsTheLoopServeItsConnections) {
  auto io = kj::setupAsyncIo();
  ServerLoop loop{io, ComSettings{}};
  auto address = io.provider->getNetwork().parseAddress("127.0.0.1", 0).wait(io.waitScope);
  auto receiver = address->listen();
  sockaddr_in to{};
  to.sin_family = AF_INET;
  to.sin_port = htons(static_cast<std::uint16_t>(receiver->getPort()));
  to.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
  auto connect = [&to] {
    int fd = ::socket(AF_INET, SOCK_STREAM | SOCK_CLOEXEC, 0);
    EXPECT_EQ(::connect(fd, reinterpret_cast<const sockaddr*>(&to), sizeof to), 0);
    return fd;
  };
  int pair[2];
  ASSERT_EQ(::socketpair(AF_UNIX, SOCK_STREAM | SOCK_CLOEXEC, 0, pair), 0);
  auto stream = socketStream(io.unixEventPort, pair[0]);
  constexpr int kStream = 1000;  // connections the stream would make if the answer never left
  int accepted = 0;
  int readAfter = -1;      // the connections accepted when the call was read
  int answeredAfter = -1;  // and when its answer had come to the client
  char buffer[16];
  kj::Promise<void> answering = nullptr;
  // The read finds the socket empty and waits for its watch; the call comes with the first client.
  auto reading = stream->tryRead(buffer, 1, sizeof buffer)
                     .then([&](std::size_t n) {
                       EXPECT_EQ(std::string(buffer, n), "call");
                       readAfter = accepted;
                       answering = stream->write("answer", 6);
                     })
                     .eagerlyEvaluate(nullptr);
  auto done = kj::newPromiseAndFulfiller<void>();
  std::vector<int> clients{connect()};
  loop.tasks().add(loop.acceptEach(*receiver, [&](kj::AuthenticatedStream) {
    if (++accepted == 1) {
      EXPECT_EQ(::write(pair[1], "call", 4), 4);
    }
    char answer[16];
    if (readAfter >= 0 && ::recv(pair[1], answer, sizeof answer, MSG_DONTWAIT) == 6) {
      answeredAfter = accepted;
      done.fulfiller->fulfill();
      return;
    }
    // Each accepted client is closed (the stream dropped here) and another connects at once.
    if (accepted < kStream)
      clients.push_back(connect());
    else
      done.fulfiller->fulfill();
  }));
  done.promise.wait(io.waitScope);
  for (int fd : clients) ::close(fd);
  ::close(pair[1]);
  EXPECT_GE(readAfter, 1) << "the call was not read while " << accepted << " clients were accepted";
  EXPECT_LE(readAfter, 3) << "the call was read only after " << readAfter << " accepts";
  EXPECT_GE(answeredAfter, 1) << "the answer did not leave while " << accepted << " clients were accepted";
  EXPECT_LE(answeredAfter - readAfter, 3) << "the answer left " << answeredAfter - readAfter << " accepts after the call";
}

}  // namespace
}  // namespace platform::com
