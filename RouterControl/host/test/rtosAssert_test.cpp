#include "RouterControl/host/rtosAssert.h"

#include <gtest/gtest.h>

#include <atomic>

#include "RouterControl/host/kernel/taskLib.h"
#include "RouterControl/host/testing/virtualHostTest.h"

namespace rtos {
namespace {

class RtosAssert : public testing::VirtualHostTest {};

TEST_F(RtosAssert, AbortModePrintsExpressionFileAndLine) {
  int* thisInstance = nullptr;
  EXPECT_DEATH(RTOS_ASSERT(thisInstance != nullptr),
               "Assertion failed: thisInstance != nullptr, file .*rtosAssert_test.cpp, line [0-9]+");
}

TEST_F(RtosAssert, SuspendModeStopsOnlyTheFailingTask) {
  setAssertMode(AssertMode::Suspend);
  std::atomic<bool> passed{false};
  TASK_ID tid = taskSpawn("tFailing", 100, 0, 0, [&] {
    RTOS_ASSERT(1 + 1 == 3);
    passed = true;
  });
  settle();
  EXPECT_FALSE(passed);
  EXPECT_TRUE(taskIsSuspended(tid));
  RTOS_ASSERT(1 + 1 == 2);  // a true assertion does nothing
}

}  // namespace
}  // namespace rtos
