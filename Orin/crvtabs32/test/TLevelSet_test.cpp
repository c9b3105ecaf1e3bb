#include "Orin/crvtabs32/sets/TLevelSet.h"

#include <gtest/gtest.h>

#include "Orin/crvtabs32/io/CompositeFile.h"
#include "Orin/crvtabs32/test/PanelSet.h"

namespace suite::crvtabs {
namespace {

using TLevelSetTest = test::PanelSetTest;

TEST_F(TLevelSetTest, LevelsWithTheirFlags) {
  CompositeFile file(path_.string());
  const TLevelSet levels(file, "levs");
  ASSERT_EQ(levels.GetNumLevels(), 2);
  EXPECT_EQ(levels.GetMnemonicLength(), 8);
  EXPECT_EQ(levels.GetLevel(1), "AUDIO   ");
  EXPECT_EQ(levels.GetLogLevel(1), 0x0102);
  EXPECT_EQ(levels.CanBreak(0), 1);
  EXPECT_EQ(levels.CanSwitch(0), 0);
  EXPECT_EQ(levels.CanBreak(1), 0);
  EXPECT_EQ(levels.CanSwitch(1), 1);
}

TEST_F(TLevelSetTest, MnemonicLengthFromThePanelOrFromTheFirstRecord) {
  struct Case {
    const char* set;
    std::uint16_t length;
    std::string first;
    std::uint16_t logical;
  };
  const Case cases[] = {
      {"LEV4", 4, "VID ", 3},        // desk2's model
      {"ORPHAN", 8, "LONGNAME", 5},  // no panel: a printable fifth byte
      {"ORPHAN4", 4, "ABCD", 6},     // no panel: the fifth byte is a number's high byte
  };
  CompositeFile file(path_.string());
  for (const auto& c : cases) {
    const TLevelSet levels(file, c.set);
    EXPECT_EQ(levels.GetMnemonicLength(), c.length) << c.set;
    EXPECT_EQ(levels.GetLevel(0), c.first) << c.set;
    EXPECT_EQ(levels.GetLogLevel(0), c.logical) << c.set;
    EXPECT_EQ(levels.CanSwitch(0), 1) << c.set << ": no flags list";
  }
  try {
    TLevelSet levels(file, "nope");
    ADD_FAILURE();
  } catch (const Error& e) {
    EXPECT_STREQ(e.what(), "Couldn't find set nope in TLevelSet::TLevelSet.");
  }
}

}  // namespace
}  // namespace suite::crvtabs
