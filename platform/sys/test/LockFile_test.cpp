#include "platform/sys/LockFile.h"

#include <gtest/gtest.h>
#include <signal.h>
#include <unistd.h>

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

}  // namespace
}  // namespace platform::sys
