#include "RouterControl/protocols/tnp/npLanTask.h"

#include <arpa/inet.h>
#include <gtest/gtest.h>

#include "RouterControl/routing/test/routingFixture.h"

namespace rc {
namespace {

class NpLanSet : public test::RoutingTest {};

TEST_F(NpLanSet, TheTnpPanelIsServedAtTheAddressOfItsName) {
  RestoreSet(test::TwoRouterText());
  const auto panels = NpLanTask::ConfiguredPanels();
  ASSERT_EQ(panels.size(), 1u);
  EXPECT_EQ(panels[0].panel, 11);
  EXPECT_EQ(panels[0].index, 0);
  EXPECT_EQ(panels[0].address, inet_addr("127.0.0.6"));
}

}  // namespace
}  // namespace rc
