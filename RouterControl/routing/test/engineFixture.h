#pragma once
// The routing engine at work on the board of the routing tests: board 1 of the two-router set in
// virtual time, a driver of each kind registered (by default the doubles of driverDoubles.h; the
// drivers' own tests put the real ones in their place), a switch observer attached, observers run
// as soon as the status table schedules them, and the feedback pass run frame by frame. Every
// test ends with all lists home.

#include <gtest/gtest.h>

#include <chrono>
#include <string>
#include <vector>

#include "RouterControl/KX7000_BSP/board/kx7000State.h"
#include "RouterControl/KX7000_BSP/board/kxHardware.h"
#include "RouterControl/KX7000_BSP/crosspoint/crosspointMatrix.h"
#include "RouterControl/KX7000_BSP/kx7000Lib.h"
#include "RouterControl/host/clock/virtualClock.h"
#include "RouterControl/routing/observers/switchObserver.h"
#include "RouterControl/routing/status/feedbackPass.h"
#include "RouterControl/routing/switching/switchProcessor.h"
#include "RouterControl/routing/test/driverDoubles.h"
#include "RouterControl/routing/test/routingFixture.h"

namespace rc::test {

struct RecordingDevice : ControlledDevice {
  void SwitchNotification(RouterStatusList& list) override {
    auto& data = static_cast<RCDataList&>(list);
    lists.push_back(data.GetIndex());
    bits.push_back(data.switchStatus);
    statuses.push_back(data.rcData[0].GetStatus());
    responses.push_back(data.rcData[0].GetResponse());
  }
  std::vector<int> lists;
  std::vector<std::uint32_t> bits;
  std::vector<std::uint16_t> statuses, responses;
};

// The storyboard's part, at once: the observer is qualified and run.
inline std::uint32_t RunNow(Actor* actor) {
  actor->QualifyAction();
  actor->Action();
  return 0;
}

inline std::vector<SwitchList> logged;
inline void Log(const SwitchList& list) {
  logged.push_back(list);
}

struct Take {
  std::uint16_t level, output, input, mode = 0;
};

class EngineTest : public RoutingTest {
 protected:
  void SetUp() override {
    RoutingTest::SetUp();
    RestoreSet(SetText());
    // The makers before the status table: a test may make a driver before anything made the table.
    RegisterDrivers();
    ASSERT_EQ(StatusFactory::GetStatus()->Initialize(), 0);
    Status::SetScheduler(&RunNow);
    logged.clear();
    bypassSerialRefresh = bypassLanRefresh = bypassOrvelRefresh = 0;
    ASSERT_EQ(pass.DependInit(), 0);
    pass.PrePeriodWork();
    DriversMade();
    StatusFactory::GetStatus()->Attach(&observer);
    Matrix().Clear();
  }
  void TearDown() override {
    StatusFactory::GetStatus()->Detach(&observer);
    bypassSerialRefresh = bypassLanRefresh = bypassOrvelRefresh = 0;
    bsp::detail::xptSetMode(bsp::XPT_ACTIVE);
    SwitchProcessor::Forget();
    DriverFactory::Forget();
    Status::SetScheduler(nullptr);
    RoutingTest::TearDown();
  }
  // The set the board runs; a test may change the two-router set.
  virtual std::string SetText() { return TwoRouterText(); }
  // Registers how each driver is made: the crosspoint bus a MatrixDriver, the LAN driver as
  // LanMaker says and every other one an IdleDriver.
  virtual void RegisterDrivers() {
    DriverFactory::Register(DriverFactory::ORVEL, &MatrixDriver::Make);
    DriverFactory::Register(DriverFactory::PEER, &IdleDriver::Make);
    DriverFactory::Register(DriverFactory::LEGACY, &IdleDriver::Make);
    DriverFactory::Register(DriverFactory::SERIAL, &IdleDriver::Make);
    DriverFactory::Register(DriverFactory::LAN, LanMaker());
  }
  // How the LAN driver is made; a test may put a recording driver in its place.
  virtual DriverFactory::Maker LanMaker() { return &IdleDriver::Make; }
  // The feedback pass has made its drivers.
  virtual void DriversMade() {}
  static bsp::CrosspointMatrix& Matrix() { return bsp::KxHardware::Instance().Matrix(); }
  static void Fields(int n) {
    for (int i = 0; i < n; ++i) {
      static_cast<rtos::VirtualClock&>(rtos::clock()).advanceBy(std::chrono::microseconds(bsp::syncPeriodGet()));
    }
  }
  // One video frame, then the feedback pass.
  void Frame() {
    Fields(2);
    pass.PeriodicWork();
  }
  // A default list of takes in physical terms (level n is physical level n), watched by the
  // test's observer.
  RCDataList* List(const std::vector<Take>& takes, std::uint16_t cpid = 3) {
    RCDataList* list = RouterControlBase::GetDefaultList();
    list->cpid = cpid;
    list->listCount = static_cast<int>(takes.size());
    for (std::size_t i = 0; i < takes.size(); ++i) {
      RCData& e = list->rcData[i];
      e.SetLevel(takes[i].level), e.SetOutput(takes[i].output), e.SetInput(takes[i].input);
      e.SetPhysicalLevel(takes[i].level), e.SetPhysicalOutput(takes[i].output), e.SetPhysicalInput(takes[i].input);
      e.SetMode(takes[i].mode);
    }
    EXPECT_EQ(observer.WatchList(*list), 0);
    return list;
  }
  // Frames until the pool has every list back (at most `frames`).
  void Drain(int frames = 6) {
    for (int k = 0; k < frames && RouterControlBase::GetSwitchListStore()->Available() < 300; ++k) Frame();
  }

  FeedbackPass pass{&Log};
  RecordingDevice device;
  SwitchObserver observer{&device};
};

}  // namespace rc::test
