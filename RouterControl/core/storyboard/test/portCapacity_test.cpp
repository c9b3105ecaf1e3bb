#include "RouterControl/core/storyboard/portCapacityProvider.h"

#include <gtest/gtest.h>

#include "RouterControl/core/storyboard/infinitePort.h"
#include "RouterControl/core/storyboard/xptPort.h"

namespace rc {
namespace {

TEST(PortCapacity, ProviderBuiltBeforeAnyPortBuildsEntriesOnDemandAtItsPercent) {
  // Built before any port type exists in this process: no entries yet. (ctest runs each
  // test in a process of its own.)
  if (PortCapacityProvider::PortCount() != 0)
    GTEST_SKIP() << "port types were registered earlier in this process";
  PortCapacityProvider limits(67);
  XptPort takes;
  InfinitePort unlimited;
  EXPECT_EQ(XptPort::RegisteredTypeId(), 0) << "first class built gets type 0";
  EXPECT_EQ(InfinitePort::RegisteredTypeId(), 1);
  EXPECT_EQ(static_cast<DiscreteCapacity*>(limits.GetPortCapacity(0))->Count(), 201);

  struct Case {
    unsigned percent;
    std::int32_t xpt;
    std::int32_t infinite;
  };
  const Case cases[] = {{100, 300, 2147483647}, {67, 201, 1438814043}, {0, 0, 0}};
  for (const auto& c : cases) {
    limits = c.percent;
    EXPECT_EQ(static_cast<DiscreteCapacity*>(limits.GetPortCapacity(0))->Count(), c.xpt) << c.percent;
    EXPECT_EQ(static_cast<DiscreteCapacity*>(limits.GetPortCapacity(1))->Count(), c.infinite) << c.percent;
  }
}

TEST(PortCapacity, LimitTestIsStrictAndSigned) {
  XptPort limit, trial, impact;
  limit.SetToPercentOfMaximum(67);
  trial.SetLogicalSwitchCount(200);
  impact.SetLogicalSwitchCount(1);
  trial += &impact;
  EXPECT_FALSE(trial > &limit) << "201 of 201 passes";
  trial += &impact;
  EXPECT_TRUE(trial > &limit) << "202 does not";

  XptPort zero;
  trial.SetLogicalSwitchCount(0);
  trial -= &impact;
  EXPECT_TRUE(trial < &zero);
  EXPECT_EQ(trial.Count(), -1);
}

TEST(PortCapacityDeathTest, IndexBeyondRegisteredTypesAborts) {
  PortCapacityProvider provider(0);
  EXPECT_DEATH(provider.GetPortCapacity(PortCapacityProvider::MAX_PORTS), "Assertion failed: index < nPorts");
}

}  // namespace
}  // namespace rc
