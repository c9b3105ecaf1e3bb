#include "Orin/crvtabs32/tables/SwitcherInput.h"

#include <gtest/gtest.h>

#include <array>

#include "Orin/crvtabs32/io/CompositeFile.h"
#include "Orin/crvtabs32/tables/SwitcherOutput.h"
#include "Orin/crvtabs32/test/RouterSet.h"

namespace suite::crvtabs {
namespace {

using SwitcherInputTest = test::RouterSetTest;

TEST_F(SwitcherInputTest, InputsByNameAndLevel) {
  CompositeFile file(path_.string());
  const SwitcherInput inputs(file);
  EXPECT_EQ(inputs.GetLogicalInput("cam1"), 0);
  EXPECT_EQ(inputs.GetLogicalInput("CAM2"), -1);
  EXPECT_EQ(inputs.GetInput("CAM1"), inputs.GetElement(0));
  EXPECT_EQ(inputs.GetPhysicalNumber(0, 1), 0x0304);
  EXPECT_EQ(inputs.GetPhysicalNumber(0, 2), kNoPhysical);
  EXPECT_EQ(inputs.IsPrimary(0, 0), 1);
  EXPECT_EQ(inputs.IsGroup(2, 4), 1);
  EXPECT_EQ(inputs.IsIndirect(2, 4), 0);
}

TEST_F(SwitcherInputTest, OutputsWithSecurityAndPasswordLevel) {
  CompositeFile file(path_.string());
  const SwitcherOutput outputs(file);
  EXPECT_EQ(outputs.GetLogicalOutput("mon1"), 0);
  EXPECT_EQ(outputs.GetPhysicalNumber(0, 0), 0x0A0B);
  EXPECT_EQ(outputs.GetSecurityBoard(0), 0x5152);
  EXPECT_EQ(outputs.GetSecurityBoardType(0), 'S');
  EXPECT_EQ(outputs.PasswordLevel(0), 7);
  EXPECT_EQ(outputs.PasswordLevel("MON1"), 7);
  EXPECT_EQ(outputs.PasswordLevel("NONE"), -1);
  for (std::uint16_t level = 0; level < kMaxLevels; ++level) {
    ASSERT_EQ(outputs.IsGroup(0, level), 0);
  }
}

TEST_F(SwitcherInputTest, TieLinesOfAGroup) {
  CompositeFile file(path_.string());
  const SwitcherInput inputs(file);
  EXPECT_EQ(inputs.GetNumTieLines(3), 3);
  EXPECT_EQ(inputs.GetNumTieLines(4), 1);
  std::array<std::uint16_t, 4> physical, level;
  physical.fill(0xAAAA);
  level.fill(0xAAAA);
  EXPECT_EQ(inputs.GetTieLines(3, physical.data(), level.data(), 4), 3);
  EXPECT_EQ(physical[0], 0x0010);
  EXPECT_EQ(level[0], 2);
  EXPECT_EQ(physical[1], 0x0011);
  EXPECT_EQ(level[1], 4);
  EXPECT_EQ(physical[2], 0xAAAA) << "line 2 does not occur";
  EXPECT_EQ(physical[3], 0xAAAA) << "line 5 is beyond max";

  physical.fill(0xAAAA);
  EXPECT_EQ(inputs.GetTieLines(4, physical.data(), level.data(), 4), 1);
  EXPECT_EQ(physical[0], 0xAAAA) << "a line on no level is counted, not stored";

  const SwitcherOutput outputs(file);
  EXPECT_EQ(outputs.GetTieLines(3, physical.data(), level.data(), 4), 1);
  EXPECT_EQ(physical[0], 0x0030);
  EXPECT_EQ(level[0], 1);
}

}  // namespace
}  // namespace suite::crvtabs
