// The refresher's period on boards of one bus level (10 or 300 outputs) and on the two-router
// board (with a serial and a LAN level): which held takes go into each refresh list, where the
// scan carries on, the mode bits, refreshStop and the board watchdog it keeps alive. The bus
// driver's place is taken by a driver that records every refresh list and sends it home.
#include <chrono>
#include <string>
#include <vector>

#include "RouterControl/KX7000_BSP/board/kxHardware.h"
#include "RouterControl/KX7000_BSP/kx7000Lib.h"
#include "RouterControl/host/clock/virtualClock.h"
#include "RouterControl/routing/status/refresher.h"
#include "RouterControl/routing/switching/routerDriver.h"
#include "RouterControl/routing/test/routingFixture.h"

namespace rc {
namespace {

struct Refreshed {
  std::uint16_t level, output, mode;
  bool operator==(const Refreshed&) const = default;
};

// Records the refresh lists it is handed and completes them unsent, which takes them home.
// The factory owns the drivers it makes: the test reaches them through `bus` and the counts.
class RecordingDriver : public RouterDriver {
 public:
  static inline RecordingDriver* bus = nullptr;
  static inline int refreshes = 0;
  static RouterDriver* MakeBus() { return bus = new RecordingDriver; }
  static RouterDriver* MakeOther() { return new RecordingDriver; }
  bool IsTooBusyToRefresh() override { return busy; }
  int RefreshRoom() override { return room; }
  void DoSwitch(RCDataList&) override {}
  void DoRefreshSwitch(RCDataList& list) override {
    std::vector<Refreshed> entries;
    for (int i = 0; i < list.listCount; ++i) {
      const RCData& e = list.rcData[i];
      entries.push_back({e.GetPhysicalLevel(), e.GetPhysicalOutput(), e.GetStatus()});
    }
    lists.push_back(entries);
    room -= list.listCount;
    list.Done(RCDataList::LIST_EXCEPTION);
  }
  void GetStatus() override {}
  void DoSecurity(RouterSwitchList&, DriverSwitchModes) override {}
  void DoRefresh() override { ++refreshes; }
  std::vector<std::vector<Refreshed>> lists;
  bool busy = false;
  int room = RCDataList::kMaxEntries;  // what the bank loading now holds yet
};

std::string OneLevelSet(int outputs) {
  return "set name=REFRESH\nboard number=1 name=R1 mac=02:00:00:00:00:01 type=W\n"
         "level switcher=S name=V board=1 physical=2 inputs=16 outputs=" +
         std::to_string(outputs) + " driver=B\n";
}

class RefresherTest : public test::RoutingTest {
 protected:
  void Start(const std::string& set) {
    RestoreSet(set);
    ASSERT_EQ(StatusFactory::GetStatus()->Initialize(), 0);
    RecordingDriver::refreshes = 0;
    DriverFactory::Register(DriverFactory::ORVEL, &RecordingDriver::MakeBus);
    DriverFactory::Register(DriverFactory::SERIAL, &RecordingDriver::MakeOther);
    DriverFactory::Register(DriverFactory::LAN, &RecordingDriver::MakeOther);
    refresher = new Refresher;  // its task waits for an engage that never comes: the test runs its periods
    ASSERT_EQ(refresher->DependInit(), 0);
    ASSERT_NE(RecordingDriver::bus, nullptr);
    ASSERT_EQ(refresher->PrePeriodWork(), 0);
    bsp::KxHardware::Instance().SetWatchdogResetPath([this] { ++resets; });
    ASSERT_TRUE(bsp::kx7000IsActiveBoard()) << "the test board controls the frame";
    // A board active as its refresher begins drives the table it holds then: this one is empty,
    // so no drive is owed and the first period scans.
    ASSERT_EQ(test::Printed([&] { refresher->Show(0); }).find("(one under way)"), std::string::npos);
  }
  void TearDown() override {
    bsp::kx7000WatchDogDisable();
    bsp::KxHardware::Instance().SetWatchdogResetPath(nullptr);
    refreshStart();
    Refresher::Forget();
    DriverFactory::Forget();
    RoutingTest::TearDown();
  }
  static void Take(std::uint16_t level, std::uint16_t output, std::uint16_t status = Status::TAKE) {
    Status::PhysicalStatusStruct* entry = StatusFactory::GetStatus()->GetStatus(level, output);
    ASSERT_NE(entry, nullptr);
    entry->input = 1;
    entry->status = status;
  }
  static void Milliseconds(int ms) {
    static_cast<rtos::VirtualClock&>(rtos::clock()).advanceBy(std::chrono::milliseconds(ms));
  }
  // Every list is home but the one the refresher holds at all times.
  static void ExpectListsHome() { EXPECT_EQ(RouterControlBase::GetSwitchListStore()->Available(), 299); }
  static std::vector<std::uint16_t> Outputs(const std::vector<Refreshed>& list) {
    std::vector<std::uint16_t> outputs;
    for (const Refreshed& r : list) outputs.push_back(r.output);
    return outputs;
  }

