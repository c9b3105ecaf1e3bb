#pragma once
// The board of the routing tests with its drivers: the routing engine's test board
// (engineFixture.h) with every driver of the board registered in place of the doubles and the
// crosspoint-bus driver made. Every test ends with all lists home.

#include <gtest/gtest.h>

#include "RouterControl/KX7000_BSP/crosspoint/crosspointMatrix.h"
#include "RouterControl/drivers/lanRouterDriver.h"
#include "RouterControl/drivers/legacy/legacyRouterDriver.h"
#include "RouterControl/drivers/orvelRouterDriver.h"
#include "RouterControl/drivers/peerRouterDriver.h"
#include "RouterControl/drivers/serialRouterDriver.h"
#include "RouterControl/routing/test/engineFixture.h"

namespace rc::test {

using Fault = bsp::CrosspointMatrix::Fault;

class BusTest : public EngineTest {
 protected:
  void TearDown() override {
    orvelRefreshBypass = 0;
    EngineTest::TearDown();
  }
  void RegisterDrivers() override {
    DriverFactory::Register(DriverFactory::ORVEL, &OrvelRouterDriver::Make);
    DriverFactory::Register(DriverFactory::PEER, &PeerRouterDriver::Make);
    DriverFactory::Register(DriverFactory::LEGACY, &LegacyRouterDriver::Make);
    DriverFactory::Register(DriverFactory::SERIAL, &SerialRouterDriver::Make);
    DriverFactory::Register(DriverFactory::LAN, LanMaker());
    orvelRefreshBypass = 0;
  }
  DriverFactory::Maker LanMaker() override { return &LanRouterDriver::Make; }
  void DriversMade() override {
    driver = OrvelRouterDriver::Instance();
    OrvelRouterDriver::CommandsAdd();
  }

  OrvelRouterDriver* driver = nullptr;
};

}  // namespace rc::test
