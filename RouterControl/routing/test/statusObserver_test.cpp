// Status observers: the watch table and the queue of lists keyed by pool index, and the
// switch observer that hands its device the lists it waits for, at a cost that grows with
// the switches waiting.

#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "RouterControl/routing/observers/switchObserver.h"
#include "RouterControl/routing/test/routingFixture.h"

namespace rc {
namespace {

struct RecordingDevice : ControlledDevice {
  void SwitchNotification(RouterStatusList& list) override { indexes.push_back(list.GetIndex()); }
  std::vector<int> indexes;
};

// Lists with their pool indexes, made outside the pool.
struct Lists {
  RCDataList& operator[](int index) {
    auto& slot = made[index];
    if (!slot)
      slot = std::make_unique<RCDataList>(index);
    return *slot;
  }
  std::unique_ptr<RCDataList> made[300];
};

TEST(StatusObserver, ListsComeOutInTheOrderTheyWereQueued) {
  RecordingDevice device;
  SwitchObserver observer(&device);
  Lists lists;
  const int order[] = {7, 3, 250};
  int count = 1;
  for (int index : order) {
    lists[index].listCount = count++;
    ASSERT_EQ(observer.AddToNotify(lists[index]), 0);
  }
  EXPECT_EQ(observer.GetSwitchCount(), 6);
  EXPECT_EQ(observer.AddToNotify(lists[3]), -1) << "a list is queued once at a time";
  EXPECT_EQ(observer.GetSwitchCount(), 6);
  for (int index : order) {
    RouterStatusList* list = observer.GetList();
    ASSERT_NE(list, nullptr);
    EXPECT_EQ(list->GetIndex(), index);
  }
  EXPECT_EQ(observer.GetList(), nullptr);
  EXPECT_EQ(observer.GetSwitchCount(), 0);
  const std::string shown = test::Printed([&] { observer.Show(); });
  EXPECT_NE(shown.find("0 lists\n"), std::string::npos);
  EXPECT_NE(shown.find("Head = -1\nTail = -1\n"), std::string::npos);
}

TEST(StatusObserver, WatchesAreKeyedByPoolIndexAndListsOutsideThePoolAreRefused) {
  RecordingDevice device;
  SwitchObserver observer(&device);
  Lists lists;
  EXPECT_EQ(observer.WatchList(lists[12]), 0);
  EXPECT_EQ(observer.WatchList(lists[12]), -1);
  EXPECT_EQ(observer.RemoveFromWatch(lists[12]), 0);
  EXPECT_EQ(observer.RemoveFromWatch(lists[12]), -1);
  EXPECT_EQ(observer.WatchList(lists[12]), 0);
  RCDataList& own = observer.OwnList();
  RCDataList beyond(300);
  for (RCDataList* list : {&own, &beyond}) {
    EXPECT_EQ(observer.WatchList(*list), -1);
    EXPECT_EQ(observer.AddToNotify(*list), -1);
    EXPECT_EQ(observer.RemoveFromWatch(*list), -1);
  }
  EXPECT_EQ(observer.GetList(), nullptr);
  observer.SetName("a name of forty characters, 0123456789ab");
  EXPECT_STREQ(observer.GetName(), "a name of forty characters,");
}

TEST(StatusObserver, TheSwitchObserversCostFollowsTheSwitchesWaiting) {
  RecordingDevice device;
  SwitchObserver observer(&device);
  Lists lists;
  const std::pair<int, std::uint32_t> costs[] = {{0, 40},    {1, 45},     {2, 51},    {10, 101},
                                                 {100, 657}, {200, 1275}, {400, 2511}};
  for (const auto& [switches, cost] : costs) {
    for (int left = switches, index = 0; left > 0; left -= 200, ++index) {
      lists[index].listCount = std::min(left, 200);
      ASSERT_EQ(observer.AddToNotify(lists[index]), 0);
    }
    observer.QualifyAction();
    EXPECT_EQ(observer.ExecutionCost(), cost) << switches << " switches";
    while (observer.GetList() != nullptr) {
    }
  }
}

TEST(StatusObserver, ARunHandsTheDeviceEachListAndReleasesIt) {
  RecordingDevice device;
  SwitchObserver observer(&device);
  EXPECT_TRUE(observer.IsReusable());
  EXPECT_TRUE(observer.ObserveAll());
  EXPECT_TRUE(observer.ObserveSpecific());
  Lists lists;
  for (int index : {250, 7, 3}) {
    lists[index].IncrementObserverCount();
    ASSERT_EQ(observer.AddToNotify(lists[index]), 0);
  }
  lists[7].IncrementObserverCount();  // another observer holds it too
  observer.Action();
  EXPECT_EQ(device.indexes, (std::vector<int>{250, 7, 3}));
  EXPECT_TRUE(lists[250].IsFree());
  EXPECT_TRUE(lists[3].IsFree());
  EXPECT_EQ(lists[7].GetObserverCount(), 1);
}

}  // namespace
}  // namespace rc
