#include "platform/sys/LockFile.h"

#include <gtest/gtest.h>
#include <signal.h>
#include <unistd.h>

#include <chrono>
#include <optional>
#include <thread>

#include "platform/sys/Process.h"
#include "platform/sys/test/TempFolder.h"

namespace platform::sys {
namespace {

TEST(LockFile, OneHolderAtATimeAndReleasedOnDestruction) {
  testing::TempFolder dir;
  auto path = dir.path() / "x.lock";
  {
    auto held = LockFile::acquire(path);
    EXPECT_FALSE(LockFile::tryAcquire(path).has_value());
    // Another process sees it taken too.
    auto p = Process::start("/usr/bin/flock", {"-n", path.string(), "true"});
    EXPECT_NE(p.wait().code, 0);
  }
  EXPECT_TRUE(LockFile::tryAcquire(path).has_value());
}

TEST(LockFile, AcquireForWaitsOnlyItsTimeOutAndTakesTheLockOnceTheHolderIsGone) {
  testing::TempFolder dir;
  auto path = dir.path() / "set.lock";
  // util-linux flock holds the lock in another process (leading a session of its
  // own, so that its whole group can be killed).
  Process::Options options;
  options.newSession = true;
  auto holder = Process::start("/usr/bin/flock", {"-x", path.string(), "sleep", "1000"}, options);
  while (auto lock = LockFile::tryAcquire(path)) {
    lock.reset();
    ::usleep(5000);
  }
  for (auto timeout : {std::chrono::milliseconds(-5), std::chrono::milliseconds(0), std::chrono::milliseconds(50)})
    EXPECT_FALSE(LockFile::acquireFor(path, timeout).has_value()) << timeout.count();

  std::optional<LockFile> taken;
  std::thread waiter([&] { taken = LockFile::acquireFor(path, std::chrono::minutes(10)); });
  ::kill(-holder.pid(), SIGKILL);
  holder.wait();
  waiter.join();
  ASSERT_TRUE(taken.has_value());
  EXPECT_FALSE(LockFile::acquireFor(path, std::chrono::milliseconds(0)).has_value());
  taken.reset();
  EXPECT_TRUE(LockFile::acquireFor(path, std::chrono::milliseconds(0)).has_value());
}

}  // namespace
}  // namespace platform::sys
