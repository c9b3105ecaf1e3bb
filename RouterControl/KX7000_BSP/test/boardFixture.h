#pragma once
// A simulated board in a host that runs virtual time: the test moves video
// fields explicitly and sees every event the board raises.

#include <gtest/gtest.h>
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <filesystem>
#include <string>
#include <vector>

#include "RouterControl/KX7000_BSP/board/boardEvent.h"
#include "RouterControl/KX7000_BSP/board/boardStart.h"
#include "RouterControl/KX7000_BSP/board/kxHardware.h"
#include "RouterControl/KX7000_BSP/kx7000Lib.h"
#include "RouterControl/host/clock/virtualClock.h"
#include "RouterControl/host/host.h"

namespace bsp::test {

// 2027-01-15 08:00:59 UTC: 59 seconds into a ten-minute block.
inline constexpr std::int64_t kEpochSeconds = 1'800'000'059;

class BoardFixture : public ::testing::Test {
 protected:
  explicit BoardFixture(std::string video = "NTSC") : video_(std::move(video)) {}

  void SetUp() override {
    setenv("TZ", "UTC", 1);
    tzset();
    const auto* info = ::testing::UnitTest::GetInstance()->current_test_info();
    // A folder of this test process's own: other test runs may share the machine.
    std::string name = "bsp_" + std::to_string(::getpid()) + "_" + info->test_suite_name() + "." + info->name();
    std::replace(name.begin(), name.end(), '/', '_');  // parameterised tests
    dir_ = std::filesystem::path(::testing::TempDir()) / name;
    std::filesystem::remove_all(dir_);
    std::filesystem::create_directories(dir_);
    rtos::HostOptions options;
    options.virtualTime = true;
    options.virtualEpoch = std::chrono::system_clock::time_point(std::chrono::seconds(kEpochSeconds));
    options.board.dir = dir_ / "b1";
    options.board.video = video_;
    Configure(options);
    rtos::Host::start(options);
    events().clear();
    boardEventSinkSet(&Record);
    ASSERT_EQ(boardStart(options.board, dir_ / "frame"), 0);
    hw().SetWatchdogResetPath([this] { ++resets_; });
  }

  void TearDown() override {
    boardStop();
    boardEventSinkSet(nullptr);
    rtos::Host::stop();
    std::filesystem::remove_all(dir_);
  }

  virtual void Configure(rtos::HostOptions&) {}

  static KxHardware& hw() { return KxHardware::Instance(); }
  static rtos::VirtualClock& clock() { return static_cast<rtos::VirtualClock&>(rtos::clock()); }

  // Runs `n` video fields of the board's standard.
  void Fields(int n) {
    for (int i = 0; i < n; ++i) {
      clock().advanceBy(std::chrono::microseconds(syncPeriodGet()));
    }
  }
  void Advance(std::chrono::milliseconds span) { clock().advanceBy(span); }

  static std::vector<BoardEvent>& events() {
    static std::vector<BoardEvent> recorded;
    return recorded;
  }
  static int Count(int number) {
    int n = 0;
    for (const auto& e : events()) {
      n += e.number == number;
    }
    return n;
  }

  std::filesystem::path dir_;
  std::string video_;
  int resets_ = 0;

 private:
  static void Record(const BoardEvent& event) { events().push_back(event); }
};

}  // namespace bsp::test
