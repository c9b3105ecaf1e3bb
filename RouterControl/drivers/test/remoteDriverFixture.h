#pragma once
// The board of the bus tests with a serial router control on port 0 that records its take
// messages, a LAN control task for letter 'e' that records what the LAN driver hands it, and a
// router observer that keeps the status changes the drivers report. Every test ends with all
// lists home.

#include <memory>
#include <string>

#include "RouterControl/drivers/lanRouterDriver.h"
#include "RouterControl/drivers/serialRouterDriver.h"
#include "RouterControl/drivers/test/busFixture.h"
#include "RouterControl/drivers/test/routerDoubles.h"
#include "RouterControl/routing/switching/routerSwitcher.h"

namespace rc::test {

// `text` with the first `from` replaced by `to`.
inline std::string Replaced(std::string text, const std::string& from, const std::string& to) {
  const std::size_t at = text.find(from);
  EXPECT_NE(at, std::string::npos) << from;
  if (at != std::string::npos)
    text.replace(at, from.size(), to);
  return text;
}

class RemoteDriverTest : public BusTest {
 protected:
  // Registered before the drivers are made, so the LAN driver binds it to L5.
  struct LanRegistration {
    explicit LanRegistration(FakeLanControl& control) { LanRouterDriverInt::Register('e', &control); }
    ~LanRegistration() { LanRouterDriverInt::Register('e', nullptr); }
  };

  void SetUp() override {
    BusTest::SetUp();
    SerialRouterDriver::CommandsAdd();
    LanRouterDriver::CommandsAdd();
    serial = SerialRouterDriver::Instance();
    lan = LanRouterDriver::Instance();
    boundary.sent.clear();  // the start-up request of L4
    switcher = std::make_unique<RouterSwitcher>();
  }
  void TearDown() override {
    Drain(20);
    ExpectAllListsHome();
    serialRefreshBypass = lanRefreshBypass = lanRefreshPathBypass = 0;
    BusTest::TearDown();
  }
  static Status::PhysicalStatusStruct& Entry(std::uint16_t level, std::uint16_t output) {
    return *StatusFactory::GetStatus()->GetStatus(level, output);
  }
  // Sets an output's status entry.
  static void Set(std::uint16_t level, std::uint16_t output, std::int16_t input, std::uint16_t status,
                  std::uint16_t cpid = 3) {
    Status::PhysicalStatusStruct& e = Entry(level, output);
    e.input = input, e.logicalInput = static_cast<std::uint16_t>(input), e.status = status, e.cpid = cpid;
  }
  // A router reply for L4 through the control of port 0.
  void Answer(std::uint16_t output, std::uint16_t input, std::uint16_t flags, std::uint16_t level = 4) {
    Feed(control, boundary, Reply(0, level, output, input, flags));
  }

  FakeLanControl lanControl;
  LanRegistration registration{lanControl};
  RecordingBoundary boundary;
  SerialRouterControl control{boundary, 0};
  RecordingRouterObserver reports;
  std::unique_ptr<RouterSwitcher> switcher;
  SerialRouterDriver* serial = nullptr;
  LanRouterDriver* lan = nullptr;
};

}  // namespace rc::test
