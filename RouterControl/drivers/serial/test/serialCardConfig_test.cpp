#include <gtest/gtest.h>

#include <fstream>

#include "RouterControl/KX7000_BSP/storage/bootfsLib.h"
#include "RouterControl/config/hostPath.h"
#include "RouterControl/drivers/serial/controlChannelInt.h"
#include "RouterControl/drivers/serial/serialCardConfig.h"
#include "RouterControl/drivers/serial/serialShell.h"
#include "RouterControl/drivers/serial/test/serialCardFixture.h"

namespace rc::test {
namespace {

class CardConfigTest : public SerialCardTest {
 protected:
  void SetUp() override {
    SerialCardTest::SetUp();
    serialDefaultsReset();
    StartCards({0});
    serialCommandsAdd();
    InTask([this] {
      channel_ = new ControlChannelInt;
      return 0;
    });
  }
  void TearDown() override {
    InTask([this] {
      delete channel_;
      return 0;
    });
    serialDefaultsReset();
    SerialCardTest::TearDown();
  }
  // A shell line run as the operator would: its output and standard error together.
  std::string Run(const std::string& line) {
    testing::internal::CaptureStderr();
    const std::string out = Shell(line);
    return out + testing::internal::GetCapturedStderr();
  }
  // A protocol file pair NAME.sfa / NAME.bin on the boot disk.
  static void ProtocolOnDisk(const std::string& name) {
    const Bytes image = MakeImage("PROTOCOL", name.c_str(), 40);
    const std::string base = std::string(bsp::bootfsMountName()) + "/" + name;
    std::ofstream(HostPath(base + ".sfa"), std::ios::binary)
        .write(reinterpret_cast<const char*>(image.data()), sizeof(AttributeRecord));
    std::ofstream(HostPath(base + ".bin"), std::ios::binary)
        .write(reinterpret_cast<const char*>(image.data() + sizeof(AttributeRecord)),
               static_cast<std::streamsize>(image.size() - sizeof(AttributeRecord)));
  }
  int Writes() { return Cards().Commands(0, CMD_SET_SERIAL_CONFIG); }

