#include "RouterControl/protocols/device/devIOInterface.h"

#include <gtest/gtest.h>

#include <cstring>
#include <string>

#include "RouterControl/protocols/device/devCp8SetIO.h"
#include "RouterControl/protocols/device/devSerialSetIO.h"
#include "RouterControl/routing/test/routingFixture.h"

namespace rc {
namespace {

using PT = ProtocolTranslator;

class SetAccessTest : public test::RoutingTest {
 protected:
  void SetUp() override {
    RoutingTest::SetUp();
    RestoreSet(test::TwoRouterText() + extra);
  }
  std::string extra;
};

TEST_F(SetAccessTest, EachPanelGetsTheAccessOfItsModel) {
  EXPECT_NE(dynamic_cast<DevSerialSetIO*>(DevIOInterface::Create(3).get()), nullptr);
  EXPECT_NE(dynamic_cast<DevCp8SetIO*>(DevIOInterface::Create(9).get()), nullptr);
}

TEST_F(SetAccessTest, AGenericPanelHasOneDefaultCategoryAndOneLevelList) {
  DevSerialSetIO io(3);
  PT::CategorySizeParameters sizes{};
  io.GetNoOfCategories(sizes);
  EXPECT_EQ(sizes.inputCategories, 1);
  EXPECT_EQ(sizes.outputCategories, 1);
  EXPECT_EQ(sizes.levelElements, 1);
  PT::CategoryElement category{};
  io.GetInputCategory(category);
  EXPECT_EQ(std::string(category.name, 8), "Default ");
  EXPECT_EQ(category.count, 16);
  EXPECT_EQ(category.first, 0);
  PT::CategoryIOElement element{};
  element.index = 7;
  EXPECT_EQ(io.GetCategoryInputElement(element), 0);
  EXPECT_EQ(element.element, 7);
  EXPECT_STREQ(element.name, "IN7     ");
  std::uint16_t buttons = 99;
  io.GetNumberOfButtons(buttons);
  EXPECT_EQ(buttons, 0);
  PT::GangPanelParameters gang{};
  io.GetGangParameters(gang);
  EXPECT_EQ(gang.panel, 0xFFFF);
  PT::ExpansionButton expansion{};
  io.GetExpansionButton(expansion);
  EXPECT_EQ(expansion.button, 0xFFFF);
  // Index n is logical n; the keys of L0 and L1 switch.
  EXPECT_EQ(io.GetLogicalInput(5), 5);
  EXPECT_EQ(io.GetRemoteOutputIndex(9), 9);
  EXPECT_EQ(io.GetNoOfLogicalLevels(), 8);
  EXPECT_TRUE(io.GetSwitchFlag(1, 0));
  EXPECT_FALSE(io.GetSwitchFlag(2, 0));
  // WO and WDI answer from the one level list whatever the output.
  for (std::uint16_t output : {0, 9, 0xFFFF}) {
    EXPECT_EQ(io.GetLogicalLevelWO(4, output), 4);
    EXPECT_EQ(io.GetRemoteLevelIndexWO(3, output), 3);
    EXPECT_EQ(io.GetRemoteLevelIndexWDI(6, output), 6);
    EXPECT_EQ(io.GetNoOfLogLevelsWO(output), 8);
  }
  char names[PT::kLevelNames * 8];
  PT::CategoryLevelElement levels{};
  levels.names = names;
  levels.levelElement = 42;  // ignored
  EXPECT_EQ(io.GetCategoryLevelElement(levels), 0);
  EXPECT_EQ(levels.count, 8);
  EXPECT_EQ(std::string(names, 16).substr(0, 5), "VIDEO");
}

TEST_F(SetAccessTest, APanelWithoutALevelListHasNoLevelElement) {
  DevSerialSetIO io(7);  // the peer's panel: no sets on this board
  char names[PT::kLevelNames * 8];
  PT::CategoryLevelElement levels{};
  levels.names = names;
  EXPECT_EQ(io.GetCategoryLevelElement(levels), -1);
}

TEST_F(SetAccessTest, ACp7100PanelHasTenButtons) {
  DevCp8SetIO io(9);
  std::uint16_t buttons = 0;
  io.GetNumberOfButtons(buttons);
  EXPECT_EQ(buttons, 10);
  struct Case {
    std::uint16_t button, group, position;
  };
  for (const Case& c : {Case{0, 1, 0}, Case{4, 1, 4}, Case{7, 2, 2}, Case{9, 2, 4}}) {
    PT::ButtonConfigElement record{};
    record.button = c.button;
    io.GetButtonConfig(record);
    EXPECT_EQ(record.group, c.group);
    EXPECT_EQ(record.position, c.position);
    EXPECT_EQ(record.positionCopy, c.position);
    EXPECT_EQ(record.fourth, 1);
  }
  PT::ButtonConfigElement beyond{0xAAAA, 10, 0xBBBB, 0xCCCC, 0xDDDD, 0xEEEE};
  io.GetButtonConfig(beyond);
  EXPECT_EQ(beyond.group, 0xBBBB);
  EXPECT_EQ(beyond.fourth, 0xEEEE);
  // Its entries carry their own names; its main level list is the panel's level set.
  char name[9];
  io.GetLogicalInputName(3, name);
  EXPECT_STREQ(name, "IN3     ");
  EXPECT_EQ(io.GetRemoteOutputIndexSearch(12), 12);
  EXPECT_EQ(io.GetNoOfLogicalLevels(), 8);
  EXPECT_EQ(io.GetRemoteLevelIndexWO(1, 4), 1);
}

class DotPortTest : public SetAccessTest {
 protected:
  void SetUp() override {
    // An ES port with the ASCII protocol and a panel with nine level keys.
    extra =
        "serial board=1 port=3 protocol=. baud=9600\n"
        "level-set name=NINE keys=A:0:S,B:1,C:2,D:3,E:4,F:5,G:6,H:0,I:1\n"
        "panel number=15 name=ASCII board=1 port=3 model=61166 input=INS output=OUTS levels=NINE\n";
    SetAccessTest::SetUp();
  }
};

TEST_F(DotPortTest, APanelOnAnAsciiPortHasAtMostSevenLevels) {
  EXPECT_EQ(DevSerialSetIO(15).GetNoOfLogicalLevels(), 7);
  EXPECT_EQ(DevSerialSetIO(3).GetNoOfLogicalLevels(), 8) << "a LAN panel keeps all its levels";
}

class HugeLevelSetTest : public SetAccessTest {
 protected:
  void SetUp() override {
    std::string keys;
    for (int k = 0; k < 97; ++k) keys += (k ? "," : "") + std::string("K") + std::to_string(k) + ":" + std::to_string(k % 7);
    extra = "level-set name=HUGE long=yes keys=" + keys +
            "\npanel number=15 name=HUGE board=1 model=61167 id=9 input=INS output=OUTS levels=HUGE\n";
    SetAccessTest::SetUp();
  }
};

TEST_F(HugeLevelSetTest, MoreLevelNamesThanAReplyHoldsAreRefused) {
  DevSerialSetIO io(15);
  ASSERT_GT(io.GetNoOfLogicalLevels(), PT::kLevelNames);
  std::vector<char> names(PT::kLevelNames * 8 + 8, '#');
  PT::CategoryLevelElement levels{};
  levels.names = names.data();
  EXPECT_EQ(io.GetCategoryLevelElement(levels), -1);
  EXPECT_EQ(names.back(), '#');
}

}  // namespace
}  // namespace rc
