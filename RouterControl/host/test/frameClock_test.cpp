#include "RouterControl/host/clock/frameClock.h"

#include <arpa/inet.h>
#include <fcntl.h>
#include <gtest/gtest.h>
#include <netinet/in.h>
#include <sys/mman.h>
#include <sys/socket.h>
#include <unistd.h>

#include <atomic>
#include <filesystem>
#include <fstream>
#include <string>
#include <thread>

#include "RouterControl/host/clock/detail/frameShared.h"
#include "RouterControl/host/clock/tickLib.h"
#include "RouterControl/host/kernel/ioWait.h"
#include "RouterControl/host/kernel/semLib.h"
#include "RouterControl/host/kernel/taskLib.h"
#include "RouterControl/host/testing/virtualHostTest.h"

namespace rtos {
namespace {

namespace fs = std::filesystem;

class FrameClockTest : public testing::VirtualHostTest {
 protected:
  void SetUp() override {
    VirtualHostTest::SetUp();
    dir_ = fs::path(::testing::TempDir()) / ("frameclock_" + std::to_string(::getpid()));
    fs::remove_all(dir_);
    fs::create_directories(dir_);
  }
  void TearDown() override {
    FrameClock::leave();
    VirtualHostTest::TearDown();
    fs::remove_all(dir_);
  }
  fs::path clockFile() const { return dir_ / "clock"; }
  // A board task that reads the link's datagrams as they come, counting them in `read` and
  // noting in `readAt` the tick of the last.
  static void SpawnLinkReader(int fd, std::atomic<std::uint64_t>& readAt, std::atomic<int>& read) {
    taskSpawn("tLink", 50, 0, 0, [fd, &readAt, &read] {
      for (;;) {
        waitReadable(fd, WAIT_FOREVER);
        char byte;
        if (::recv(fd, &byte, 1, MSG_DONTWAIT) == 1) {
          readAt = tick64Get();
          ++read;
        }
      }
    });
  }

