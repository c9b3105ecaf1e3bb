#include "RouterControl/config/boardConfig.h"

#include <gtest/gtest.h>

#include <cstring>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>
#include <utility>
#include <vector>

#include "RouterControl/KX7000_BSP/board/boardStart.h"
#include "RouterControl/KX7000_BSP/board/kxHardware.h"
#include "RouterControl/KX7000_BSP/kx7000Lib.h"
#include "RouterControl/config/bootNames.h"
#include "RouterControl/config/configCommands.h"
#include "RouterControl/config/images/engine/crc32.h"
#include "RouterControl/config/images/engine/versionImage.h"
#include "RouterControl/config/images/network/networkDescriptionImage.h"
#include "RouterControl/config/images/network/timeStandardImage.h"
#include "RouterControl/config/images/panels/passwordImage.h"
#include "RouterControl/config/images/switcher/pathDataImage.h"
#include "RouterControl/config/images/switcher/routerControlImage.h"
#include "RouterControl/config/images/switcher/switcherDescriptionImage.h"
#include "RouterControl/config/images/switcher/switcherInputImage.h"
#include "RouterControl/config/images/switcher/switcherOutputImage.h"
#include "RouterControl/config/testing/boardFixture.h"
#include "RouterControl/config/testing/bytes.h"
#include "RouterControl/config/testing/listFixture.h"
#include "RouterControl/core/testing/capturedOutput.h"
#include "RouterControl/core/testing/capturingEventSink.h"
#include "RouterControl/host/host.h"
#include "RouterControl/host/kernel/memLib.h"
#include "RouterControl/host/shell/shell.h"
#include "formats/setbuilder/setDescription.h"
#include "formats/setbuilder/setWriter.h"

