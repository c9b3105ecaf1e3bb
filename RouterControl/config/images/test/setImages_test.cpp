// The images of the set read beside the numbered ones (machines, audio modes, output
// level sets, overrides and sequences), the web panels' view and the sample set's
// panel section.

#include <gtest/gtest.h>

#include <cstdio>
#include <cstring>
#include <regex>
#include <string>
#include <vector>

#include "RouterControl/config/images/machines/machineControlImage.h"
#include "RouterControl/config/images/network/serialPortImage.h"
#include "RouterControl/config/images/network/serialProtocolImage.h"
#include "RouterControl/config/images/panels/boardPassword.h"
#include "RouterControl/config/images/panels/cpInputSetImage.h"
#include "RouterControl/config/images/panels/cpLevelSetImage.h"
#include "RouterControl/config/images/panels/cpOutputLevelSetImage.h"
#include "RouterControl/config/images/panels/cpOverrideSetImage.h"
#include "RouterControl/config/images/panels/switcherCpSpecImage.h"
#include "RouterControl/config/images/switcher/audioModeImage.h"
#include "RouterControl/config/images/switcher/switcherDescriptionImage.h"
#include "RouterControl/config/testing/boardFixture.h"
#include "RouterControl/config/testing/bytes.h"
#include "RouterControl/config/testing/listFixture.h"
#include "RouterControl/config/webConfig.h"
#include "RouterControl/host/shell/shell.h"

namespace {

using rc::test::Bytes;
using rc::test::Join;
using rc::test::ListFixture;
using rc::test::Put16;
using rc::test::Put32;
using rc::test::PutName;

// One 72-byte "cp_spec0" entry: number, name, board, port, id, model, expansion model,
// password level, mode, then the input, output, level, sequence and override sets and
// the output name.
Bytes Panel(std::uint16_t number, std::uint16_t board, const std::string& out, const std::string& levels,
            const std::string& overrides = "") {
  Bytes b;
  Put16(b, number);
  PutName(b, "DESK" + std::to_string(number));
  Put16(b, board);
  Put16(b, number);
  Put32(b, 1);
  Put16(b, 0xEEEA);
  Put16(b, 0xFFFF);
  b.push_back(0);
  b.push_back(' ');
  for (const std::string& name : {std::string(), out, levels, std::string(), overrides, std::string()}) {
    PutName(b, name);
  }
  return b;
}

// A level set list: long form (8-character mnemonics) or short form (4).
Bytes Levels(bool longForm, std::initializer_list<std::pair<const char*, std::uint16_t>> keys) {
  Bytes b;
  for (const auto& [name, level] : keys) {
    PutName(b, name, longForm ? 8 : 4);
    Put16(b, level);
  }
  return b;
}

// A level-set names list: per button its level set and expansion button.
Bytes Names(std::initializer_list<const char*> sets) {
  Bytes b;
  std::uint16_t expansion = 40;
  for (const char* name : sets) {
    PutName(b, name);
    Put16(b, expansion++);
    Put16(b, 0);
  }
  return b;
}

class SetImagesTest : public ::testing::Test {
 protected:
  void SetUp() override { rc::ConfigData::StageIdentity(0, 0, 'W'); }
  void TearDown() override { rc::ConfigData::ResetIdentity(); }

  // Restores the panel table and a description of four levels from `file`.
  void RestoreSources(Bytes& file) {
    ASSERT_EQ(rc::CorvaneConfigList::ByteSwap(file), 0);
    ASSERT_EQ(spec_.Restore(file, false), 0);
    ASSERT_EQ(description_.Restore(file, false), 0);
  }

