#include "RouterControl/config/images/panels/panelSetImage.h"

#include <gtest/gtest.h>

#include <cstring>
#include <filesystem>
#include <fstream>
#include <unistd.h>
#include <string>
#include <vector>

#include "RouterControl/config/images/engine/crc32.h"
#include "RouterControl/config/images/network/serialProtocolImage.h"
#include "RouterControl/config/images/panels/boardPassword.h"
#include "RouterControl/config/images/panels/cp7100InputSetImage.h"
#include "RouterControl/config/images/panels/cpInputSetImage.h"
#include "RouterControl/config/images/panels/cpLevelSetImage.h"
#include "RouterControl/config/images/panels/cpOutputSetImage.h"
#include "RouterControl/config/images/panels/switcherCpSpecImage.h"
#include "RouterControl/config/images/switcher/switcherDescriptionImage.h"
#include "RouterControl/config/testing/bytes.h"
#include "RouterControl/config/testing/listFixture.h"
#include "RouterControl/core/testing/capturingEventSink.h"

namespace {

using rc::test::Bytes;
using rc::test::Join;
using rc::test::ListFixture;
using rc::test::Put16;
using rc::test::PutName;

// One "cp_spec0" entry of 72 bytes.
Bytes Panel(std::uint16_t number, const std::string& name, std::uint16_t board, std::uint16_t port,
            std::uint16_t model, const std::string& in, const std::string& out, const std::string& levels) {
  Bytes b;
  Put16(b, number);
  PutName(b, name);
  Put16(b, board);
  Put16(b, port);
  b.insert(b.end(), {0, 0, 0, 1});  // panel id
  Put16(b, model);
  Put16(b, 0xFFFF);
  b.push_back(0);
  b.push_back(' ');
  PutName(b, in);
  PutName(b, out);
  PutName(b, levels);
  PutName(b, "");
  PutName(b, "");
  PutName(b, "");
  return b;
}

// A Cp7100 input set of model 0xEEEA: 21 category slots of 12 bytes, then 20-byte
// buttons (word, 8 unread bytes, name, logical input).
Bytes Cp7100Set(std::initializer_list<std::pair<const char*, std::uint16_t>> buttons) {
  Bytes b(12 * 21, 0);
  std::memcpy(b.data(), "CAMERAS ", 8);
  b[9] = 0, b[11] = static_cast<std::uint8_t>(buttons.size());
  std::uint16_t word = 0;
  for (const auto& [name, logical] : buttons) {
    Put16(b, word++);
    b.insert(b.end(), 8, 0);
    PutName(b, name);
    Put16(b, logical);
  }
  return b;
}

class PanelImagesTest : public ::testing::Test {
 protected:
  void SetUp() override { rc::ConfigData::StageIdentity(0, 0, 'W'); }
  void TearDown() override { rc::ConfigData::ResetIdentity(); }

  // Restores the panel spec image (and the description the level sets need) from `file`.
  void RestoreSpec(Bytes& file) {
    ASSERT_EQ(rc::CorvaneConfigList::ByteSwap(file), 0);
    ASSERT_EQ(spec_.Restore(file, false), 0);
  }

