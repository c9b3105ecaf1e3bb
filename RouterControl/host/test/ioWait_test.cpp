#include "RouterControl/host/kernel/ioWait.h"

#include <arpa/inet.h>
#include <gtest/gtest.h>
#include <netinet/in.h>
#include <sys/socket.h>
#include <sys/syscall.h>
#include <sys/wait.h>
#include <unistd.h>

#include <atomic>
#include <string>

#include "RouterControl/host/clock/tickLib.h"
#include "RouterControl/host/kernel/detail/kernel.h"
#include "RouterControl/host/kernel/errnoLib.h"
#include "RouterControl/host/kernel/taskLib.h"
#include "RouterControl/host/testing/virtualHostTest.h"

namespace rtos {
namespace {

// A socket bound to a free loopback port.
struct Socket {
  int fd;
  sockaddr_in address{};
  explicit Socket(int type) : fd(::socket(AF_INET, type | SOCK_CLOEXEC, 0)) {
    address.sin_family = AF_INET;
    address.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
    EXPECT_EQ(::bind(fd, reinterpret_cast<sockaddr*>(&address), sizeof address), 0);
    socklen_t size = sizeof address;
    ::getsockname(fd, reinterpret_cast<sockaddr*>(&address), &size);
  }
  ~Socket() { ::close(fd); }
  sockaddr* to() { return reinterpret_cast<sockaddr*>(&address); }
};

// Sends the four bytes of `text` to `to` from a child process, one of outside the board, and
// waits for the child's end; false when no child could be made.
bool SendFromAnotherProcess(Socket& to, const char* text) {
  const pid_t child = ::fork();
  if (child == 0) {
    // Raw system calls only in the child of a process with threads.
    const long fd = ::syscall(SYS_socket, AF_INET, SOCK_DGRAM, 0);
    ::syscall(SYS_sendto, fd, text, 4, 0, to.to(), sizeof to.address);
    ::syscall(SYS_exit_group, 0);
  }
  int status = 0;
  return child > 0 && ::waitpid(child, &status, 0) == child;
}

class IoWait : public testing::VirtualHostTest {};

TEST_F(IoWait, AQueuedDatagramIsHandledWhenSettleReturns) {
  Socket board(SOCK_DGRAM);
  std::atomic<int> handled{0};
  std::string text;
  taskSpawn("tReader", 100, 0, 0, [&] {
    for (;;) {
      if (waitReadable(board.fd, WAIT_FOREVER) != OK) return;
      char buffer[64];
      ssize_t n = ::recv(board.fd, buffer, sizeof buffer, 0);
      text.assign(buffer, static_cast<std::size_t>(std::max<ssize_t>(n, 0)));
      ++handled;
    }
  });
  settle();
  EXPECT_EQ(handled, 0);  // blocked, and settle returned
  Socket peer(SOCK_DGRAM);
  ASSERT_EQ(::sendto(peer.fd, "take", 4, 0, board.to(), sizeof board.address), 4);
  settle();
  EXPECT_EQ(handled, 1);
  EXPECT_EQ(text, "take");
  ::sendto(peer.fd, "lock", 4, 0, board.to(), sizeof board.address);
  advance(1);  // an advance settles as well
  EXPECT_EQ(handled, 2);
  EXPECT_EQ(text, "lock");
}

TEST_F(IoWait, AConnectionAndItsBytesAreHandledWhenSettleReturns) {
  Socket server(SOCK_STREAM);
  ASSERT_EQ(::listen(server.fd, 4), 0);
  std::atomic<int> stage{0};
  std::string text;
  taskSpawn("tServer", 100, 0, 0, [&] {
    if (waitReadable(server.fd, WAIT_FOREVER) != OK) return;
    int connection = ::accept(server.fd, nullptr, nullptr);
    stage = 1;
    if (waitReadable(connection, WAIT_FOREVER) == OK) {
      char buffer[16];
      ssize_t n = ::recv(connection, buffer, sizeof buffer, 0);
      text.assign(buffer, static_cast<std::size_t>(std::max<ssize_t>(n, 0)));
      stage = 2;
    }
    // The peer's close wakes the wait too; the read then sees the end.
    if (waitReadable(connection, WAIT_FOREVER) == OK && ::recv(connection, text.data(), 1, 0) == 0) {
      stage = 3;
    }
    ::close(connection);
  });
  settle();
  int client = ::socket(AF_INET, SOCK_STREAM, 0);
  ASSERT_EQ(::connect(client, server.to(), sizeof server.address), 0);
  settle();
  EXPECT_EQ(stage, 1);
  ASSERT_EQ(::send(client, "hello", 5, 0), 5);
  settle();
  EXPECT_EQ(stage, 2);
  EXPECT_EQ(text, "hello");
  ::close(client);
  settle();
  EXPECT_EQ(stage, 3);
}

// A task woken by a tick writes to another task's socket: the reader runs at that tick, before
// the clock moves on, not at the next.
TEST_F(IoWait, WhatATaskWritesAtATickIsReadAtThatTick) {
  Socket board(SOCK_DGRAM);
  std::atomic<std::uint32_t> sentAt{0};
  std::atomic<std::uint32_t> readAt{0};
  taskSpawn("tReader", 100, 0, 0, [&] {
    if (waitReadable(board.fd, WAIT_FOREVER) == OK) {
      char buffer[8];
      ::recv(board.fd, buffer, sizeof buffer, 0);
      readAt = tickGet();
    }
  });
  taskSpawn("tWriter", 100, 0, 0, [&] {
    Socket writer(SOCK_DGRAM);
    taskDelay(3);
    sentAt = tickGet();
    ::sendto(writer.fd, "take", 4, 0, board.to(), sizeof board.address);
  });
  advance(3);
  EXPECT_EQ(sentAt, 3u);
  EXPECT_EQ(readAt, 3u);
}

// What comes in from outside the process, while the clock only advances and nothing of this
// process writes, is seen through the watch on the waited-on sockets: the reader gets it at a
// later tick (which one depends on the wall clock, as any outside input's does).
TEST_F(IoWait, ADatagramFromAnotherProcessIsReadWhileTheClockOnlyAdvances) {
  Socket board(SOCK_DGRAM);
  std::atomic<int> handled{0};
  taskSpawn("tReader", 100, 0, 0, [&] {
    if (waitReadable(board.fd, WAIT_FOREVER) == OK) {
      char buffer[8];
      ::recv(board.fd, buffer, sizeof buffer, 0);
      ++handled;
    }
  });
  advance(3);  // the reader waits, the socket in the kept set, looked at
  ASSERT_TRUE(SendFromAnotherProcess(board, "take"));
  for (int n = 0; n < 100'000 && handled == 0; ++n) {
    advance(100);
  }
  EXPECT_EQ(handled, 1);
}

// A look that finds something to read leaves the watch unarmed until a look finds the set quiet:
// what comes in from outside after that is still seen, each datagram once.
TEST_F(IoWait, ADatagramFromAnotherProcessAfterOneOfThisProcessIsRead) {
  Socket board(SOCK_DGRAM);
  std::atomic<int> handled{0};
  taskSpawn("tReader", 100, 0, 0, [&] {
    for (;;) {
      if (waitReadable(board.fd, WAIT_FOREVER) != OK)
        return;
      char buffer[8];
      if (::recv(board.fd, buffer, sizeof buffer, MSG_DONTWAIT) > 0)
        ++handled;
    }
  });
  advance(3);
  Socket peer(SOCK_DGRAM);
  ASSERT_EQ(::sendto(peer.fd, "take", 4, 0, board.to(), sizeof board.address), 4);
  advance(1);
  ASSERT_EQ(handled, 1);
  advance(3);  // looks that find the set quiet again
  ASSERT_TRUE(SendFromAnotherProcess(board, "lock"));
  for (int n = 0; n < 100'000 && handled < 2; ++n) {
    advance(100);
  }
  EXPECT_EQ(handled, 2);
}

// A connect of this process's own to a loopback listener a task waits on is seen at the tick it
// is made, the watch put to sleep before it (not woken by it); after it the watch is armed again,
// and a connection from outside is accepted.
TEST_F(IoWait, ALoopbackConnectOfThisProcessLeavesTheWatchAsleepAndOneFromOutsideIsSeenAfterIt) {
  Socket server(SOCK_STREAM);
  ASSERT_EQ(::listen(server.fd, 4), 0);
  std::atomic<int> accepted{0};
  std::atomic<std::uint32_t> acceptedAt{0};
  taskSpawn("tServer", 100, 0, 0, [&] {
    for (;;) {
      if (waitReadable(server.fd, WAIT_FOREVER) != OK)
        return;
      const int connection = ::accept4(server.fd, nullptr, nullptr, SOCK_NONBLOCK);
      if (connection >= 0) {
        ::close(connection);
        acceptedAt = tickGet();
        ++accepted;
      }
    }
  });
  std::atomic<int> client{-1};
  taskSpawn("tClient", 100, 0, 0, [&] {
    taskDelay(3);
    const int fd = ::socket(AF_INET, SOCK_STREAM | SOCK_CLOEXEC, 0);
    client = fd;
    ::connect(fd, server.to(), sizeof server.address);
  });
  advance(2);  // looks that find the set quiet: the watch is armed
  const std::uint64_t sleeps = detail::Kernel::instance().watchSleeps();
  advance(1);
  EXPECT_EQ(accepted, 1);
  EXPECT_EQ(acceptedAt, 3u);
  EXPECT_EQ(detail::Kernel::instance().watchSleeps(), sleeps + 1)
      << "the watch was left armed for the process's own connect";
  advance(3);  // quiet again: armed again
  const pid_t child = ::fork();
  if (child == 0) {
    // Raw system calls only in the child of a process with threads.
    const long fd = ::syscall(SYS_socket, AF_INET, SOCK_STREAM, 0);
    ::syscall(SYS_connect, fd, server.to(), sizeof server.address);
    ::syscall(SYS_exit_group, 0);
  }
  ASSERT_GT(child, 0);
  int status = 0;
  ASSERT_EQ(::waitpid(child, &status, 0), child);
  for (int n = 0; n < 100'000 && accepted < 2; ++n) {
    advance(100);
  }
  EXPECT_EQ(accepted, 2);
  if (client >= 0)
    ::close(client);
}

// A socket first waited on at a look that finds another to read is not taken into the kept set
// then, but at the next look that finds nothing, before the watch is armed: what comes in on it
// from outside the process afterwards is still seen.
TEST_F(IoWait, ASocketFirstWaitedOnAtABusyLookIsWatchedOnceTheBoardIsQuiet) {
  Socket busy(SOCK_DGRAM);
  Socket later(SOCK_DGRAM);
  std::atomic<int> busyRead{0};
  std::atomic<int> laterRead{0};
  taskSpawn("tBusy", 100, 0, 0, [&] {
    if (waitReadable(busy.fd, WAIT_FOREVER) == OK) {
      char buffer[8];
      if (::recv(busy.fd, buffer, sizeof buffer, MSG_DONTWAIT) > 0)
        ++busyRead;
    }
  });
  taskSpawn("tWriter", 100, 0, 0, [&] {
    Socket writer(SOCK_DGRAM);
    taskDelay(2);
    ::sendto(writer.fd, "take", 4, 0, busy.to(), sizeof busy.address);
  });
  taskSpawn("tLater", 100, 0, 0, [&] {
    taskDelay(2);  // waits from the tick the other socket is written, and found, on
    if (waitReadable(later.fd, WAIT_FOREVER) == OK) {
      char buffer[8];
      if (::recv(later.fd, buffer, sizeof buffer, MSG_DONTWAIT) > 0)
        ++laterRead;
    }
  });
  advance(2);
  ASSERT_EQ(busyRead, 1);
  advance(3);  // looks that find nothing: the watch is armed
  ASSERT_TRUE(SendFromAnotherProcess(later, "lock"));
  for (int n = 0; n < 100'000 && laterRead == 0; ++n) {
    advance(100);
  }
  EXPECT_EQ(laterRead, 1);
}

// A client's read that times out and starts again on its socket (once every 5 ticks here) finds
// the socket in the kept set: the looks of the quiet board poll nothing for it, and a datagram
// from outside is still read. A socket left in the set when its wait ended for good that then
// has something to read is taken out of the set at the look the watch makes for it: the looks
// after it poll nothing either.
TEST_F(IoWait, AWaitStartedAgainOnAWatchedSocketAndOneNoLongerWaitedOnCostTheQuietBoardNoLooks) {
  Socket board(SOCK_DGRAM);
  Socket left(SOCK_DGRAM);
  std::atomic<int> timeouts{0};
  std::atomic<int> handled{0};
  taskSpawn("tLeft", 100, 0, 0, [&] { (void)waitReadable(left.fd, 2); });  // never waits again
  taskSpawn("tClient", 100, 0, 0, [&] {
    for (;;) {
      if (waitReadable(board.fd, 5) != OK) {
        ++timeouts;
        continue;
      }
      char buffer[8];
      if (::recv(board.fd, buffer, sizeof buffer, MSG_DONTWAIT) > 0)
        ++handled;
    }
  });
  advance(10);  // both in the set, looked at, the watch armed
  const detail::Kernel& kernel = detail::Kernel::instance();
  std::uint64_t looks = kernel.looksPolled();
  const int before = timeouts;
  advance(60);
  EXPECT_EQ(timeouts, before + 12);
  EXPECT_EQ(kernel.looksPolled(), looks) << "a wait started again on a watched socket made a look";
  ASSERT_TRUE(SendFromAnotherProcess(left, "late"));
  for (int n = 0; n < 100'000 && kernel.looksPolled() == looks; ++n) {
    advance(1);
  }
  advance(10);
  looks = kernel.looksPolled();
  advance(60);
  EXPECT_EQ(kernel.looksPolled(), looks) << "a socket no task waits on kept the board looking";
  ASSERT_TRUE(SendFromAnotherProcess(board, "take"));
  for (int n = 0; n < 100'000 && handled == 0; ++n) {
    advance(100);
  }
  EXPECT_EQ(handled, 1);
}

TEST_F(IoWait, AVirtualTimeOutEndsAtItsTick) {
  Socket board(SOCK_DGRAM);
  std::atomic<int> result{1};
  std::atomic<std::uint32_t> at{0};
  taskSpawn("tTimed", 100, 0, 0, [&] {
    result = waitReadable(board.fd, 5);
    at = tickGet();
  });
  advance(4);
  EXPECT_EQ(result, 1);
  advance(1);
  EXPECT_EQ(result, ERROR);
  EXPECT_EQ(at, 5u);
}

// The look at the descriptors keeps its set across the looks: a number closed and opened again
// for another socket is the new socket at the next wait, also while a copy of the old one lives.
TEST_F(IoWait, ADescriptorNumberOpenedAgainIsWaitedOnAsItsNewSocket) {
  Socket first(SOCK_DGRAM);
  Socket second(SOCK_DGRAM);
  Socket peer(SOCK_DGRAM);
  const int number = first.fd;
  const int old = ::dup(first.fd);  // the first socket lives on under another number
  std::atomic<int> stage{0};
  std::atomic<std::uint32_t> readAt{0};
  taskSpawn("tReader", 100, 0, 0, [&] {
    if (waitReadable(number, 2) == OK) return;  // nothing comes: the wait ends at its time-out
    ASSERT_EQ(::dup2(second.fd, number), number);  // the number now names the second socket
    stage = 1;
    if (waitReadable(number, WAIT_FOREVER) != OK) return;
    char buffer[8];
    if (::recv(number, buffer, sizeof buffer, MSG_DONTWAIT) == 4) {
      readAt = tickGet();
      stage = 2;
    }
  });
  advance(2);
  ASSERT_EQ(stage, 1);
  ::sendto(peer.fd, "old", 3, 0, first.to(), sizeof first.address);
  advance(2);
  EXPECT_EQ(stage, 1);  // the first socket's datagram wakes no one
  ::sendto(peer.fd, "take", 4, 0, second.to(), sizeof second.address);
  advance(1);  // read in the settle before the tick
  EXPECT_EQ(stage, 2);
  EXPECT_EQ(readAt, 4u);
  ::close(old);
}

using IoWaitRealTime = testing::RealTimeHostTest;

TEST_F(IoWaitRealTime, ATimeOutOfTicksReturnsErrorAfterThoseTicks) {
  Socket board(SOCK_DGRAM);
  const std::uint64_t start = tick64Get();
  EXPECT_EQ(waitReadable(board.fd, 6), ERROR);
  EXPECT_EQ(errnoGet(), S_objLib_OBJ_TIMEOUT);
  EXPECT_GE(tick64Get() - start, 6u);
  EXPECT_EQ(waitReadable(board.fd, NO_WAIT), ERROR);
  Socket peer(SOCK_DGRAM);
  ::sendto(peer.fd, "x", 1, 0, board.to(), sizeof board.address);
  EXPECT_EQ(waitReadable(board.fd, WAIT_FOREVER), OK);
}

}  // namespace
}  // namespace rtos
