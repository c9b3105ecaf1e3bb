// The master-control set views on the master-control fixtures: their columns,
// lists, edit rules and the level fields' lists.
#include "Orin/Application/views/mastercontrol/MasterControlSetViews.h"

#include <gtest/gtest.h>

#include "Orin/Application/fields/VantorSetFields.h"
#include "Orin/Application/views/test/ViewsFixture.h"
#include "Orin/TableModel/core/values/ValueHelpers.h"
#include "Orin/TableModel/tables/mastercontrol/VantorInputSetTable.h"

namespace orin::editor::testing {
namespace {

using namespace orin::model;

class MasterControlSetViewsTest : public ViewsTest {
 protected:
  MasterControlSetViewsTest() { load("mc-sets"); }
};

std::vector<std::string> Headings(BaseView& view) {
  std::vector<std::string> v;
  for (int c = 1; c < view.FlexGrid->Cols(); ++c) v.push_back(view.FlexGrid->TextMatrix(0, c));
  return v;
}

TEST_F(MasterControlSetViewsTest, TheInputSetHasOneColumnPerLevelAndEffectLast) {
  auto view = open(TABLE_VANTORINPUTSET, "MC IN");
  ASSERT_TRUE(view);
  EXPECT_EQ(Headings(*view), (std::vector<std::string>{"Category", "Entry", "Mnemonic", "Video", "Audio 1", "Audio 2",
                                                       "Audio 3", "Audio 4", "Audio 5", "Audio 6", "Effect"}));
  for (int32_t p = 0; p <= 10; ++p) EXPECT_EQ(view->FieldByProperty(p)->Column(), p + 1) << p;
  EXPECT_NE(help(*view, VANTORINPUTSET_PROP_AUDIO1).find("Audio 1 level"), std::string::npos);
}

// Without a level set there are no level columns and nothing fails: Effect stays.
TEST_F(MasterControlSetViewsTest, AnInputSetWithoutALevelSetStillShowsEffect) {
  doc_->Table(TABLE_VANTORINPUTSET, Value(std::string("MC IN")))
      ->SetValue(VANTORINPUTSET_TPROP_VANLEVELSET, Value(TablePtr()));
  auto view = open(TABLE_VANTORINPUTSET, "MC IN");
  ASSERT_TRUE(view);
  EXPECT_EQ(Headings(*view), (std::vector<std::string>{"Category", "Entry", "Mnemonic", "Effect"}));
}

// A level text the column does not list is kept: an edit elsewhere in the row writes it back unchanged.
TEST_F(MasterControlSetViewsTest, AnUnlistedLevelValueSurvivesAnEditOfItsRow) {
  auto set = doc_->Table(TABLE_VANTORINPUTSET, Value(std::string("MC IN")));
  const auto before = set->Rows().front()->GetValue(VANTORINPUTSET_PROP_VIDEO);
  auto view = open(TABLE_VANTORINPUTSET, "MC IN");
  ASSERT_TRUE(view);
  edit(*view, 1, 3, "CAMERA1");
  command(*view, UserCommand::APPLY);
  const auto row = set->Rows().front();
  EXPECT_EQ(ToText(row->GetValue(VANTORINPUTSET_PROP_MNEMONIC)), "CAMERA1");
  EXPECT_EQ(ToText(row->GetValue(VANTORINPUTSET_PROP_VIDEO)), ToText(before));
}

TEST_F(MasterControlSetViewsTest, FixedRowSetsRefuseInsertAndDelete) {
  for (auto [type, name] :
       {std::pair{TABLE_VANTORLEVELSET, "MC LEVELS"}, std::pair{TABLE_VANTORTRANSTYPESET, "CUTS"}}) {
    auto view = open(type, name);
    ASSERT_TRUE(view) << name;
    EXPECT_FALSE(command(*view, UserCommand::INSERTROWS)) << name;
    EXPECT_FALSE(command(*view, UserCommand::DELETEROWS)) << name;
    EXPECT_FALSE(editable(*view, 1, 1)) << name;
  }
}

}  // namespace
}  // namespace orin::editor::testing