namespace {

using rc::test::Bytes;
using rc::test::Join;
using rc::test::ListFixture;

// networkd element: number, name, address, type, flag.
Bytes NetworkEntry(std::uint16_t number, const char* name, std::uint8_t lastMacByte, char type, char flag) {
  Bytes e = {static_cast<std::uint8_t>(number >> 8), static_cast<std::uint8_t>(number)};
  for (int i = 0; i < 8; ++i) e.push_back(i < static_cast<int>(std::strlen(name)) ? name[i] : ' ');
  Bytes mac = {0x02, 0, 0, 0, 0, lastMacByte};
  e.insert(e.end(), mac.begin(), mac.end());
  e.push_back(static_cast<std::uint8_t>(type));
  e.push_back(static_cast<std::uint8_t>(flag));
  return e;
}

class BoardConfigTest : public rc::test::BoardFixture {};

// Hand-written lists: a redundant pair STUDIO (3, and 4 flagged R) and board 0, two
// levels of which the first is board 3's, and two inputs.
Bytes HandWrittenSet() {
  Bytes level0 = {'M', 'A', 'I', 'N', ' ', ' ', ' ', ' ', 'V', 'I', 'D', 'E', 'O', ' ', ' ', ' ', 'V', ' ', ' ',
                  0,   0,   3,   0,   7,   0,   16,  0,   8,   0,   0,   'c', 0,   0,   1,   0,   2,   0,   0};
  Bytes level1 = {'E', 'D', 'I', 'T', ' ', ' ', ' ', ' ', 'A', 'U', 'D', 'I', 'O', ' ', ' ', ' ', ' ', ' ', ' ',
                  0,   0,   0,   0,   1,   0,   4,   0,   4,   0,   1,   'P', 0,   0,   0,   0,   0,   0,   0};
  Bytes input0(396, 0), input1(396, 0);
  std::memcpy(input0.data(), "CAM1    ", 8);
  std::memcpy(input1.data(), "TIE     ", 8);
  for (int level = 0; level < 96; ++level) {
    input0[12 + 4 * level] = input0[13 + 4 * level] = 0xFF;
    input1[12 + 4 * level] = input1[13 + 4 * level] = 0xFF;
  }
  input0[12] = 0x01, input0[13] = 0x02, input0[14] = 'P';        // level 0: physical 258
  input1[12 + 4] = 0, input1[13 + 4] = 9, input1[14 + 4] = 'G';  // level 1: tie-line input 9
  return ListFixture()
      .List("networkd", Join({NetworkEntry(0, "OTHER", 0x10, 'B', ' '), NetworkEntry(1, "X", 0x11, 'Z', ' '),
                              NetworkEntry(2, "Y", 0x12, 'Z', ' '), NetworkEntry(3, "STUDIO", 0x03, 'W', ' '),
                              NetworkEntry(4, "STUDIO", 0x04, 'W', 'R')}))
      .List("sw_descr", Join({level0, level1}))
      .List("sw_input", Join({input0, input1}))
      .End();
}

TEST_F(BoardConfigTest, HandWrittenListsRestoreOnTheStandbyBoardOfAPair) {
  StartBoard(0x04);
  Bytes file = HandWrittenSet();
  ASSERT_EQ(rc::CorvaneConfigList::ByteSwap(file), 0);
  auto& network = *Config().GetNetworkDescriptionImage();
  auto& levels = *Config().GetSwitcherDescriptionImage();
  auto& inputs = *Config().GetSwitcherInputImage();
  const Bytes rawLevels(file.begin() + 18 + 90 + 18, file.begin() + 18 + 90 + 18 + 76);
  ASSERT_EQ(network.Restore(file, false), 0);
  EXPECT_EQ(rc::ConfigData::GetMyBoardNumber(), 0xFFFF);  // staged until the swap
  ASSERT_EQ(levels.Restore(file, false), 0);
  ASSERT_EQ(inputs.Restore(file, false), 0);
  EXPECT_EQ(levels.GetAltCrc(), rc::GetBufCrc32(rawLevels.data(), 76));  // over the file's bytes
  network.Swap();
  levels.Swap();
  inputs.Swap();

  EXPECT_EQ(rc::ConfigData::GetMyBoardNumber(), 4);
  EXPECT_EQ(rc::ConfigData::GetMyEquivalentBoardNumber(), 3);
  EXPECT_TRUE(rc::ConfigData::IAmRedundant());
  EXPECT_EQ(network.GetBoardNo(), 4);
  EXPECT_EQ(network.GetBoardNoByName("STUDIO  "), 3);
  EXPECT_EQ(network.GetBoardNoByName("STUDIO"), 0xFFFF);  // blank-padded names match only in full
  EXPECT_TRUE(network.GetIsLegacyBoardPresent() == false);

  // Level 0 belongs to board 3, which this standby board stands in for.
  EXPECT_EQ(levels.GetLevelCount(), 1);
  EXPECT_EQ(levels.GetLogicalLevel(7), 0);
  EXPECT_EQ(levels.GetNoOfInp(0), 16);
  EXPECT_EQ(levels.GetOption2(0), 2);
  EXPECT_TRUE(levels.IsBinaryConfirmAll(0));
  EXPECT_TRUE(levels.BinaryConfirmAll(7));
  EXPECT_TRUE(levels.IsProbelLevel(1));
  EXPECT_FALSE(levels.RemoteRefreshLevel(1));
  EXPECT_EQ(levels.GetFollowLevel(1), 1);
  char name[9];
  levels.GetLevelName(1, name);
  EXPECT_STREQ(name, "AUDIO   ");

  EXPECT_EQ(inputs.GetPhysicalInput(0, 0), 258);
  EXPECT_EQ(inputs.GetLogicalInput(258, 0), 0);
  EXPECT_TRUE(inputs.TieLineInput(1, 1));
  EXPECT_EQ(inputs.GetLogicalInput(9, 1), 0xFFFF);  // tie-line inputs stay out of the reverse table
  EXPECT_EQ(inputs.GetPhysicalInput(0, 96), 0xFFFF);
}

TEST_F(BoardConfigTest, OutOfRangeRequestsPostDiagnosticAndEvent75) {
  StartBoard(0x03);
  bsp::kx7000DiagDisplayInit();  // the display now shows the lowest code posted
  auto& levels = *Config().GetSwitcherDescriptionImage();
  auto& outputs = *Config().GetSwitcherOutputImage();
  EXPECT_EQ(levels.GetNoOfOutp(0xFFFF), 0);
  EXPECT_TRUE(sink_.events.empty());
  EXPECT_EQ(levels.GetNoOfOutp(1), 0xFFFF);
  EXPECT_EQ(bsp::KxHardware::Instance().DisplayCode(), 75);
  char name[9] = "x";
  outputs.GetLogicalOutputName(5, name);
  EXPECT_STREQ(name, "");
  ASSERT_EQ(sink_.events.size(), 2u);
  EXPECT_EQ(sink_.events[0].Word().Number(), 75);
  EXPECT_NE(sink_.events[0].Text().find("Bad config request: lvl out of range"), std::string::npos);
  EXPECT_NE(sink_.events[1].Text().find("lOutp out of range"), std::string::npos);
}

TEST_F(BoardConfigTest, BuiltSampleRestoresAndAnswersThroughEveryImage) {
  StartBoard(0x01);
  WriteConfig(Sample());
  ASSERT_EQ(rc::configRestore(rc::configName(), 1), rc::BoardConfig::RESTORED);
  EXPECT_EQ(rc::ConfigData::GetMyBoardNumber(), 0);
  EXPECT_EQ(Config().GetCurrentConfigVersion(), "SAMPLE   - Wed Dec 16 12:00:00 2026");
  auto& outputs = *Config().GetSwitcherOutputImage();
  // The sample's one exclusion pair: CAM2 (input 1) never goes to PGM (output 0).
  ASSERT_EQ(outputs.GetExclusions().size(), 1u);
  EXPECT_EQ(outputs.GetExclusions()[0].input, 1);
  EXPECT_EQ(outputs.GetExclusions()[0].output, 0);
  EXPECT_EQ(outputs.GetPasswordLevel(0), 1);
  EXPECT_EQ(Config().GetSwitcherInputImage()->GetQLSafeInput(), 3);
  EXPECT_EQ(Config().GetPathDataImage()->GetDstSafeInput(0), 2);  // VTR1 is the first input on EDIT VIDEO
  char zone[29];
  Config().GetTimeStandardImage()->GetTimeZoneString(zone);
  EXPECT_STREQ(zone, "EST::300:040102:103102");

  // The same file again: nothing changed, and a delayed restore goes through.
  EXPECT_EQ(rc::configRestore(rc::configName(), 0), rc::BoardConfig::RESTORED);
  EXPECT_FALSE(Config().GetSwitcherInputImage()->ImageHasChanged());
}

TEST_F(BoardConfigTest, AnOverrunningSetIsReportedAndTheRunningSetStays) {
  StartBoard(0x01);
  WriteConfig(Sample());
  ASSERT_EQ(rc::configRestore(rc::configName(), 1), 0);
  const auto crc = Config().GetSwitcherInputImage()->GetCurrentCrc();
  Bytes broken = Sample();
  broken.resize(broken.size() / 2);
  WriteConfig(broken);
  EXPECT_EQ(rc::configRestore(rc::configName(), 1), rc::BoardConfig::FAILED);
  EXPECT_EQ(Config().GetSwitcherInputImage()->GetCurrentCrc(), crc);
  EXPECT_EQ(Config().GetCurrentConfigFileSize(), Sample().size());
  ASSERT_FALSE(sink_.events.empty());
  EXPECT_EQ(sink_.events.back().Word().Number(), 85);
  EXPECT_NE(sink_.events.back().Text().find("runs past the end"), std::string::npos);
}

TEST_F(BoardConfigTest, AFailedRestoreLeavesNoAlternateCopyInTheDiscardedSet) {
  StartBoard(0x01);
  WriteConfig(Sample());
  ASSERT_EQ(rc::configRestore(rc::configName(), 1), 0);
  // A verify fills every image's alternate copy from the set it read.
  ASSERT_EQ(rc::configVerify(rc::configName(), -1), 0);
  ASSERT_TRUE(Config().GetPasswordImage()->AltIsValid());
  // The next set fails at its first image (it does not list this board): the alternate
  // set's bytes are replaced, and no image may still offer a copy into the old ones.
  WriteConfig(HandWrittenSet());
  EXPECT_EQ(rc::configRestore(rc::configName(), 1), rc::BoardConfig::FAILED);
  for (int n = 0; n < rc::BoardConfig::kAllImages; ++n) {
    if (const rc::ConfigData* image = Config().Image(n)) {
      EXPECT_FALSE(image->AltIsValid()) << image->GetImageName();
    }
  }
  rc::configCommandsAdd();
  rc::test::CapturedOutput shown;
  rtos::Shell::instance().execute("configShow 1, 4", shown.File());
  const std::string text = shown.Text();
  const auto alternate = text.find("Alternate Data:", text.find("== PasswordImage"));
  ASSERT_NE(alternate, std::string::npos) << text;
  EXPECT_EQ(text.find("password level", alternate), std::string::npos) << text;
}

TEST_F(BoardConfigTest, ARefusedRestoreKeepsTheRunningIdentity) {
  StartBoard(0x01);
  WriteConfig(Sample());
  ASSERT_EQ(rc::configRestore(rc::configName(), 1), 0);
  // A set in which this board is board 1 and the levels differ: refused while running.
  std::string text =
      "set name=NEXT\nboard number=0 name=A mac=02:00:00:00:00:09\n"
      "board number=1 name=B mac=02:00:00:00:00:01\n"
      "level switcher=S name=L board=1 physical=0 inputs=1 outputs=1\n"
      "input name=I L0=0\noutput name=O L0=0\npassword text=X level=99\n"
      "timestd board=1 zone=UTC minutes=0\n";
  std::string error;
  WriteConfig(rc::setbuilder::SetWriter::Write(*rc::setbuilder::SetDescription::Parse(text, &error)));
  EXPECT_EQ(rc::configRestore(rc::configName(), 0), rc::BoardConfig::NEEDS_REBOOT);
  EXPECT_EQ(rc::ConfigData::GetMyBoardNumber(), 0);
  EXPECT_EQ(Config().GetNetworkDescriptionImage()->GetBoardNo(), 0);
  EXPECT_EQ(rc::configRestore(rc::configName(), 1), 0);
  EXPECT_EQ(rc::ConfigData::GetMyBoardNumber(), 1);
}

TEST_F(BoardConfigTest, BuiltInPasswordIsABoardSettingNeverShown) {
  StartBoard(0x01);
  char buf[8];
  Config().GetPasswordImage()->GetPasswordPerLevel(99, buf);
  EXPECT_STREQ(buf, "KX7000");
  rc::BoardConfig::Reset();
  std::ofstream(dir_ / "security") << "# board secrets\nlevel99-password = Zq81x\n";
  auto& passwords = *Config().GetPasswordImage();
  passwords.GetPasswordPerLevel(99, buf);
  EXPECT_STREQ(buf, "Zq81x");
  std::strcpy(buf, "keepme");
  passwords.GetPasswordPerLevel(98, buf);
  EXPECT_STREQ(buf, "keepme");
  rc::configCommandsAdd();
  rc::test::CapturedOutput out;
  rtos::Shell::instance().execute("configShow 1, 4", out.File());
  EXPECT_NE(out.Text().find("password level 99  password: ******"), std::string::npos);
  EXPECT_EQ(out.Text().find("Zq81x"), std::string::npos);
}

// Text of the sample set with `from` replaced by `to`.
std::string SampleWith(const std::string& from, const std::string& to) {
  std::string text = rc::test::BoardFixture::SampleText();
  const auto at = text.find(from);
  EXPECT_NE(at, std::string::npos) << from;
  return at == std::string::npos ? text : text.replace(at, from.size(), to);
}

// The storyboard's slack-time registration as the board configuration sees it: it holds
// the observer until a frame finds no deferred work due within the hold-off.
struct SlackStoryboard {
  static inline rc::Observer* pending = nullptr;
  static inline unsigned holdOff = 0;
  static inline bool full = false;
  static int AddSlackTimeObserver(rc::Observer* observer, unsigned frames) {
    if (full || pending) {
      return -1;
    }
    pending = observer;
    holdOff = frames;
    return 0;
  }
  // One frame of the storyboard's task: `nextDeferred` frames until deferred work is due.
  static void Frame(unsigned nextDeferred) {
    if (pending && nextDeferred > holdOff) {
      std::exchange(pending, nullptr)->Update(nullptr);
    }
  }
};

struct Notified {
  static inline std::vector<bool> results;
  static void Record(bool success) { results.push_back(success); }
};

// Counts the observer calls of one image.
struct CountingObserver : rc::Observer {
  int updates = 0, actions = 0;
  void Update(void*) override { ++updates; }
  void Action(void*) override { ++actions; }
};

class DelayedRestoreTest : public BoardConfigTest {
 protected:
  void SetUp() override {
    SlackStoryboard::pending = nullptr;
    SlackStoryboard::full = false;
    Notified::results.clear();
    StartBoard(0x01);
    WriteConfig(Sample());
    ASSERT_EQ(Config().Restore(rc::configName(), true), rc::BoardConfig::RESTORED);
    Config().RegisterDelayedRestoreFunction(&SlackStoryboard::AddSlackTimeObserver);
  }
  std::string Zone() {
    char zone[29];
    Config().GetTimeStandardImage()->GetTimeZoneString(zone);
    return zone;
  }
};

TEST_F(DelayedRestoreTest, ASwappableChangeSwapsAtTheStoryboardsSlackTimeAndNotifiesOnce) {
  WriteConfig(Build(SampleWith("zone=EST minutes=300", "zone=CST minutes=360")));
  ASSERT_EQ(Config().Restore(rc::configName(), false, &Notified::Record), rc::BoardConfig::RESTORED);
  EXPECT_EQ(SlackStoryboard::holdOff, 5u);
  EXPECT_EQ(Config().Restore(rc::configName(), true), rc::BoardConfig::IN_PROGRESS);
  SlackStoryboard::Frame(3);  // deferred work due within the hold-off: no swap yet
  SlackStoryboard::Frame(5);
  EXPECT_EQ(Zone().substr(0, 3), "EST");
  EXPECT_TRUE(Notified::results.empty());
  SlackStoryboard::Frame(6);
  EXPECT_EQ(Zone().substr(0, 3), "CST");
  EXPECT_EQ(Notified::results, std::vector<bool>{true});
  EXPECT_EQ(Config().Restore(rc::configName(), false), rc::BoardConfig::RESTORED);  // the mark is clear
}

TEST_F(DelayedRestoreTest, ARefusedRestorePointFailsTheRestoreAndClearsTheMark) {
  SlackStoryboard::full = true;
  WriteConfig(Build(SampleWith("zone=EST minutes=300", "zone=CST minutes=360")));
  EXPECT_EQ(Config().Restore(rc::configName(), false, &Notified::Record), rc::BoardConfig::FAILED);
  EXPECT_EQ(Zone().substr(0, 3), "EST");
  EXPECT_TRUE(Notified::results.empty());
  // Nothing waits for a swap that will never come: the next restore is taken.
  EXPECT_EQ(Config().Restore(rc::configName(), true), rc::BoardConfig::RESTORED);
  EXPECT_EQ(Zone().substr(0, 3), "CST");
}

TEST_F(DelayedRestoreTest, TablesTheRunningSystemCannotAbsorbAskForAReboot) {
  struct Case {
    const char* what;
    const char* from;
    const char* to;
  };
  const Case cases[] = {
      {"password table", "password text=OPER1 level=10", "password text=OPER2 level=10"},
      {"switcher input table", "input name=CAM2 L0=1 L1=1", "input name=CAM2 L0=3 L1=1"},
      {"switcher output table", "output name=MON1 L0=1 L1=1", "output name=MON1 L0=2 L1=1"},
  };
  const auto routingCrc = Config().GetRouterControlImage()->GetCurrentCrc();
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    WriteConfig(Build(SampleWith(c.from, c.to)));
    EXPECT_EQ(Config().Restore(rc::configName(), false, &Notified::Record), rc::BoardConfig::NEEDS_REBOOT);
    EXPECT_EQ(SlackStoryboard::pending, nullptr);
    EXPECT_EQ(Config().GetCurrentConfigFileSize(), Sample().size());
  }
  EXPECT_EQ(Config().GetRouterControlImage()->GetCurrentCrc(), routingCrc);
  EXPECT_EQ(Config().GetSwitcherOutputImage()->GetPhysicalOutput(1, 0), 1);
  // At start-up (immediate) the same set is taken, the routing image counting the change.
  EXPECT_EQ(Config().Restore(rc::configName(), true), rc::BoardConfig::RESTORED);
  EXPECT_EQ(Config().GetSwitcherOutputImage()->GetPhysicalOutput(1, 0), 2);
  EXPECT_EQ(Config().GetRouterControlImage()->GetCurrentCrc(), routingCrc + 1);
  EXPECT_TRUE(Notified::results.empty());
}

