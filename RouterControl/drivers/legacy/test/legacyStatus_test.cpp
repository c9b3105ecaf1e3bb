// The legacy status: what other boards report of their outputs, passed on to the panels only
// when it changed and marked with what changed; tie-line levels read through the path manager.
#include "RouterControl/drivers/legacy/legacyStatus.h"

#include <gtest/gtest.h>

#include <atomic>
#include <vector>

#include "RouterControl/KX7000_BSP/kx7000Lib.h"
#include "RouterControl/config/boardConfig.h"
#include "RouterControl/config/images/panels/switcherCpSpecImage.h"
#include "RouterControl/core/records/rcData.h"
#include "RouterControl/core/records/rcDataList.h"
#include "RouterControl/host/clock/virtualClock.h"
#include "RouterControl/host/kernel/taskLib.h"
#include "RouterControl/routing/paths/pathManager.h"
#include "RouterControl/routing/status/routerObserver.h"
#include "RouterControl/routing/test/routingFixture.h"

namespace rc {
namespace {

struct WatchingDevice : ControlledDevice {
  void SwitchNotification(RouterStatusList&) override {}
  void UpdateStatus(RouterStatus& status, std::uint16_t) override { words.push_back(status.GetStatus()); }
  std::vector<std::uint16_t> words;
};

class LegacyStatusTest : public test::RoutingTest {
 protected:
  void SetUp() override {
    RoutingTest::SetUp();
    StartTwoRouter();
    PathManager::Forget();
    LegacyStatus::Create();
    observer = &RouterObserver::Instance();
    local = BoardConfig::Instance().GetSwitcherCpSpecImage()->GetLocalPanelNumber(3);
    observer->RegisterDevice(&device, local, 8, 22);
  }
  void TearDown() override {
    RouterObserver::Forget();
    LegacyStatus::Forget();
    PathManager::Forget();
    RoutingTest::TearDown();
  }
  static void Report(std::uint16_t level, std::uint16_t output, std::uint16_t input, std::uint16_t status,
                     std::uint16_t panel = 4) {
    RCData record;
    record.SetLevel(level);
    record.SetOutput(output);
    record.SetInput(input);
    record.SetStatus(status);
    record.SetResponseCpid(panel);
    LegacyStatus::SaveStatus(record, true);
    LegacyStatus::Close();
  }
  RouterObserver* observer = nullptr;
  WatchingDevice device;
  std::uint16_t local = 0;
};

TEST_F(LegacyStatusTest, AChangedReportReachesThePanelsMarkedWithWhatChanged) {
  EXPECT_EQ(observer->AddOutput(3, 5, local, 5), 0);
  struct Case {
    const char* what;
    std::uint16_t input, status;
    std::vector<std::uint16_t> passed;
  };
  const Case cases[] = {
      {"a new source", 7, 0x0001, {0x2001}},     {"the same report again", 7, 0x0001, {}},
      {"lock bit only", 7, 0x0003, {0xE003}},    {"lock released, protect set", 7, 0x0005, {0xE005}},
      {"protect released", 7, 0x0001, {0xA001}}, {"protect only", 7, 0x0005, {0xA005}},
  };
  for (const Case& c : cases) {
    device.words.clear();
    Report(3, 5, c.input, c.status);
    EXPECT_EQ(device.words, c.passed) << c.what;
    ASSERT_NE(LegacyStatus::Instance().At(3, 5), nullptr);
    EXPECT_EQ(LegacyStatus::Instance().At(3, 5)->status, c.status) << c.what;
  }
  RCData outside;
  outside.SetLevel(11);  // past the set's eleven levels
  outside.SetOutput(0);
  EXPECT_EQ(LegacyStatus::GetStatus(outside, false), -1);
}

// A standby board keeps what the other boards report and what its own lists change, but no
// panel hears of either, and a remote batch takes no hold of the observer: a device command
// of another task runs in the middle of it.
TEST_F(LegacyStatusTest, OnAStandbyBoardNoPanelHearsOfAChange) {
  EXPECT_EQ(observer->AddOutput(3, 5, local, 5), 0);
  EXPECT_EQ(observer->AddOutput(0, 4, local, 6), 0);
  Report(3, 5, 7, 0x0001);
  ASSERT_EQ(device.words.size(), 1u) << "the active board passes the report on";
  device.words.clear();

  bsp::kx7000AbdicateControl();
  ASSERT_FALSE(bsp::kx7000IsActiveBoard());
  RCData record;
  record.SetLevel(3), record.SetOutput(5), record.SetInput(9), record.SetStatus(0x0001), record.SetResponseCpid(4);
  LegacyStatus::SaveStatus(record, true);
  std::atomic<bool> commandRan{false};
  rtos::taskSpawn("tCommand", 100, 0, 0, [&] {
    observer->StartResponse();
    commandRan = true;
    observer->StopResponse();
  });
  rtos::VirtualClock::settle();
  EXPECT_TRUE(commandRan) << "the batch holds no lock on a standby board";
  LegacyStatus::Close();
  ASSERT_NE(LegacyStatus::Instance().At(3, 5), nullptr);
  EXPECT_EQ(LegacyStatus::Instance().At(3, 5)->input, 9) << "the report is kept";

  RCDataList list;
  list.listCount = 1;
  list.rcData[0].SetLevel(0), list.rcData[0].SetOutput(4);
  observer->UpdateStatus(list);
  EXPECT_TRUE(device.words.empty()) << "neither the report nor the board's own list reached the panel";
}

TEST_F(LegacyStatusTest, ATieLineLevelReadsTheSourceAtTheUpLinkOnlyWhenFollowing) {
  EXPECT_TRUE(LegacyStatus::Instance().PathAsTable(0));
  EXPECT_FALSE(LegacyStatus::Instance().PathAsTable(3)) << "no tie lines on the data level";
  Report(0, 3, 16, 0x0001);                               // L0 output 3 takes the input of tie line 0 of group 0
  PathManager::Instance()->SetCurrentLogical({0, 0, 9});  // which carries IN9
  struct Case {
    bool follow;
    std::uint16_t input;
  };
  for (const Case& c : {Case{false, 16}, Case{true, 9}}) {
    RCData record;
    record.SetLevel(0);
    record.SetOutput(3);
    ASSERT_EQ(LegacyStatus::GetStatus(record, c.follow), 0);
    EXPECT_EQ(record.GetInput(), c.input) << c.follow;
    EXPECT_EQ(record.GetResponseCpid(), 4);
  }
}

TEST_F(LegacyStatusTest, ShowPrintsUpToTheLastOutputOfTheTable) {
  Report(3, 19, 2, 0x0001);  // the last of the table's 20 outputs
  const std::string text = test::Printed([] { LegacyStatus::Show(3, 18, 500); });
  EXPECT_NE(text.find("\n03   0001 00000002 00000019"), std::string::npos) << text;
  EXPECT_EQ(LegacyStatus::Show(11, 0, 1), -1);
}

}  // namespace
}  // namespace rc
