#include "RouterControl/routing/translation/switchTranslator.h"

#include <gtest/gtest.h>

#include "RouterControl/config/images/switcher/routerControlImage.h"
#include "RouterControl/config/images/switcher/switcherOutputImage.h"
#include "RouterControl/config/testing/boardFixture.h"
#include "RouterControl/core/records/rcData.h"
#include "RouterControl/core/records/rcDataList.h"
#include "RouterControl/core/records/rcResponse.h"

namespace {

using rc::RCData;
using rc::RCDataList;
constexpr std::uint16_t kNone = 0xFFFF;
constexpr std::uint16_t kUntouched = 0x7777;

// Board 0 (this board) drives MAIN VIDEO on the crosspoint bus and two levels of EDIT
// (a serial router) that share physical level 3: VIDEO uses outputs 0-7, KEY 8-15.
// MAIN AUDIO belongs to board 1. MON excludes two inputs, KEYONLY one.
constexpr const char* kTwoSwitchers = R"(set name=ROUTING
board number=0 name=A mac=02:00:00:00:00:01
board number=1 name=B mac=02:00:00:00:00:02
level switcher=MAIN name=VIDEO board=0 physical=0 inputs=8 outputs=8 driver=B
level switcher=MAIN name=AUDIO board=1 physical=1 inputs=8 outputs=8 driver=B
level switcher=EDIT name=VIDEO board=0 physical=3 inputs=16 outputs=16 driver=P
level switcher=EDIT name=KEY board=0 physical=3 inputs=16 outputs=16 driver=P
input name=CAM1 L0=0 L1=0 L2=0 L3=0
input name=FAR L0=4096 L2=1
input name=EDITONLY L2=2 L3=2
output name=PGM L0=0 L1=0 L2=5 password=1
output name=MON L0=1 L1=1 L3=12
output name=KEYONLY L3=9
exclude input=FAR output=MON
exclude input=EDITONLY output=KEYONLY
exclude input=CAM1 output=MON
)";

class SwitchTranslatorTest : public rc::test::BoardFixture {
 protected:
  void SetUp() override {
    StartBoard(0x01);
    WriteConfig(Build(kTwoSwitchers));
    ASSERT_EQ(Config().Restore(rc::configName(), true), rc::BoardConfig::RESTORED);
  }
  rc::RouterControlImage& Image() { return *Config().GetRouterControlImage(); }
  rc::SwitchTranslator Translator() { return rc::SwitchTranslator(Image()); }
};

struct Take {
  std::uint16_t level, input, output;
  std::uint8_t password;
  std::uint16_t response, physicalLevel, physicalInput, physicalOutput;
};

TEST_F(SwitchTranslatorTest, ATakeIsTranslatedEntryByEntryWithItsResponseCodes) {
  const Take cases[] = {
      {0, 0, 1, 0, rc::E_OK, 0, 0, 1},
      {0, 0, 0, 1, rc::E_OK, 0, 0, 0},  // password level equal to the output's
      {0, 0, 0, 0, rc::E_PASSWORD, kUntouched, kUntouched, kUntouched},
      {0, 1, 1, 0, rc::E_ILLEGAL, 0, 4096, 1},  // beyond the crosspoint bus, yet filled in
      {1, 0, 1, 0, rc::E_NOT_FOR_ME, kUntouched, kUntouched, kUntouched},
      {99, 0, 1, 0, rc::E_NOT_FOR_ME, kUntouched, kUntouched, kUntouched},  // no such level here
      {2, 0, 0, 1, rc::E_OK, 3, 0, 5},
      {3, 2, 1, 0, rc::E_OK, 3, 2, 12},
      {2, 1, 0, 1, rc::E_OK, 3, 1, 5},  // 1 beyond the bus limit matters only on the bus
      {0, 2, 1, 0, rc::E_INVALID, kUntouched, kUntouched, kUntouched},   // input not on the level
      {0, 9, 1, 0, rc::E_INVALID, kUntouched, kUntouched, kUntouched},   // no such input
      {0, 0, 2, 0, rc::E_INVALID, kUntouched, kUntouched, kUntouched},   // output not on the level
      {3, 0, 40, 0, rc::E_INVALID, kUntouched, kUntouched, kUntouched},  // no such output
  };
  RCDataList list;
  list.listCount = std::size(cases);
  for (int k = 0; k < list.listCount; ++k) {
    RCData& e = list.rcData[k];
    e.SetLevel(cases[k].level), e.SetInput(cases[k].input), e.SetOutput(cases[k].output);
    e.SetPassword(cases[k].password);
    e.SetPhysicalLevel(kUntouched), e.SetPhysicalInput(kUntouched), e.SetPhysicalOutput(kUntouched);
  }
  Translator().TranslateLogicalSwitchList(list);
  for (int k = 0; k < list.listCount; ++k) {
    const Take& c = cases[k];
    const RCData& e = list.rcData[k];
    SCOPED_TRACE(::testing::Message() << "level " << c.level << " input " << c.input << " output " << c.output);
    EXPECT_EQ(e.GetResponse(), c.response);
    EXPECT_EQ(e.GetPhysicalLevel(), c.physicalLevel);
    EXPECT_EQ(e.GetPhysicalInput(), c.physicalInput);
    EXPECT_EQ(e.GetPhysicalOutput(), c.physicalOutput);
  }
}

