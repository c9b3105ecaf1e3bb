#include "Orin/crvtabs32/tables/SwitcherDescription.h"

#include <gtest/gtest.h>

#include "Orin/crvtabs32/io/CompositeFile.h"
#include "Orin/crvtabs32/test/RouterSet.h"

namespace suite::crvtabs {
namespace {

using SwitcherDescriptionTest = test::RouterSetTest;

TEST_F(SwitcherDescriptionTest, EveryFieldOfALevel) {
  CompositeFile file(path_.string());
  const SwitcherDescription levels(file);
  ASSERT_EQ(levels.GetNumElements(), 3);
  EXPECT_EQ(std::string(levels.GetSwitcherName(1), 8), "SW1     ");
  EXPECT_EQ(std::string(levels.GetLevelName(1), 8), "AUDIO   ");
  EXPECT_EQ(levels.GetVerticalInterval(1), 'V');
  EXPECT_EQ(levels.GetReverseAudio(1), 'R');
  EXPECT_EQ(levels.GetMachineControl(1), 'M');
  EXPECT_EQ(levels.GetBoardNum(1), 0x0A02);
  EXPECT_EQ(levels.GetPhysicalLevel(1), 0x0B02);
  EXPECT_EQ(levels.GetNumInputs(1), 0x42);
  EXPECT_EQ(levels.GetNumOutputs(1), 0x22);
  EXPECT_EQ(levels.GetFollowLevel(1), 0x0C02);
  EXPECT_EQ(levels.GetDriver(1), 'D');
  EXPECT_EQ(levels.GetThreeStage(1), 'T');
  EXPECT_EQ(levels.GetThreeStageIn(1), 0x0D02);
  EXPECT_EQ(levels.GetThreeStageOut(1), 0x0E02);
  EXPECT_EQ(levels.GetQL700OffTime(1), 0x0F02);
  EXPECT_EQ(levels.GetAudioMode(2), 'R');
  EXPECT_EQ(levels.GetOption(2), 'z');
}

TEST_F(SwitcherDescriptionTest, LevelsByName) {
  CompositeFile file(path_.string());
  const SwitcherDescription levels(file);
  EXPECT_EQ(levels.GetLogLevel("sw2", "video"), 2);
  EXPECT_EQ(levels.GetLogLevel("SW1 ", " audio"), 1);
  EXPECT_EQ(levels.GetLogLevel("SW3", "VIDEO"), -1);
  EXPECT_EQ(levels.GetNumLevels("sw1"), 2);
  EXPECT_EQ(levels.GetNumLevels("SW9"), 0);
  EXPECT_EQ(levels.GetDescription("SW1", "AUDIO"), levels.GetElement(1));

  const AudioMode audio(file);
  EXPECT_EQ(audio.AudioEnabled(0), 1);
  EXPECT_EQ(audio.AudioEnabled(1), 0) << "lower-case l";
  EXPECT_EQ(audio.AudioEnabled(2), 1);
}

}  // namespace
}  // namespace suite::crvtabs
