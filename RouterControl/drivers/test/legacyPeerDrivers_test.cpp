// The legacy and peer-board drivers: other boards' entries go out over the legacy link in one
// message per list; deferred takes of this board come back five frames later as one actor.

#include <gtest/gtest.h>

#include <vector>

#include "RouterControl/core/records/rcResponse.h"
#include "RouterControl/core/storyboard/schedule.h"
#include "RouterControl/drivers/legacy/legacyRouterDriver.h"
#include "RouterControl/drivers/peerRouterDriver.h"
#include "RouterControl/drivers/test/busFixture.h"
#include "RouterControl/routing/actors/logicalSwitchActor.h"
#include "RouterControl/routing/test/recordingLegacyLink.h"

namespace rc {
namespace {

using test::FiledActors;

class LegacyPeerTest : public test::BusTest {
 protected:
  void SetUp() override {
    BusTest::SetUp();
    FiledActors::DeleteFiled();
    PeerRouterDriver::SetScheduler(&FiledActors::File);
  }
  void TearDown() override {
    FiledActors::DeleteFiled();
    Drain();
    PeerRouterDriver::SetScheduler(nullptr);
    BusTest::TearDown();
  }
  // A list of entries with their responses, in logical terms.
  RCDataList* Entries(const std::vector<std::pair<std::uint16_t, std::uint16_t>>& levelsAndResponses) {
    RCDataList* list = RouterControlBase::GetDefaultList();
    list->cpid = 3;
    list->listCount = static_cast<int>(levelsAndResponses.size());
    for (std::size_t i = 0; i < levelsAndResponses.size(); ++i) {
      RCData& e = list->rcData[i];
      e.SetLevel(levelsAndResponses[i].first), e.SetInput(4), e.SetOutput(static_cast<std::uint16_t>(i % 16));
      e.SetResponse(levelsAndResponses[i].second);
    }
    return list;
  }
  void Home(RCDataList* list) { EXPECT_EQ(RouterControlBase::GetSwitchListStore()->Return(&list), 0); }
  test::RecordingLegacyLink link;
};

// Board 2 of the two-router set is a routing control board: its takes go out as peer
// switches, as a panel's own do; a level outside the set is a legacy board's.
TEST_F(LegacyPeerTest, TheLegacyDriverSendsOtherBoardsEntriesInOneMessagePerDoor) {
  auto* legacy = static_cast<LegacyRouterDriver*>(DriverFactory::GetLegacyDriver());
  RCDataList* list = Entries({{2, E_NOT_FOR_ME}, {0, E_NOT_FOR_ME}, {40, E_NOT_FOR_ME}, {2, E_OK}, {2, E_NOT_FOR_ME}});
  legacy->DoSwitch(*list);
  ASSERT_EQ(link.sent.size(), 2u);
  EXPECT_EQ(link.sent[0].kind, test::RecordingLegacyLink::SWITCHES);
  EXPECT_EQ(link.sent[0].message.count, 1);
  EXPECT_EQ(link.sent[0].message.entries[0].level, 40);
  EXPECT_EQ(link.sent[1].kind, test::RecordingLegacyLink::PEER_SWITCHES);
  EXPECT_EQ(link.sent[1].message.count, 2) << "this board's level and an E_OK entry are not sent";
  EXPECT_EQ(link.sent[1].message.entries[1].output, 4);
  EXPECT_EQ(link.sent[1].message.cpid, 3);
  EXPECT_EQ(legacy->TakesSent(), 3u);
  RCDataList* none = Entries({{0, E_OK}});
  legacy->DoSwitch(*none);
  EXPECT_EQ(link.sent.size(), 2u) << "a list without another board's entry sends nothing";
  Home(list);
  Home(none);
  test::ExpectAllListsHome();
}

TEST_F(LegacyPeerTest, ThePeerDriverSendsOtherBoardsTakesAndDefersItsOwn) {
  auto* peer = static_cast<PeerRouterDriver*>(DriverFactory::GetPeerDriver());
  std::vector<std::pair<std::uint16_t, std::uint16_t>> entries(200, {0, PeerRouterDriver::kDeferredTake});
  entries[0] = {2, E_OK};
  entries[1] = {0, E_OK};
  RCDataList* list = Entries(entries);
  peer->DoSwitch(*list);
  EXPECT_EQ(list->rcData[0].GetResponse(), E_NOT_FOR_ME);
  EXPECT_EQ(list->rcData[1].GetResponse(), E_OK) << "this board's take is the bus's";
  EXPECT_EQ(list->rcData[2].GetResponse(), E_NOT_FOR_ME);
  ASSERT_EQ(link.sent.size(), 1u);
  EXPECT_EQ(link.sent[0].kind, test::RecordingLegacyLink::PEER_SWITCHES) << "board 2 is a routing control board";
  EXPECT_EQ(link.sent[0].message.count, 1);
  ASSERT_EQ(FiledActors::filed.size(), 1u) << "198 deferred takes in one actor";
  const RCDataList* later = static_cast<LogicalSwitchActor*>(FiledActors::filed[0])->GetListPtr();
  EXPECT_EQ(later->listCount, 198);
  EXPECT_EQ(later->rcData[0].GetStatus(), 1);
  EXPECT_EQ(FiledActors::filed[0]->RequiredQoS(), Actor::DEFERRED);
  Home(list);

  std::vector<std::pair<std::uint16_t, std::uint16_t>> full(200, {0, PeerRouterDriver::kDeferredTake});
  RCDataList* two = Entries(full);
  peer->DoSwitch(*two);
  EXPECT_EQ(FiledActors::filed.size(), 2u) << "200 deferred takes fill one actor, scheduled once";
  Home(two);
}

}  // namespace
}  // namespace rc
