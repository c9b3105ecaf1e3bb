// The master-control set views on the master-control fixtures: their columns,
// lists, edit rules and the level fields' lists.
#include "Orin/Application/views/mastercontrol/MasterControlSetViews.h"

#include <gtest/gtest.h>

#include "Orin/Application/fields/VantorSetFields.h"
#include "Orin/Application/views/test/ViewsFixture.h"
#include "Orin/TableModel/tables/mastercontrol/VantorInputSetTable.h"

namespace orin::editor::testing {
namespace {

using namespace orin::model;

class MasterControlSetViewsTest : public ViewsTest {
 protected:
  MasterControlSetViewsTest() { load("mc-sets"); }
};

TEST_F(MasterControlSetViewsTest, TheInputSetOpens) {
  auto view = open(TABLE_VANTORINPUTSET, "MC IN");
  ASSERT_TRUE(view);
}

}  // namespace
}  // namespace orin::editor::testing
