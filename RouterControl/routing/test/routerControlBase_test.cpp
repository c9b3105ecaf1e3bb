// The router control base: the board's levels, the three paths a list takes through the
// queues back to the pool, and the pictures of the switch-list show commands.

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "RouterControl/KX7000_BSP/kx7000Lib.h"
#include "RouterControl/routing/test/routingFixture.h"

namespace rc {
namespace {

using LS = RCDataList::ListStatus;
using test::ExpectAllListsHome;
using test::PlacesOf;
using test::ShellText;

// A set whose board 1 has levels of the given physical numbers, in this order.
std::string LevelSet(const std::vector<int>& physical) {
  std::string text = "set name=LEVELS\nboard number=1 name=R1 mac=02:00:00:00:00:01 type=W\n";
  for (std::size_t k = 0; k < physical.size(); ++k) {
    text += "level switcher=S" + std::to_string(k) + " name=V board=1 physical=" + std::to_string(physical[k]) +
            " inputs=4 outputs=4\n";
  }
  return text;
}

std::vector<std::string> baseAssertions;

class RouterControlBaseTest : public test::RoutingTest {};

TEST_F(RouterControlBaseTest, TheBoardsLevelsGetIndexesInTheOrderOfItsLevelList) {
  RestoreSet(LevelSet({5, 3, 5, 1200, 7}));
  Status* status = StatusFactory::GetStatus();
  ASSERT_EQ(status->Initialize(), 0);
  EXPECT_TRUE(RouterControlBase::IsInitialized());
  EXPECT_EQ(RouterControlBase::NumberOfLevels(), 3) << "the duplicate and 1200 are skipped";
  const std::pair<std::uint16_t, std::uint16_t> translations[] = {{5, 0}, {3, 1}, {7, 2}, {0, 0xFFFF}, {999, 0xFFFF}};
  for (const auto& [level, index] : translations) EXPECT_EQ(RouterControlBase::LevelTranslate(level), index) << level;
  EXPECT_EQ(RouterControlBase::LevelUnTranslate(0), 5);
  EXPECT_EQ(RouterControlBase::LevelUnTranslate(1), 3);
  EXPECT_EQ(RouterControlBase::LevelUnTranslate(2), 7);
  struct Range {
    std::uint16_t level, number;
    bool valid;
  };
  for (const Range& r :
       {Range{3, 8191, true}, Range{3, 8192, false}, Range{4, 0, false}, Range{999, 0, false}, Range{1200, 0, false}}) {
    EXPECT_EQ(RouterControlBase::RangeIsValid(r.level, r.number), r.valid) << r.level << "," << r.number;
  }
  EXPECT_TRUE(RouterControlBase::RangeIsValid(8191, 7, 0));
  EXPECT_FALSE(RouterControlBase::RangeIsValid(0, 7, 8192));
  EXPECT_EQ(RouterControlBase::AddLevel(1000), -1);
  EXPECT_EQ(RouterControlBase::AddLevel(5), -1);
  const std::string shown = test::Printed([&] { status->Show(); });
  EXPECT_NE(shown.find("3 levels used out of 24 maximum\n8192 outputs max, 8192 inputs max\n"
                       "index  0 is physical level  5, logical level "),
            std::string::npos)
      << shown;
}

TEST_F(RouterControlBaseTest, TwentyFourLevelsAreAcceptedAndATwentyFifthIsFatal) {
  std::vector<int> levels;
  for (int k = 0; k < 24; ++k) levels.push_back(k);
  RestoreSet(LevelSet(levels));
  ASSERT_EQ(StatusFactory::GetStatus()->Initialize(), 0);
  EXPECT_EQ(RouterControlBase::NumberOfLevels(), 24);
  StatusFactory::Forget();

  levels.push_back(24);
  RestoreSet(LevelSet(levels));
  // The stored status belongs to the first set: the table starts empty (event 21) first.
  StatusFactory::GetStatus();
  baseAssertions.clear();
  setRoutingAssertHook([](const char* expression) { baseAssertions.emplace_back(expression); });
  bsp::kx7000DiagDisplayInit();
  sink_.events.clear();
  StatusFactory::GetStatus()->Initialize();
  EXPECT_EQ(baseAssertions, std::vector<std::string>{"levelList.GetSize() <= MAX_LEVELS"});
  EXPECT_EQ(RouterControlBase::NumberOfLevels(), 0) << "nothing is added";
  ASSERT_EQ(EventNumbers(), std::vector<int>{125});
  EXPECT_NE(sink_.events[0].Text().find("The number of configured levels are: 25, The MAXIMUM levels allowed per "
                                        "KX-Board is: 24."),
            std::string::npos);
  EXPECT_EQ(bsp::kx7000DiagDisplayRemove(125), 0) << "code 125 is on the diagnostic display";
}

TEST_F(RouterControlBaseTest, ABoardWithoutLevelsReportsEvent74AndRetries) {
  std::string set = LevelSet({});
  set += "board number=2 name=R2 mac=02:00:00:00:00:02 type=W\n";
  set += "level switcher=S name=V board=2 physical=0 inputs=4 outputs=4\n";
  RestoreSet(set);
  sink_.events.clear();
  Status* status = StatusFactory::GetStatus();
  EXPECT_EQ(status->Initialize(), 0);
  EXPECT_EQ(status->Initialize(), 0);
  EXPECT_FALSE(RouterControlBase::IsInitialized());
  ASSERT_EQ(EventNumbers(), (std::vector<int>{74, 74}));
  EXPECT_NE(sink_.events[0].Text().find("Cannot find any levels configured for this board (1)."), std::string::npos);
  EXPECT_FALSE(RouterControlBase::RangeIsValid(0, 0));
}

// One stage after another hands the list on with its outcome; a queue's consumer removes
// the list after its path step, as the feedback handler does.
struct Journey {
  const char* name;
  RCDataList* (*get)();
  std::vector<LS> outcomes;
  std::vector<std::string> places;  // where the list is after each step
  std::vector<int> steps;           // its step after each
};

TEST_F(RouterControlBaseTest, ListsTravelTheirPathsBackToThePool) {
  StartTwoRouter();
  const LS OK = RCDataList::LIST_OK, EX = RCDataList::LIST_EXCEPTION, SB = RCDataList::LIST_STANDBY;
  const Journey journeys[] = {
      {"default sent",
       &RouterControlBase::GetDefaultList,
       {OK, OK, OK, OK},
       {"sta", "ntf", "pnd", "str"},
       {1, 2, 3, 3}},
      {"default on standby",
       &RouterControlBase::GetDefaultList,
       {SB, OK, OK, OK},
       {"stb", "ntf", "pnd", "str"},
       {1, 2, 3, 3}},
      {"default rejected", &RouterControlBase::GetDefaultList, {EX, OK, OK}, {"ntf", "pnd", "str"}, {2, 3, 3}},
      {"default status changed",
       &RouterControlBase::GetDefaultList,
       {OK, EX, OK, OK},
       {"sta", "ntf", "pnd", "str"},
       {1, 2, 3, 3}},
      {"refresh unchanged", &RouterControlBase::GetRefreshList, {OK, OK}, {"sta", "str"}, {1, 3}},
      {"refresh changed",
       &RouterControlBase::GetRefreshList,
       {OK, EX, OK, OK},
       {"sta", "ntf", "pnd", "str"},
       {1, 2, 3, 3}},
      {"refresh on standby", &RouterControlBase::GetRefreshList, {SB, OK}, {"stb", "str"}, {1, 3}},
      {"refresh failed", &RouterControlBase::GetRefreshList, {EX}, {"str"}, {3}},
      {"security done", &RouterControlBase::GetSecurityList, {OK, OK, OK}, {"ntf", "pnd", "str"}, {1, 2, 2}},
      {"security exception", &RouterControlBase::GetSecurityList, {EX}, {"str"}, {2}},
      {"security held",
       &RouterControlBase::GetSecurityList,
       {OK, OK, EX, OK},
       {"ntf", "pnd", "pnd", "str"},
       {1, 2, 2, 2}},
  };
  std::uint32_t home = 0;
  for (const Journey& j : journeys) {
    SCOPED_TRACE(j.name);
    RCDataList* list = j.get();
    ASSERT_NE(list, nullptr);
    EXPECT_EQ(list->GetStep(), 0);
    SwitchListQueue* from = nullptr;
    for (std::size_t k = 0; k < j.outcomes.size(); ++k) {
      if (from != nullptr) {
        ASSERT_EQ(from->Current(), list);
      }
      list->Done(j.outcomes[k]);
      if (from != nullptr)
        from->Next();
      EXPECT_EQ(PlacesOf(list), j.places[k]) << "step " << k;
      EXPECT_EQ(list->GetStep(), j.steps[k]) << "step " << k;
      const std::string& place = j.places[k];
      from = place == "sta"   ? RouterControlBase::GetStatusQueue()
             : place == "stb" ? RouterControlBase::GetStandbyQueue()
             : place == "ntf" ? RouterControlBase::GetNotifyQueue()
             : place == "pnd" ? RouterControlBase::GetPendingQueue()
                              : nullptr;
    }
    ++home;
    EXPECT_EQ(RouterControlBase::GetSwitchListStore()->TotalSwitches(), home) << "every list home is counted";
  }
  EXPECT_EQ(RouterControlBase::DefaultListsUsed(), 4);
  EXPECT_EQ(RouterControlBase::RefreshListsUsed(), 4);
  EXPECT_EQ(RouterControlBase::SecurityListsUsed(), 3);
  ExpectAllListsHome();
}

TEST_F(RouterControlBaseTest, AHeldPendingListGoesToTheTailAndKeepsItsStep) {
  StartTwoRouter();
  SwitchListQueue* pending = RouterControlBase::GetPendingQueue();
  RCDataList* held = RouterControlBase::GetDefaultList();
  RCDataList* other = RouterControlBase::GetSecurityList();
  held->SetStep(3);
  other->SetStep(2);
  held->IncrementObserverCount();
  RCDataList* p = held;
  RCDataList* q = other;
  ASSERT_EQ(pending->Add(&p), 0);
  ASSERT_EQ(pending->Add(&q), 0);
  // The feedback handler's pass: the held list goes round, the free one goes home.
  for (int k = 0; k < 2; ++k) {
    RCDataList* head = pending->Current();
    head->Done(head->IsFree() ? RCDataList::LIST_OK : RCDataList::LIST_EXCEPTION);
    pending->Next();
  }
  EXPECT_EQ(pending->Current(), held);
  EXPECT_EQ(held->GetStep(), 3);
  EXPECT_EQ(PlacesOf(other), "str");
  held->DoneWithList();
  held->Done(RCDataList::LIST_OK);
  pending->Next();
  ExpectAllListsHome();
}

TEST_F(RouterControlBaseTest, TheShowCommandsPictureWhereEveryListIs) {
  StartTwoRouter();
  std::string idle = ShellText("switchListStoreShow 0");
  EXPECT_NE(idle.find("str sta stb ntf pnd\n--- --- --- --- ---\n300   0   0   0   0\n"), std::string::npos);
  EXPECT_EQ(test::LinesWith(idle, "| |").size(), 0u) << "no rows while every list is home";

  RCDataList* list = RouterControlBase::GetDefaultList();
  list->listCount = 1;
  list->switchStatus = RCDataList::SW_1OK | RCDataList::SW_NTF;
  list->Done(RCDataList::LIST_EXCEPTION);  // rejected: to the notify queue
  ASSERT_EQ(RouterControlBase::GetNotifyQueue()->Current(), list);
  list->Done(RCDataList::LIST_OK);  // notified: to the pending queue, not yet removed from notify
  const std::string id = std::to_string(list->switchId);
  const std::string both = ShellText("switchListShow " + id);
  const auto rows = test::LinesWith(both, " DUP ");
  ASSERT_EQ(rows.size(), 1u) << both;
  char expected[80];
  std::snprintf(expected, sizeof expected, "%3d %3s %3s %3s %3s %3s %3s %5d %3d %1d %c %s", list->GetIndex(), "", "",
                "", "ntf", "pnd", "DUP", list->switchId, 1, 3, 'D', "|X| | | | | | | | | | |X| | ");
  EXPECT_EQ(rows[0], expected);
  EXPECT_NE(both.find("value = -1"), std::string::npos);
  EXPECT_NE(both.find("== RCDataList ====="), std::string::npos) << "the list's print-out follows its row";

  RouterControlBase::GetNotifyQueue()->Next();
  const std::string pending = ShellText("switchListStoreShow 0");
  ASSERT_EQ(test::LinesWith(pending, " pnd ").size(), 2u) << "its row and the totals' head";
  EXPECT_NE(pending.find("299   0   0   0   1\n"), std::string::npos);
  EXPECT_NE(pending.find("value = 0"), std::string::npos);

  const std::string queue = ShellText("switchListQueueShow 5");
  EXPECT_NE(queue.find("  0 HFT " + std::string(5 - id.size(), ' ') + id + "   1 3 D |X|"), std::string::npos) << queue;
  EXPECT_NE(queue.find("\n299  e \n"), std::string::npos);
  RouterControlBase::GetPendingQueue()->Current()->Done(RCDataList::LIST_OK);
  RouterControlBase::GetPendingQueue()->Next();

  const std::string numbers = ShellText("switchListQueueShow 0");
  EXPECT_NE(
      numbers.find("Supply the queue by number:\n 1: store  \n 2: status \n 3: standby\n 4: notify \n 5: pending\n"),
      std::string::npos);
  const std::string status = ShellText("switchListQueueShow 2");
  EXPECT_NE(status.find("\n  0 He \n  1  e \n"), std::string::npos);
  EXPECT_NE(status.find("\n299  eT\n"), std::string::npos);

  EXPECT_EQ(ShellText("printResponseCode 0x1B"), "0x001B = E_VIRTUAL_ERR\nvalue = 0 = 0x0\n");
  EXPECT_NE(ShellText("printResponseCode 0xFFFE").find("0xFFFE = E_STANDBY\n"), std::string::npos);
  EXPECT_NE(ShellText("printResponseCode 65534").find("0xFFFE = E_STANDBY\n"), std::string::npos);
  EXPECT_NE(ShellText("printResponseCode 30").find("0x001E = UNKNOWN\n"), std::string::npos);
  ExpectAllListsHome();
}

}  // namespace
}  // namespace rc