  rc::test::CapturingEventSink sink_;
  rc::SwitcherCpSpecImage spec_;
};

TEST_F(PanelImagesTest, SerialSetsAreIndexedBothWaysAndCarryTheirStoredCrc) {
  // Written from the layouts: two panels share input set "INS" (positions 3 and 9 both
  // select input 7), panel 2 is on another board.
  Bytes ins;
  for (std::uint16_t v : {4, 0xFFFF, 2, 7, 0, 0xFFFF, 0xFFFF, 0xFFFF, 0xFFFF, 7}) Put16(ins, v);
  Bytes outs;
  for (std::uint16_t v : {1, 0}) Put16(outs, v);
  Bytes file = ListFixture()
                   .List("cp_spec0", Join({Panel(0, "DESK1", 0, 0, 0xEEEE, "INS", "OUTS", ""),
                                           Panel(1, "DESK2", 0, 1, 0xEEEE, "INS", "OUTS", ""),
                                           Panel(2, "AWAY", 5, 0, 0xEEEE, "INS", "OUTS", "")}))
                   .List("INS", ins)
                   .List("OUTS", outs)
                   .End();
  RestoreSpec(file);
  rc::CpInputSetImage inputs(&spec_);
  rc::CpOutputSetImage outputs(&spec_);
  ASSERT_EQ(inputs.Restore(file, false), 0);
  ASSERT_EQ(outputs.Restore(file, false), 0);
  spec_.Swap();
  inputs.Swap();
  outputs.Swap();
  EXPECT_EQ(inputs.GetNumberOfLogicalInputs(0), 10u);
  EXPECT_EQ(inputs.GetLogicalInputFromRemoteIndex(0, 2), 2);
  EXPECT_EQ(inputs.GetRemoteIndexFromLogicalInput(0, 7), 9);  // the last position wins
  EXPECT_EQ(inputs.GetRemoteIndexFromLogicalInput(1, 4), 0);  // shared with panel 0
  EXPECT_EQ(inputs.GetRemoteIndexFromLogicalInput(0, 5), 0xFFFF);
  EXPECT_EQ(inputs.GetInputSetCrc(0), rc::GetBufCrc32(ins.data(), static_cast<std::uint32_t>(ins.size())));
  EXPECT_EQ(inputs.GetNumberOfLogicalInputs(2), 0u);  // another board's panel
  EXPECT_EQ(outputs.GetRemoteIndexFromLogicalOutput(0, 1), 0);
  EXPECT_EQ(outputs.GetLogicalOutputFromRemoteIndex(1, 1), 0);
  EXPECT_EQ(outputs.GetOutputSetCrc(1), rc::GetBufCrc32(outs.data(), 4));
  EXPECT_TRUE(sink_.events.empty());
  EXPECT_EQ(inputs.GetLogicalInputFromRemoteIndex(0, 10), 0xFFFF);
  ASSERT_EQ(sink_.events.size(), 1u);
  EXPECT_EQ(sink_.events[0].Word().Number(), 75);
}

TEST_F(PanelImagesTest, GangedCp7100PanelSharesItsMainPanelsSet) {
  // MAIN has its set; GANG names MAIN in its input set field (no such list): it takes
  // over MAIN's set, ganged through the input set field.
  Bytes set = Cp7100Set({{"CAM1", 3}, {"CAM2", 5}});
  Bytes file = ListFixture()
                   .List("cp_spec0", Join({Panel(0, "MAIN", 0, 0, 0xEEEA, "CAMS", "", ""),
                                           Panel(1, "GANG", 0, 0, 0xEEEA, "MAIN", "", "")}))
                   .List("CAMS", set)
                   .End();
  RestoreSpec(file);
  rc::Cp7100InputSetImage inputs(&spec_);
  ASSERT_EQ(inputs.Restore(file, false), 0);
  spec_.Swap();
  inputs.Swap();
  EXPECT_EQ(spec_.GetMainPanel(1, rc::ConfigData::CURRENT_IMAGE), 0);
  rc::SwitcherCpSpecImage::GANG_TYPE type;
  spec_.GetPanelGangType(1, type);
  EXPECT_EQ(type, rc::SwitcherCpSpecImage::GANG_BY_INPUT);
  spec_.GetPanelGangType(0, type);
  EXPECT_EQ(type, rc::SwitcherCpSpecImage::GANG_MAIN);
  for (std::uint16_t cp : {0, 1}) {
    EXPECT_EQ(inputs.GetNumberOfSetInputs(cp), 2u);
    EXPECT_EQ(inputs.GetIndexFromLogInput(cp, 5), 1);
    EXPECT_EQ(inputs.GetLogicalInputFromIndex(cp, 0), 3);
    char name[9];
    inputs.GetInputName(cp, 5, name);
    EXPECT_STREQ(name, "CAM2    ");
    EXPECT_EQ(inputs.GetInputSetCrc(cp), rc::GetBufCrc32(set.data(), static_cast<std::uint32_t>(set.size())));
  }
  std::uint16_t start, count;
  char category[9];
  ASSERT_EQ(inputs.GetCategoryElement(0, 0, start, count, category), 0);
  EXPECT_STREQ(category, "CAMERAS ");
  EXPECT_EQ(count, 2);
}

TEST_F(PanelImagesTest, LevelKeysMapToLogicalLevelsWithTheirFlags) {
  // Short form: 4-character mnemonic and a level; flags: breakaway, switch.
  Bytes levels;
  for (auto [name, level] : {std::pair{"VID ", 0}, {"AUD ", 2}, {"TC  ", 1}}) {
    levels.insert(levels.end(), name, name + 4);
    Put16(levels, static_cast<std::uint16_t>(level));
  }
  Bytes flags = {0, 1, 0, 0, /**/ 1, 1, 0, 0, /**/ 1, 0, 0, 0};
  Bytes level = Bytes(38, 0);
  Bytes file = ListFixture()
                   .List("cp_spec0", Join({Panel(0, "DESK", 0, 0, 0xEEEE, "", "", "KEYS")}))
                   .List("KEYS", levels)
                   .List("KEYS.flg", flags)
                   .End();
  RestoreSpec(file);
  rc::SwitcherDescriptionImage description;
  Bytes descr = ListFixture().End();
  // A description of three levels lets every level of the set be looked up.
  Bytes levelsFile = ListFixture().List("sw_descr", Join({level, level, level})).End();
  ASSERT_EQ(rc::CorvaneConfigList::ByteSwap(levelsFile), 0);
  ASSERT_EQ(description.Restore(levelsFile, false), 0);
  rc::CpLevelSetImage keys(&spec_, &description);
  ASSERT_EQ(keys.Restore(file, false), 0);
  spec_.Swap();
  keys.Swap();
  struct Case {
    std::uint16_t key, level;
    bool sw, breakaway;
  };
  const Case cases[] = {{0, 0, true, false}, {1, 2, true, true}, {2, 1, false, true}};
  for (const Case& c : cases) {
    EXPECT_EQ(keys.GetLogicalLevelFromRemoteIndex(0, c.key), c.level) << c.key;
    EXPECT_EQ(keys.GetRemoteIndexFromLogicalLevel(0, c.level), c.key) << c.key;
    EXPECT_EQ(keys.GetSwitchFlag(0, c.key), c.sw) << c.key;
    EXPECT_EQ(keys.GetBreakawayFlag(0, c.key), c.breakaway) << c.key;
  }
  EXPECT_EQ(keys.GetNumberOfLogicalLevels(0), 3u);
  EXPECT_EQ(keys.GetLevelSetCrc(0), rc::GetBufCrc32(levels.data(), 18));
}

TEST_F(PanelImagesTest, MalformedPanelListIsRefusedAsAWholeAndTheRunningSetStays) {
  Bytes good = ListFixture().List("cp_spec0", Join({Panel(0, "DESK", 0, 0, 0xEEEE, "", "", "")})).End();
  RestoreSpec(good);
  spec_.Swap();
  // 100 bytes: not a whole number of 72-byte panels.
  Bytes bad = ListFixture().List("cp_spec0", Bytes(100, 0)).End();
  ASSERT_EQ(rc::CorvaneConfigList::ByteSwap(bad), 0);
  EXPECT_EQ(spec_.Restore(bad, false), -1);
  spec_.Swap();  // refused: the alternate is not valid
  EXPECT_EQ(spec_.GetCurCpCount(), 1u);
  char name[9];
  spec_.GetLogicalCpName(0, name);
  EXPECT_STREQ(name, "DESK    ");
}

TEST_F(PanelImagesTest, MoreSerialPortsThanTheBoardHoldsAreRefused) {
  const auto ports = [](int count) {
    Bytes sb, baud;
    for (int p = 0; p < count; ++p) {
      Put16(sb, 0), sb.push_back(static_cast<std::uint8_t>(p)), sb.push_back('c');
      Put16(baud, 0), Put16(baud, static_cast<std::uint16_t>(p)), baud.insert(baud.end(), {0, 0, 0x25, 0x80});
    }
    return ListFixture().List("sbprtnew", sb).List("baudrate", baud).End();
  };
  rc::SerialProtocolImage protocols;
  Bytes sixteen = ports(16), seventeen = ports(17);
  ASSERT_EQ(rc::CorvaneConfigList::ByteSwap(sixteen), 0);
  ASSERT_EQ(rc::CorvaneConfigList::ByteSwap(seventeen), 0);
  ASSERT_EQ(protocols.Restore(sixteen, false), 0);
  protocols.Swap();
  EXPECT_EQ(protocols.Restore(seventeen, false), -1);
  EXPECT_FALSE(protocols.AltIsValid());
  ASSERT_FALSE(sink_.events.empty());
  EXPECT_EQ(sink_.events.back().Word().Number(), 75);
  EXPECT_EQ(protocols.GetPortCount(rc::ConfigData::CURRENT_IMAGE), 16u);
  EXPECT_EQ(protocols.GetBaudrate(15, rc::ConfigData::CURRENT_IMAGE), 9600u);
}

// List data is only 2-byte aligned: the 32-bit baud rates read the same wherever the lists
// stand (here moved by an empty list in front).
TEST_F(PanelImagesTest, SerialPortsReadTheSameAtAnyEvenPlaceInTheFile) {
  Bytes sb, baud;
  for (int p = 0; p < 4; ++p) {
    Put16(sb, 0), sb.push_back(static_cast<std::uint8_t>(p)), sb.push_back('c');
    Put16(baud, 0), Put16(baud, static_cast<std::uint16_t>(p)), Put16(baud, 1), Put16(baud, static_cast<std::uint16_t>(p));
  }
  for (const bool shifted : {false, true}) {
    ListFixture fixture;
    if (shifted) fixture.List("pad", {});
    Bytes file = fixture.List("sbprtnew", sb).List("baudrate", baud).End();
    ASSERT_EQ(rc::CorvaneConfigList::ByteSwap(file), 0);
    rc::SerialProtocolImage protocols;
    ASSERT_EQ(protocols.Restore(file, false), 0) << shifted;
    for (std::uint16_t p = 0; p < 4; ++p)
      EXPECT_EQ(protocols.GetBaudrate(p, rc::ConfigData::ALTERNATE_IMAGE), 0x10000u + p) << shifted;
  }
}

TEST(BoardPasswordTest, WebPanelLettersAreABoardSettingWithTheFactoryDefault) {
  const auto dir = std::filesystem::temp_directory_path() / ("webletters_" + std::to_string(::getpid()));
  std::filesystem::create_directories(dir);
  EXPECT_EQ(rc::BoardPassword::WebPanelLetters(dir), rc::BoardPassword::kWebPanelFactoryLetters);
  std::ofstream(dir / "security") << "web-panel-password = ABCDEF\n";
  EXPECT_EQ(rc::BoardPassword::WebPanelLetters(dir), "ABCD");
  std::filesystem::remove_all(dir);
}

}  // namespace