TEST_F(SwitchTranslatorTest, LockAndProtectListsAndFollowSwitchesNeedOnlyTheirOwnTerms) {
  RCDataList list;
  list.listCount = 3;
  list.rcData[0].SetLevel(1), list.rcData[0].SetOutput(1);
  list.rcData[1].SetLevel(3), list.rcData[1].SetOutput(2);
  list.rcData[1].SetInput(9);  // a lock names no input
  list.rcData[2].SetLevel(2), list.rcData[2].SetOutput(2);
  Translator().TranslateLogicalSecurityList(list);
  EXPECT_EQ(list.rcData[0].GetResponse(), rc::E_NOT_FOR_ME);
  EXPECT_EQ(list.rcData[1].GetResponse(), rc::E_OK);
  EXPECT_EQ(list.rcData[1].GetPhysicalLevel(), 3);
  EXPECT_EQ(list.rcData[1].GetPhysicalOutput(), 9);
  EXPECT_EQ(list.rcData[2].GetResponse(), rc::E_INVALID);

  // A follow switch skips the password check and resets the response.
  RCData follow;
  follow.SetLevel(2), follow.SetInput(0), follow.SetOutput(0), follow.SetResponse(rc::E_INVALID);
  Translator().TranslateLogicalSwitch(follow);
  EXPECT_EQ(follow.GetResponse(), rc::E_OK);
  EXPECT_EQ(follow.GetPhysicalOutput(), 5);
  follow.SetInput(7);
  Translator().TranslateLogicalSwitch(follow);
  EXPECT_EQ(follow.GetResponse(), rc::E_INVALID);
}

TEST_F(SwitchTranslatorTest, PhysicalStatusFindsItsLogicalLevelThroughTheOutputMap) {
  struct Status {
    std::uint16_t physicalLevel, physicalInput, physicalOutput;
    int result;
    std::uint16_t level, input, output;
  };
  const Status cases[] = {
      {3, 0, 5, 0, 2, 0, 0},                // EDIT VIDEO owns outputs 0-7 of physical level 3
      {3, 2, 12, 0, 3, 2, 1},               // EDIT KEY owns 8-15
      {3, 1, 9, -1, kNone, kNone, kNone},   // input 1 is not on EDIT KEY
      {3, 0, 16, -1, kNone, kNone, kNone},  // beyond the physical level's outputs
      {3, 0, 3, -1, kNone, kNone, kNone},   // an output no level uses
      {0, 4096, 1, 0, 0, 1, 1},
      {0, 7, 1, -1, kNone, kNone, kNone},   // no logical input on that physical input
      {1, 0, 1, -1, kNone, kNone, kNone},   // board 1's physical level
      {40, 0, 0, -1, kNone, kNone, kNone},  // no such physical level
  };
  for (const Status& c : cases) {
    SCOPED_TRACE(::testing::Message() << "physical " << c.physicalLevel << "/" << c.physicalInput << "/"
                                      << c.physicalOutput);
    RCData e;
    e.SetLevel(kNone), e.SetInput(kNone), e.SetOutput(kNone);
    e.SetPhysicalLevel(c.physicalLevel), e.SetPhysicalInput(c.physicalInput), e.SetPhysicalOutput(c.physicalOutput);
    EXPECT_EQ(Translator().TranslatePhysicalStatus(e), c.result);
    EXPECT_EQ(e.GetResponse(), c.result == 0 ? rc::E_OK : rc::E_INVALID);
    EXPECT_EQ(e.GetLevel(), c.level);
    EXPECT_EQ(e.GetInput(), c.input);
    EXPECT_EQ(e.GetOutput(), c.output);
    EXPECT_EQ(Image().IsValidPhysicalSwitch(e), c.result == 0);
  }
  EXPECT_EQ(Image().GetLogicalLevelMapped(3, 5), 2);
  EXPECT_EQ(Image().GetLogicalLevelMapped(3, 12), 3);
  EXPECT_EQ(Image().GetLogicalLevelMapped(3, 16), kNone);
}

TEST_F(SwitchTranslatorTest, TheSetsExclusionPairsRefuseOnlyTheirOwnInputAndOutput) {
  struct Pair {
    std::uint16_t input, output;
    bool excluded;
  };
  const Pair cases[] = {
      {1, 1, true},    // FAR to MON
      {0, 1, true},    // CAM1 to MON: the second pair of the same output
      {2, 1, false},   // MON excludes no other input
      {2, 2, true},    // EDITONLY to KEYONLY
      {1, 2, false},   // FAR names MON only
      {1, 0, false},   // PGM excludes nothing
      {0, 40, false},  // no such output
  };
  const rc::SwitcherOutputImage& outputs = *Config().GetSwitcherOutputImage();
  for (const Pair& c : cases) {
    SCOPED_TRACE(::testing::Message() << "input " << c.input << " output " << c.output);
    EXPECT_EQ(rc::SwitchTranslator::CheckExclusions(outputs, c.input, c.output), c.excluded);
  }
}

}  // namespace
