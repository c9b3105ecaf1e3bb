#include "platform/sys/DetachedThread.h"

#include <gtest/gtest.h>

#include <atomic>
#include <chrono>
#include <condition_variable>
#include <memory>
#include <mutex>

namespace platform::sys {
namespace {

// Many short threads started at once each run their work once on a thread other than the
// starter's, and each work, holding what only moves, is freed when its thread ends.
TEST(DetachedThread, EachWorkRunsOnceOnAThreadOfItsOwnAndIsFreedAfter) {
  constexpr int kWorks = 2000;
  std::mutex mutex;
  std::condition_variable changed;
  int ran = 0, freed = 0, onStarter = 0;
  struct Token {
    std::mutex& mutex;
    std::condition_variable& changed;
    int& freed;
    ~Token() {
      std::lock_guard lock(mutex);
      ++freed;
      changed.notify_all();
    }
  };
  const auto starter = std::this_thread::get_id();
  for (int i = 0; i < kWorks; ++i) {
    StartDetached([&, token = std::make_unique<Token>(mutex, changed, freed)] {
      std::lock_guard lock(mutex);
      ++ran;
      onStarter += std::this_thread::get_id() == starter;
    });
  }
  std::unique_lock lock(mutex);
  // The bound only ends a wait that would never end.
  ASSERT_TRUE(changed.wait_for(lock, std::chrono::minutes(5), [&] { return freed == kWorks; }))
      << ran << " ran, " << freed << " freed";
  EXPECT_EQ(ran, kWorks);
  EXPECT_EQ(onStarter, 0);
}

}  // namespace
}  // namespace platform::sys