 private:
  fs::path dir_;
};

// A board alone in its frame's clock: every advance goes through the frame, and the tasks
// run at their ticks as on a clock of its own.
TEST_F(FrameClockTest, ABoardAloneAdvancesThroughTheFrame) {
  std::string error;
  ASSERT_TRUE(FrameClock::join(clockFile(), 0, &error)) << error;
  EXPECT_TRUE(FrameClock::joined());
  std::atomic<std::uint64_t> wokeAt{0};
  taskSpawn("tDelay", 50, 0, 0, [&] {
    taskDelay(10);
    wokeAt = tick64Get();
  });
  advance(30);
  EXPECT_EQ(tick64Get(), 30u);
  EXPECT_EQ(wokeAt, 10u);
  std::uint64_t reported = 0;
  std::atomic<bool> stop{false};
  EXPECT_EQ(FrameClock::advance(
                600, [&](std::uint64_t done) { reported = done; }, &stop),
            600u);
  EXPECT_EQ(reported, 512u) << "progress at every 256th tick";
  EXPECT_EQ(tick64Get(), 630u);
  FrameClock::leave();
  EXPECT_FALSE(FrameClock::joined());
  advance(5);
  EXPECT_EQ(tick64Get(), 635u) << "after leaving, the board's clock moves by itself";
}

// A slot is one board's: a second clock for it, here or in another process holding the
// slot's lock, is refused, and so is a board on real time.
TEST_F(FrameClockTest, ASecondClockForASlotIsRefused) {
  std::string error;
  ASSERT_TRUE(FrameClock::join(clockFile(), 1, &error)) << error;
  EXPECT_FALSE(FrameClock::join(clockFile(), 0, &error));
  EXPECT_NE(error.find("joined a frame clock already"), std::string::npos) << error;
  FrameClock::leave();
  const int held = ::open((clockFile().string() + ".slot0").c_str(), O_RDWR | O_CREAT | O_CLOEXEC, 0644);
  ASSERT_GE(held, 0);
  struct flock lock {};
  lock.l_type = F_WRLCK;
  lock.l_whence = SEEK_SET;
  ASSERT_EQ(::fcntl(held, F_OFD_SETLK, &lock), 0) << "another board's hold on slot 0";
  error.clear();
  EXPECT_FALSE(FrameClock::join(clockFile(), 0, &error));
  EXPECT_NE(error.find("busy"), std::string::npos) << error;
  ::close(held);
  EXPECT_TRUE(FrameClock::join(clockFile(), 0, &error)) << error;
}

// The threads of this process that move its clock for the frame or end that (named so).
int frameThreads() {
  int count = 0;
  for (const auto& task : fs::directory_iterator("/proc/self/task")) {
    std::ifstream comm(task.path() / "comm");
    std::string name;
    if (std::getline(comm, name) && name.starts_with("frame"))
      ++count;
  }
  return count;
}

// A board that leaves the frame in the middle of an advance, its tasks busy, and stops its
// host at once: the threads that move its clock for the frame have ended when the host has
// stopped, before the clock they move is gone.
TEST_F(FrameClockTest, ABoardThatStopsRightAfterLeavingEndsItsClockThreadsFirst) {
  std::string error;
  ASSERT_TRUE(FrameClock::join(clockFile(), 0, &error)) << error;
  std::atomic<bool> started{false};
  const TASK_ID busy = taskSpawn("tBusy", 50, 0, 0, [&] {
    for (;;) {
      started = true;
      taskDelay(1);
    }
  });
  ASSERT_NE(busy, ERROR);
  std::atomic<bool> stop{false};
  std::atomic<std::uint64_t> moved{0};
  std::thread shell([&] { moved = FrameClock::advance(1'000'000'000, nullptr, &stop); });
  // The advance is under way once the busy task has run at one of its ticks.
  while (!started) std::this_thread::yield();
  FrameClock::leave();
  stop = true;
  shell.join();
  EXPECT_LT(moved, 1'000'000'000u);
  Host::stop();
  EXPECT_EQ(frameThreads(), 0) << "a thread of the frame's clock outlived the host";
  Host::start(hostOptions());  // for the fixture's own stop
}

// The partner of a board of the frame, played by the test: it holds the partner's slot (alive)
// until it dies, and writes the frame's file as a board's sends do.
class PlayedPartner {
 public:
  PlayedPartner(const fs::path& clock, int slot) {
    lock_ = ::open((clock.string() + ".slot" + std::to_string(slot)).c_str(), O_RDWR | O_CREAT | O_CLOEXEC, 0644);
    struct flock hold {};
    hold.l_type = F_WRLCK;
    hold.l_whence = SEEK_SET;
    held_ = lock_ >= 0 && ::fcntl(lock_, F_OFD_SETLK, &hold) == 0;
    file_ = ::open(clock.c_str(), O_RDWR | O_CLOEXEC);
    void* map = file_ < 0 ? MAP_FAILED
                          : ::mmap(nullptr, sizeof(detail::FrameShared), PROT_READ | PROT_WRITE, MAP_SHARED, file_, 0);
    shared_ = map == MAP_FAILED ? nullptr : static_cast<detail::FrameShared*>(map);
  }
  ~PlayedPartner() {
    die();
    if (shared_ != nullptr)
      ::munmap(shared_, sizeof(detail::FrameShared));
    if (file_ >= 0)
      ::close(file_);
  }
  bool ready() const { return held_ && shared_ != nullptr; }
  detail::FrameShared& shared() { return *shared_; }
  // Ends as a killed board does: its slot let go, whatever it had counted.
  void die() {
    if (lock_ >= 0)
      ::close(lock_);
    lock_ = -1;
  }

 private:
  int lock_ = -1, file_ = -1;
  bool held_ = false;
  detail::FrameShared* shared_ = nullptr;
};

// A UDP socket on loopback, on a port the system picks.
struct LoopbackSocket {
  int fd = ::socket(AF_INET, SOCK_DGRAM | SOCK_CLOEXEC, 0);
  sockaddr_in address{};
  LoopbackSocket() {
    address.sin_family = AF_INET;
    address.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
    socklen_t size = sizeof address;
    if (::bind(fd, reinterpret_cast<sockaddr*>(&address), sizeof address) != 0 ||
        ::getsockname(fd, reinterpret_cast<sockaddr*>(&address), &size) != 0) {
      ::close(fd);
      fd = -1;
    }
  }
  ~LoopbackSocket() {
    if (fd >= 0)
      ::close(fd);
  }
  const sockaddr* to() const { return reinterpret_cast<const sockaddr*>(&address); }
};

// What the partner has sent the board on the frame's link is read at the board's first look
// after the partner's turn, however late the system delivers it: here it comes 50 ms after it
// was counted, and the waiting task reads it at the tick it was owed at, not at a tick that
// depends on the wall clock. A datagram the board sends itself on the link is counted for it.
TEST_F(FrameClockTest, WhatThePartnerSentIsReadAtTheFirstLookAfterItsTurn) {
  std::string error;
  ASSERT_TRUE(FrameClock::join(clockFile(), 0, &error)) << error;
  PlayedPartner partner(clockFile(), 1);
  ASSERT_TRUE(partner.ready());
  LoopbackSocket link, sender;
  ASSERT_GE(link.fd, 0);
  ASSERT_GE(sender.fd, 0);
  FrameClock::linkSocket(link.fd, true);
  std::atomic<std::uint64_t> readAt{0};
  std::atomic<int> read{0};
  SpawnLinkReader(link.fd, readAt, read);
  advance(5);
  EXPECT_EQ(read, 0);
  partner.shared().owed[0] += 1;  // counted in the partner's turn, on its way
  std::thread late([&] {
    std::this_thread::sleep_for(std::chrono::milliseconds(50));
    ::sendto(sender.fd, "t", 1, 0, link.to(), sizeof link.address);
  });
  advance(3);
  late.join();
  EXPECT_EQ(read, 1);
  EXPECT_EQ(readAt, 5u) << "read at the look that opened the board's next advance";

  // The board's own address and port on the link: what it sends there is owed to itself.
  FrameClock::linkAddress(link.address.sin_addr.s_addr, ntohs(link.address.sin_port));
  const std::uint64_t owedBefore = partner.shared().owed[0];
  const struct {
    const char* why;
    std::uint16_t port;
    bool counted;
  } cases[] = {
      {"to its own address and port", ntohs(link.address.sin_port), true},
      {"to another port", static_cast<std::uint16_t>(ntohs(link.address.sin_port) ^ 1), false},
  };
  std::uint64_t expected = owedBefore;
  for (const auto& c : cases) {
    sockaddr_in to = link.address;
    to.sin_port = htons(c.port);
    ASSERT_GE(::sendto(sender.fd, "s", 1, 0, reinterpret_cast<sockaddr*>(&to), sizeof to), 0) << c.why;
    expected += c.counted ? 1 : 0;
    EXPECT_EQ(partner.shared().owed[0], expected) << c.why;
  }
  advance(1);
  EXPECT_EQ(read, 2) << "its own datagram read at its next look";
  EXPECT_EQ(readAt, 8u);
  FrameClock::linkAddress(0, 0);
  FrameClock::linkSocket(link.fd, false);
}

// A partner that dies with datagrams counted that it never sent holds the board up no longer
// than the look that finds it dead: the board's clock runs on alone, and what is sent after
// that is read at its tick again, the lost ones not counted against it.
TEST_F(FrameClockTest, APartnerThatDiesOwingDatagramsDoesNotHoldTheBoard) {
  std::string error;
  ASSERT_TRUE(FrameClock::join(clockFile(), 0, &error)) << error;
  LoopbackSocket link, sender;
  ASSERT_GE(link.fd, 0);
  ASSERT_GE(sender.fd, 0);
  FrameClock::linkSocket(link.fd, true);
  std::atomic<std::uint64_t> readAt{0};
  std::atomic<int> read{0};
  SpawnLinkReader(link.fd, readAt, read);
  {
    PlayedPartner partner(clockFile(), 1);
    ASSERT_TRUE(partner.ready());
    partner.shared().owed[0] += 2;  // counted, never sent
    partner.die();
    advance(4);
  }
  EXPECT_EQ(tick64Get(), 4u);
  EXPECT_EQ(read, 0);
  // A partner in the slot again sends one more, late: the two lost ones do not stand for it.
  PlayedPartner again(clockFile(), 1);
  ASSERT_TRUE(again.ready());
  again.shared().owed[0] += 1;
  std::thread late([&] {
    std::this_thread::sleep_for(std::chrono::milliseconds(50));
    ::sendto(sender.fd, "t", 1, 0, link.to(), sizeof link.address);
  });
  advance(2);
  late.join();
  EXPECT_EQ(read, 1);
  EXPECT_EQ(readAt, 4u);
  FrameClock::linkSocket(link.fd, false);
}

TEST(FrameClockRealTime, ABoardOnRealTimeIsRefused) {
  HostOptions options;
  Host::start(options);
  std::string error;
  EXPECT_FALSE(FrameClock::join(fs::path(::testing::TempDir()) / "clock-real", 0, &error));
  EXPECT_NE(error.find("virtual time"), std::string::npos) << error;
  Host::stop();
}

}  // namespace
}  // namespace rtos
