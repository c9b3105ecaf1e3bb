#include "RouterControl/KX7000_BSP/kx7000Lib.h"

#include <gtest/gtest.h>

#include <cerrno>
#include <chrono>
#include <cstdlib>
#include <memory>
#include <string>
#include <thread>
#include <vector>

#include "RouterControl/KX7000_BSP/board/hostSeam.h"
#include "RouterControl/KX7000_BSP/crosspoint/frameArbiter.h"
#include "RouterControl/KX7000_BSP/test/boardFixture.h"
#include "RouterControl/host/kernel/intLib.h"

namespace bsp::test {
namespace {

XptTakeElement take(std::uint16_t output, std::uint16_t level, std::uint16_t input, std::uint16_t flags = 0) {
  return XptTakeElement{{flags, output, level, input}};
}

// ---- Video time -------------------------------------------------------------

struct FrameCase {
  const char* video;
  int fields;  // since start
  std::int64_t secondsFromEpoch;
  std::uint32_t frame;
};

// The first sync calibrates the video time from the clock (the epoch plus one
// field), then every frame sync advances it; drop-frame counting skips frames
// 0 and 1 at a minute that is not a tenth.
const FrameCase kFrameCases[] = {
    {"PAL", 1, 0, 1},    {"PAL", 49, 1, 0},  {"NTSC", 1, -1, 29},   {"NTSC", 3, 0, 0},
    {"NTSC", 61, 0, 29}, {"NTSC", 63, 1, 2}, {"720p60", 58, 0, 59}, {"720p60", 59, 1, 0},
};

class VideoTimeTest : public BoardFixture, public ::testing::WithParamInterface<const char*> {
 protected:
  VideoTimeTest() : BoardFixture(GetParam()) {}
};

TEST_P(VideoTimeTest, FramesAdvanceWithTheStandard) {
  int run = 0;
  for (const auto& c : kFrameCases) {
    if (std::string(c.video) != GetParam()) {
      continue;
    }
    Fields(c.fields - run);
    run = c.fields;
    VideoFrameTime t;
    syncVideoTimeGet(&t);
    EXPECT_EQ(static_cast<std::int64_t>(t.seconds) - kEpochSeconds, c.secondsFromEpoch) << c.fields << " fields";
    EXPECT_EQ(t.frame, c.frame) << c.fields << " fields";
  }
}

INSTANTIATE_TEST_SUITE_P(Standards, VideoTimeTest, ::testing::Values("NTSC", "PAL", "720p60"));

// A board whose clock starts at a chosen point of a second (the wall clock's phase, which a
// board in virtual time starts from). Before the first field the video time is the board
// clock as that field reads it: a reading at the start or between the start and the field
// is the time a calibration at the field gives, whichever frame of the clock the start fell in.
struct StartPhase {
  const char* video;
  std::int64_t seconds;  // of the epoch
  std::int64_t microseconds;
};

class FirstFieldTest : public BoardFixture, public ::testing::WithParamInterface<StartPhase> {
 protected:
  FirstFieldTest() : BoardFixture(GetParam().video) {}
  void Configure(rtos::HostOptions& options) override {
    options.virtualEpoch = std::chrono::system_clock::time_point(std::chrono::seconds(GetParam().seconds) +
                                                                 std::chrono::microseconds(GetParam().microseconds));
  }
};

TEST_P(FirstFieldTest, TheVideoTimeBeforeTheFirstFieldIsTheOneItsCalibrationGives) {
  VideoFrameTime atStart, between, calibrated;
  syncVideoTimeOrClockGet(&atStart);
  const auto half = std::chrono::microseconds(syncPeriodGet() / 2);
  clock().advanceBy(half);
  syncVideoTimeOrClockGet(&between);
  clock().advanceBy(std::chrono::microseconds(syncPeriodGet()) - half);
  ASSERT_EQ(hw().FieldCount(), 1u);
  syncVideoTimeCalibrate();  // the clock as the first field read it
  syncVideoTimeGet(&calibrated);
  EXPECT_EQ(atStart.seconds, calibrated.seconds);
  EXPECT_EQ(atStart.frame, calibrated.frame);
  EXPECT_EQ(between.seconds, calibrated.seconds);
  EXPECT_EQ(between.frame, calibrated.frame);
}

// NTSC on both sides of the 33 1/3 s in which its frames cross the clock's seconds, at a new
// minute and within seconds; PAL and 720p60 started within a second.
INSTANTIATE_TEST_SUITE_P(Phases, FirstFieldTest,
                         ::testing::Values(StartPhase{"NTSC", 1'800'000'000, 0}, StartPhase{"NTSC", 1'800'000'010, 0},
                                           StartPhase{"NTSC", 1'800'000'016, 0}, StartPhase{"NTSC", 1'800'000'017, 0},
                                           StartPhase{"NTSC", 1'800'000'059, 990'000},
                                           StartPhase{"NTSC", 1'800'000'026, 20'000},
                                           StartPhase{"NTSC", 1'800'000'026, 10'000},
                                           StartPhase{"PAL", 1'800'000'010, 30'000},
                                           StartPhase{"720p60", 1'800'000'010, 10'000}),
                         [](const ::testing::TestParamInfo<StartPhase>& info) {
                           return std::string(info.param.video) + "_second" + std::to_string(info.param.seconds % 600) +
                                  "_" + std::to_string(info.param.microseconds) + "us";
                         });

TEST(VideoTime, SmpteDropFrameConversion) {
  struct Case {
    std::uint32_t seconds, nanoseconds;
    std::uint32_t videoSeconds, frame;
  };
  const Case cases[] = {
      {0, 0, 0, 0},
      {59, 0, 58, 28},           // 29.97 frames a second run behind real time
      {60, 100'000'000, 60, 3},  // a new minute starts at frame 2
      {600, 0, 600, 0},          // every tenth minute starts at frame 0
      {1'800'000'059, 16'683'000, 1'800'000'058, 28},
  };
  for (const auto& c : cases) {
    VideoFrameTime t = syncSmpteVideoTimeMake(c.seconds, c.nanoseconds);
    EXPECT_EQ(t.seconds, c.videoSeconds) << c.seconds;
    EXPECT_EQ(t.frame, c.frame) << c.seconds;
  }
}

// ---- Sync and timecode ------------------------------------------------------

class PalBoard : public BoardFixture {
 protected:
  PalBoard() : BoardFixture("PAL") {}
};

TEST_F(PalBoard, SyncLossAndRecoveryReportedOncePerEpisode) {
  Fields(2);
  EXPECT_EQ(Count(7), 1);  // locked at the first sync
  hw().SetSyncPresent(false);
  Fields(6);
  EXPECT_EQ(Count(3), 1);
  EXPECT_EQ(hw().DisplayCode(), 1) << "codes only queue before the display starts";
  kx7000DiagDisplayInit();
  EXPECT_EQ(hw().DisplayCode(), 3);
  SyncInfo info;
  syncInfoGet(&info);
  EXPECT_EQ(info.present, 0);
  EXPECT_EQ(info.losses, 1u);
  EXPECT_EQ(info.missingIntervals, 6u);
  hw().SetSyncPresent(true);
  Fields(2);
  EXPECT_EQ(Count(7), 2);
  EXPECT_EQ(Count(3), 1);
  EXPECT_NE(hw().DisplayCode(), 3);
}

TEST_F(PalBoard, StandardChangeReprogramsTheSync) {
  EXPECT_EQ(syncFramePeriodGet(), 40000u);
  syncInit(SYNC_720P60, 2, 0);
  EXPECT_EQ(syncRateGet(), 60u);
  EXPECT_EQ(syncFrameRateGet(), 60u);
  EXPECT_EQ(syncFramePeriodGet(), 16667u);
  EXPECT_EQ(hw().In16(kPortSyncCfg) & 0xFF, (2 << 5) | 6);
}

TEST_F(PalBoard, MatchingTimecodeRaisesNoEvent) {
  Fields(1);  // calibrated: the epoch, frame 1 (08:00:59.01 UTC)
  hw().SetTimecode(8, 0, 59, 1);
  hw().SetTimecodeRunning(true);
  Fields(60);
  EXPECT_EQ(Count(9), 0);
  EXPECT_TRUE(syncIsTimecodeValid());
  EXPECT_EQ(timecodeRead(), 0x08010006u) << "08:01:00.06 after thirty more frames";
}

// The timecode reads local time of the board's zone (five hours west here), whatever zone the
// host runs in (nine hours east).
TEST_F(PalBoard, TimecodeIsReadInTheBoardsZoneNotTheHosts) {
  const char* hostZone = std::getenv("TZ");
  const std::string saved = hostZone != nullptr ? hostZone : "";
  ::setenv("TIMEZONE", "EST::300", 1);
  ::setenv("TZ", "JST-9", 1);
  ::tzset();
  Fields(1);
  hw().SetTimecode(3, 0, 59, 1);  // 08:00:59.01 UTC
  hw().SetTimecodeRunning(true);
  Fields(60);
  EXPECT_EQ(Count(9), 0);
  const tm local = boardLocalTime(8 * 3600);
  EXPECT_EQ(local.tm_hour, 3);
  EXPECT_STREQ(local.tm_zone, "EST");
  ::unsetenv("TIMEZONE");
  if (hostZone != nullptr)
    ::setenv("TZ", saved.c_str(), 1);
  else
    ::unsetenv("TZ");
  ::tzset();
  EXPECT_EQ(boardLocalTime(8 * 3600).tm_hour, 8) << "UTC without a zone";
}

TEST_F(PalBoard, TimecodeJumpRaisesItsEventOncePerEpisode) {
  Fields(1);
  hw().SetTimecode(12, 34, 56, 10);
  hw().SetTimecodeRunning(true);
  hw().SetTimecodeFrozen(true);  // the same wrong time, frame after frame
  Fields(10);
  EXPECT_EQ(Count(9), 1);
  ASSERT_FALSE(events().empty());
  EXPECT_NE(events().back().text.find("Unexpected jump in timecode to 12:34:56:10."), std::string::npos);
  hw().SetTimecodeFrozen(false);  // runs on from there: in step with the video time
  Fields(10);
  EXPECT_EQ(Count(9), 1);
  VideoFrameTime t;
  syncVideoTimeGet(&t);
  EXPECT_EQ(t.seconds % 86400, 12u * 3600 + 34 * 60 + 56);
  hw().SetTimecode(1, 0, 0, 0);  // a second episode
  Fields(2);
  EXPECT_EQ(Count(9), 2);
}

TEST_F(PalBoard, TimecodeLostAfterTwoFramesAndAcquiredAgain) {
  hw().SetTimecode(8, 0, 59, 0);
  hw().SetTimecodeRunning(true);
  Fields(4);
  EXPECT_TRUE(syncIsTimecodeValid());
  hw().SetTimecodeRunning(false);
  Fields(2);
  EXPECT_TRUE(syncIsTimecodeValid()) << "one frame missed";
  Fields(2);
  EXPECT_FALSE(syncIsTimecodeValid());
  Fields(10);
  EXPECT_EQ(Count(4), 1);
  hw().SetTimecodeRunning(true);
  Fields(2);
  EXPECT_EQ(Count(8), 1);
  EXPECT_TRUE(syncIsTimecodeValid());
}

// ---- Crosspoint bus -----------------------------------------------------------

struct StatusRead {
  int result = -1;
  int count = 0;
  std::uint16_t firstTag = 0, lastTag = 0;
  XptTakeElement buffer[4 * kXptBankMaxTakes + 1]{};
};

class XptTest : public BoardFixture {
 protected:
  void SetUp() override {
    BoardFixture::SetUp();
    xptInit(nullptr, POS_STATUS, 0, 0);
    Fields(2);
  }
  std::unique_ptr<StatusRead> Read() {
    auto r = std::make_unique<StatusRead>();
    r->result = xptStatus(r->buffer, &r->count, &r->firstTag, &r->lastTag);
    return r;
  }
  std::vector<XptTakeElement> Takes(int n, std::uint16_t level = 1) {
    std::vector<XptTakeElement> list;
    for (int i = 0; i < n; ++i) {
      list.push_back(take(static_cast<std::uint16_t>(i), level, static_cast<std::uint16_t>(100 + i)));
    }
    return list;
  }
};

TEST_F(XptTest, TwoListsInOneBankExecuteInTheNextField) {
  XptTakeElement first[] = {take(5, 1, 20, 0xFFFF), take(6, 1, 21)};
  XptTakeElement second[] = {take(7, 2, 22)};
  ASSERT_EQ(xptTake(first, 2, 7), 0);
  ASSERT_EQ(xptTake(second, 1, 8), 0);
  EXPECT_EQ(first[0].word[0], 0x016E) << "only the loadable control bits stay";
  EXPECT_TRUE(hw().Matrix().Switches().empty()) << "nothing moves before the vertical interval";
  Fields(1);
  auto frame = hw().FrameCount();
  auto switches = hw().Matrix().SwitchesInFrame(frame);
  ASSERT_EQ(switches.size(), 3u);
  EXPECT_EQ(hw().Matrix().Input(1, 5), 20);
  EXPECT_EQ(hw().Matrix().Input(1, 6), 21);
  EXPECT_EQ(hw().Matrix().Input(2, 7), 22);
  auto status = Read();
  EXPECT_EQ(status->result, 0);
  EXPECT_EQ(status->count, 3);
  EXPECT_EQ(status->firstTag, 7);
  EXPECT_EQ(status->lastTag, 8);
  EXPECT_EQ(Read()->result, -1) << "each bank is read once";
}

// Each switch keeps when its list was loaded and when the bus executed it, at its field's moment
// on the field driver's grid, and whether that field began a frame.
TEST_F(XptTest, EachSwitchKeepsTheMomentsItsTakeMetTheBus) {
  Advance(std::chrono::milliseconds(5));
  const std::uint64_t firstLoad = hostMonotonicNs();
  XptTakeElement first[] = {take(5, 1, 20)};
  ASSERT_EQ(xptTake(first, 1, 1), 0);
  Advance(std::chrono::milliseconds(3));
  const std::uint64_t secondLoad = hostMonotonicNs();
  XptTakeElement second[] = {take(6, 1, 21)};
  ASSERT_EQ(xptTake(second, 1, 2), 0);
  const std::uint64_t field = hw().NextFieldAt(secondLoad);
  clock().advanceBy(std::chrono::nanoseconds(field - secondLoad));
  const auto switches = hw().Matrix().LastSwitches(2);
  ASSERT_EQ(switches.size(), 2u);
  EXPECT_EQ(switches[0].moments.loadedNs, firstLoad);
  EXPECT_EQ(switches[1].moments.loadedNs, secondLoad);
  for (const auto& s : switches) {
    EXPECT_EQ(s.moments.fieldNs, field);
    EXPECT_EQ(s.moments.executedNs, field) << "virtual time runs the field at its moment";
    EXPECT_EQ(s.moments.frameStart, (hw().FieldCount() % 2) == 1) << "odd fields begin a frame";
  }
}

TEST_F(XptTest, BankLimitCountsEveryListLoaded) {
  struct Case {
    int first, second;
    int secondResult;
  };
  const Case cases[] = {{401, 0, -1}, {400, 1, -1}, {200, 200, 0}, {0, 0, 0}};
  for (const auto& c : cases) {
    auto a = Takes(c.first);
    auto b = Takes(c.second);
    errno = 0;
    a.reserve(1);  // a list is always given, also an empty one
    b.reserve(1);
    int ra = xptTake(a.data(), c.first, 1);
    int rb = ra == 0 ? xptTake(b.data(), c.second, 2) : -1;
    EXPECT_EQ(ra == 0 ? rb : ra, c.secondResult) << c.first << "+" << c.second;
    if (c.secondResult != 0) {
      EXPECT_EQ(errno, 0x1F60002);
    }
    auto before = hw().Matrix().Switches().size();
    Fields(2);
    Read();
    int loaded = (ra == 0 ? c.first : 0) + (rb == 0 ? c.second : 0);
    EXPECT_EQ(hw().Matrix().Switches().size() - before, static_cast<std::size_t>(loaded));
  }
}

TEST_F(XptTest, SyncDuringALoadRefusesTheList) {
  XptTakeElement first[] = {take(1, 1, 11)};
  XptTakeElement second[] = {take(2, 1, 12), take(3, 1, 13), take(4, 1, 14)};
  ASSERT_EQ(xptTake(first, 1, 1), 0);
  hw().InjectSyncInNextLoad();
  errno = 0;
  EXPECT_EQ(xptTake(second, 3, 2), -1);
  EXPECT_EQ(errno, 0x1F60004);
  hw().CompleteTakes();
  auto executed = hw().Matrix().Switches();
  ASSERT_EQ(executed.size(), 1u) << "the refused list must not reach the closed bank";
  EXPECT_EQ(executed[0].output, 1);
  ASSERT_EQ(xptTake(second, 3, 2), 0) << "a retry goes into the next bank";
  Fields(2);
  EXPECT_EQ(hw().Matrix().Input(1, 4), 14);
}

TEST_F(XptTest, FailingBusPostsItsCodeOnceAndRecovers) {
  kx7000DiagDisplayInit();
  hw().Matrix().InjectFault(1, 1, CrosspointMatrix::Fault::kUnconfirmed);
  hw().Matrix().InjectFault(1, 2, CrosspointMatrix::Fault::kNotAsserted);
  auto list = Takes(4);
  ASSERT_EQ(xptTake(list.data(), 4, 9), 0);
  Fields(2);
  EXPECT_EQ(hw().Matrix().Input(1, 1), 101) << "an unconfirmed take still switched";
  EXPECT_FALSE(hw().Matrix().Input(1, 2).has_value()) << "a take not asserted did not";
  xptInit(nullptr, NEG_STATUS, 0, 0);
  auto status = Read();
  ASSERT_EQ(status->count, 2) << "negative status keeps only the failed takes";
  EXPECT_EQ(status->buffer[0].word[0] & 0x8040, 0x8040);
  XptInfo info;
  xptInfoGet(&info);
  EXPECT_EQ(info.word[3], 1) << "takes not confirmed";
  EXPECT_EQ(info.word[4], 1) << "takes not asserted";
  EXPECT_EQ(hw().DisplayCode(), 6);
  hw().Matrix().Clear();
  ASSERT_EQ(xptTake(list.data(), 4, 10), 0);
  Fields(2);
  EXPECT_NE(hw().DisplayCode(), 6) << "a clean bank removes code 6";
  EXPECT_EQ(kx7000DiagDisplayRemove(6), -1);
}

// ---- Redundancy -------------------------------------------------------------

std::vector<std::string>& hookLog() {
  static std::vector<std::string> log;
  return log;
}
void takeHook1(long) {
  hookLog().push_back("take1");
}
void takeHook2(long) {
  hookLog().push_back("take2");
}
void activeHook(long) {
  hookLog().push_back("active");
}
void relinquishHook(long arg) {
  hookLog().push_back("relinquish" + std::to_string(arg));
}

class RedundancyTest : public BoardFixture {
 protected:
  void SetUp() override {
    BoardFixture::SetUp();
    hookLog().clear();
    partner_ = std::make_unique<FrameArbiter>(dir_ / "frame", 1);
    partner_->WriteControl(FrameArbiter::kCtlEnable);
    // Both boards run their routing: the loss of either hands the frame to the other.
    kx7000FrameEngaged();
    partner_->MarkEngaged();
  }
  void PartnerAsksForControl() { partner_->WriteControl(FrameArbiter::kCtlEnable | FrameArbiter::kCtlSoftActivate); }
  std::unique_ptr<FrameArbiter> partner_;
};

TEST_F(RedundancyTest, LoneMasterIsActive) {
  EXPECT_TRUE(kx7000IsActiveBoard());
  EXPECT_NE(xptIsActive(), 0);
  EXPECT_TRUE(kx7000IsMaster());
  EXPECT_FALSE(kx7000IsRemoteActive());
  EXPECT_EQ(partner_->StateOf(0), FrameArbiter::kActive);
}

// The role read on every take is the state field of the full control port read, in each
// state the board passes through on a hand-over and back.
TEST_F(RedundancyTest, TheRoleReadIsTheControlPortsStateField) {
  const auto agrees = [](const char* when) {
    const int full = (hw().In16(kPortControl) >> 8) & 3;
    EXPECT_EQ(kx7000RedundancyState(), full) << when;
    EXPECT_EQ(kx7000IsActiveBoard(), full == kRedundancyActive) << when;
  };
  agrees("lone master");
  PartnerAsksForControl();
  hw().PollFrame();
  agrees("partner asks for control");
  partner_->WriteControl(FrameArbiter::kCtlEnable | FrameArbiter::kCtlTake);
  hw().PollFrame();
  agrees("partner took over");
  partner_.reset();
  Fields(1);
  agrees("partner gone, control back");
  EXPECT_TRUE(kx7000IsActiveBoard());
}

TEST_F(RedundancyTest, RelinquishWaitsForTheExecutingBank) {
  kx7000RelinquishControlHookAdd(relinquishHook, 1);
  XptTakeElement list[] = {take(1, 1, 10)};
  ASSERT_EQ(xptTake(list, 1, 1), 0);
  hw().SyncPulse();  // the bank starts executing
  PartnerAsksForControl();
  hw().PollFrame();
  EXPECT_TRUE(hookLog().empty()) << "nothing changes while the bank executes";
  EXPECT_NE(xptIsActive(), 0);
  hw().CompleteTakes();
  EXPECT_EQ(hookLog(), std::vector<std::string>{"relinquish1"});
  EXPECT_EQ(xptIsActive(), 0);
  EXPECT_EQ(hw().Matrix().Input(1, 1), 10) << "the executing bank finished";
  EXPECT_EQ(partner_->StateOf(1), FrameArbiter::kTakeControl);
  errno = 0;
  EXPECT_EQ(xptTake(list, 1, 2), -1) << "a standby board cannot load";
  EXPECT_EQ(errno, 0x1F60005);
}

TEST_F(RedundancyTest, ActivateButtonInhibitedForOneSecondAfterRelinquish) {
  PartnerAsksForControl();
  hw().PollFrame();
  EXPECT_EQ(kx7000RedundancyState(), kRedundancyIdle);
  EXPECT_TRUE(hw().ControlWord() & 0x0400);
  Advance(std::chrono::milliseconds(990));
  EXPECT_TRUE(hw().ControlWord() & 0x0400);
  Advance(std::chrono::milliseconds(30));
  EXPECT_FALSE(hw().ControlWord() & 0x0400);
}

TEST_F(RedundancyTest, PartnerGoneHandsControlBackWithHooksInOrder) {
  PartnerAsksForControl();
  hw().PollFrame();
  partner_->WriteControl(FrameArbiter::kCtlEnable | FrameArbiter::kCtlTake);  // the partner completes its take-over
  hw().PollFrame();
  EXPECT_TRUE(kx7000IsRemoteActive());
  kx7000TakeControlHookAdd(takeHook1, 0);
  kx7000TakeControlHookAdd(takeHook2, 0);
  kx7000ActiveHookAdd(activeHook, 0);
  partner_.reset();  // the active partner dies
  Fields(1);
  EXPECT_EQ(hookLog(), (std::vector<std::string>{"take1", "take2", "active"}));
  EXPECT_TRUE(kx7000IsActiveBoard());
  EXPECT_NE(xptIsActive(), 0);
}

TEST_F(RedundancyTest, AbdicateRunsRebootThenTheAbdicateHook) {
  kx7000RelinquishControlHookAdd(relinquishHook, 2);
  kx7000AbdicateHookAdd(
      +[](long) { hookLog().push_back("abdicate"); }, 0);
  kx7000AbdicateControl();
  EXPECT_EQ(hookLog(), (std::vector<std::string>{"relinquish2", "abdicate"}));
  EXPECT_EQ(xptIsActive(), 0);
  hw().PollFrame();
  EXPECT_EQ(partner_->StateOf(1), FrameArbiter::kTakeControl) << "the partner with redundancy enabled takes over";
}

// A board's stop for a reboot gives up control and leaves the switching: from then on, until
// its process ends, it cannot take the frame back from the partner that took over, whatever it
// asks, and the frame is not handed back to it when the partner lets go.
TEST_F(RedundancyTest, ABoardStoppingForItsRebootNeverTakesTheFrameBack) {
  kx7000Reboot();
  kx7000RedundancyDisable();
  EXPECT_FALSE(kx7000RedundancyEnabled());
  hw().PollFrame();
  ASSERT_EQ(partner_->StateOf(1), FrameArbiter::kTakeControl) << "the partner with redundancy enabled takes over";
  partner_->WriteControl(FrameArbiter::kCtlEnable | FrameArbiter::kCtlTake);
  const std::uint32_t generation = kx7000FrameGeneration();
  kx7000SoftActivate();
  Fields(120);  // two seconds of the board's fields
  EXPECT_EQ(partner_->StateOf(1), FrameArbiter::kActive) << "the stopping board's soft activate asks nothing";
  EXPECT_FALSE(kx7000IsActiveBoard());
  EXPECT_EQ(xptIsActive(), 0);
  partner_->WriteControl(FrameArbiter::kCtlEnable);  // the partner lets go
  Fields(1);
  EXPECT_FALSE(kx7000IsActiveBoard()) << "nothing is handed to a board that left the switching";
  EXPECT_EQ(kx7000FrameGeneration(), generation);
  kx7000RedundancyEnable();
  EXPECT_TRUE(kx7000RedundancyEnabled());
}

// The standby is handed the frame when its partner lets go, and becomes active; once its own
// stop has begun it answers no such grant: the frame's last active board and generation stay
// the partner's, so a pair stopped together comes back in the roles it had.
TEST_F(RedundancyTest, ABoardWhoseStopHasBegunTakesNoFrameItIsHanded) {
  const auto partnerTakesTheFrame = [this] {
    PartnerAsksForControl();
    hw().PollFrame();
    ASSERT_EQ(partner_->StateOf(1), FrameArbiter::kTakeControl);
    partner_->WriteControl(FrameArbiter::kCtlEnable | FrameArbiter::kCtlTake);
    Fields(1);
    ASSERT_EQ(partner_->StateOf(1), FrameArbiter::kActive);
    ASSERT_FALSE(kx7000IsActiveBoard());
  };
  for (const bool leaving : {false, true}) {
    SCOPED_TRACE(leaving ? "its stop begun" : "running");
    partnerTakesTheFrame();
    if (HasFatalFailure())
      return;
    const std::uint32_t generation = kx7000FrameGeneration();
    if (leaving)
      kx7000FrameLeaving();
    partner_->WriteControl(FrameArbiter::kCtlEnable);  // the partner lets go (its stop)
    Fields(120);
    EXPECT_EQ(kx7000IsActiveBoard(), !leaving);
    EXPECT_EQ(kx7000FrameGeneration(), leaving ? generation : generation + 1);
    EXPECT_EQ(partner_->LastActive(), leaving ? 1 : 0) << "the frame's last active board";
    if (!leaving) {
      EXPECT_EQ(kx7000ControlCause(), ControlCause::kPartnerLost);
    }
  }
}

// An active partner whose stop has begun lets go of the frame: the frame stays the partner's,
// inactive, while its process lives, and comes to this board once the partner has ended, as
// at the loss of a partner.
TEST_F(RedundancyTest, APartnerStoppingHandsTheFrameOverOnlyOnceItHasEnded) {
  PartnerAsksForControl();
  hw().PollFrame();
  partner_->WriteControl(FrameArbiter::kCtlEnable | FrameArbiter::kCtlTake);
  Fields(1);
  ASSERT_EQ(partner_->StateOf(1), FrameArbiter::kActive);
  const std::uint32_t generation = kx7000FrameGeneration();
  partner_->MarkLeaving();
  partner_->WriteControl(FrameArbiter::kCtlEnable);  // its stop lets go
  Fields(120);
  EXPECT_FALSE(kx7000IsActiveBoard()) << "handed over while the stopping partner lives";
  EXPECT_EQ(partner_->StateOf(1), FrameArbiter::kIdle) << "the stopping partner is active no more";
  EXPECT_FALSE(kx7000IsRemoteActive());
  partner_.reset();  // its process ends
  Fields(2);
  EXPECT_TRUE(kx7000IsActiveBoard()) << "the frame comes once the partner has ended";
  EXPECT_EQ(kx7000FrameGeneration(), generation + 1);
  EXPECT_EQ(kx7000ControlCause(), ControlCause::kPartnerLost);
}

TEST_F(RedundancyTest, RemovingTheLastRoutineClearsTheHook) {
  kx7000ActiveHookAdd(activeHook, 0);
  EXPECT_EQ(kx7000ActiveHookRemove(takeHook1), -1);
  EXPECT_EQ(kx7000ActiveHookRemove(activeHook), 0);
  testing::internal::CaptureStdout();
  kx7000Show();
  std::string shown = testing::internal::GetCapturedStdout();
  EXPECT_NE(shown.find("Active Control: No Service Routine(s) registered"), std::string::npos) << shown;
}

// ---- Front panel, display, watchdog --------------------------------------------

std::vector<int>& buttonLog() {
  static std::vector<int> log;
  return log;
}

TEST_F(PalBoard, ButtonChangesReachTheButtonRoutine) {
  buttonLog().clear();
  kx7000ButtonConnect(+[](int state) { buttonLog().push_back(state); });
  Fields(1);
  hw().PressButton(0);
  Fields(1);
  hw().PressButton(3);
  Fields(2);
  hw().ReleaseButton(0);
  Fields(1);
  EXPECT_EQ(buttonLog(), (std::vector<int>{1, 9, 8}));
  EXPECT_EQ(kx7000FrontPanelStateGet(), 8u);
}

TEST_F(PalBoard, LowestDiagnosticCodeShows) {
  kx7000DiagDisplayInit();
  EXPECT_TRUE(hw().DisplayBlank());
  EXPECT_EQ(kx7000DiagDisplayPost(5), 0);
  EXPECT_EQ(kx7000DiagDisplayPost(3), 0);
  EXPECT_EQ(hw().DisplayCode(), 3);
  EXPECT_EQ(kx7000DiagDisplayPost(5), 0) << "already queued";
  EXPECT_EQ(kx7000DiagDisplayRemove(9), -1);
  EXPECT_EQ(kx7000DiagDisplayRemove(3), 0);
  EXPECT_EQ(hw().DisplayCode(), 5);
  EXPECT_FALSE(hw().DisplayBlank());
  EXPECT_EQ(kx7000DiagDisplayRemove(5), 0);
  EXPECT_TRUE(hw().DisplayBlank());
}

// Tasks and interrupt code post and remove codes at the same time; the queue
// and the display must come out consistent.
TEST_F(PalBoard, DiagnosticCodesFromTasksAndInterruptsStayConsistent) {
  kx7000DiagDisplayInit();
  constexpr int kRounds = 2000;
  std::thread interrupts([] {
    for (int i = 0; i < kRounds; ++i) {
      rtos::intRun([] {
        kx7000DiagDisplayAdd(40);
        kx7000DiagDisplayRemove(40);
      });
    }
  });
  for (int i = 0; i < kRounds; ++i) {
    kx7000DiagDisplayPost(30);
    kx7000DiagDisplayRemove(30);
  }
  interrupts.join();
  EXPECT_TRUE(hw().DisplayBlank());
  EXPECT_EQ(kx7000DiagDisplayRemove(30), -1);
  EXPECT_EQ(kx7000DiagDisplayRemove(40), -1);
}

TEST_F(PalBoard, StarvedWatchdogRunsTheResetPath) {
  EXPECT_EQ(kx7000WatchDogRestart(), -1) << "not enabled";
  kx7000WatchDogEnable();
  EXPECT_EQ(kx7000WatchDogRestart(), -1) << "enabled before any count was set: nothing to run";
  kx7000WatchDogSet(10);  // 180 ms
  kx7000WatchDogEnable();
  ASSERT_EQ(kx7000WatchDogRestart(), 0);
  for (int i = 0; i < 5; ++i) {
    Advance(std::chrono::milliseconds(150));
    kx7000WatchDogRestart();
  }
  EXPECT_EQ(resets_, 0);
  Advance(std::chrono::milliseconds(250));
  EXPECT_EQ(resets_, 1);
  kx7000WatchDogRestart();
  kx7000WatchDogDisable();
  Advance(std::chrono::milliseconds(500));
  EXPECT_EQ(resets_, 1);
}

}  // namespace
}  // namespace bsp::test