  ControlChannelInt* channel_ = nullptr;
};

TEST_F(CardConfigTest, ConfigurationFieldsChangeOnlyWhenTheyDifferAndInRange) {
  const int writes = Writes();
  std::string out = Run("serialCache 1");
  EXPECT_NE(out.find("Serial card Cache already Enabled.\n"), std::string::npos) << out;
  EXPECT_EQ(Writes(), writes) << "the cache bit was clear: nothing written";

  out = Run("serialIoChan 11");
  EXPECT_NE(out.find("Invalid IO channel 0-10.\n"), std::string::npos) << out;
  EXPECT_NE(out.find("value = -1"), std::string::npos) << out;
  EXPECT_EQ(Writes(), writes);

  out = Run("serialWatchdog 300");
  EXPECT_NE(out.find("Serial Card watchdog timeout set to 300.\n"), std::string::npos) << out;
  EXPECT_EQ(Writes(), writes + 1);
  out = Run("serialConfigShow");
  EXPECT_NE(out.find("Watchdog  value: 44\n"), std::string::npos) << out;
  out = Run("serialWatchdog 300");
  EXPECT_EQ(out.find("already"), std::string::npos) << "300 is never what the 8 bits hold: " << out;

  out = Run("serialCache 0");
  EXPECT_NE(out.find("Serial card Cache Disabled.\n"), std::string::npos) << out;
  out = Run("serialConfigShow");
  EXPECT_NE(out.find("Serial Card Cache Disabled\n"), std::string::npos) << out;
  out = Run("serialIoLevel 7");
  out = Run("serialConfigShow");
  EXPECT_NE(out.find("I/O Channel 0\n  I/O Level 7\n"), std::string::npos) << out;
  EXPECT_NE(Run("serialDirectoryBlock 3").find("Invalid directory base block 0-2.\n"), std::string::npos);
}

TEST_F(CardConfigTest, StartProtocolTakesEachPortsDefaults) {
  for (const char* name : {"ascii", "esswitch", "pass", "example", "test", "logger"}) ProtocolOnDisk(name);
  std::string out = Run("startProtocol 9");
  for (int port = 0; port < 8; ++port) {
    EXPECT_TRUE(Cards().PortOpen(0, port)) << port << out;
    EXPECT_TRUE(portActive(port));
  }
  EXPECT_EQ(Cards().PortLine(0, 7).baud, 115200u);
  EXPECT_EQ(Cards().PortLine(0, 1).protocol, "esswitch");
  out = Run("sShowDefaults 0");
  EXPECT_NE(out.find("7:    logger,   115200,        0,        1,        0,        0 - active\n"), std::string::npos)
      << out;

  // Port 1, parity 0 and stop 2: the parity stays 0 as the stop value after it is given.
  Run("stopProtocol 1");
  EXPECT_FALSE(portActive(1));
  Run("startProtocol 1, 0, 0, 0, 2");
  const bsp::EmulatedPortLine line = Cards().PortLine(0, 1);
  EXPECT_TRUE(line.open);
  EXPECT_EQ(line.baud, 38400u);
  EXPECT_EQ(line.second, 0) << "parity";
  EXPECT_EQ(line.first, 2) << "stop";
}

TEST_F(CardConfigTest, AnOpenThatFindsThePortOpenGivesUpAfterThreeAttempts) {
  ProtocolOnDisk("ascii");
  Cards().SetOpenStatus(0, CONTROL_STATUS_PORT_ALREADY_OPEN);
  const int opens = Cards().Commands(0, CMD_OPEN_SERIAL_PORT);
  const std::string out = Run("startProtocol 0");
  EXPECT_EQ(Cards().Commands(0, CMD_OPEN_SERIAL_PORT), opens + 3);
  EXPECT_EQ(LinesWith(out, "Closing active port first. 0").size(), 3u) << out;
  EXPECT_NE(out.find("Unable to start protocol on port 0\n"), std::string::npos) << out;
  EXPECT_FALSE(portActive(0));
}

TEST_F(CardConfigTest, AnUnreadableProtocolFileFailsThatPortsStart) {
  const int opens = Cards().Commands(0, CMD_OPEN_SERIAL_PORT);
  std::string out = Run("startProtocol 2, \"cf_missing\"");
  EXPECT_NE(out.find("Unable to read protocol file cf_missing for port 2\n"), std::string::npos) << out;
  EXPECT_EQ(Cards().Commands(0, CMD_OPEN_SERIAL_PORT), opens) << "nothing handed to the card";

  // A readable one is handed to the card as an image, after its two leading bytes.
  Bytes file = {0xAB, 0xCD};
  const Bytes image = MakeImage("PROTOCOL", "CFPROTO", 30);
  file.insert(file.end(), image.begin(), image.end());
  std::ofstream(HostPath(std::string(bsp::bootfsMountName()) + "/cf_proto"), std::ios::binary)
      .write(reinterpret_cast<const char*>(file.data()), static_cast<std::streamsize>(file.size()));
  out = Run("startProtocol 2, \"cf_proto\"");
  EXPECT_TRUE(Cards().PortOpen(0, 2)) << out;
  EXPECT_EQ(Cards().PortLine(0, 2).protocol, "CFPROTO");
}

TEST_F(CardConfigTest, ALoadWhoseFirstStartIsNotCarriedOutIsReported) {
  // No boot loader file on the disk: the launch fails and says so.
  std::string out = Run("serialLoad");
  EXPECT_NE(out.find("controlLaunchBootLoader(\"serload\") failed.\n"), std::string::npos) << out;
  EXPECT_NE(out.find("SERIAL_CARD_ERROR_OPENING_ATTRIBUTE_FILE    -3"), std::string::npos) << out;

  // The application's start cannot even be asked for: an error, not 0.
  int result = InTask([this] {
    const CardSource app{nullptr, 0, "../outside"};
    return serialLoad(app, {settings_.loader.data(), settings_.loader.size(), nullptr});
  });
  EXPECT_LT(result, 0);

  // A card that lacks the application downloads it and starts it.
  Cards().ForgetFiles(0);
  result = InTask([this] {
    return serialLoad({settings_.app.data(), settings_.app.size(), nullptr},
                      {settings_.loader.data(), settings_.loader.size(), nullptr});
  });
  EXPECT_EQ(result, 0);
  EXPECT_TRUE(Cards().ApplicationRunning(0));
  EXPECT_TRUE(Cards().HasFile(0, "SERAPP"));
}

TEST_F(CardConfigTest, DefaultsAndTexts) {
  struct Case {
    const char* line;
    const char* text;
    const char* value;
  } cases[] = {
      {"decodeStatus 0xFF", "CONTROL_STATUS_COMMAND_NOT_RECOGNIZED   0xFF\n", "value = 0 "},
      {"decodeStatus 0x0B", "UNKNOWN status\n", "value = 12 "},
      {"decodeStatus 4", "CONTROL_STATUS_PORT_ALREADY_OPEN        0x04\n", "value = 5 "},
      {"decodeControlErrNo -10", "SERIAL_CARD_ERROR_LOADER_NOT_RESPONDING    -10", "value = -10 "},
      {"sSetDefaults 8, \"x\", 1", "", "value = -1 "},
      {"sGetDefaults 8", "", "value = -1 "},
  };
  for (const Case& c : cases) {
    const std::string out = Run(c.line);
    EXPECT_NE(out.find(c.text), std::string::npos) << c.line << ": " << out;
    EXPECT_NE(out.find(c.value), std::string::npos) << c.line << ": " << out;
  }
  EXPECT_EQ(LinesWith(Run("sShowDefaults 0"), " - idle").size(), 8u);
  EXPECT_EQ(LinesWith(Run("sShowDefaults -1"), " - idle").size(), 8u);
  EXPECT_EQ(LinesWith(Run("sShowDefaults 9"), " - idle").size(), 0u);
  EXPECT_EQ(LinesWith(Run("sShowDefaults 2"), "1:  esswitch,    38400,        1,        1,        0,        0 - idle").size(),
            1u);
  // A rate of 0 keeps the numbers; the name still changes.
  Run("sSetDefaults 3, \"newproto\", 0, 5");
  std::string name;
  int rate = 0, parity = 0;
  EXPECT_EQ(sGetDefaults(3, &name, &rate, &parity, nullptr, nullptr, nullptr), 0);
  EXPECT_EQ(name, "newproto");
  EXPECT_EQ(rate, 9600);
  EXPECT_EQ(parity, 0);
}

TEST_F(CardConfigTest, MetricsDeltaShowsTheTrafficOfEachSecond) {
  std::uint8_t before[kMetricsBytes] = {}, after[kMetricsBytes] = {};
  after[32 + 68 * 2] = 2;
  std::memcpy(after + 32 + 68 * 2 + 8, "esswitch", 8);
  after[32 + 68 * 2 + 40] = 50;
  after[32 + 68 * 2 + 44] = 7;
  testing::internal::CaptureStdout();
  EXPECT_EQ(printMetricsDelta(before, after, 0), 3);
  EXPECT_EQ(printMetricsDelta(before, before, 0), 1) << "no assigned port";
  EXPECT_EQ(printMetricsDelta(before, after, 3), 3);
  std::fflush(stdout);
  const std::string text = testing::internal::GetCapturedStdout();
  EXPECT_NE(text.find("     2:   esswitch        0                    50              7\n"), std::string::npos)
      << text;
  EXPECT_NE(text.find("  No assigned serial ports.\n"), std::string::npos);
  EXPECT_NE(text.find(" Active\n"), std::string::npos);
  EXPECT_NE(Run("monitorMetrics 0, 0, 2").find("value = 0"), std::string::npos);

  // A line typed while the display runs stops it after the second shown; the line is used up.
  const auto displays = [](const std::string& text) {
    std::size_t n = 0;
    for (std::size_t at = text.find("No assigned"); at != std::string::npos; at = text.find("No assigned", at + 1)) ++n;
    return n;
  };
  for (const auto& [input, shown] : {std::pair{"monitorMetrics 0, 0, 4\n", 4u}, {"monitorMetrics 0, 0, 4\nq\n", 1u}}) {
    std::string script = input;
    std::FILE* in = fmemopen(script.data(), script.size(), "r");
    CapturedOutput out;
    rtos::Shell::instance().serve(in, out.File(), false);
    std::fclose(in);
    const std::string text = out.Text();
    EXPECT_EQ(displays(text), shown) << text;
    EXPECT_EQ(text.find("undefined symbol"), std::string::npos) << "the typed line is no command";
  }
}

}  // namespace
}  // namespace rc::test
