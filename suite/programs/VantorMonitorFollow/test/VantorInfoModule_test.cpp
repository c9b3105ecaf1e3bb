#include "suite/programs/VantorMonitorFollow/VantorInfoModule.h"

#include <gtest/gtest.h>

#include <map>

#include "suite/programs/VantorMonitorFollow/test/EngineFixture.h"

namespace monitor_follow {
namespace {

using testing::CapturedList;

// The switcher's values as the master-control information control reports them.
class SlotValues final : public MasterControlInfo {
 public:
  std::int32_t StartNotify() override { return 7; }
  void StopNotify(std::int32_t cookie) override { stopped.push_back(cookie); }
  void GetSlots(std::int16_t board, std::span<std::int16_t, 18> slots) override {
    auto it = boards.find(board);
    for (int i = 0; i < 18; ++i) slots[i] = it == boards.end() ? -1 : it->second[i];
  }
  void GetDelegations(std::span<std::int16_t, 15> states) override {
    std::copy(delegations.begin(), delegations.end(), states.begin());
  }
  void FirstPassDone() override { ++firstPasses; }

  std::map<std::int16_t, std::array<std::int16_t, 18>> boards;
  std::array<std::int16_t, 15> delegations{};
  std::vector<std::int32_t> stopped;
  int firstPasses = 0;
};

class EngineTest : public ::testing::Test {
 protected:
  EngineTest() {
    slots_.boards[1] = {0, 1, 2, 3, 4, 5, 6, 7, -1, 8, 0, 0, 0, 0, 0, 0, 5, 6};
    slots_.boards[2] = {3, 3, 3, 3, 3, 3, 3, 3, 3, 3, 3, 3, 3, 3, 3, 3, 3, 3};
    slots_.delegations[3] = 2;
    host_.IsFollowOn = [this] { return following_; };
    host_.isConfig = [this] { return isConfig_; };
    host_.AddLogLine = [this](const std::string& line) { log_.push_back(line); };
    host_.UpdateMonitorPreviewSources = [this](std::int16_t c) { refreshed_.push_back(c); };
  }
  VantorInfoModule& engine() {
    if (!engine_) {
      engine_ = std::make_unique<VantorInfoModule>(cache_, config_, slots_, router_, host_);
      engine_->StartSourceFollowing();
    }
    return *engine_;
  }
  MonitorBank& bank(const std::string& name, std::int16_t channel) {
    config_.AddMonitorBank(name);
    auto& b = config_.MonitorBanks.back();
    b.Enabled = true;
    b.Channel = channel;
    return b;
  }

