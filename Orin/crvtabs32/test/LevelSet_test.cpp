#include "Orin/crvtabs32/sets/LevelSet.h"

#include <gtest/gtest.h>

#include "Orin/crvtabs32/io/CompositeFile.h"
#include "Orin/crvtabs32/io/Error.h"
#include "Orin/crvtabs32/test/PanelSet.h"

namespace suite::crvtabs {
namespace {

using LevelSetTest = test::PanelSetTest;

TEST_F(LevelSetTest, LevelsFlagsAndName) {
  CompositeFile file(path_.string());
  const LevelSet levels(file, "LEVS");
  ASSERT_EQ(levels.GetNumEntries(), 2);
  EXPECT_EQ(levels.GetMnemonicLength(), 8);
  EXPECT_EQ(levels.GetLevel(1), "AUDIO   ");
  EXPECT_EQ(levels.GetLevel(2), std::nullopt);
  EXPECT_EQ(levels.GetLogLevel(1), 0x0102);
  EXPECT_EQ(levels.GetLevelFlags(0), (std::array<std::uint8_t, 4>{1, 0, 0xEE, 0xEE}));
  EXPECT_EQ(levels.GetLevSetName(), "LEVS");
  EXPECT_THROW(levels.GetLogLevel(2), Error);

  const LevelSet four(file, "LEV4");
  EXPECT_EQ(four.GetLevel(1), "AUD ");
  EXPECT_EQ(four.GetLogLevel(1), 4);
  EXPECT_EQ(four.GetLevelFlags(1), (std::array<std::uint8_t, 4>{0xFF, 0xFF, 0xFF, 0xFF})) << "no flags list";
}

TEST_F(LevelSetTest, RefusesASetNoPanelUses) {
  CompositeFile file(path_.string());
  struct Case {
    const char* set;
    const char* error;
  };
  const Case cases[] = {
      {"ORPHAN", "There were no panels using set ORPHAN. Can't determine set type in LevelSet::LevelSet."},
      {"NOPE", "Couldn't find set NOPE in LevelSet::LevelSet."},
  };
  for (const auto& c : cases) {
    try {
      LevelSet levels(file, c.set);
      ADD_FAILURE() << c.set;
    } catch (const Error& e) {
      EXPECT_STREQ(e.what(), c.error);
    }
  }
}

}  // namespace
}  // namespace suite::crvtabs
