#pragma once
// A simulated board in virtual time whose video and calendar clocks the framework reads,
// with the board's local time back at UTC for each test.

#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include "RouterControl/KX7000_BSP/kx7000Lib.h"
#include "RouterControl/KX7000_BSP/test/boardFixture.h"
#include "RouterControl/core/coreServices.h"
#include "RouterControl/core/time/localTime.h"
#include "RouterControl/host/clock/boardClock.h"

namespace rc::test {

class BoardTest : public bsp::test::BoardFixture {
 protected:
  void SetUp() override {
    BoardFixture::SetUp();
    LocalTime::SetZone("UTC::0");
    CoreServices services;
    services.videoTime = [] {
      bsp::VideoFrameTime t;
      bsp::syncVideoTimeGet(&t);
      return VideoStamp{t.seconds, t.frame};
    };
    services.calendarSeconds = [] { return static_cast<std::int64_t>(rtos::BoardClock::seconds()); };
    installCoreServices(std::move(services));
    if (!bsp::syncIsInitialized()) bsp::syncInit(bsp::SYNC_NTSC, 0, 0);
    bsp::syncVideoTimeCalibrate();
  }
  void TearDown() override {
    installCoreServices({});
    BoardFixture::TearDown();
  }

  // The host path of a file on the board's auxiliary disk.
  std::filesystem::path Aux(const std::string& name) const { return dir_ / "b1" / "ata1" / name; }

  static std::vector<std::uint8_t> ReadBytes(const std::filesystem::path& path, std::size_t count) {
    std::ifstream in(path, std::ios::binary);
    std::vector<std::uint8_t> bytes(count);
    in.read(reinterpret_cast<char*>(bytes.data()), static_cast<std::streamsize>(count));
    bytes.resize(static_cast<std::size_t>(in.gcount()));
    return bytes;
  }
};

// Lines of `text` that contain `part`.
inline std::vector<std::string> LinesWith(const std::string& text, const std::string& part) {
  std::vector<std::string> lines;
  std::size_t at = 0;
  while (at < text.size()) {
    std::size_t end = text.find('\n', at);
    if (end == std::string::npos) end = text.size();
    std::string line = text.substr(at, end - at);
    if (line.find(part) != std::string::npos) lines.push_back(line);
    at = end + 1;
  }
  return lines;
}

}  // namespace rc::test