  ConfigCache cache_ = testing::EngineCache();
  MonitorFollowConfig config_;
  SlotValues slots_;
  testing::CaptureSender router_;
  FollowHost host_;
  bool following_ = true, isConfig_ = true;
  std::vector<std::string> log_;
  std::vector<std::int16_t> refreshed_;
  std::unique_ptr<VantorInfoModule> engine_;
};

// One bank of channel 0 per case, switched once: the list the router receives.
TEST_F(EngineTest, EachBankBecomesOneSwitchListResolvedThroughTheChannelsSetAndVideoLevel) {
  struct Case {
    const char* what;
    std::function<void(MonitorBank&)> set;
    std::vector<CapturedList> sent;
  };
  auto bus = [](int slot, std::int16_t out) {
    return [=](MonitorBank& b) {
      b.BusSourceOutput[slot] = out;
      b.BusSourceOutputEnabled[slot] = true;
    };
  };
  auto withDefault = [](std::function<void(MonitorBank&)> f) {
    return [=](MonitorBank& b) {
      f(b);
      b.DefaultSource = 25;
      b.DefaultLevel = 1;
    };
  };
  const Case cases[] = {
      {"nothing enabled", [](MonitorBank&) {}, {}},
      {"an output without its flag", [](MonitorBank& b) { b.BusSourceOutput[0] = 3; }, {}},
      {"slot 2 holds entry 2", bus(2, 4), {{{0}, {12}, {4}}}},
      {"internal entry: the default", withDefault(bus(6, 4)), {{{1}, {25}, {4}}}},
      {"internal entry, no default: left out", bus(6, 4), {}},
      {"entry without a video input: the default", withDefault(bus(7, 4)), {{{1}, {25}, {4}}}},
      {"output not on the video level: the default", withDefault(bus(0, 9)), {{{1}, {25}, {9}}}},
      {"slot -1: the default", withDefault(bus(8, 4)), {{{1}, {25}, {4}}}},
      {"entry beyond the set: the default", withDefault(bus(9, 4)), {{{1}, {25}, {4}}}},
      {"KEY 1 holds entry 5: its video input on the video level",
       [](MonitorBank& b) {
         b.UserDefinedSource[0] = {kKey1, 1, " ", 6, true};
       },
       {{{0}, {15}, {6}}}},
      {"KEY 2 holds an internal entry, no default: left out",
       [](MonitorBank& b) {
         b.UserDefinedSource[0] = {kKey2, 1, " ", 6, true};
       },
       {}},
      {"a fixed input on its own level",
       [](MonitorBank& b) {
         b.UserDefinedSource[3] = {20, 1, " ", 2, true};
       },
       {{{1}, {20}, {2}}}},
      {"a fixed input with level -1: left out",
       [](MonitorBank& b) {
         b.UserDefinedSource[3] = {20, -1, " ", 2, true};
       },
       {}},
      {"a disabled user source",
       [](MonitorBank& b) {
         b.UserDefinedSource[1] = {20, 1, " ", 2, false};
       },
       {}},
  };
  engine();
  for (const auto& c : cases) {
    config_.ClearMonitorBanks();
    c.set(bank("b", 0));
    router_.lists.clear();
    log_.clear();
    engine().SwitchMonitorBank(0);
    EXPECT_EQ(router_.lists, c.sent) << c.what;
    ASSERT_FALSE(log_.empty()) << c.what;
    EXPECT_EQ(log_[0], "Switching Monitor Bank <b>, Channel Number = 0, video level = 0, input set = MCIN") << c.what;
    EXPECT_EQ(log_.size(), 1 + (c.sent.empty() ? 0 : c.sent[0].levels.size())) << c.what;
  }
}

TEST_F(EngineTest, AFullBankIsTwentySwitchesInOneCallBusSourcesFirst) {
  auto& b = bank("full", 2);  // board 2: every slot entry 3
  for (int i = 0; i < 16; ++i) {
    b.BusSourceOutput[i] = static_cast<std::int16_t>(i % 9);
    b.BusSourceOutputEnabled[i] = true;
  }
  for (int u = 0; u < 4; ++u) b.UserDefinedSource[u] = {static_cast<std::int16_t>(u), 1, " ", 8, true};
  engine();
  ASSERT_EQ(router_.lists.size(), 1u);
  const auto& list = router_.lists[0];
  ASSERT_EQ(list.levels.size(), 20u);
  EXPECT_EQ(list.outputs[15], 15 % 9);
  EXPECT_EQ(list.inputs[15], 13);
  EXPECT_EQ(list.inputs[16], 0);
  EXPECT_EQ(list.inputs[19], 3);
  EXPECT_EQ(log_[1], "Bus Source Switch sent:input: IN13, output: MON0, level: VIDEO");
}

TEST_F(EngineTest, ASourceChangeSwitchesEveryEnabledBankOfEachChannelOfTheBoardInOrder) {
  auto& first = bank("first", 1);
  first.BusSourceOutput[0] = 1, first.BusSourceOutputEnabled[0] = true;
  auto& disabled = bank("off", 1);
  disabled.BusSourceOutput[0] = 2, disabled.BusSourceOutputEnabled[0] = true, disabled.Enabled = false;
  auto& second = bank("second", 1);
  second.BusSourceOutput[0] = 3, second.BusSourceOutputEnabled[0] = true;
  auto& other = bank("zero", 0);
  other.BusSourceOutput[0] = 4, other.BusSourceOutputEnabled[0] = true;
  auto& elsewhere = bank("gone", 40);  // a channel the set no longer has: never switched
  elsewhere.BusSourceOutput[0] = 5, elsewhere.BusSourceOutputEnabled[0] = true;
  engine();
  router_.lists.clear();
  log_.clear();
  slots_.boards[1][0] = 4;
  engine().OnSourcesChanged(1);
  // Board 1 serves channels 0 and 1: channel 0's bank, then channel 1's two enabled banks.
  ASSERT_EQ(router_.lists.size(), 3u);
  EXPECT_EQ(router_.lists[0], (CapturedList{{0}, {14}, {4}}));
  EXPECT_EQ(router_.lists[1].outputs, std::vector<std::int16_t>{1});
  EXPECT_EQ(router_.lists[2].outputs, std::vector<std::int16_t>{3});
  EXPECT_EQ(refreshed_, (std::vector<std::int16_t>{0, 1}));
  EXPECT_EQ(log_[0], "Sources changed for board 1");
  EXPECT_EQ(log_[1], "Channel 0");
  EXPECT_EQ(log_[2].rfind("Switching Monitor Bank <zero>", 0), 0u);

  // Without the configuration loaded a notification is ignored completely.
  isConfig_ = false;
  log_.clear();
  engine().OnSourcesChanged(1);
  EXPECT_TRUE(log_.empty());
}

TEST_F(EngineTest, ADelegationChangeSwitchesOnlyTheBanksOfThatPanel) {
  auto& panel = bank("panel3", -1);
  panel.Panel = 3;
  panel.BusSourceOutput[0] = 1, panel.BusSourceOutputEnabled[0] = true;
  auto& fixed = bank("fixed", 0);
  fixed.BusSourceOutput[0] = 2, fixed.BusSourceOutputEnabled[0] = true;
  auto& panel2 = bank("panel2", -1);
  panel2.Panel = 2;
  panel2.BusSourceOutput[0] = 3, panel2.BusSourceOutputEnabled[0] = true;
  engine();
  EXPECT_EQ(engine().GetBankChannel(0), 2);  // state 2 of panel 3
  EXPECT_EQ(engine().GetBankChannel(2), 0);  // panel 2 in state 0: its row's channel 0
  router_.lists.clear();
  slots_.delegations[3] = 4;
  engine().OnDelegationChanged();
  // The first event after the start acts on every panel whose state was never acted on.
  router_.lists.clear();
  slots_.delegations[3] = 7;
  engine().OnDelegationChanged();
  ASSERT_EQ(router_.lists.size(), 1u);
  EXPECT_EQ(engine().GetBankChannel(0), 7 % 3);
  EXPECT_EQ(router_.lists[0].outputs, std::vector<std::int16_t>{1});
  EXPECT_EQ(router_.lists[0].inputs, std::vector<std::int16_t>{10});  // channel 1's slot 0: entry 0
}

TEST_F(EngineTest, FollowingOffKeepsTheSlotsAndSwitchesNothingUntilItIsOn) {
  auto& b = bank("b", 0);
  b.BusSourceOutput[1] = 5, b.BusSourceOutputEnabled[1] = true;
  following_ = false;
  engine();
  slots_.boards[1][1] = 2;
  engine().OnSourcesChanged(1);
  EXPECT_TRUE(router_.lists.empty());
  EXPECT_EQ(refreshed_, (std::vector<std::int16_t>{0, 1}));
  following_ = true;
  engine().FollowAllBanks();
  ASSERT_EQ(router_.lists.size(), 1u);
  EXPECT_EQ(router_.lists[0], (CapturedList{{0}, {12}, {5}}));
  EXPECT_EQ(slots_.firstPasses, 1);
  engine().StopSourceFollowing();
  EXPECT_EQ(slots_.stopped, std::vector<std::int32_t>{7});
}

TEST_F(EngineTest, ThePreviewLookupsGiveTheVideoInputAndNameOrNone) {
  engine();
  std::int16_t input = 0;
  std::string name;
  engine().GetChannelSource(0, 16, input, name);  // KEY 1: entry 5
  EXPECT_EQ(input, 15);
  EXPECT_EQ(name, "SRC5");
  engine().GetChannelSource(0, 6, input, name);  // internal: still its name and input
  EXPECT_EQ(input, 16);
  engine().GetChannelSource(0, 8, input, name);  // slot -1
  EXPECT_EQ(input, -1);
  EXPECT_EQ(name, "");
  engine().GetChannelSource(3, 0, input, name);
  EXPECT_EQ(input, -1);
  EXPECT_EQ(engine().GetChannelVideoLevel(0), 0);
  EXPECT_EQ(engine().GetChannelVideoLevel(-1), -1);
}

}  // namespace
}  // namespace monitor_follow
