#include "RouterControl/routing/status/routerObserver.h"

#include <gtest/gtest.h>

#include <atomic>
#include <vector>

#include "RouterControl/config/boardConfig.h"
#include "RouterControl/config/images/panels/switcherCpSpecImage.h"
#include "RouterControl/core/records/rcDataList.h"
#include "RouterControl/core/records/rcResponse.h"
#include "RouterControl/host/clock/virtualClock.h"
#include "RouterControl/host/kernel/semLib.h"
#include "RouterControl/host/kernel/taskLib.h"
#include "RouterControl/routing/status/status.h"
#include "RouterControl/routing/test/routingFixture.h"

namespace rc {
namespace {

struct PanelUpdate {
  std::uint16_t level, output, reportIndex;
  std::uint16_t input = 0, cpid = 0, status = 0;
};

struct PanelDevice : ControlledDevice {
  void SwitchNotification(RouterStatusList&) override {}
  void UpdateStatus(RouterStatus& status, std::uint16_t reportIndex) override {
    updates.push_back({status.GetLevel(), status.GetOutput(), reportIndex, status.GetInput(), status.GetResponseCpid(),
                       status.GetStatus()});
  }
  void CloseResponse() override { ++closes; }
  std::vector<PanelUpdate> updates;
  int closes = 0;
};

class RouterObserverTest : public test::RoutingTest {
 protected:
  void SetUp() override {
    RoutingTest::SetUp();
    StartTwoRouter();
    observer = &RouterObserver::Instance();
    local = BoardConfig::Instance().GetSwitcherCpSpecImage()->GetLocalPanelNumber(3);
    ASSERT_LT(local, observer->LocalPanels());
    observer->RegisterDevice(&device, local, 7, 22);
  }
  void TearDown() override {
    RouterObserver::Forget();
    RoutingTest::TearDown();
  }
  void Distribute(std::vector<std::pair<std::uint16_t, std::uint16_t>> changes) {
    RCDataList list;
    list.listCount = static_cast<std::int32_t>(changes.size());
    for (std::size_t i = 0; i < changes.size(); ++i) {
      list.rcData[i].SetLevel(changes[i].first);
      list.rcData[i].SetOutput(changes[i].second);
    }
    observer->UpdateStatus(list);
  }

