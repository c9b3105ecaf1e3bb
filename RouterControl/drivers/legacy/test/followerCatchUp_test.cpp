// What a board handed the frame asks the other frames to carry for their followers: board 2's
// L2 follows this board's L0, whose OUT3 carries IN7 by panel 3, and OUT3 asks password level
// 1. The follower is asked wherever what board 2 last reported differs from the table (with the
// password the output asks), but not where board 2 reported it changed after the last take on
// OUT3 this board knows of (a breakaway made on its own frame), and once a spell. The active
// board asks again for a take owed longer than a second, a few times.
#include <gtest/gtest.h>

#include <chrono>
#include <functional>
#include <string>
#include <vector>

#include "RouterControl/drivers/legacy/followerCatchUp.h"
#include "RouterControl/drivers/legacy/legacyStatus.h"
#include "RouterControl/drivers/test/busFixture.h"
#include "RouterControl/host/clock/virtualClock.h"
#include "RouterControl/routing/test/recordingLegacyLink.h"

namespace rc {
namespace {

class FollowerCatchUpTest : public test::BusTest {
 protected:
  std::string SetText() override {
    std::string text = test::TwoRouterText();
    const std::string peer = "level switcher=PEER name=VIDEO board=2 physical=2 inputs=16 outputs=16 driver=B";
    text.replace(text.find(peer), peer.size(), peer + " follow=0");
    const std::string out3 = "output name=OUT3 ";
    text.replace(text.find(out3), out3.size(), out3 + "password=1 ");
    // OUT4 has no crosspoint on L2: a take of it switches no follower.
    const std::string out4 = "output name=OUT4 L0=4 L1=4 L2=4 ";
    text.replace(text.find(out4), out4.size(), "output name=OUT4 L0=4 L1=4 ");
    return text;
  }
  void SetUp() override {
    BusTest::SetUp();
    FollowerCatchUp::Forget();
    LegacyStatus::Forget();
    Status::PhysicalStatusStruct* entry = StatusFactory::GetStatus()->GetStatus(0, 3);
    ASSERT_NE(entry, nullptr);
    entry->input = 7;
    entry->logicalInput = 7;
    entry->status = Status::TAKE;
    entry->cpid = 3;
  }
  void TearDown() override {
    FollowerCatchUp::Forget();
    LegacyStatus::Forget();
    BusTest::TearDown();
  }
  static RCData Record(std::uint16_t level, std::uint16_t input, std::uint16_t panel = 3) {
    RCData r;
    r.SetLevel(level);
    r.SetOutput(3);
    r.SetInput(input);
    r.SetStatus(0x0001);
    r.SetResponseCpid(panel);
    return r;
  }
  static void Later() { static_cast<rtos::VirtualClock&>(rtos::clock()).advanceBy(std::chrono::milliseconds(500)); }
  // The one take asked, or a failure.
  void ExpectAskedForOut3(int input) {
    ASSERT_EQ(link.sent.size(), 1u);
    EXPECT_EQ(link.sent[0].kind, test::RecordingLegacyLink::PEER_SWITCHES);
    ASSERT_EQ(link.sent[0].message.count, 1);
    const auto& take = link.sent[0].message.entries[0];
    EXPECT_EQ(take.level, 2);
    EXPECT_EQ(take.output, 3);
    EXPECT_EQ(take.input, input);
    EXPECT_EQ(take.cpid, 3);
    EXPECT_EQ(take.password, 1) << "the output's password level: the follow switch is refused below it";
  }
  using Step = std::function<void(FollowerCatchUp&)>;
  static Step Heard(std::uint16_t input) {
    return [=](FollowerCatchUp& c) { c.Reported(Record(2, input, 15)); };
  }
  static Step Sent(std::uint16_t input) {
    return [=](FollowerCatchUp& c) { c.Sent({2, input, 3, 3, 0, 90}); };
  }
  static inline const Step partnerTook = [](FollowerCatchUp& c) { c.PartnerTook(Record(0, 7, 3)); };
  static inline const Step later = [](FollowerCatchUp&) { Later(); };
  test::RecordingLegacyLink link;
};

TEST_F(FollowerCatchUpTest, TheNewActiveBoardAsksForWhatItsTableHoldsUnlessTheFollowerBrokeAwayLater) {
  const auto heard = Heard;
  const Step sent = Sent(7);
  struct Case {
    const char* name;
    std::vector<Step> before;
    bool asked;
  };
  const Case cases[] = {
      {"nothing known of the follower (its board's whole status not come)", {}, false},
      {"the follower heard carrying the take", {heard(7)}, false},
      {"a split older than anything this board heard", {heard(5)}, true},
      {"a split its board kept after the partner's take", {heard(4), later, partnerTook, later}, true},
      {"the partner's take owed, never reported", {partnerTook, later}, true},
      {"this board's own switch lost", {sent, later}, true},
      {"owed, then carried", {partnerTook, later, heard(7)}, false},
      {"broken away on its own frame after the partner's take", {heard(4), later, partnerTook, later, heard(5)}, false},
      {"broken away after this board's own switch", {heard(4), sent, later, heard(5)}, false},
      {"changed on its own frame before the partner's take", {heard(4), later, heard(5), later, partnerTook}, true},
      {"an earlier switch of this board's carried after its last", {heard(4), Sent(5), sent, later, heard(5)}, true},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    FollowerCatchUp::Forget();
    FollowerCatchUp& catchUp = FollowerCatchUp::Instance();
    for (const Step& step : c.before) step(catchUp);
    link.sent.clear();
    EXPECT_EQ(catchUp.Drive(), c.asked ? 1 : 0);
    if (!c.asked) {
      EXPECT_TRUE(link.sent.empty());
      continue;
    }
    ExpectAskedForOut3(7);
    EXPECT_EQ(catchUp.Drive(), 0) << "asked once a spell";
  }
}

// The active board sent IN4 and then IN7 for the follower; whether it asks again at a
// background period.
TEST_F(FollowerCatchUpTest, TheActiveBoardAsksAgainForAFollowerTakeLostOnTheWay) {
  struct Case {
    const char* name;
    std::vector<Step> after;  // after the sends
    bool asked;
  };
  const Case cases[] = {
      {"nothing heard for over a second", {later, later, later}, true},
      {"within the second", {later}, false},
      {"carried", {Heard(7), later, later, later}, false},
      {"carried, then the earlier switch landed", {Heard(7), Heard(4), later, later, later}, true},
      {"broken away on its own frame", {later, Heard(5), later, later}, false},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    FollowerCatchUp::Forget();
    FollowerCatchUp& catchUp = FollowerCatchUp::Instance();
    catchUp.Reported(Record(2, 2, 15));
    Sent(4)(catchUp);
    Sent(7)(catchUp);
    for (const Step& step : c.after) step(catchUp);
    link.sent.clear();
    EXPECT_EQ(catchUp.AskAgain(), c.asked ? 1 : 0);
    if (c.asked)
      ExpectAskedForOut3(7);
    else
      EXPECT_TRUE(link.sent.empty());
  }
  // A few times at most, a second and more apart.
  FollowerCatchUp::Forget();
  Sent(7)(FollowerCatchUp::Instance());
  int asked = 0;
  for (int period = 0; period < 10; ++period, Later(), Later(), Later()) asked += FollowerCatchUp::Instance().AskAgain();
  EXPECT_EQ(asked, FollowerCatchUp::kTries);
  // None once the table carries something else there.
  FollowerCatchUp::Forget();
  Sent(7)(FollowerCatchUp::Instance());
  StatusFactory::GetStatus()->GetStatus(0, 3)->logicalInput = 5;
  Later(), Later(), Later();
  EXPECT_EQ(FollowerCatchUp::Instance().AskAgain(), 0);
}

// Handed the frame, this board asks board 2's follower for IN7 (its split older than anything
// heard); then a take of IN5 follows, whose switch is lost, and board 2's report of IN7 comes
// only after it. IN7 is an input the pair asked: no change on the follower's own frame, and the
// active board asks again for IN5.
TEST_F(FollowerCatchUpTest, AReportOfAnInputATakeoverAskedIsNoBreakaway) {
  FollowerCatchUp& catchUp = FollowerCatchUp::Instance();
  catchUp.Reported(Record(2, 4, 15));
  Later();
  ASSERT_EQ(catchUp.Drive(), 1);
  Later();
  StatusFactory::GetStatus()->GetStatus(0, 3)->logicalInput = 5;
  Sent(5)(catchUp);
  Later();
  catchUp.Reported(Record(2, 7, 15));
  Later(), Later(), Later();
  link.sent.clear();
  EXPECT_EQ(catchUp.AskAgain(), 1);
  ExpectAskedForOut3(5);
}

// A take of OUT4, which has no crosspoint on the follower's level, owes board 2 nothing: no
// follower take is asked for it, at a takeover or after (board 2 would refuse it as invalid).
TEST_F(FollowerCatchUpTest, AnOutputTheFollowersLevelLacksIsNeverAsked) {
  Status::PhysicalStatusStruct* entry = StatusFactory::GetStatus()->GetStatus(0, 4);
  ASSERT_NE(entry, nullptr);
  *entry = *StatusFactory::GetStatus()->GetStatus(0, 3);
  FollowerCatchUp& catchUp = FollowerCatchUp::Instance();
  RCData out4 = Record(0, 7, 3);
  out4.SetOutput(4);
  catchUp.PartnerTook(out4);
  catchUp.Reported(Record(2, 7, 15));  // OUT3's follower carries its take
  Later(), Later(), Later();
  EXPECT_EQ(catchUp.Drive(), 0);
  EXPECT_EQ(catchUp.AskAgain(), 0);
  EXPECT_EQ(catchUp.Owed(), 0);
  EXPECT_TRUE(link.sent.empty());
}

}  // namespace
}  // namespace rc
