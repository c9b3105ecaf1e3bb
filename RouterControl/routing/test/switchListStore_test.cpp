// The pool of 300 switch lists and the rings that hold them: statistics, ring wrap, refusals,
// and the fatal path when the pool runs dry.

#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "RouterControl/KX7000_BSP/board/kxHardware.h"
#include "RouterControl/KX7000_BSP/kx7000Lib.h"
#include "RouterControl/routing/lists/switchListStore.h"
#include "RouterControl/routing/test/routingFixture.h"

namespace rc {
namespace {

using test::ExpectAllListsHome;

class SwitchListStoreTest : public test::RoutingTest {
 protected:
  void SetUp() override {
    RoutingTest::SetUp();
    StartTwoRouter();
    store = RouterControlBase::GetSwitchListStore();
  }
  SwitchListStore* store = nullptr;
};

TEST_F(SwitchListStoreTest, AFreshPoolAndTheStatisticsOfListsComingHome) {
  EXPECT_EQ(store->Available(), 300);
  EXPECT_EQ(store->LowSwitchMargin(), 300);
  RCDataList* list = store->Get();
  ASSERT_NE(list, nullptr);
  EXPECT_EQ(store->Available(), 299);
  list->switchStatus = RCDataList::SW_1OK | RCDataList::SW_NTF;
  ASSERT_EQ(store->Add(&list), 0);
  EXPECT_EQ(list, nullptr) << "adding hands the list over";
  list = store->Get();
  list->switchStatus = RCDataList::SW_NFA;
  ASSERT_EQ(store->Return(&list), 0);
  EXPECT_EQ(store->Available(), 300);
  EXPECT_EQ(store->LowSwitchMargin(), 299);
  EXPECT_EQ(store->TotalSwitches(), 1u) << "Return does not count";
  for (int bit = 0; bit < RCDataList::kStatusBits; ++bit) {
    const std::uint32_t expected = bit == 0 || bit == 11 ? 1 : 0;
    EXPECT_EQ(store->BitCount(bit), expected) << RCDataList::BitLabel(bit);
  }
  const std::string shown = test::ShellText("switchListStoreShow 0");
  EXPECT_NE(shown.find("         1 Total Switches\n         1 (1OK) T1 - Switches successfully queued\n"),
            std::string::npos);
  EXPECT_NE(shown.find("300 lists available out of 300 total in SwitchListStore:\nLow switch margin = 299\n"),
            std::string::npos);
  EXPECT_EQ(store->Verify(store->GetOriginalList(5)), 1);
  RCDataList outside;
  EXPECT_EQ(store->Verify(&outside), 0);
  EXPECT_EQ(store->GetOriginalList(300), nullptr);
  EXPECT_EQ(store->GetList(300), nullptr);
  ExpectAllListsHome();
}

TEST(SwitchListQueue, TheRingWrapsAfter299AddsAndRemovals) {
  std::vector<std::unique_ptr<RCDataList>> lists;
  for (int i = 0; i < 3; ++i) lists.push_back(std::make_unique<RCDataList>(i));
  SwitchListQueue queue;
  char info[4];
  EXPECT_STREQ(queue.GetInfo(0, info), "He ");
  EXPECT_STREQ(queue.GetInfo(299, info), " eT");
  for (int k = 0; k < 299; ++k) {
    RCDataList* list = lists[k % 3].get();
    ASSERT_EQ(queue.Add(&list), 0);
    EXPECT_EQ(queue.Current(), lists[k % 3].get());
    queue.Next();
  }
  EXPECT_EQ(queue.Current(), nullptr);
  EXPECT_STREQ(queue.GetInfo(299, info), "He ");
  EXPECT_STREQ(queue.GetInfo(298, info), " eT");
  RCDataList* first = lists[0].get();
  RCDataList* second = lists[1].get();
  ASSERT_EQ(queue.Add(&first), 0);
  EXPECT_EQ(queue.GetList(299), lists[0].get());
  EXPECT_EQ(queue.Current(), lists[0].get());
  ASSERT_EQ(queue.Add(&second), 0);
  EXPECT_EQ(queue.GetList(0), lists[1].get()) << "the second add wraps into slot 0";
  EXPECT_STREQ(queue.GetInfo(299, info), "HF ");
  EXPECT_STREQ(queue.GetInfo(0, info), " FT");
}

TEST(SwitchListQueue, ADoubleAddAndListsFromOutsideThePoolAreRefusedAndCounted) {
  RCDataList a(7), b(8), outside(-1), beyond(300);
  SwitchListQueue queue;
  RCDataList* p = &a;
  RCDataList* q = &b;
  ASSERT_EQ(queue.Add(&p), 0);
  ASSERT_EQ(queue.Add(&q), 0);
  RCDataList* again = &b;  // b is in the ring and not at its head
  EXPECT_EQ(queue.Add(&again), -1);
  EXPECT_EQ(again, &b) << "a refused list stays with its caller";
  RCDataList* none = nullptr;
  RCDataList* out = &outside;
  RCDataList* far = &beyond;
  EXPECT_EQ(queue.Add(&none), -1);
  EXPECT_EQ(queue.Add(&out), -1);
  EXPECT_EQ(queue.Add(&far), -1);
  EXPECT_EQ(queue.RefusedAdds(), 4u);
  // The list at head may be handed on to the tail before its consumer removes it.
  RCDataList* head = queue.Current();
  ASSERT_EQ(queue.Add(&head), 0);
  queue.Next();
  EXPECT_EQ(queue.Current(), &b);
  queue.Next();
  EXPECT_EQ(queue.Current(), &a);
  queue.Next();
  EXPECT_EQ(queue.Current(), nullptr);
}

TEST_F(SwitchListStoreTest, ASecondReturnOfAListIsRefusedAndChangesNothing) {
  RCDataList* list = store->Get();
  RCDataList* copy = list;
  ASSERT_EQ(store->Add(&list), 0);
  EXPECT_EQ(store->Add(&copy), -1);
  EXPECT_EQ(store->Available(), 300);
  EXPECT_EQ(store->TotalSwitches(), 1u);
  EXPECT_NE(test::ShellText("switchListStoreShow 0").find("1 adds refused"), std::string::npos);
  ExpectAllListsHome();
}

std::vector<std::string> storeAssertions;
int storeAbdications = 0;
void CountStoreAbdication(long) {
  ++storeAbdications;
}

TEST_F(SwitchListStoreTest, The301stTakeIsFatalAndTheBoardGivesUpControl) {
  storeAbdications = 0;
  storeAssertions.clear();
  bsp::kx7000AbdicateHookAdd(&CountStoreAbdication, 0);
  bsp::kx7000DiagDisplayInit();
  setRoutingAssertHook([](const char* expression) { storeAssertions.emplace_back(expression); });
  std::vector<RCDataList*> taken;
  for (int k = 0; k < 300; ++k) taken.push_back(RouterControlBase::GetDefaultList());
  EXPECT_EQ(store->Available(), 0);
  EXPECT_EQ(store->LowSwitchMargin(), 0);
  EXPECT_TRUE(storeAssertions.empty());
  sink_.events.clear();
  EXPECT_EQ(RouterControlBase::GetDefaultList(), nullptr);
  EXPECT_EQ(storeAssertions, std::vector<std::string>{"theList[head] != (RCDataList*)NULL"});
  EXPECT_EQ(EventNumbers(), std::vector<int>{30});
  EXPECT_NE(sink_.events[0].Text().find("SwitchListStore exhausted its supply of RCDataLists."), std::string::npos);
  EXPECT_EQ(bsp::KxHardware::Instance().DisplayCode(), 30);
  EXPECT_EQ(storeAbdications, 1);
  bsp::kx7000AbdicateHookRemove(&CountStoreAbdication);
  for (RCDataList* list : taken) EXPECT_EQ(store->Return(&list), 0);
  ExpectAllListsHome();
}

}  // namespace
}  // namespace rc