  RouterObserver* observer = nullptr;
  PanelDevice device;
  std::uint16_t local = 0;
};

TEST_F(RouterObserverTest, AChangeReachesOnlyThePanelsWatchingItsOutputAndLevel) {
  EXPECT_EQ(observer->AddOutput(2, 5, local, 9), 0);
  Distribute({{2, 5}, {3, 5}, {2, 6}, {0xFFFF, 5}});
  ASSERT_EQ(device.updates.size(), 1u);
  EXPECT_EQ(device.updates[0].level, 2);
  EXPECT_EQ(device.updates[0].reportIndex, 9);
  EXPECT_EQ(device.closes, 1);
  Distribute({{3, 5}});
  EXPECT_EQ(device.closes, 1) << "nothing handed on, nothing closed";
  EXPECT_EQ(observer->AddOutput(2, 5, 0xFFFE, 9), -1);
}

// A list that completes after a later take of its output was sent on (its router confirming
// late) is heard as the table holds the output now: the panels are never told the older input.
// A switch the output's lock refused is heard with what the output holds too (its input and
// status word), under the holder the refusal names.
TEST_F(RouterObserverTest, ACompletedListIsHeardAsTheTableHoldsItsOutputNow) {
  Status* table = StatusFactory::GetStatus();
  ASSERT_NE(table, nullptr);
  Status::PhysicalStatusStruct* entry = table->GetStatus(0, 5);
  ASSERT_NE(entry, nullptr);
  entry->input = 7, entry->logicalInput = 7, entry->cpid = 4;
  entry->status = Status::TAKE | Status::PENDING | Status::UNCONFIRM;
  EXPECT_EQ(observer->AddOutput(0, 5, local, 1), 0);
  struct Case {
    const char* what;
    std::uint16_t response;
    PanelUpdate heard;
  };
  const Case cases[] = {
      {"switched since", E_OK, {0, 5, 1, 7, 4, Status::TAKE | Status::UNCONFIRM | Status::CHANGED}},
      {"refused", E_LOCKED, {0, 5, 1, 7, 3, Status::TAKE | Status::UNCONFIRM | Status::CHANGED}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    device.updates.clear();
    RCDataList list;
    list.listCount = 1;
    RCData& r = list.rcData[0];
    r.SetLevel(0), r.SetOutput(5), r.SetInput(2), r.SetResponseCpid(3);
    r.SetStatus(Status::TAKE | Status::CHANGED), r.SetResponse(c.response);
    observer->UpdateStatus(list);
    ASSERT_EQ(device.updates.size(), 1u);
    const PanelUpdate& u = device.updates[0];
    EXPECT_EQ(u.input, c.heard.input);
    EXPECT_EQ(u.cpid, c.heard.cpid);
    EXPECT_EQ(u.status, c.heard.status);
    EXPECT_EQ(r.GetInput(), 2) << "the list's own record changed";
  }
}

TEST_F(RouterObserverTest, DeletingOneLevelClearsTheOutputForItsOtherLevelsToo) {
  EXPECT_EQ(observer->AddOutput(1, 4, local, 0), 0);
  EXPECT_EQ(observer->AddOutput(2, 4, local, 0), 0);
  EXPECT_EQ(observer->DeleteOutput(1, 4, local), 0);
  Distribute({{2, 4}});
  EXPECT_TRUE(device.updates.empty());
  EXPECT_EQ(observer->WatchCount(local), 1);
  EXPECT_EQ(observer->AddOutput(1, 4, local, 0), 0);
  Distribute({{2, 4}});
  EXPECT_EQ(device.updates.size(), 1u);
}

TEST_F(RouterObserverTest, ANewRegistrationClearsSubscriptionsAndGrowsItsTables) {
  EXPECT_EQ(observer->AddOutput(2, 5, local, 1), 0);
  observer->RegisterDevice(&device, local, 40, 300);  // a later set with more levels and outputs
  Distribute({{2, 5}});
  EXPECT_TRUE(device.updates.empty());
  EXPECT_EQ(observer->WatchCount(local), 0);
  // The far corners of the larger tables (checked by the address sanitizer).
  EXPECT_EQ(observer->AddOutput(39, 299, local, 7), 0);
  Distribute({{39, 299}});
  ASSERT_EQ(device.updates.size(), 1u);
  EXPECT_EQ(device.updates[0].reportIndex, 7);
}

TEST_F(RouterObserverTest, ARemoteBatchIsClosedOnceAndReleasesOnlyWhatItTook) {
  EXPECT_EQ(observer->AddOutput(0, 3, local, 2), 0);
  RCData status;
  status.SetLevel(0);
  status.SetOutput(3);
  observer->RemoteStatusUpdate(status, true);
  observer->RemoteStatusUpdate(status, false);
  EXPECT_EQ(device.updates.size(), 2u);
  EXPECT_EQ(device.closes, 0);
  observer->RemoteClose();
  EXPECT_EQ(device.closes, 1);

  // A close by a task whose batch took nothing (it holds the mutex for a device command)
  // leaves the mutex with it.
  rtos::SEM_ID go = rtos::semBCreate(rtos::SEM_Q_FIFO, rtos::SEM_EMPTY);
  std::atomic<bool> otherIn{false};
  rtos::taskSpawn("tHolder", 100, 0, 0, [&] {
    observer->StartResponse();
    observer->RemoteClose();
    rtos::semTake(go, rtos::WAIT_FOREVER);
    observer->StopResponse();
  });
  rtos::VirtualClock::settle();
  rtos::taskSpawn("tOther", 100, 0, 0, [&] {
    observer->StartResponse();
    otherIn = true;
    observer->StopResponse();
  });
  rtos::VirtualClock::settle();
  EXPECT_FALSE(otherIn);
  rtos::semGive(go);
  rtos::VirtualClock::settle();
  EXPECT_TRUE(otherIn);
  rtos::semDelete(go);
}

TEST_F(RouterObserverTest, TheShowCountsPanelsAndOutputs) {
  const std::string text = test::Printed([&] { observer->Show(0, 0); });
  EXPECT_NE(text.find("noOfLocalCps 9"), std::string::npos) << text;
  EXPECT_NE(text.find("noOfLogOutputs 22"), std::string::npos) << text;
  EXPECT_NE(text.find("CP Name DESK3"), std::string::npos) << text;
  EXPECT_EQ(test::Printed([&] { observer->SubscribeShow(0); }), "");
}

}  // namespace
}  // namespace rc
