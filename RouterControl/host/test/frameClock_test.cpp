#include "RouterControl/host/clock/frameClock.h"

#include <fcntl.h>
#include <gtest/gtest.h>
#include <unistd.h>

#include <atomic>
#include <filesystem>
#include <fstream>
#include <string>
#include <thread>

#include "RouterControl/host/clock/tickLib.h"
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
