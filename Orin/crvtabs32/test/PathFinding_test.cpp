#include "Orin/crvtabs32/tables/PathFinding.h"

#include <gtest/gtest.h>

#include "Orin/crvtabs32/io/CompositeFile.h"
#include "Orin/crvtabs32/tables/SwitcherDescription.h"
#include "Orin/crvtabs32/test/RouterSet.h"

namespace suite::crvtabs {
namespace {

using PathFindingTest = test::RouterSetTest;

// Group 0 carries 8 lines from SW1 AUDIO (level 1) outputs 40.. to SW2 VIDEO (level 2)
// inputs 16..; line 3 is wired to output 60 instead, and a ninth line runs from output
// 70 to input 100. Group 1 carries 4 lines back, from level 2 outputs 0x200.. to level 1
// inputs 0x100...
TEST_F(PathFindingTest, FindsTheOtherEndAcrossTwoSwitchers) {
  struct Case {
    const char* what;
    path_info request;
    int found;
    path_info answer;
  };
  const std::uint16_t x = kUnset;
  const Case cases[] = {
      {"input side, sequential", {x, x, 18, 2, x, x}, 1, {0, 2, 18, 2, 42, 1}},
      {"output side, sequential", {x, x, x, x, 47, 1}, 1, {0, 7, 23, 2, 47, 1}},
      {"input side, line rewired", {x, x, 19, 2, x, x}, 1, {0, 3, 19, 2, 60, 1}},
      {"output side, rewired line from its new output", {x, x, x, x, 60, 1}, 1, {0, 3, 19, 2, 60, 1}},
      {"input side, line beyond the group", {x, x, 100, 2, x, x}, 1, {0, 9, 100, 2, 70, 1}},
      {"the second group, back the other way", {x, x, 0x103, 1, x, x}, 1, {1, 3, 0x103, 1, 0x203, 2}},
      {"one past the last line", {x, x, 24, 2, x, x}, 0, {x, x, 24, 2, x, x}},
      {"right number, wrong level", {x, x, 18, 1, x, x}, 0, {x, x, 18, 1, x, x}},
      {"nothing given", {x, x, x, x, x, x}, 0, {x, x, x, x, x, x}},
  };
  CompositeFile file(path_.string());
  const PathFinding paths(file);
  for (const auto& c : cases) {
    path_info info = c.request;
    EXPECT_EQ(paths.GetPathInfo(info), c.found) << c.what;
    EXPECT_EQ(info, c.answer) << c.what << ": group " << info.group << " line " << info.line << " input "
                              << info.physicalInput << "/" << info.destinationLevel << " output " << info.physicalOutput
                              << "/" << info.sourceLevel;
  }
  const SwitcherDescription levels(file);
  EXPECT_EQ(std::string(levels.GetSwitcherName(1), 3), "SW1");
  EXPECT_EQ(std::string(levels.GetSwitcherName(2), 3), "SW2");
}

TEST_F(PathFindingTest, AnExceptionNamingAMissingGroupFailsItsCheck) {
  const auto path = root_ / "nopaths.cfg";
  test::writeFile(path, test::container({{"nseqpath", test::nseqpath()}}));
  CompositeFile file(path.string());
  const PathFinding paths(file);
  path_info info;
  info.physicalInput = 100;
  info.destinationLevel = 2;
  EXPECT_THROW(paths.GetPathInfo(info), Error);
  info.physicalInput = 5;
  EXPECT_EQ(paths.GetPathInfo(info), 0);
}

}  // namespace
}  // namespace suite::crvtabs
