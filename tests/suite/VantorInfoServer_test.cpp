// The master-control simulator as a real server started by the component layer, driven by
// vantorsim: its control's members and events, and the follow engine on its events.
#include "suite/clients/VantorInfoCtl/VantorInfoCtl.h"

#include "suite/programs/VantorMonitorFollow/FollowControls.h"
#include "suite/programs/VantorMonitorFollow/test/EngineFixture.h"
#include "tests/suite/ControlFixture.h"

namespace suite::testing {
namespace {

using vantorinfo::VantorInfoCtl;

class VantorInfoServerTest : public ControlFixture {
 protected:
  int vantorsim(std::vector<std::string> args) { return runProgram("suite/tools/vantorsim/vantorsim", args); }
};

TEST_F(VantorInfoServerTest, TheDriversChangesComeAsEventsAndAreAnsweredFromWhatTheServerKeeps) {
  auto& info = host().place<VantorInfoCtl>("VantorInfoCtl");
  std::vector<std::string> events;
  info.on.SourcesChanged.connect(
      [&](std::int16_t board, std::int32_t, double) { events.push_back("sources " + std::to_string(board)); });
  info.on.DelegationChanged.connect([&](std::int32_t, double) { events.push_back("delegation"); });
  const std::int32_t cookie = info.StartNotify();
  std::array<std::int16_t, 18> slots{};
  info.GetSlots(1, slots);
  EXPECT_EQ(slots[0], -1);  // a board never told
  ASSERT_EQ(vantorsim({"play", sourceFile("suite/tools/vantorsim/test/data/bus-change.scn").string()}), 0)
      << readFile(root_ / "program.log");
  ASSERT_EQ(vantorsim({"delegate", "3", "4"}), 0);
  ASSERT_TRUE(runUntil([&] { return events.size() >= 3; }));
  EXPECT_EQ(events, (std::vector<std::string>{"sources 1", "sources 1", "delegation"}));
  info.GetSlots(1, slots);
  EXPECT_EQ(slots[2], 3);
  EXPECT_EQ(slots[17], -1);
  std::array<std::int16_t, 15> states{};
  info.GetDelegations(states);
  EXPECT_EQ(states[3], 4);
  info.FirstPassDone();
  info.StopNotify(cookie);
  // Refused before anything changes: the server keeps what it had.
  EXPECT_EQ(vantorsim({"delegate", "15", "0"}), 2);
  EXPECT_EQ(vantorsim({"play", (root_ / "missing.scn").string()}), 1);
}

TEST_F(VantorInfoServerTest, ABusSourceChangeOfTheSimulatorBecomesTheBanksSwitchList) {
  using namespace monitor_follow;
  ConfigCache cache = monitor_follow::testing::EngineCache();
  MonitorFollowConfig config;
  config.AddMonitorBank("studio");
  auto& bank = config.MonitorBanks[0];
  bank.Enabled = true;
  bank.Channel = 0;
  bank.BusSourceOutput[2] = 3;
  bank.BusSourceOutputEnabled[2] = true;
  monitor_follow::testing::CaptureSender router;
  std::vector<std::string> log;
  FollowHost followHost;
  followHost.IsFollowOn = [] { return true; };
  followHost.AddLogLine = [&](const std::string& line) { log.push_back(line); };
  auto controls = SuiteControlFactory();
  host();  // the loop delivers the control's events
  auto info = controls->MakeInfo();
  VantorInfoModule engine(cache, config, *info, router, followHost);
  info->onSourcesChanged = [&](std::int16_t board) { engine.OnSourcesChanged(board); };
  engine.StartSourceFollowing();
  EXPECT_TRUE(router.lists.empty());  // slot 2 holds no source yet, and the bank has no default
  ASSERT_EQ(vantorsim({"slots", "1", "0",  "1",  "3",  "3",  "4",  "5",  "6",  "7",
                       "8",     "9", "10", "11", "12", "13", "14", "15", "-1", "-1"}),
            0);
  ASSERT_TRUE(runUntil([&] { return !router.lists.empty(); }));
  EXPECT_EQ(router.lists[0], (monitor_follow::testing::CapturedList{{0}, {13}, {3}}));
  const std::vector<std::string> expected{
      "Sources changed for board 1", "Channel 0",
      "Switching Monitor Bank <studio>, Channel Number = 0, video level = 0, input set = MCIN",
      "Bus Source Switch sent:input: IN13, output: MON3, level: VIDEO"};
  ASSERT_GE(log.size(), expected.size());
  EXPECT_EQ(std::vector<std::string>(log.end() - 5, log.end() - 1), expected);
  engine.StopSourceFollowing();
}

}  // namespace
}  // namespace suite::testing
