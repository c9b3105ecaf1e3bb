#include "Orin/crvtabs32/tables/KPDDevices.h"

#include <gtest/gtest.h>

#include <array>

#include "Orin/crvtabs32/io/CompositeFile.h"
#include "Orin/crvtabs32/test/PanelSet.h"

namespace suite::crvtabs {
namespace {

using KPDDevicesTest = test::PanelSetTest;

TEST_F(KPDDevicesTest, EveryFieldOfAPanel) {
  CompositeFile file(path_.string());
  const KPDDevices panels(file);
  ASSERT_EQ(panels.GetNumPanels(), 7);
  EXPECT_EQ(panels.GetPanelName(1), "desk2");
  EXPECT_EQ(panels.GetBoardNum(1), 0x0102);
  EXPECT_EQ(panels.GetPort(1), 0x0302);
  EXPECT_EQ(panels.GetAddress(1), 0x05060702u);
  EXPECT_EQ(panels.GetPanelID(1), 0x05060702u);
  EXPECT_EQ(panels.GetPanelModel(1), 0x3C4D);
  EXPECT_EQ(panels.GetExpansionModel(1), 0x0902);
  EXPECT_EQ(panels.GetPasswordLevel(1), 0x42);
  EXPECT_EQ(panels.GetPanelInputSetName(1), "cams");
  EXPECT_EQ(panels.GetPanelOutputSetName(1), "MONS4");
  EXPECT_EQ(panels.GetPanelLevelSetName(1), "LEV4");
  EXPECT_EQ(panels.GetPanelSequenceSetName(1), "SEQ2");
  EXPECT_EQ(panels.GetPanelOverrideSetName(1), "OVR2");
  EXPECT_EQ(panels.GetPanel("Desk2"), panels.GetElement(1));
  EXPECT_EQ(panels.GetPanel("DESK3"), nullptr);
}

TEST_F(KPDDevicesTest, ModelsOfPanels) {
  CompositeFile file(path_.string());
  const KPDDevices panels(file);
  EXPECT_EQ(panels.GetPanelModelName(0), "KP8");
  EXPECT_EQ(panels.GetPanelInCatName(0), "INCAT");
  EXPECT_EQ(panels.GetPanelOutCatName(0), "") << "\"none\" is an empty name";
  EXPECT_EQ(panels.GetMnemonicLength(1), 4);
  EXPECT_EQ(panels.GetPanelModelName(2), std::nullopt) << "model 0x9999 is not in cp_info";
  EXPECT_EQ(panels.GetMnemonicLength(2), 0);
  EXPECT_THROW(panels.GetBoardNum(7), Error);
  EXPECT_THROW(panels.GetPanelName(-1), Error);
}

TEST_F(KPDDevicesTest, PanelsUsingASet) {
  CompositeFile file(path_.string());
  const KPDDevices panels(file);
  EXPECT_EQ(panels.PanelUsesSet(0, "cams.cfg", CP_INPUT_SET), 1);
  EXPECT_EQ(panels.PanelUsesSet(0, "CAMS", CP_OUTPUT_SET), 0);
  EXPECT_EQ(panels.CountPanelsUsingSet("Cams", CP_INPUT_SET), 2);
  std::array<std::uint16_t, 4> users;
  panels.GetPanelsUsingSet("CAMS", users.data(), 4, CP_INPUT_SET);
  EXPECT_EQ(users, (std::array<std::uint16_t, 4>{0, 1, 0xFFFF, 0xFFFF}));
}

TEST_F(KPDDevicesTest, SetRegistryTakesTheFirstPanelsLengthsAndIsKept) {
  CompositeFile file(path_.string());
  const KPDDevices panels(file);
  // Input sets with a list: CAMS (DESK1 first, then desk2), SER, SER2, BIG, TWENTY;
  // NOLIST has no list.
  ASSERT_EQ(panels.GetInputSetCount(), 5);
  EXPECT_EQ(panels.GetSetName(CP_INPUT_SET, 0), "CAMS");
  EXPECT_EQ(panels.GetSetMnemonicLength(CP_INPUT_SET, 0), 8) << "DESK1's model, not desk2's";
  EXPECT_EQ(panels.GetSetNumCategories(CP_INPUT_SET, 0), 2);
  EXPECT_EQ(panels.GetSetCategoryLength(CP_INPUT_SET, 0), 8);
  EXPECT_EQ(panels.GetSetLevelLength(CP_INPUT_SET, 0), 8);
  EXPECT_EQ(panels.GetOutputSetCount(), 1) << "MONS4 has no list";
  EXPECT_EQ(panels.GetLevelSetCount(), 2);
  EXPECT_EQ(panels.GetSetCount(static_cast<CPSetType>(3)), 0);
  EXPECT_EQ(panels.GetSetName(static_cast<CPSetType>(3), 0), std::nullopt);
  EXPECT_THROW(panels.GetSetName(CP_OUTPUT_SET, 1), Error);

  const KPDDevices copy = panels;
  EXPECT_EQ(copy.GetInputSetCount(), 5) << "copies share the registries";
}

}  // namespace
}  // namespace suite::crvtabs