  rc::test::CapturingEventSink sink_;
  rc::SwitcherCpSpecImage spec_;
  rc::SwitcherDescriptionImage description_;
};

TEST_F(SetImagesTest, OutputLevelSetsHoldEachExtraLevelSetOnceWithItsLookups) {
  // Panel 0 keys on OWN; its output set's buttons name OWN (no node), XTRA (long form)
  // and, twice, SHRT (short form); panel 1 on the same board names another panel's
  // level set OWN2 and XTRA again; panel 2 is another board's.
  Bytes file = ListFixture()
                   .List("cp_spec0",
                         Join({Panel(0, 0, "OUTA", "OWN"), Panel(1, 0, "OUTB", "OWN2"), Panel(2, 7, "OUTC", "OWN3")}))
                   .List("sw_descr", Bytes(38 * 4, 0))
                   .List("OUTA.lst", Names({"OWN", "XTRA", " ", "SHRT", "SHRT"}))
                   .List("OUTB.lst", Names({"OWN", "XTRA"}))
                   .List("OUTC.lst", Names({"FAR"}))
                   .List("OWN", Levels(true, {{"VIDEO", 0}}))
                   .List("OWN2", Levels(true, {{"AUDIO", 1}}))
                   .List("XTRA", Levels(true, {{"VIDEO", 0}, {"AUDIO", 3}}))
                   .List("SHRT", Levels(false, {{"TC", 2}}))
                   .List("FAR", Levels(false, {{"TC", 2}}))
                   .End();
  RestoreSources(file);
  rc::CpOutputLevelSetImage image(&spec_, &description_);
  ASSERT_EQ(image.Restore(file, false), 0);
  image.Swap();
  EXPECT_EQ(image.GetShortSetPointer("OWN     "), nullptr);
  EXPECT_EQ(image.GetLongSetPointer("OWN     "), nullptr);
  EXPECT_EQ(image.GetLongSetPointer("OWN2    "), nullptr);
  EXPECT_EQ(image.GetShortSetPointer("FAR     "), nullptr);
  EXPECT_EQ(image.GetShortSetPointer("XTRA    "), nullptr);  // long form
  const std::uint8_t* xtra = image.GetLongSetPointer("XTRA    ");
  ASSERT_NE(xtra, nullptr);
  EXPECT_EQ(image.GetNumberOfLogicalLevels(xtra), 2u);
  std::uint16_t level;
  std::memcpy(&level, xtra + 18, 2);
  EXPECT_EQ(level, 3);  // in host order
  const std::uint8_t* shrt = image.GetShortSetPointer("SHRT    ");
  ASSERT_NE(shrt, nullptr);
  EXPECT_EQ(image.GetNumberOfLogicalLevels(shrt), 1u);
  EXPECT_EQ(image.GetNumberOfLogicalLevels(nullptr), 0u);
  // The expansion buttons of the names list are in host order, converted once.
  unsigned long count;
  const std::uint8_t* names = rc::CorvaneConfigList::GetList(file, "OUTA.lst", 12, count, false);
  std::uint16_t expansion;
  std::memcpy(&expansion, names + 12 * 4 + 8, 2);
  EXPECT_EQ(expansion, 44);
}

TEST_F(SetImagesTest, OverrideListsTellTheirFormFromTheFifthByte) {
  struct Case {
    std::uint8_t fifth;
    bool longForm;
  };
  for (const Case c : {Case{'A', true}, Case{0x00, false}, Case{0x80, false}}) {
    // Two overrides of 24 bytes (long) or 20 bytes (short): mnemonic, source, mask.
    Bytes list(c.longForm ? 48 : 40, 0);
    list[4] = c.fifth;
    const std::size_t source = c.longForm ? 8 : 4;
    list[source + 1] = 9;
    Bytes file = ListFixture()
                     .List("cp_spec0", Join({Panel(0, 0, "", "", "OVR"), Panel(1, 0, "", "", "OVR"),
                                             Panel(2, 0, "", "", "GONE"), Panel(3, 0, "", "")}))
                     .List("sw_descr", Bytes(38, 0))
                     .List("OVR", list)
                     .End();
    RestoreSources(file);
    rc::CpOverrideSetImage overrides(&spec_, &description_);
    ASSERT_EQ(overrides.Restore(file, false), 0) << int(c.fifth);
    overrides.Swap();
    EXPECT_EQ(overrides.GetNumberOfOverrides(0), 2u);
    const std::uint8_t* stored = c.longForm ? overrides.GetLongSetPointer(1) : overrides.GetShortSetPointer(1);
    ASSERT_NE(stored, nullptr) << int(c.fifth);
    EXPECT_EQ(c.longForm ? overrides.GetShortSetPointer(0) : overrides.GetLongSetPointer(0), nullptr);
    // Shared by two panels and left as the set file has it (big-endian); in the short form
    // the fifth byte is the source's high byte.
    const int first = stored[source] << 8 | stored[source + 1];
    EXPECT_EQ(first, c.longForm ? 9 : c.fifth << 8 | 9) << int(c.fifth);
    EXPECT_EQ(overrides.GetNumberOfOverrides(2), 0u);  // missing list
    EXPECT_EQ(overrides.GetNumberOfOverrides(3), 0u);  // no set named
    EXPECT_TRUE(sink_.events.empty());
    EXPECT_EQ(overrides.GetNumberOfOverrides(4), 0u);
    ASSERT_EQ(sink_.events.size(), 1u);
    EXPECT_EQ(sink_.events[0].Word().Number(), 75);
    sink_.events.clear();
  }
}

TEST_F(SetImagesTest, MachinesAreFoundByTheirPortOnThisBoard) {
  // Three 34-byte devices: board 5 on port 3, then two of this board on ports 3 and 4.
  Bytes devices;
  for (auto [board, port] : {std::pair{5, 3}, {0, 3}, {0, 4}}) {
    PutName(devices, "VTR");
    for (int v : {board, port, 1, 2, 3}) Put16(devices, static_cast<std::uint16_t>(v));
    Put32(devices, 0x01020304);
    Put16(devices, 7);
    Put32(devices, 0x80000001);
    for (std::uint16_t v : {10, 11, 12}) Put16(devices, v);
  }
  Bytes file = ListFixture().List("dev_spec", devices).List("aud_mode", {}).End();
  ASSERT_EQ(rc::CorvaneConfigList::ByteSwap(file), 0);
  rc::MachineControlImage machines;
  ASSERT_EQ(machines.Restore(file, false), 0);
  EXPECT_EQ(machines.GetLogDevNo(3, rc::ConfigData::ALTERNATE_IMAGE), 1);
  EXPECT_EQ(machines.GetLogDevNo(4, rc::ConfigData::ALTERNATE_IMAGE), 2);
  EXPECT_EQ(machines.GetLogDevNo(9, rc::ConfigData::ALTERNATE_IMAGE), 0xFFFF);
  EXPECT_EQ(machines.GetAltPortNo(2), 4);
  EXPECT_EQ(machines.GetAltPortNo(3), 0xFFFF);
  // An empty audio mode list restores; every level is then out of range.
  rc::AudioModeImage audio;
  EXPECT_EQ(audio.GetAltAudioMode(0, rc::ConfigData::CURRENT_IMAGE), ' ');
  ASSERT_EQ(audio.Restore(file, false), 0);
  EXPECT_EQ(audio.GetAltAudioMode(0, rc::ConfigData::ALTERNATE_IMAGE), 0xFF);
  ASSERT_EQ(sink_.events.size(), 2u);
  EXPECT_EQ(sink_.events.back().Word().Number(), 75);
  // A set without "dev_spec" is refused by that image (event 86); the current stays.
  rc::MachineControlImage none;
  Bytes empty = ListFixture().End();
  EXPECT_EQ(none.Restore(empty, false), -1);
  EXPECT_EQ(sink_.events.back().Word().Number(), 86);
}

class SampleSetTest : public rc::test::BoardFixture {
 protected:
  void TearDown() override {
    rc::WebConfig::Reset();
    BoardFixture::TearDown();
  }
  static std::string Printed(const std::function<void()>& show) {
    std::fflush(rtos::shellOutput());
    ::testing::internal::CaptureStdout();
    show();
    std::fflush(rtos::shellOutput());
    return ::testing::internal::GetCapturedStdout();
  }
};

TEST_F(SampleSetTest, ThePanelSectionRestoresAndItsTablesArePrinted) {
  StartBoard(0x01);
  WriteConfig(Sample());
  ASSERT_EQ(Config().Restore(rc::configName(), true), rc::BoardConfig::RESTORED);
  auto* inputs = static_cast<rc::CpInputSetImage*>(Config().GetPanelSetImage(0));
  EXPECT_EQ(inputs->GetNumberOfLogicalInputs(0), 5u);
  EXPECT_EQ(inputs->GetRemoteIndexFromLogicalInput(0, 3), 4);
  rc::CpLevelSetImage* keys = Config().GetCpLevelSetImage();
  EXPECT_EQ(keys->GetLogicalLevelFromRemoteIndex(0, 1), 1);
  EXPECT_TRUE(keys->GetBreakawayFlag(0, 1));
  EXPECT_FALSE(keys->GetBreakawayFlag(0, 0));
  EXPECT_EQ(Config().GetMachineControlImage()->GetLogDevNo(1, rc::ConfigData::CURRENT_IMAGE), 0);
  EXPECT_EQ(Config().GetAudioModeImage()->GetAltAudioMode(1, rc::ConfigData::CURRENT_IMAGE), 'A');

  const std::string gangs = Printed([] { rc::gangShow(); });
  EXPECT_NE(gangs.find("Cp 0     main panel = 65535"), std::string::npos) << gangs;
  const std::string web = Printed([] { rc::webConfigShow(); });
  EXPECT_NE(web.find("Board Number is 0"), std::string::npos) << web;
  EXPECT_NE(web.find("CAM1     000 | 000"), std::string::npos) << web;
  EXPECT_NE(web.find(" #1     CP01 ******** 101 Free"), std::string::npos) << web;
  EXPECT_EQ(web.find(rc::BoardPassword::kWebPanelFactoryLetters), std::string::npos) << web;
}

// The serial port image shows its own table: the two source CRCs, the card's programs, and
// per port the protocol image's values with the port's stop bits, parity and two option words.
TEST_F(SampleSetTest, TheSerialPortImageShowsItsOwnTableWithTheOptionWords) {
  StartBoard(0x01);
  WriteConfig(Sample());
  ASSERT_EQ(Config().Restore(rc::configName(), true), rc::BoardConfig::RESTORED);
  rc::SerialPortImage* image = Config().GetSerialPortImage();
  ASSERT_NE(image, nullptr);
  const std::string shown = Printed([&] { image->Show(rc::ConfigData::BOTH_IMAGES, 0); });
  const std::string crcs = "       sPImgCrc: " + std::to_string(Config().GetSerialProtocolImage()->GetCurrentCrc()) +
                           "\n swCpSpecImgCrc: " + std::to_string(Config().GetSwitcherCpSpecImage()->GetCurrentCrc()) +
                           "\n";
  // The sample's one port: board 0, port 0, protocol ',' (44, one stop bit, parity 1) at
  // 38400 baud running ESSW; a switch-port panel has no option words.
  const std::regex layout(
      "\n== SerialPortImage ====================\n"
      "   Current Data:\n"
      "          Valid: True\n" +
      crcs +
      " Loader File: [^\n]*, [0-9]+ bytes at 0x[^\n]*\n"
      "     Os File: [^\n]*, [0-9]+ bytes at 0x[^\n]*\n"
      "Brd PORT TYPE  BAUD  file     size   Address sb pr   option 1   option 2\n"
      "--- ---- ---- ------ -------- ----- -------- -- -- ---------- ----------\n"
      "  0    0   44  38400 ESSW     [ 0-9]{5} [0-9a-f]{8}  1  1          0          0\n"
      "Alternate Data:\n"
      "          Valid: False\n"
      "\n==================== SerialPortImage ==\n");
  EXPECT_TRUE(std::regex_match(shown, layout)) << shown;
}

TEST_F(SampleSetTest, WebPanelsLogInWithTheirNameAndPasswordAndAreReleased) {
  StartBoard(0x01);
  WriteConfig(Sample());
  ASSERT_EQ(Config().Restore(rc::configName(), true), rc::BoardConfig::RESTORED);
  rc::WebConfig& web = rc::WebConfig::Instance();
  const std::string good = std::string(rc::BoardPassword::kWebPanelFactoryLetters) + "01";
  struct Case {
    const char* name;
    std::string password;
    std::uint16_t cpid;
    const char* error;
  };
  const Case cases[] = {
      {"CP01", "WRONG1", 0, "Wrong password"},
      {"CP01", good.substr(0, 5), 0, "Wrong password"},  // a prefix of the password
      {"CP01", good + "X", 0, "Wrong password"},
      {"CP01", good, 101, nullptr},
      {"CP01\0XYZ", good, 0, "Control panel is in use"},  // names compared over nine characters
      {"CP1", good, 0, "Can't find control panel name"},
      {"CP02", good, 0, "Wrong password"},  // another panel's password
  };
  for (const Case& c : cases) {
    EXPECT_EQ(web.GetCpid(c.name, c.password.c_str()), c.cpid) << c.name << " " << c.password;
    if (c.error) {
      EXPECT_STREQ(web.LastLoginError(), c.error) << c.name;
    } else {
      EXPECT_EQ(web.LastLoginError(), nullptr) << c.name;
    }
  }
  EXPECT_TRUE(web.GetPanel(1).inUse);
  web.ReleaseCpid("NOSUCH");
  EXPECT_TRUE(web.GetPanel(1).inUse);
  web.ReleaseCpid("CP01");
  EXPECT_FALSE(web.GetPanel(1).inUse);
  EXPECT_EQ(web.GetCpid("CP01", good.c_str()), 101);
  EXPECT_EQ(web.Level(), 0);
  EXPECT_EQ(web.InputCount(), 6);
  EXPECT_EQ(web.OutputName(1), "MON1    ");
}

}  // namespace
