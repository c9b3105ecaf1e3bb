// The status table: its entries and their addresses, the logical view, the observers it
// attaches, and how it tells them of finished lists and changed outputs.

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "RouterControl/core/records/rcResponse.h"
#include "RouterControl/core/storyboard/schedule.h"
#include "RouterControl/routing/observers/switchObserver.h"
#include "RouterControl/routing/test/routingFixture.h"

namespace rc {
namespace {

using PSS = Status::PhysicalStatusStruct;

struct StatusRecordingDevice : ControlledDevice {
  void SwitchNotification(RouterStatusList& list) override { indexes.push_back(list.GetIndex()); }
  std::vector<int> indexes;
};

// An observer of specific outputs: it hears of changes on the outputs of its own list.
struct OutputWatcher : StatusObserver {
  OutputWatcher() : StatusObserver(URGENT) {}
  void Action() override { ++runs; }
  std::uint32_t ExecutionCost() const override { return 10; }
  bool ObserveAll() const override { return false; }
  bool ObserveSpecific() const override { return false; }
  int runs = 0;
};

std::vector<Actor*> scheduled;
std::uint32_t rejectAll = 0;
std::uint32_t Record(Actor* actor) {
  scheduled.push_back(actor);
  return rejectAll;
}

class StatusTest : public test::RoutingTest {
 protected:
  void SetUp() override {
    RoutingTest::SetUp();
    scheduled.clear();
    rejectAll = 0;
    Status::SetScheduler(&Record);
  }
  void TearDown() override {
    Status::SetScheduler(nullptr);
    RoutingTest::TearDown();
  }
  Status& Table() { return *StatusFactory::GetStatus(); }
};

TEST_F(StatusTest, EntriesAreAddressedOnlyForThisBoardsLevelsAndOutputsBelow8192) {
  StartTwoRouter();
  EXPECT_EQ(StatusFactory::GetLogicalStatus(), static_cast<LogicalStatus*>(&Table()));
  PSS* entry = Table().GetStatus(0, 8191);
  ASSERT_NE(entry, nullptr);
  entry->input = 5;
  entry->status = Status::TAKE;
  entry->cpid = 3;
  const std::pair<std::uint16_t, std::uint16_t> outside[] = {{0, 8192}, {2, 0}, {1000, 0}, {8, 0}, {0xFFFF, 0xFFFF}};
  for (const auto& [level, output] : outside) {
    EXPECT_EQ(Table().GetStatus(level, output), nullptr) << level << "," << output;
    RCData record;
    record.SetPhysicalLevel(level), record.SetPhysicalOutput(output), record.SetInput(77), record.SetResponse(E_LOCKED);
    EXPECT_EQ(Table().GetStatus(record), 0);
    EXPECT_EQ(record.GetInput(), 77) << "an address outside the table leaves the record";
    EXPECT_EQ(record.GetResponse(), E_LOCKED);
  }
  RCData record;
  record.SetPhysicalLevel(0), record.SetPhysicalOutput(8191);
  Table().GetStatus(record);
  EXPECT_EQ(record.GetPhysicalInput(), 5);
  EXPECT_EQ(record.GetResponseCpid(), 3);
  test::ExpectAllListsHome();
}

TEST_F(StatusTest, TheLogicalViewAnswersInvalidForUnmappedLevelsAndOutputs) {
  StartTwoRouter();
  PSS* entry = Table().GetStatus(6, 4);
  entry->input = 9, entry->logicalInput = 9, entry->status = Status::TAKE, entry->cpid = 4;
  struct Case {
    std::uint16_t level, output;
    int result;
    std::uint16_t response;
  } cases[] = {{6, 4, 0, E_OK}, {11, 4, -1, E_INVALID}, {6, 16, -1, E_INVALID}};
  for (const Case& c : cases) {
    RCData record;
    record.SetLevel(c.level), record.SetOutput(c.output);
    EXPECT_EQ(Table().GetLogicalOutputStatus(record, false), c.result) << c.level << "," << c.output;
    EXPECT_EQ(record.GetResponse(), c.response);
    if (c.result == 0) {
      EXPECT_EQ(record.GetInput(), 9);
      EXPECT_EQ(record.GetStatus(), Status::TAKE);
    }
  }
}

// One level of 8 outputs, logical output n on physical output (n + shift) % 8.
std::string ShiftedSet(int shift) {
  std::string text =
      "set name=SHIFTED\nboard number=1 name=R1 mac=02:00:00:00:00:01 type=W\n"
      "level switcher=S name=V board=1 physical=0 inputs=4 outputs=8 driver=B\n"
      "input name=IN0 L0=0\n";
  for (int n = 0; n < 8; ++n)
    text += "output name=O" + std::to_string(n) + " L0=" + std::to_string((n + shift) % 8) + "\n";
  return text;
}

// NextHeldOutput answers, for every stretch of a level's outputs, the first that
// GetLogicalOutputStatus reads with a take, lock or protect; after a new set maps the outputs
// elsewhere it reads them as the new set places them.
TEST_F(StatusTest, TheNextHeldOutputIsTheFirstAReadFindsWithATakeLockOrProtectAlsoAfterANewSet) {
  RestoreSet(ShiftedSet(0));
  ASSERT_EQ(Table().Initialize(), 0);
  for (std::uint16_t physical : {2, 5}) Table().GetStatus(0, physical)->status = Status::TAKE;
  Table().GetStatus(0, 6)->status = Status::PROT;       // a protect without a take
  Table().GetStatus(0, 7)->status = Status::UNCONFIRM;  // neither
  auto expectAsAWalk = [&](const char* set) {
    for (std::uint32_t from = 0; from <= 9; ++from) {
      for (std::uint32_t end = from; end <= 9; ++end) {
        std::uint32_t walked = end;
        for (std::uint32_t output = from; output < end && walked == end; ++output) {
          RCData record;
          record.SetLevel(0), record.SetOutput(static_cast<std::uint16_t>(output));
          if (Table().GetLogicalOutputStatus(record, true) == 0 &&
              (record.GetStatus() & (Status::TAKE | Status::LOCK | Status::PROT)) != 0)
            walked = output;
        }
        EXPECT_EQ(Table().NextHeldOutput(0, from, end), walked) << set << " from " << from << " end " << end;
      }
    }
  };
  expectAsAWalk("identity");
  EXPECT_EQ(Table().NextHeldOutput(0, 0, 8), 2u);
  RestoreSet(ShiftedSet(3));  // physical 2 is now logical 7, physical 5 logical 2, physical 6 logical 3
  expectAsAWalk("shifted");
  EXPECT_EQ(Table().NextHeldOutput(0, 3, 8), 3u);
  EXPECT_EQ(Table().NextHeldOutput(0, 4, 8), 7u);
  statusObjDebug = STATUS_TRACE_GET_LOGICAL1;
  EXPECT_EQ(Table().NextHeldOutput(0, 4, 8), 4u) << "traced reads are made one by one";
  statusObjDebug = 0;
  test::ExpectAllListsHome();
}

// GetCarriedInput reads an output in place as GetLogicalOutputStatus reads it: the logical
// input of a take (not the physical one), none without a take (a protect alone, a pending or
// unconfirmed mark), none for a level or output the set does not map; after a new set maps the
// outputs elsewhere, as the new set places them; and so too while the reads are traced.
TEST_F(StatusTest, TheCarriedInputOfAnOutputIsTheLogicalInputAReadFindsWithATake) {
  RestoreSet(ShiftedSet(0));
  ASSERT_EQ(Table().Initialize(), 0);
  struct Entry {
    std::uint16_t physical, status;
    std::int16_t input;
    std::uint16_t logicalInput;
  };
  const Entry entries[] = {
      {1, Status::TAKE, 2, 2},
      {2, Status::TAKE | Status::UNCONFIRM, 3, 40},  // a take whose logical input is another
      {4, Status::PROT, 1, 1},                       // a protect without a take
      {5, Status::PENDING, 3, 3},                    // neither
      {6, Status::TAKE | Status::LOCK, 0, 0},
  };
  for (const Entry& e : entries) {
    PSS* entry = Table().GetStatus(0, e.physical);
    ASSERT_NE(entry, nullptr);
    entry->status = e.status, entry->input = e.input, entry->logicalInput = e.logicalInput;
  }
  auto expectAsARead = [&](const char* set) {
    for (std::uint16_t level : {0, 1}) {
      for (std::uint16_t output = 0; output <= 9; ++output) {
        RCData record;
        record.SetLevel(level), record.SetOutput(output);
        const bool taken =
            Table().GetLogicalOutputStatus(record, false) == 0 && (record.GetStatus() & Status::TAKE) != 0;
        EXPECT_EQ(Table().GetCarriedInput(level, output), taken ? record.GetInput() : LogicalStatus::kNoInput)
            << set << " level " << level << " output " << output;
      }
    }
  };
  expectAsARead("identity");
  EXPECT_EQ(Table().GetCarriedInput(0, 2), 40);
  RestoreSet(ShiftedSet(3));  // physical 2 is now logical 7, physical 6 logical 3
  expectAsARead("shifted");
  EXPECT_EQ(Table().GetCarriedInput(0, 7), 40);
  EXPECT_EQ(Table().GetCarriedInput(0, 3), 0);
  EXPECT_EQ(Table().GetCarriedInput(0, 1), LogicalStatus::kNoInput);  // physical 4: a protect alone
  statusObjDebug = STATUS_TRACE_GET_LOGICAL1;
  expectAsARead("shifted, traced");
  statusObjDebug = 0;
  test::ExpectAllListsHome();
}

TEST_F(StatusTest, SetLogicalOutputStatusKeepsOtherBoardsLevelsAndPathInputs) {
  RestoreSet(test::TwoRouterText() + "input name=PATH L0=3G\n");
  ASSERT_EQ(Table().Initialize(), 0);
  RCData take;
  take.SetLevel(0), take.SetOutput(2), take.SetInput(7), take.SetMode(Status::TAKE), take.SetResponseCpid(3);
  Table().SetLogicalOutputStatus(take);
  PSS* entry = Table().GetStatus(0, 2);
  EXPECT_EQ(entry->input, 7);
  EXPECT_EQ(entry->logicalInput, 7);
  EXPECT_EQ(entry->cpid, 3);

  RCData path;  // logical input 22, after the set's 22 inputs, is the path input
  path.SetLevel(0), path.SetOutput(2), path.SetInput(22), path.SetMode(Status::LOCK), path.SetResponseCpid(4);
  Table().SetLogicalOutputStatus(path);
  EXPECT_EQ(entry->input, 7) << "a path input keeps the stored input";
  EXPECT_EQ(entry->status, Status::LOCK);
  EXPECT_EQ(entry->cpid, 4);

  RCData peer;  // level 2 belongs to board 2
  peer.SetLevel(2), peer.SetOutput(2), peer.SetInput(5), peer.SetMode(Status::TAKE);
  Table().SetLogicalOutputStatus(peer);
  EXPECT_EQ(Table().GetStatus(2, 2), nullptr);
}

// A partner's sweep holds this table's changes when it names the same takes, and the same locks
// and protects (with or without a take) held by the same panels; the panel a take's copy names
// (a refresh's status names none) is no later change, nor is what a router did on its own. What
// it lacks is named as the change: a take, a lock or protect, or the release of one the partner's
// still holds (named only when nothing else is beyond the partner's).
TEST_F(StatusTest, APartnersSweepHoldsTheSameChangesWhateverPanelItsTakesName) {
  RestoreSet(test::TwoRouterText());
  ASSERT_EQ(Table().Initialize(), 0);
  const auto record = [](std::uint16_t output, std::uint16_t input, std::uint16_t status, std::uint16_t cpid) {
    RCData r;
    r.SetLevel(0), r.SetOutput(output), r.SetInput(input), r.SetMode(status), r.SetResponseCpid(cpid);
    return r;
  };
  RCData take = record(2, 7, Status::TAKE, 3), lock = record(4, 0xFFFF, Status::LOCK, 5);
  Table().SetLogicalOutputStatus(take);
  Table().SetLogicalOutputStatus(lock);
  ASSERT_EQ(Table().GetStatus(0, 4)->status, Status::LOCK);
  struct Case {
    const char* what;
    std::vector<RCData> sweep;
    const char* change;  // null: the same table
  };
  const Case cases[] = {
      {"the same", {record(2, 7, Status::TAKE, 3), record(4, 0xFFFF, Status::LOCK, 5)}, nullptr},
      {"the take's copy names another panel", {record(2, 7, Status::TAKE, 0xF400), record(4, 0xFFFF, Status::LOCK, 5)},
       nullptr},
      {"the lock held by another panel", {record(2, 7, Status::TAKE, 3), record(4, 0xFFFF, Status::LOCK, 6)},
       "lock of level 0 output 4, panel 5"},
      {"no lock", {record(2, 7, Status::TAKE, 3)}, "lock of level 0 output 4, panel 5"},
      {"an older input", {record(2, 6, Status::TAKE, 3), record(4, 0xFFFF, Status::LOCK, 5)},
       "take of level 0 output 2 input 7, panel 3"},
      // This table released what the partner's still holds: an unlock or unprotect it lacks.
      {"the take still locked there", {record(2, 7, Status::TAKE | Status::LOCK, 3), record(4, 0xFFFF, Status::LOCK, 5)},
       "unlock of level 0 output 2, panel 3"},
      {"the take still protected there",
       {record(2, 7, Status::TAKE | Status::PROT, 3), record(4, 0xFFFF, Status::LOCK, 5)},
       "unprotect of level 0 output 2, panel 3"},
      {"a free output still locked there",
       {record(2, 7, Status::TAKE, 3), record(4, 0xFFFF, Status::LOCK, 5), record(9, 0xFFFF, Status::LOCK, 6)},
       "unlock of level 0 output 9, panel 0"},
      {"a free output still locked there, and an older input",
       {record(2, 6, Status::TAKE, 3), record(4, 0xFFFF, Status::LOCK, 5), record(1, 0xFFFF, Status::PROT, 6)},
       "take of level 0 output 2 input 7, panel 3"},
  };
  for (const Case& c : cases) {
    std::string change;
    EXPECT_EQ(Table().HoldsTakeBeyond(c.sweep, &change), c.change != nullptr) << c.what;
    EXPECT_EQ(change, c.change != nullptr ? c.change : "") << c.what;
    EXPECT_EQ(Table().HoldsTable(c.sweep), c.change == nullptr) << c.what;
  }
  // What a router reported on its own (its late reading of a take of a burst, say) is no
  // answered change: the tables differ there, but this one holds no later change for it.
  RCData routers = record(6, 9, Status::TAKE, Status::kRouterOwnChange);
  Table().SetLogicalOutputStatus(routers);
  for (const std::uint16_t partners : {std::uint16_t{8}, std::uint16_t{0xFFFF}}) {
    std::vector<RCData> sweep = {take, lock};
    if (partners != 0xFFFF)
      sweep.push_back(record(6, partners, Status::TAKE, Status::kRouterOwnChange));
    std::string change;
    EXPECT_FALSE(Table().HoldsTakeBeyond(sweep, &change)) << change;
    EXPECT_FALSE(Table().HoldsTable(sweep));
  }
  // Nor is a take the partner's router has read otherwise since; a lock beyond it still counts.
  std::string change;
  EXPECT_FALSE(Table().HoldsTakeBeyond(
      {record(2, 6, Status::TAKE, Status::kRouterOwnChange), lock, record(6, 9, Status::TAKE, 3)}, &change))
      << change;
  EXPECT_TRUE(Table().HoldsTakeBeyond({take, record(4, 0xFFFF, 0, Status::kRouterOwnChange)}, &change));
  EXPECT_EQ(change, "lock of level 0 output 4, panel 5");
}

TEST_F(StatusTest, At96ObserversTheTableIsFull) {
  StartTwoRouter();
  std::vector<std::unique_ptr<SwitchObserver>> observers;
  StatusRecordingDevice device;
  for (int k = 0; k < 97; ++k) observers.push_back(std::make_unique<SwitchObserver>(&device));
  for (int k = 0; k < 96; ++k) ASSERT_EQ(Table().Attach(observers[k].get()), 0) << k;
  sink_.events.clear();
  EXPECT_EQ(Table().Attach(observers[96].get()), -1);
  ASSERT_EQ(EventNumbers(), std::vector<int>{26});
  EXPECT_NE(sink_.events[0].Text().find("only 96 can be attached"), std::string::npos);
  EXPECT_EQ(Table().Detach(observers[5].get()), 0);
  EXPECT_EQ(Table().Detach(observers[5].get()), -1);
  EXPECT_EQ(Table().Attach(observers[96].get()), 0);
  EXPECT_EQ(Table().RegisteredObservers(), 96);
  for (auto& o : observers) Table().Detach(o.get());
}

TEST_F(StatusTest, AFinishedListReachesTheObserversThatWaitForItAndClearsItsMarks) {
  StartTwoRouter();
  StatusRecordingDevice device;
  SwitchObserver waiting(&device), other(&device);
  Table().Attach(&waiting);
  Table().Attach(&other);
  RCDataList* list = RouterControlBase::GetDefaultList();
  list->listCount = 1;
  list->rcData[0].SetPhysicalLevel(0), list->rcData[0].SetPhysicalOutput(1);
  Table().GetStatus(0, 1)->status = Status::TAKE | Status::CHANGED;
  ASSERT_EQ(waiting.WatchList(*list), 0);
  EXPECT_EQ(Table().ProcessAllNotify(*list), 0);
  EXPECT_EQ(list->GetObserverCount(), 1) << "only the observer that watched it";
  EXPECT_NE(list->switchStatus & RCDataList::SW_NFA, 0u);
  EXPECT_EQ(Table().GetStatus(0, 1)->status, Status::TAKE) << "the change marks are cleared";
  EXPECT_EQ(Table().AllNotify(), 0);
  EXPECT_EQ(scheduled.size(), 2u) << "every observer of lists is scheduled";
  waiting.Action();
  EXPECT_EQ(device.indexes, std::vector<int>{list->GetIndex()});
  EXPECT_TRUE(list->IsFree());
  EXPECT_EQ(RouterControlBase::GetSwitchListStore()->Return(&list), 0);
  Table().Detach(&waiting);
  Table().Detach(&other);
  test::ExpectAllListsHome();
}

TEST_F(StatusTest, WatchersOfOutputsHearOfEveryChangeMarkOnce) {
  StartTwoRouter();
  OutputWatcher watcher;
  RCDataList& watched = watcher.OwnList();
  watched.listCount = 2;
  watched.rcData[0].SetLevel(0), watched.rcData[0].SetOutput(3);
  watched.rcData[1].SetLevel(6), watched.rcData[1].SetOutput(4);
  ASSERT_EQ(Table().Attach(&watcher), 0);
  EXPECT_EQ(watched.rcData[1].GetPhysicalLevel(), 6) << "translated at attach";
  PSS* entry = Table().GetStatus(0, 3);
  entry->input = 5, entry->cpid = 4, entry->status = Status::TAKE | Status::VIRTUAL;  // bit 14 alone
  EXPECT_EQ(Table().Notify(), 0);
  ASSERT_EQ(scheduled.size(), 1u);
  EXPECT_EQ(watched.rcData[0].GetInput(), 5);
  EXPECT_EQ(watched.rcData[0].GetResponseCpid(), 4);
  EXPECT_EQ(entry->status, Status::TAKE) << "marks cleared once the watcher is scheduled";
  EXPECT_EQ(Table().Notify(), 0);
  EXPECT_EQ(scheduled.size(), 1u) << "nothing new";

  entry->status |= Status::CHANGED;
  rejectAll = Schedule::ACTOR_REJECTED;
  EXPECT_EQ(Table().Notify(), -1);
  EXPECT_NE(entry->status & Status::CHANGED, 0) << "a watcher that cannot be scheduled keeps the marks";
  Table().Detach(&watcher);
}

}  // namespace
}  // namespace rc