  RecordingDriver& driver() { return *RecordingDriver::bus; }
  Refresher* refresher = nullptr;
  int resets = 0;
};

TEST_F(RefresherTest, ThreeTakesOfTenOutputsGoInOneListAndTheScanStopsWhereItBegan) {
  Start(OneLevelSet(10));
  for (std::uint16_t out : {1, 4, 9}) Take(2, out);
  refresher->PeriodicWork();
  ASSERT_EQ(driver().lists.size(), 1u);
  EXPECT_EQ(Outputs(driver().lists[0]), (std::vector<std::uint16_t>{1, 4, 9}));
  EXPECT_NE(test::Printed([&] { refresher->Show(0); }).find("Current output 0 Current index 0"), std::string::npos);
  refresher->PeriodicWork();
  ASSERT_EQ(driver().lists.size(), 2u) << "the next period sends the same three";
  EXPECT_EQ(Outputs(driver().lists[1]), Outputs(driver().lists[0]));
  EXPECT_EQ(RecordingDriver::refreshes, 2 * 2) << "the serial and LAN drivers refresh every period";
  ExpectListsHome();
}

TEST_F(RefresherTest, ABatchHoldsAHundredTakesAndTheNextPeriodCarriesOn) {
  Start(OneLevelSet(300));
  for (std::uint16_t out = 0; out < 250; ++out) Take(2, out);
  // The third period reaches the level's end (300 outputs) and carries on from output 0.
  struct Period {
    std::uint16_t first, last;
  };
  for (const Period& p : {Period{0, 99}, Period{100, 199}, Period{200, 49}}) {
    driver().lists.clear();
    refresher->PeriodicWork();
    ASSERT_EQ(driver().lists.size(), 1u);
    const auto outputs = Outputs(driver().lists[0]);
    ASSERT_EQ(outputs.size(), 100u);
    EXPECT_EQ(outputs.front(), p.first);
    EXPECT_EQ(outputs.back(), p.last);
  }
  ExpectListsHome();
}

// Two bus levels of 3 and 5 outputs: each output's level slots in turn, outputs 3 and 4 on the
// wider level alone, then output 0 again; a period of 400 positions stops where it began.
TEST_F(RefresherTest, LevelsOfTwoWidthsAreScannedOutputByOutputAndTheWiderOneAloneAtItsEnd) {
  Start("set name=REFRESH\nboard number=1 name=R1 mac=02:00:00:00:00:01 type=W\n"
        "level switcher=S name=V board=1 physical=2 inputs=16 outputs=3 driver=B\n"
        "level switcher=S name=W board=1 physical=5 inputs=16 outputs=5 driver=B\n");
  for (std::uint16_t out = 0; out < 3; ++out) Take(2, out);
  for (std::uint16_t out = 0; out < 5; ++out) Take(5, out);
  Take(2, 4);  // beyond the narrower level's outputs: never refreshed
  refresher->PeriodicWork();
  ASSERT_EQ(driver().lists.size(), 1u);
  EXPECT_EQ(driver().lists[0], (std::vector<Refreshed>{{2, 0, 0}, {5, 0, 0}, {2, 1, 0}, {5, 1, 0}, {2, 2, 0},
                                                       {5, 2, 0}, {5, 3, 0}, {5, 4, 0}}));
  EXPECT_NE(test::Printed([&] { refresher->Show(0); }).find("Current output 0 Current index 0"), std::string::npos);
  ExpectListsHome();
}

// Three bus levels of 300 outputs: 900 positions, 400 examined a period. Periods without takes
// move the scan on 400 positions as its steps would (round past the last output to output 0 in
// the third); a take at the last position a period examines is sent in that period, one at the
// position after it in the next.
TEST_F(RefresherTest, PeriodsWithoutTakesMoveTheScanOnAsItsStepsWouldAndTakesAtThePeriodsEdgesAreFound) {
  Start("set name=REFRESH\nboard number=1 name=R1 mac=02:00:00:00:00:01 type=W\n"
        "level switcher=S name=V board=1 physical=2 inputs=16 outputs=300 driver=B\n"
        "level switcher=S name=W board=1 physical=5 inputs=16 outputs=300 driver=B\n"
        "level switcher=S name=X board=1 physical=7 inputs=16 outputs=300 driver=B\n");
  ASSERT_NE(test::Printed([&] { refresher->Show(0); }).find("3 levels: 2, 5, 7"), std::string::npos);
  struct Position {
    std::uint16_t level, output;
  };
  struct Period {
    std::vector<Position> takes;  // held in this period alone
    std::vector<Refreshed> sent;
    const char* after;
  };
  const Period periods[] = {
      {{}, {}, "Current output 133 Current index 1"},
      {{}, {}, "Current output 266 Current index 2"},
      {{}, {}, "Current output 100 Current index 0"},
      // Positions 300 to 699: 699 is output 233 of the first slot, 700 the same output of the second.
      {{{2, 233}, {5, 233}}, {{2, 233, 0}}, "Current output 233 Current index 1"},
      // Positions 700 to 899 and 0 to 199: 200 is output 66 of the third slot.
      {{{5, 233}, {2, 0}, {7, 66}}, {{5, 233, 0}, {2, 0, 0}}, "Current output 66 Current index 2"},
      {{}, {}, "Current output 200 Current index 0"},
      // Positions 600 to 899 and 0 to 99: the one take is past the round to output 0.
      {{{2, 0}}, {{2, 0, 0}}, "Current output 33 Current index 1"},
  };
  for (const Period& period : periods) {
    for (const Position& p : period.takes) Take(p.level, p.output);
    driver().lists.clear();
    refresher->PeriodicWork();
    if (period.sent.empty()) {
      EXPECT_TRUE(driver().lists.empty()) << period.after;
    } else {
      ASSERT_EQ(driver().lists.size(), 1u) << period.after;
      EXPECT_EQ(driver().lists[0], period.sent) << period.after;
    }
    EXPECT_NE(test::Printed([&] { refresher->Show(0); }).find(period.after), std::string::npos) << period.after;
    for (const Position& p : period.takes) Take(p.level, p.output, 0);
  }
  ExpectListsHome();
}

TEST_F(RefresherTest, RemoteLevelsAreNeverRefreshedAndTheModeCarriesOnlyReverseAndMix) {
  Start(test::TwoRouterText());
  const std::uint16_t all = 0xFFFF & ~Status::CHANGE_MARKS;
  for (std::uint16_t level : {0, 4, 5}) Take(level, 3, all);  // 4 serial, 5 LAN
  refresher->PeriodicWork();
  ASSERT_EQ(driver().lists.size(), 1u);
  EXPECT_EQ(driver().lists[0], (std::vector<Refreshed>{{0, 3, Status::REV | Status::MIX}}));
  ExpectListsHome();
}

TEST_F(RefresherTest, RefreshStopOrAStandbyBoardSendsNothingButStillKeepsTheWatchdogAlive) {
  Start(OneLevelSet(10));
  Take(2, 5);
  EXPECT_EQ(refreshStop(), 1);
  EXPECT_NE(test::Printed([&] { refresher->Show(0); }).find("Refresh is Off\n"), std::string::npos);
  for (int period = 0; period < 30; ++period) {
    refresher->PeriodicWork();
    Milliseconds(200);
  }
  EXPECT_TRUE(driver().lists.empty());
  EXPECT_EQ(resets, 0) << "6 s of periods: the watchdog never expired";
  driver().busy = true;
  EXPECT_EQ(refreshStart(), 0);
  refresher->PeriodicWork();
  EXPECT_TRUE(driver().lists.empty()) << "drivers too busy: nothing is sent";
  driver().busy = false;
  refresher->PeriodicWork();
  EXPECT_EQ(driver().lists.size(), 1u);
  // A board that gave up control of the frame re-sends nothing, and its scan stays.
  driver().lists.clear();
  bsp::kx7000AbdicateControl();
  ASSERT_FALSE(bsp::kx7000IsActiveBoard());
  const std::string shown = test::Printed([&] { refresher->Show(0); });
  EXPECT_NE(shown.find("Refresh is inhibited because this box is not active\n"), std::string::npos) << shown;
  refresher->PeriodicWork();
  EXPECT_TRUE(driver().lists.empty());
  EXPECT_EQ(test::Printed([&] { refresher->Show(0); }), shown);
  // A refresher that stops running: the watchdog (111 units of 18 ms) expires and resets the board.
  Milliseconds(2100);
  EXPECT_EQ(resets, 1);
  ExpectListsHome();
}

// A board handed the frame drives its whole table at once, however busy its other drivers
// are: in lists of a hundred that fit the bus's room, all in the first period while there is
// room, the rest in the next periods (the task is woken each field until the table is through);
// the periodic scan then goes on where it stood.
TEST_F(RefresherTest, ABoardHandedTheFrameDrivesItsWholeTableAsTheBusHasRoom) {
  struct Case {
    const char* name;
    int takes;
    int room;                              // the bus's room at the start of every period
    std::vector<std::vector<int>> periods;  // the sizes of the lists sent, period by period
  };
  const Case cases[] = {
      {"a small table in one list", 3, 400, {{3}}},
      {"a table of 250 in one period", 250, 400, {{100, 100, 50}}},
      {"a bank of 120 a field", 250, 120, {{100, 20}, {100, 20}, {10}}},
      {"no room in the first field", 30, 0, {{}, {}}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    Start(OneLevelSet(300));
    for (std::uint16_t out = 0; out < c.takes; ++out) Take(2, static_cast<std::uint16_t>(out));
    driver().busy = true;  // a serial router still busy with the last takes: no matter
    bsp::kx7000ProcessActiveSvcList();  // the frame is handed to the board
    std::vector<int> outputs;
    for (const std::vector<int>& sizes : c.periods) {
      driver().lists.clear();
      driver().room = c.room;  // a field began: a new bank loads
      refresher->PeriodicWork();
      std::vector<int> sent;
      for (const auto& list : driver().lists) {
        sent.push_back(static_cast<int>(list.size()));
        for (const Refreshed& r : list) outputs.push_back(r.output);
      }
      EXPECT_EQ(sent, sizes);
    }
    if (c.room > 0) {
      ASSERT_EQ(outputs.size(), static_cast<std::size_t>(c.takes)) << "every take once";
      // One drive: the refresher began on the active board with an empty table, which it had
      // no need to drive.
      for (int out = 0; out < c.takes; ++out) EXPECT_EQ(outputs[out], out);
      EXPECT_NE(test::Printed([&] { refresher->Show(0); }).find("Tables driven at a takeover 1, " +
                                                                std::to_string(c.takes) + " takes\n"),
                std::string::npos);
    } else {
      EXPECT_NE(test::Printed([&] { refresher->Show(0); }).find("(one under way)"), std::string::npos);
      driver().room = 400;
      driver().lists.clear();
      refresher->PeriodicWork();
      ASSERT_EQ(driver().lists.size(), 1u) << "sent once the bus has room";
      EXPECT_EQ(driver().lists[0].size(), static_cast<std::size_t>(c.takes));
    }
    // Then the periodic refresh again, where its scan stood, once the drivers are free.
    driver().busy = false;
    driver().room = 400;
    driver().lists.clear();
    refresher->PeriodicWork();
    ASSERT_EQ(driver().lists.size(), 1u);
    EXPECT_EQ(Outputs(driver().lists[0]).front(), 0);
    ExpectListsHome();
    TearDown();
    SetUp();
  }
}

}  // namespace
}  // namespace rc
