// The crosspoint-bus driver with the feedback pass, on the two-router set in virtual time: a
// list loaded onto the bus is executed into the simulated matrix at the next vertical interval,
// read back into the status table and carried along its path to its observer and home.

#include "RouterControl/drivers/orvelRouterDriver.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <vector>

#include "RouterControl/KX7000_BSP/board/kxHardware.h"
#include "RouterControl/KX7000_BSP/kx7000Lib.h"
#include "RouterControl/core/records/rcResponse.h"
#include "RouterControl/drivers/test/busFixture.h"
#include "RouterControl/routing/actors/logicalSwitchActor.h"

namespace rc {
namespace {

using test::Fault;
using test::logged;
using test::RecordingDevice;
using test::Take;
using OrvelTest = test::BusTest;

TEST_F(OrvelTest, ATakeRunsFromTheBusThroughTheMatrixAndTheStatusTableToItsObserver) {
  RCDataList* list = List({{0, 2, 7}, {6, 5, 9}});
  const int index = list->GetIndex();
  driver->DoSwitch(*list);
  EXPECT_EQ(test::PlacesOf(list), "sta");
  EXPECT_NE(list->switchStatus & RCDataList::SW_2OK, 0u);
  EXPECT_TRUE(driver->TakePending());
  EXPECT_EQ(list->takeCount, 2);
  EXPECT_FALSE(Matrix().Input(0, 2).has_value()) << "nothing before the vertical interval";
  Frame();
  EXPECT_EQ(Matrix().Input(0, 2), 7);
  EXPECT_EQ(Matrix().Input(6, 5), 9);
  Drain();
  ASSERT_EQ(device.lists, std::vector<int>{index});
  EXPECT_NE(device.bits[0] & RCDataList::SW_3OK, 0u);
  EXPECT_NE(device.bits[0] & RCDataList::SW_NTF, 0u);
  EXPECT_EQ(device.responses[0], E_OK);
  const Status::PhysicalStatusStruct* entry = StatusFactory::GetStatus()->GetStatus(0, 2);
  EXPECT_EQ(entry->input, 7);
  EXPECT_EQ(entry->status, Status::TAKE) << "taken, confirmed, no longer pending or marked";
  EXPECT_EQ(entry->cpid, 3);
  ASSERT_EQ(logged.size(), 1u);
  EXPECT_EQ(logged[0].entries.size(), 2u);
  test::ExpectAllListsHome();
}

// The board's first take can come before its routing engine has started (a TWG panel's take
// on a board that has just taken its set): the take's switch processor makes the bus driver
// before anything made the status table.
class OrvelFirstTest : public test::BusTest {
 protected:
  void RegisterDrivers() override {
    BusTest::RegisterDrivers();
    ASSERT_EQ(RouterControlBase::GetStatusQueue(), nullptr) << "nothing has made the status table yet";
    DriverFactory::GetOrvelDriver();
  }
};

TEST_F(OrvelFirstTest, ABusDriverMadeBeforeTheStatusTableFollowsItsTakesThroughTheTable) {
  RCDataList* list = List({{0, 2, 7}});
  driver->DoSwitch(*list);
  Drain();
  EXPECT_EQ(Matrix().Input(0, 2), 7);
  ASSERT_EQ(device.bits.size(), 1u);
  EXPECT_NE(device.bits[0] & RCDataList::SW_3OK, 0u);
  EXPECT_EQ(StatusFactory::GetStatus()->GetStatus(0, 2)->input, 7);
  test::ExpectAllListsHome();
}

struct Confirmation {
  const char* name;
  Take take;
  Fault fault;
  bool confirmAll;
  std::uint32_t bit;          // 3OK or 3CH
  std::uint16_t status;       // of the output afterwards
  std::uint16_t matrixFlags;  // of the executed element, masked by 0x0128
};

TEST_F(OrvelTest, StatusFramesConfirmOrMarkTheOutputsAsTheLevelsAsk) {
  const Confirmation cases[] = {
      {"B level confirmed", {0, 1, 4}, Fault::kNone, false, RCDataList::SW_3OK, Status::TAKE, 0},
      {"B level unconfirmed",
       {0, 1, 4},
       Fault::kUnconfirmed,
       false,
       RCDataList::SW_3CH,
       Status::TAKE | Status::UNCONFIRM,
       0},
      {"B level unconfirmed, confirm-all", {0, 1, 4}, Fault::kUnconfirmed, true, RCDataList::SW_3OK, Status::TAKE, 0},
      {"c level unconfirmed", {1, 1, 4}, Fault::kUnconfirmed, false, RCDataList::SW_3OK, Status::TAKE, 0},
      {"reverse", {0, 3, 4, Status::REV}, Fault::kNone, false, RCDataList::SW_3OK, Status::TAKE | Status::REV, 0x0008},
      {"mix", {0, 3, 4, Status::MIX}, Fault::kNone, false, RCDataList::SW_3OK, Status::TAKE | Status::MIX, 0x0100},
      {"data router to 255", {3, 1, 255}, Fault::kNone, false, RCDataList::SW_3OK, Status::TAKE, 0x0020},
  };
  for (const Confirmation& c : cases) {
    SCOPED_TRACE(c.name);
    device = RecordingDevice{};
    Matrix().Clear();
    Matrix().InjectFault(c.take.level, c.take.output, c.fault);
    c.confirmAll ? driver->SetConfirmAll() : driver->ResetConfirmAll();
    RCDataList* list = List({c.take});
    driver->DoSwitch(*list);
    Drain();
    ASSERT_EQ(device.bits.size(), 1u);
    EXPECT_NE(device.bits[0] & c.bit, 0u);
    EXPECT_EQ(StatusFactory::GetStatus()->GetStatus(c.take.level, c.take.output)->status, c.status);
    const auto switches = Matrix().Switches();
    ASSERT_EQ(switches.size(), 1u);
    EXPECT_EQ(switches[0].flags & 0x0128, c.matrixFlags);
    Matrix().InjectFault(c.take.level, c.take.output, Fault::kNone);
    StatusFactory::GetStatus()->GetStatus(c.take.level, c.take.output)->status = 0;
  }
  test::ExpectAllListsHome();
}

TEST_F(OrvelTest, ListsWithoutBusEntriesPassWithoutAStatusFrame) {
  RCDataList* remote = List({{4, 1, 2}, {5, 1, 2}});  // serial and LAN levels
  driver->DoSwitch(*remote);
  EXPECT_EQ(test::PlacesOf(remote), "sta") << "it had entries to switch: sent";
  RCDataList* none = List({{0, 1, 2}});
  none->rcData[0].SetResponse(E_NOT_FOR_ME);
  driver->DoSwitch(*none);
  EXPECT_EQ(test::PlacesOf(none), "ntf") << "nothing to switch: an exception";
  EXPECT_FALSE(driver->TakePending());
  pass.PeriodicWork();  // no status frame: the head list completes at once
  pass.PeriodicWork();
  EXPECT_TRUE(Matrix().Switches().empty());
  EXPECT_EQ(device.lists.size(), 2u);
  test::ExpectAllListsHome();
}

TEST_F(OrvelTest, OnStandbyListsAreAnsweredStandby) {
  bsp::detail::xptSetMode(bsp::XPT_STANDBY);
  RCDataList* list = List({{0, 1, 2}, {6, 1, 2}});
  driver->DoSwitch(*list);
  EXPECT_NE(list->switchStatus & RCDataList::SW_2ST, 0u);
  EXPECT_EQ(test::PlacesOf(list), "stb");
  Drain();
  ASSERT_EQ(device.responses.size(), 1u);
  EXPECT_EQ(device.responses[0], E_STANDBY);
  EXPECT_NE(device.bits[0] & RCDataList::SW_3OK, 0u);
  EXPECT_TRUE(Matrix().Switches().empty());
  test::ExpectAllListsHome();
}

// 13 and 30 lists of 32 takes in one field, for a bank of 400: the lists that do not fit wait
// for the next banks, in order. Every take is made, in as few frames as the bank allows, no
// load fails, every list is answered E_OK, and the status table ends with the last list's input.
TEST_F(OrvelTest, ListsThatDoNotFitTheBankWaitForTheNextAndAreAllMade) {
  for (const int lists : {13, 30}) {
    SCOPED_TRACE(lists);
    device = RecordingDevice{};
    Matrix().Clear();
    const std::uint64_t first = bsp::KxHardware::Instance().FrameCount();
    for (int k = 0; k < lists; ++k) {
      std::vector<Take> many;
      for (std::uint16_t output = 0; output < 16; ++output) {
        for (std::uint16_t level : {0, 6}) many.push_back({level, output, static_cast<std::uint16_t>(1 + k % 15)});
      }
      sink_.events.clear();
      driver->DoSwitch(*List(many));
      EXPECT_TRUE(EventNumbers().empty()) << "list " << k;
    }
    const int perBank = bsp::kXptBankMaxTakes / 32;
    EXPECT_EQ(driver->Waiting(), static_cast<std::size_t>(lists - perBank));
    Drain(20);
    EXPECT_EQ(driver->Waiting(), 0u);
    ASSERT_EQ(device.bits.size(), static_cast<std::size_t>(lists));
    for (std::size_t k = 0; k < device.bits.size(); ++k) {
      EXPECT_EQ(device.bits[k] & RCDataList::SW_2ER, 0u) << "list " << k;
      EXPECT_EQ(device.responses[k], E_OK) << "list " << k;
    }
    EXPECT_EQ(Matrix().Executed(), static_cast<std::uint64_t>(lists * 32));
    const auto last = static_cast<std::uint64_t>((lists + perBank - 1) / perBank);
    for (std::uint16_t output = 0; output < 16; ++output) {
      EXPECT_EQ(Matrix().Input(0, output), 1 + (lists - 1) % 15);
      EXPECT_LE(*Matrix().LastFrame(0, output), first + last) << "made within the frames the bank allows";
      EXPECT_EQ(StatusFactory::GetStatus()->GetStatus(6, output)->input, 1 + (lists - 1) % 15);
    }
    test::ExpectAllListsHome();
  }
}

// A vertical interval that closes the bank while a list is being loaded: the driver loads the
// list once more, into the next bank, and the list is switched and answered as if nothing had
// happened, without the load error event.
TEST_F(OrvelTest, AListCaughtByTheSyncMidLoadIsLoadedOnceMore) {
  RCDataList* first = List({{0, 1, 11}});
  driver->DoSwitch(*first);
  bsp::KxHardware::Instance().InjectSyncInNextLoad();
  RCDataList* caught = List({{0, 2, 12}, {6, 3, 13}});
  sink_.events.clear();
  driver->DoSwitch(*caught);
  EXPECT_TRUE(EventNumbers().empty());
  EXPECT_NE(caught->switchStatus & RCDataList::SW_2OK, 0u);
  EXPECT_EQ(caught->switchStatus & RCDataList::SW_2ER, 0u);
  EXPECT_EQ(test::PlacesOf(caught), "sta");
  Drain();
  EXPECT_EQ(Matrix().Input(0, 2), 12);
  EXPECT_EQ(Matrix().Input(6, 3), 13);
  ASSERT_EQ(device.responses.size(), 2u);
  EXPECT_EQ(device.responses[1], E_OK);
  test::ExpectAllListsHome();
}

// A load that truly fails: the sync closes the bank mid-load and the next bank still holds
// status nobody has read. Event 28, every switch of the list answered with the failure, none
// of them made, and the status table shows what the outputs carried before.
TEST_F(OrvelTest, AListWhoseLoadFailsIsAnsweredWithTheFailureAndLeavesTheStatusAsItWas) {
  driver->DoSwitch(*List({{0, 1, 11}}));
  Drain();
  const std::uint64_t made = Matrix().Executed();
  device = RecordingDevice{};
  // Three banks switched and not read back, the fourth loading.
  for (std::uint16_t k = 0; k < 4; ++k) {
    driver->DoSwitch(*List({{0, 2, static_cast<std::uint16_t>(4 + k)}}));
    if (k < 3)
      Fields(2);
  }
  bsp::KxHardware::Instance().InjectSyncInNextLoad();
  RCDataList* failed = List({{0, 1, 12}, {6, 3, 13}});
  sink_.events.clear();
  driver->DoSwitch(*failed);
  EXPECT_EQ(EventNumbers(), std::vector<int>{28});
  EXPECT_NE(failed->switchStatus & RCDataList::SW_2ER, 0u);
  for (int i = 0; i < 2; ++i) EXPECT_EQ(failed->rcData[i].GetResponse(), E_NOT_AVAILABLE) << i;
  EXPECT_EQ(StatusFactory::GetStatus()->GetStatus(0, 1)->input, 11) << "output 1 still carries input 11";
  EXPECT_EQ(StatusFactory::GetStatus()->GetStatus(6, 3)->status & Status::TAKE, 0u) << "output 3 of L6 shows no take";
  Drain();
  EXPECT_EQ(Matrix().Executed(), made + 4) << "the four lists before it are made, no switch of the failed one";
  EXPECT_EQ(Matrix().Input(0, 1), 11);
  ASSERT_EQ(device.responses.size(), 5u);
  EXPECT_EQ(std::count(device.responses.begin(), device.responses.end(), E_NOT_AVAILABLE), 1) << "never E_OK";
  EXPECT_EQ(std::count(device.responses.begin(), device.responses.end(), E_OK), 4);
  test::ExpectAllListsHome();
}

TEST_F(OrvelTest, OneStatusFrameCompletesListsUpToItsLastTag) {
  std::vector<RCDataList*> lists;
  for (std::uint16_t k = 0; k < 3; ++k) {
    lists.push_back(List({{0, k, 1}}));
    driver->DoSwitch(*lists.back());
  }
  Fields(2);
  RCDataList* later = List({{0, 9, 1}});
  driver->DoSwitch(*later);  // loaded after the bank of the first three closed
  pass.PeriodicWork();
  for (RCDataList* list : lists) EXPECT_NE(test::PlacesOf(list), "sta");
  EXPECT_EQ(test::PlacesOf(later), "sta") << "beyond the frame's last tag";
  Drain();
  EXPECT_EQ(device.lists.size(), 4u);
  test::ExpectAllListsHome();
}

TEST_F(OrvelTest, AHeadListLongWaitingForTheLanCompletesWithoutAStatusFrame) {
  RCDataList* list = List({{5, 1, 2}});
  driver->DoSwitch(*list);
  list->lanWaitCount = 16;
  pass.PeriodicWork();
  EXPECT_NE(test::PlacesOf(list), "sta");
  Drain();
  test::ExpectAllListsHome();
}

TEST_F(OrvelTest, ARejectedListIsNotNotifiedAndAHeldListEndsThePeriod) {
  RCDataList* rejected = List({{0, 1, 2}});
  rejected->switchStatus |= RCDataList::SW_1RJ;
  // These lists are handed to the feedback pass by hand: any watch on them ends first.
  (void)observer.RemoveFromWatch(*rejected);
  rejected->Done(RCDataList::LIST_EXCEPTION);  // to the notify queue
  RCDataList* held = List({{0, 2, 2}});
  (void)observer.RemoveFromWatch(*held);
  held->IncrementObserverCount();
  held->IncrementObserverCount();
  RCDataList* free = List({{0, 3, 2}});
  (void)observer.RemoveFromWatch(*free);
  held->Done(RCDataList::LIST_EXCEPTION);
  free->Done(RCDataList::LIST_EXCEPTION);
  pass.PeriodicWork();
  EXPECT_EQ(rejected->switchStatus & RCDataList::SW_NTF, 0u);
  EXPECT_TRUE(device.lists.empty());
  EXPECT_EQ(test::PlacesOf(rejected), "str");
  EXPECT_EQ(RouterControlBase::GetPendingQueue()->Current(), free)
      << "the held list went to the tail, the period ended";
  pass.PeriodicWork();
  EXPECT_EQ(test::PlacesOf(free), "str");
  EXPECT_EQ(RouterControlBase::GetPendingQueue()->Current(), held);
  held->DoneWithList();
  held->DoneWithList();
  pass.PeriodicWork();
  test::ExpectAllListsHome();
}

TEST_F(OrvelTest, BypassFlagsSkipTheirDriversStatus) {
  RCDataList* list = List({{0, 1, 2}});
  driver->DoSwitch(*list);
  bypassOrvelRefresh = 1;
  Frame();
  Frame();
  EXPECT_EQ(test::PlacesOf(list), "sta") << "the bus status is not read back";
  bypassOrvelRefresh = 0;
  Drain();
  test::ExpectAllListsHome();

  orvelRefreshBypass = 1;
  for (int k = 0; k < 10; ++k) {
    RCDataList* refresh = RouterControlBase::GetRefreshList();
    refresh->listCount = 1;
    refresh->rcData[0].SetPhysicalLevel(0), refresh->rcData[0].SetPhysicalOutput(1);
    driver->DoRefreshSwitch(*refresh);
    Frame();
  }
  test::ExpectAllListsHome();  // a refresh not sent goes home, it does not leak
}

// A logical list the resolver refused in part, carried by its actor through the switch
// processor to the bus. L1 follows no level here, so the list holds only what it asked for.
class OrvelRefusalTest : public test::BusTest {
 protected:
  std::string SetText() override {
    std::string text = test::TwoRouterText();
    text.erase(text.find(" follow=0"), 9);
    return text;
  }
  // Output 1 of L0 locked by panel 3; panel 4 takes input 4 to outputs 1 and 6 of L0.
  RCDataList* Run() {
    Status::PhysicalStatusStruct* held = StatusFactory::GetStatus()->GetStatus(0, 1);
    held->status = Status::LOCK, held->cpid = 3;
    LogicalSwitchActor actor(Actor::URGENT, nullptr);
    RCDataList* list = actor.GetListPtr();
    list->cpid = 4;
    list->listCount = 2;
    for (int i = 0; i < 2; ++i) {
      RCData& e = list->rcData[i];
      e.SetLevel(0), e.SetInput(4), e.SetOutput(i == 0 ? 1 : 6);
      e.SetPassword(0);
    }
    EXPECT_EQ(observer.WatchList(*list), 0);
    actor.QualifyAction();
    actor.Action();
    return list;
  }
};

TEST_F(OrvelRefusalTest, ARefusedEntryKeepsItsAnswerBesideASwitchedOne) {
  RCDataList* list = Run();
  const int index = list->GetIndex();
  Drain();
  ASSERT_EQ(device.lists, std::vector<int>{index});
  EXPECT_EQ(device.responses[0], E_LOCKED) << "the status frame does not overwrite a refusal";
  EXPECT_EQ(Matrix().Input(0, 6), 4);
  EXPECT_FALSE(Matrix().Input(0, 1).has_value());
  test::ExpectAllListsHome();
}

TEST(RouterDriverThroughput, SixtySamplesOfFiftyAreNotOverTheThreshold) {
  PeerRouterDriver driver;
  driver.SetThroughputThreshold(FeedbackPass::kThroughputPerFrame);
  EXPECT_EQ(driver.ThroughputThreshold(), 3000);
  for (int k = 0; k < 60; ++k) driver.CalculateThroughput(50);
  EXPECT_EQ(driver.ThroughputSum(), 3000);
  EXPECT_FALSE(driver.ThroughputIsOverThreshold());
  driver.CalculateThroughput(51);
  EXPECT_TRUE(driver.ThroughputIsOverThreshold());
  EXPECT_FALSE(driver.IsTooBusyToRefresh());
}

TEST_F(OrvelTest, StatusOfLevelsOrOutputsOutsideTheTableIsCountedAndChangesNothing) {
  RCDataList* list = List({{0, 1, 2}});
  driver->DoSwitch(*list);
  EXPECT_TRUE(driver->IsTooBusyToRefresh());
  EXPECT_FALSE(driver->IsTooBusyToRefresh());
  // Elements for a peer board's level and beyond the table, loaded behind the driver's back.
  bsp::XptTakeElement strangers[2] = {{{0, 1, 2, 3}}, {{0, 8191, 0, 3}}};
  strangers[1].word[1] = 9000;
  ASSERT_EQ(bsp::xptTake(strangers, 2, 77), 0);
  Drain();
  const std::string shown = test::ShellText("statusLevelTranslationShow");
  EXPECT_NE(shown.find("Status Level Translation Errors: 2\n"), std::string::npos) << shown;
  EXPECT_NE(shown.find("Output:9000"), std::string::npos);
  test::ExpectAllListsHome();
}

}  // namespace
}  // namespace rc
