// The partner copies between an active board and its partner, over a link of the test's own
// that loses, holds back or hands on each body: copies are applied in order and acknowledged,
// what the partner misses is sent again, the answers sent after a copy wait for its
// acknowledgement, and a partner that acknowledges nothing is given up.

#include "RouterControl/drivers/legacy/partnerCopies.h"

#include <gtest/gtest.h>

#include <deque>
#include <functional>
#include <vector>

#include "RouterControl/core/storyboard/answerGate.h"
#include "RouterControl/host/clock/tickLib.h"
#include "formats/legacyMessages.h"

namespace rc {
namespace {

namespace lg = formats::legacy;
using Body = std::vector<std::uint8_t>;

// The active board `a`, its partner `b`, and the bodies on their way between them. The partner
// applies a copy as the legacy task does: its entries, in order, then the acknowledgement.
struct Pair {
  PartnerCopies a{0x0A0A0A0A}, b{0x0B0B0B0B};
  std::deque<Body> toB, toA;
  std::vector<lg::StatusEntry> applied;  // the partner's table, entry by entry
  std::uint32_t now = 1000;

  Pair() {
    a.SetLink({[this](const std::uint8_t* body, std::uint16_t length) { toB.emplace_back(body, body + length); }, {}});
    b.SetLink({[this](const std::uint8_t* body, std::uint16_t length) { toA.emplace_back(body, body + length); }, {}});
  }
  ~Pair() { a.Tick(false, now); }  // what still waits for the partner leaves
  // A copy of one entry: output `output` takes input `input`.
  void Take(std::uint16_t output, std::uint16_t input) {
    std::uint8_t entry[lg::kStatusEntrySize];
    lg::StatusEntry{0, 1, 0, output, input, 3}.encode(entry);
    a.Copy(entry, 1, now);
  }
  // The partner reads the next body on its way (`lose`: it never arrives).
  void ToB(bool lose = false) {
    ASSERT_FALSE(toB.empty());
    const Body body = toB.front();
    toB.pop_front();
    if (lose)
      return;
    const auto copy = lg::PartnerCopy::decode(body);
    ASSERT_TRUE(copy);
    const PartnerCopies::Verdict verdict = b.Receive(*copy, true);
    if (verdict == PartnerCopies::Verdict::kApply) {
      for (int i = 0; i < copy->count; ++i) applied.push_back(lg::StatusEntry::decode(copy->entries + i * 12));
      b.Applied(*copy);
    }
    std::uint8_t ack[lg::kPartnerAckSize];
    b.Acknowledgement(verdict).encode(ack);
    toA.emplace_back(ack, ack + sizeof ack);
  }
  void ToA(bool lose = false) {
    ASSERT_FALSE(toA.empty());
    const Body body = toA.front();
    toA.pop_front();
    if (!lose)
      a.Acknowledged(*lg::PartnerAck::decode(body));
  }
  // The partner says it is there, as it answers the active board's hallo.
  void Present() {
    std::uint8_t ack[lg::kPartnerAckSize];
    b.Presence().encode(ack);
    a.Acknowledged(*lg::PartnerAck::decode(ack));
  }
  std::vector<std::uint16_t> Inputs() const {
    std::vector<std::uint16_t> inputs;
    for (const lg::StatusEntry& e : applied) inputs.push_back(e.input);
    return inputs;
  }
};

// An answer sent now: true once it has left the gate.
std::shared_ptr<bool> Answer() {
  auto left = std::make_shared<bool>(false);
  AnswerGate::Send([left] { *left = true; });
  return left;
}

TEST(PartnerCopies, AnAnswerAfterACopyLeavesOnceThePartnerAcknowledgedIt) {
  Pair p;
  p.Present();
  p.Take(1, 7);
  const auto answer = Answer();
  EXPECT_FALSE(*answer) << "the copy is not acknowledged yet";
  p.ToB();
  EXPECT_FALSE(*answer) << "applied there, but the acknowledgement is on its way";
  p.ToA();
  EXPECT_TRUE(*answer);
  EXPECT_EQ(p.Inputs(), (std::vector<std::uint16_t>{7}));
  EXPECT_EQ(p.a.Count().acknowledged, 1u);
}

TEST(PartnerCopies, BeforeThePartnersFirstWordNothingWaits) {
  Pair p;
  p.Take(1, 7);
  EXPECT_TRUE(*Answer()) << "no partner is known to take copies: the answer leaves at once";
  EXPECT_FALSE(p.a.PartnerTakes());
  p.ToB();
  p.ToA();  // its first acknowledgement: the copies from the next on hold the answers
  EXPECT_TRUE(p.a.PartnerTakes());
  p.Take(2, 8);
  EXPECT_FALSE(*Answer());
}

// What the link does to the copies of three takes, and what the partner then holds.
struct LinkCase {
  const char* name;
  std::function<void(Pair&)> run;
};

class PartnerCopiesOverALossyLink : public ::testing::TestWithParam<LinkCase> {};

TEST_P(PartnerCopiesOverALossyLink, ThePartnerHoldsEveryCopyInOrderBeforeTheAnswerLeaves) {
  Pair p;
  p.Present();
  p.Take(1, 7);
  p.Take(2, 8);
  p.Take(3, 9);
  const auto answer = Answer();
  GetParam().run(p);
  EXPECT_TRUE(*answer);
  EXPECT_EQ(p.Inputs(), (std::vector<std::uint16_t>{7, 8, 9})) << "applied once each, in order";
  EXPECT_EQ(p.a.Count().givenUp, 0u);
}

const LinkCase kLinkCases[] = {
    {"EveryCopyArrives",
     [](Pair& p) {
       for (int i = 0; i < 3; ++i) p.ToB();
       while (!p.toA.empty()) p.ToA();
     }},
    {"TheMiddleCopyIsLostAndTheNextAsksForItAtOnce",
     [](Pair& p) {
       p.ToB();
       p.ToB(true);
       p.ToB();  // before the missing one: not applied, asked for again
       EXPECT_EQ(p.b.Count().missing, 1u);
       while (!p.toA.empty()) p.ToA();
       ASSERT_EQ(p.toB.size(), 1u) << "the missing copy and the one after it, in one body";
       EXPECT_EQ(p.a.Count().resent, 2u);
       p.ToB();
       p.ToA();
     }},
    {"TheLastCopyIsLostAndGoesAgainAfterItsTime",
     [](Pair& p) {
       p.ToB();
       p.ToB();
       p.ToB(true);
       while (!p.toA.empty()) p.ToA();
       EXPECT_TRUE(p.toB.empty());
       EXPECT_EQ(p.a.Tick(true, p.now + 1), PartnerCopies::kResendTicks - 1) << "not yet due";
       EXPECT_TRUE(p.toB.empty());
       p.a.Tick(true, p.now + PartnerCopies::kResendTicks);
       ASSERT_EQ(p.toB.size(), 1u);
       p.ToB();
       p.ToA();
     }},
    {"TheAcknowledgementsAreLostAndTheCopiesComeAgain",
     [](Pair& p) {
       for (int i = 0; i < 3; ++i) p.ToB();
       while (!p.toA.empty()) p.ToA(true);
       p.a.Tick(true, p.now + PartnerCopies::kResendTicks);
       ASSERT_EQ(p.toB.size(), 1u) << "the three copies in one body";
       p.ToB();  // every one applied before: acknowledged again, applied not again
       EXPECT_EQ(p.b.Count().again, 1u);
       p.ToA();
     }},
};

INSTANTIATE_TEST_SUITE_P(Links, PartnerCopiesOverALossyLink, ::testing::ValuesIn(kLinkCases),
                         [](const ::testing::TestParamInfo<LinkCase>& info) { return std::string(info.param.name); });

TEST(PartnerCopies, APartnerSilentForTheLossTimeIsGivenUpAndTheAnswersLeave) {
  Pair p;
  p.Present();
  p.Take(1, 7);
  const auto answer = Answer();
  const std::uint32_t loss = static_cast<std::uint32_t>(PartnerCopies::kLossSeconds * rtos::sysClkRateGet());
  for (std::uint32_t t = PartnerCopies::kResendTicks; t < loss; t += PartnerCopies::kResendTicks)
    p.a.Tick(true, p.now + t);
  EXPECT_FALSE(*answer) << "sent again, and still waiting";
  EXPECT_GT(p.a.Count().resent, 0u);
  p.a.Tick(true, p.now + loss);
  EXPECT_TRUE(*answer);
  EXPECT_EQ(p.a.Count().givenUp, 1u);
  EXPECT_FALSE(p.a.PartnerTakes());
  p.Take(2, 8);
  EXPECT_TRUE(*Answer()) << "a lost partner holds nothing back";
  // Back, it says so at the active board's hallo, and the copies hold the answers again; the
  // copies it missed meanwhile come with the table's next sweep, not as copies.
  p.toB.clear();
  p.Present();
  p.Take(3, 9);
  const auto later = Answer();
  p.ToB();
  p.ToA();
  EXPECT_TRUE(*later);
  EXPECT_EQ(p.Inputs(), (std::vector<std::uint16_t>{9}));
}

TEST(PartnerCopies, ABoardThatLostTheFrameAnswersNothingMoreOfWhatItCopied) {
  Pair p;
  p.Present();
  p.Take(1, 7);
  const auto answer = Answer();
  EXPECT_EQ(p.a.Tick(false, p.now), -1);
  EXPECT_TRUE(*answer) << "its place in the gate is free: the board answers nothing as a standby";
}

TEST(PartnerCopies, OtherBoardsCopiesAndItsOwnAreNotApplied) {
  Pair p;
  p.Present();
  p.Take(1, 7);
  const auto copy = lg::PartnerCopy::decode(p.toB.front());
  ASSERT_TRUE(copy);
  EXPECT_EQ(p.b.Receive(*copy, false), PartnerCopies::Verdict::kOther) << "not the partner's";
  EXPECT_EQ(p.a.Receive(*copy, true), PartnerCopies::Verdict::kOther) << "its own, heard back";
  // Nor does a board read its own acknowledgement, or one of copies of another life.
  std::uint8_t ack[lg::kPartnerAckSize];
  lg::PartnerAck{p.a.Life(), 1, 0, p.a.Life()}.encode(ack);
  p.a.Acknowledged(*lg::PartnerAck::decode(ack));
  lg::PartnerAck{0x12345678, 1, 0, p.b.Life()}.encode(ack);
  p.a.Acknowledged(*lg::PartnerAck::decode(ack));
  EXPECT_EQ(p.a.Count().acknowledged, 0u);
}

TEST(PartnerCopies, ANewLifeOfTheActiveBoardIsTakenFromTheOldestCopyItWaitsFor) {
  Pair p;
  p.Present();
  p.Take(1, 7);
  p.ToB();
  p.ToA();
  // The active board starts again: its copies count from 1 in a new life.
  PartnerCopies again{0x0C0C0C0C};
  again.SetLink({[&](const std::uint8_t* body, std::uint16_t length) { p.toB.emplace_back(body, body + length); }, {}});
  std::uint8_t present[lg::kPartnerAckSize];
  p.b.Presence().encode(present);
  again.Acknowledged(*lg::PartnerAck::decode(present));
  std::uint8_t entry[lg::kStatusEntrySize];
  lg::StatusEntry{0, 1, 0, 2, 8, 3}.encode(entry);
  again.Copy(entry, 1, p.now);
  p.ToB();
  EXPECT_EQ(p.Inputs(), (std::vector<std::uint16_t>{7, 8}));
  again.Acknowledged(*lg::PartnerAck::decode(p.toA.back()));
  EXPECT_EQ(again.Count().acknowledged, 1u);
}

TEST(PartnerCopies, BodiesThatDoNotHoldAreRefused) {
  std::uint8_t body[lg::partnerCopyBodyLength(2)];
  lg::PartnerCopy{1, 1, 1, 2, 2}.encodeHeader(body);
  EXPECT_TRUE(lg::PartnerCopy::decode(body));
  EXPECT_FALSE(lg::PartnerCopy::decode(std::span(body).first(lg::partnerCopyBodyLength(1)))) << "entries missing";
  lg::PartnerCopy{1, 1, 2, 1, 2}.encodeHeader(body);
  EXPECT_FALSE(lg::PartnerCopy::decode(body)) << "numbers out of order";
  lg::PartnerCopy{1, 3, 2, 2, 2}.encodeHeader(body);
  EXPECT_FALSE(lg::PartnerCopy::decode(body)) << "the oldest waiting after the first carried";
  lg::PartnerCopy{1, 1, 1, 1, 52}.encodeHeader(body);
  EXPECT_FALSE(lg::PartnerCopy::decode(body)) << "more than 51 entries";
  EXPECT_FALSE(lg::PartnerAck::decode(std::span(body).first(lg::kPartnerAckSize - 1)));
}

}  // namespace
}  // namespace rc