TEST_F(BoardConfigTest, ASetTooLargeForMemoryIsRefusedAndTheRunningSetStays) {
  StartBoard(0x01);
  WriteConfig(Sample());
  ASSERT_EQ(Config().Restore(rc::configName(), true), rc::BoardConfig::RESTORED);
  bsp::kx7000DiagDisplayInit();
  rtos::memLimitSet(static_cast<long>(Sample().size()));  // the file must be smaller
  WriteConfig(Build(SampleWith("zone=EST", "zone=CST")));
  EXPECT_EQ(Config().Restore(rc::configName(), true), rc::BoardConfig::FAILED);
  rtos::memLimitSet(0);
  EXPECT_EQ(Config().GetCurrentConfigFileSize(), Sample().size());
  ASSERT_FALSE(sink_.events.empty());
  EXPECT_EQ(sink_.events.back().Word().Number(), 83);
  EXPECT_EQ(bsp::KxHardware::Instance().DisplayCode(), 83);
  // The board keeps running on its set; the same file is taken once memory allows.
  EXPECT_EQ(Config().Restore(rc::configName(), true), rc::BoardConfig::RESTORED);
}

TEST_F(BoardConfigTest, AChangedPanelSpecImageHoldsBackTheDerivedImagesNotifications) {
  StartBoard(0x01);
  WriteConfig(Sample());
  ASSERT_EQ(Config().Restore(rc::configName(), true), rc::BoardConfig::RESTORED);
  CountingObserver outputs, routing, paths;
  Config().GetSwitcherOutputImage()->Attach(&outputs);
  Config().GetRouterControlImage()->Attach(&routing);
  Config().GetPathDataImage()->Attach(&paths);

  // Outputs and panels change: the output table's observers are told, the routing
  // image's are not, and its changed mark is gone.
  std::string text = SampleWith("output name=MON1 L0=1 L1=1", "output name=MON1 L0=2 L1=1");
  text.replace(text.find("name=DESK1"), 10, "name=DESK2");
  WriteConfig(Build(text));
  ASSERT_EQ(Config().Restore(rc::configName(), true), rc::BoardConfig::RESTORED);
  EXPECT_EQ(outputs.updates, 1);
  EXPECT_EQ(outputs.actions, 1);
  EXPECT_EQ(routing.updates + routing.actions, 0);
  EXPECT_FALSE(Config().GetRouterControlImage()->ImageHasChanged());

  // Outputs alone change: the routing image's observers hear of it.
  WriteConfig(Build(SampleWith("name=DESK1", "name=DESK2")));
  ASSERT_EQ(Config().Restore(rc::configName(), true), rc::BoardConfig::RESTORED);
  EXPECT_EQ(outputs.updates, 2);
  EXPECT_EQ(routing.updates, 1);
  EXPECT_EQ(routing.actions, 1);
  EXPECT_EQ(paths.updates, 0);  // the path data has no change to tell
}

TEST_F(BoardConfigTest, BootNamesFollowTheBootDisk) {
  StartBoard(0x01);
  EXPECT_STREQ(rc::configName(), "/ata0/CONFIG.DAT");
  EXPECT_STREQ(rc::systemName(), "/ata0/KX7000.SYS");
  EXPECT_STREQ(rc::serverName(), "");
  EXPECT_EQ(rc::BootNames::bootpName, "/ata0/BOOTP.DAT");
}

}  // namespace
