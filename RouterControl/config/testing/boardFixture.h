#pragma once
// A board with Ethernet address 02:00:00:00:00:<macByte> in a folder of its own (its
// frame file too), with the configuration set written to its boot disk.

#include <gtest/gtest.h>
#include <unistd.h>

#include <cstdint>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>
#include <vector>

#include "RouterControl/KX7000_BSP/board/boardStart.h"
#include "RouterControl/config/boardConfig.h"
#include "RouterControl/config/bootNames.h"
#include "RouterControl/core/testing/capturingEventSink.h"
#include "RouterControl/host/host.h"
#include "formats/setbuilder/setDescription.h"
#include "formats/setbuilder/setWriter.h"

namespace rc::test {

class BoardFixture : public ::testing::Test {
 public:
  using Bytes = std::vector<std::uint8_t>;

  static Bytes Build(const std::string& text) {
    std::string error;
    auto set = setbuilder::SetDescription::Parse(text, &error);
    EXPECT_TRUE(set) << error;
    return set ? setbuilder::SetWriter::Write(*set) : Bytes{};
  }
  static std::string SampleText() {
    std::ifstream in(std::filesystem::path(CORVANE_SOURCE_ROOT) / "examples/sample-facility/facility.txt");
    std::stringstream text;
    text << in.rdbuf();
    return text.str();
  }

 protected:
  void StartBoard(std::uint8_t macByte) {
    dir_ = std::filesystem::temp_directory_path() /
           ("rcconfig_" + std::to_string(::getpid()) + "_" +
            ::testing::UnitTest::GetInstance()->current_test_info()->name()) /
           "board";
    std::filesystem::create_directories(dir_ / "ata0");
    std::filesystem::create_directories(dir_ / "ata1");
    rtos::HostOptions options;
    options.virtualTime = true;
    options.board.dir = dir_;
    options.board.bootLine = "ata(0,0)host:/ata0/KX7000.SYS";
    options.identity.mac = {0x02, 0, 0, 0, 0, macByte};
    rtos::Host::start(options);
    ASSERT_EQ(bsp::boardStart(options.board), 0);
  }
  void TearDown() override {
    BoardConfig::Reset();
    BootNames::Reset();
    if (rtos::Host::running()) {
      bsp::boardStop();
      rtos::Host::stop();
    }
    std::filesystem::remove_all(dir_.parent_path());
  }
  void WriteConfig(const Bytes& bytes, const char* name = "CONFIG.DAT") {
    std::ofstream(dir_ / "ata0" / name, std::ios::binary)
        .write(reinterpret_cast<const char*>(bytes.data()), static_cast<std::streamsize>(bytes.size()));
  }
  static Bytes Sample() { return Build(SampleText()); }
  static BoardConfig& Config() { return BoardConfig::Instance(); }

  std::filesystem::path dir_;
  CapturingEventSink sink_;
};

}  // namespace rc::test
