#include "RouterControl/KX7000_BSP/crosspoint/frameArbiter.h"

#include <gtest/gtest.h>

#include <fcntl.h>
#include <sys/file.h>
#include <unistd.h>

#include <atomic>
#include <chrono>
#include <memory>
#include <string>
#include <thread>
#include <vector>

#include "RouterControl/KX7000_BSP/board/boardStart.h"
#include "RouterControl/KX7000_BSP/test/boardProcess.h"

namespace bsp::test {
namespace {

TEST(FrameArbiter, BoardsShareTheFrameBySlot) {
  auto frame = testDir() / "frame";
  FrameArbiter master(frame, 0);
  auto second = std::make_unique<FrameArbiter>(frame, 0);
  EXPECT_EQ(second->Slot(), 1) << "a taken slot sends the board to the other one";
  EXPECT_THROW(FrameArbiter(frame, 1), std::runtime_error);
  master.MarkEngaged();  // both run their routing
  second->MarkEngaged();

  EXPECT_EQ(master.WriteControl(FrameArbiter::kCtlTake | FrameArbiter::kCtlEnable).state, FrameArbiter::kTakeControl);
  EXPECT_EQ(master.WriteControl(FrameArbiter::kCtlTake | FrameArbiter::kCtlEnable).state, FrameArbiter::kActive);
  auto view = second->WriteControl(FrameArbiter::kCtlEnable);
  EXPECT_EQ(view.state, FrameArbiter::kIdle);
  EXPECT_TRUE(view.remoteActive);

  // The slave asks; the master lets go by clearing take control; the slave gets the frame.
  second->WriteControl(FrameArbiter::kCtlEnable | FrameArbiter::kCtlSoftActivate);
  EXPECT_EQ(master.Poll().state, FrameArbiter::kRelinquish);
  EXPECT_EQ(master.WriteControl(FrameArbiter::kCtlEnable).state, FrameArbiter::kIdle);
  EXPECT_EQ(second->Poll().state, FrameArbiter::kTakeControl);
  EXPECT_EQ(second->WriteControl(FrameArbiter::kCtlEnable | FrameArbiter::kCtlTake).state, FrameArbiter::kActive);
  EXPECT_EQ(second->Poll().grant, FrameArbiter::kGrantClaimed) << "the slave asked for the frame";
  EXPECT_EQ(FrameArbiter::Peek(frame, 1), FrameArbiter::kActive);

  second.reset();  // the active board goes away
  EXPECT_EQ(FrameArbiter::Peek(frame, 1), FrameArbiter::kIdle);
  const auto handed = master.Poll();
  EXPECT_EQ(handed.state, FrameArbiter::kTakeControl);
  EXPECT_EQ(handed.grant, FrameArbiter::kGrantPartnerGone) << "the master lost its partner";
}

// A board still in its start (it has not engaged: it reboots onto downloaded code, say) hands
// the frame it holds to nobody when it ends or lets go: the frame waits for the board a start
// gives it to (here that very board, active last), and its partner gets it only once the frame
// has waited kLoneWaitPolls polls for it. The board coming back within the wait has it again.
TEST(FrameArbiter, ABoardStillStartingHandsTheFrameToNobody) {
  const auto frame = testDir() / "frame";
  FrameArbiter slave(frame, 1);
  EXPECT_EQ(slave.WriteControl(FrameArbiter::kCtlEnable).state, FrameArbiter::kIdle);
  for (const bool returns : {true, false}) {
    SCOPED_TRACE(returns ? "the master returns" : "the master stays away");
    auto master = std::make_unique<FrameArbiter>(frame, 0);
    master->WriteControl(FrameArbiter::kCtlTake | FrameArbiter::kCtlEnable);
    ASSERT_EQ(master->WriteControl(FrameArbiter::kCtlTake | FrameArbiter::kCtlEnable).state, FrameArbiter::kActive);
    // The master ends before it engaged: the slave, which only enabled redundancy, is not
    // handed the frame.
    master.reset();
    EXPECT_EQ(slave.Poll().state, FrameArbiter::kIdle);
    if (returns) {
      for (int poll = 0; poll < FrameArbiter::kLoneWaitPolls / 2; ++poll) slave.Poll();
      master = std::make_unique<FrameArbiter>(frame, 0);
      EXPECT_EQ(master->WriteControl(FrameArbiter::kCtlTake | FrameArbiter::kCtlEnable).state,
                FrameArbiter::kTakeControl);
      EXPECT_EQ(master->Poll().grant, FrameArbiter::kGrantClaimed);
      for (int poll = 0; poll < FrameArbiter::kLoneWaitPolls; ++poll)
        EXPECT_EQ(slave.Poll().state, FrameArbiter::kIdle);
      // Engaged now, the master's end hands the frame over.
      master->WriteControl(FrameArbiter::kCtlTake | FrameArbiter::kCtlEnable);
      master->MarkEngaged();
      master.reset();
      const auto handed = slave.Poll();
      EXPECT_EQ(handed.state, FrameArbiter::kTakeControl);
      EXPECT_EQ(handed.grant, FrameArbiter::kGrantPartnerGone);
      // The slave, handed the frame, lets it go again for the next round (as a stop would).
      slave.WriteControl(FrameArbiter::kCtlEnable | FrameArbiter::kCtlTake);
      slave.WriteControl(FrameArbiter::kCtlEnable);
      EXPECT_EQ(slave.Poll().state, FrameArbiter::kIdle);
    } else {
      int polls = 0;
      FrameArbiter::View view;
      for (; polls <= FrameArbiter::kLoneWaitPolls && view.state == FrameArbiter::kIdle; ++polls) view = slave.Poll();
      EXPECT_EQ(view.state, FrameArbiter::kTakeControl);
      EXPECT_EQ(view.grant, FrameArbiter::kGrantAlone);
      EXPECT_EQ(polls + 1, FrameArbiter::kLoneWaitPolls) << "with the look right after the master's end";
    }
  }
}

// The frame remembers its last active slot across the death of both boards. A board coming
// back to a frame whose last active board was its partner, and only enabling redundancy, is
// left the free frame once the frame has waited kLoneWaitPolls polls for that partner; a
// partner that comes back first and asks gets it at once.
TEST(FrameArbiter, TheLastActiveSlotOutlivesBothBoards) {
  const auto frame = testDir() / "frame";
  {
    FrameArbiter master(frame, 0);
    auto slave = std::make_unique<FrameArbiter>(frame, 1);
    EXPECT_EQ(master.LastActive(), -1) << "a new frame has had no active board";
    master.WriteControl(FrameArbiter::kCtlTake | FrameArbiter::kCtlEnable);
    master.WriteControl(FrameArbiter::kCtlTake | FrameArbiter::kCtlEnable);
    EXPECT_EQ(master.LastActive(), 0);
    EXPECT_EQ(master.Generation(), 1u) << "each board that becomes active opens a generation";
    slave->WriteControl(FrameArbiter::kCtlEnable);
  }
  {
    // Both gone; slot 1 was never active, slot 0 was: the master's table is the frame's.
    FrameArbiter slave(frame, 1);
    EXPECT_EQ(slave.LastActive(), 0);
    EXPECT_EQ(slave.WriteControl(FrameArbiter::kCtlEnable).state, FrameArbiter::kIdle);
    for (int poll = 1; poll < FrameArbiter::kLoneWaitPolls; ++poll)
      ASSERT_EQ(slave.Poll().state, FrameArbiter::kIdle) << "poll " << poll;
    EXPECT_EQ(slave.Poll().state, FrameArbiter::kTakeControl) << "the frame waited long enough for slot 0";
    EXPECT_EQ(slave.WriteControl(FrameArbiter::kCtlEnable | FrameArbiter::kCtlTake).state, FrameArbiter::kActive);
    EXPECT_EQ(slave.LastActive(), 1);
    EXPECT_EQ(slave.Generation(), 2u) << "the generation outlives both boards";
    slave.RaiseGeneration(7);
    slave.RaiseGeneration(5);
    EXPECT_EQ(slave.Generation(), 7u) << "raised, never lowered";
  }
  {
    // Slot 1 was active last: the master waits, and the slave coming back and asking gets it.
    FrameArbiter master(frame, 0);
    EXPECT_EQ(master.WriteControl(FrameArbiter::kCtlEnable).state, FrameArbiter::kIdle);
    for (int poll = 0; poll < 10; ++poll) master.Poll();
    FrameArbiter slave(frame, 1);
    EXPECT_EQ(slave.WriteControl(FrameArbiter::kCtlEnable | FrameArbiter::kCtlSoftActivate).state,
              FrameArbiter::kTakeControl);
    for (int poll = 0; poll < FrameArbiter::kLoneWaitPolls; ++poll)
      ASSERT_EQ(master.Poll().state, FrameArbiter::kIdle) << "a live partner is waited for as long as it lives";
  }
}

// A take reads the frame's generation on its way to the crosspoints: the read waits for nothing,
// not even for the frame's lock that the partner's arbitration holds at each of its fields, and
// still answers the frame's generation.
TEST(FrameArbiter, TheGenerationIsReadWhileThePartnerHoldsTheFrame) {
  const auto frame = testDir() / "frame";
  FrameArbiter master(frame, 0);
  master.WriteControl(FrameArbiter::kCtlTake | FrameArbiter::kCtlEnable);
  ASSERT_EQ(master.WriteControl(FrameArbiter::kCtlTake | FrameArbiter::kCtlEnable).state, FrameArbiter::kActive);
  master.RaiseGeneration(4);
  // The partner's process in the middle of an arbitration: the frame file locked through an
  // open of its own.
  const int partner = ::open(frame.c_str(), O_RDWR | O_CLOEXEC);
  ASSERT_GE(partner, 0);
  ASSERT_EQ(::flock(partner, LOCK_EX), 0);
  std::atomic<std::uint32_t> read{0};
  std::thread take([&] { read = master.Generation(); });
  // The bound only ends a read that waits for the lock; the lock is then let go so that it ends.
  for (int waited = 0; read == 0 && waited < 5000; ++waited) std::this_thread::sleep_for(std::chrono::milliseconds(1));
  EXPECT_EQ(read.load(), 4u) << "the generation was read with the frame's lock held elsewhere";
  ::flock(partner, LOCK_UN);
  take.join();
  ::close(partner);
  EXPECT_EQ(master.Generation(), 4u);
}

// A board that cleared redundancy enable (its stop for a reboot runs the relinquish actions and
// then leaves the switching) takes no part: its soft activate or take control asks nothing of
// the active partner, a free frame is not handed to it, and its partner's death leaves it none.
TEST(FrameArbiter, ABoardThatLeftTheSwitchingAsksForNothingAndIsHandedNothing) {
  const auto frame = testDir() / "frame";
  auto master = std::make_unique<FrameArbiter>(frame, 0);
  FrameArbiter slave(frame, 1);
  master->MarkEngaged();
  slave.MarkEngaged();
  slave.WriteControl(FrameArbiter::kCtlEnable | FrameArbiter::kCtlTake);
  ASSERT_EQ(slave.WriteControl(FrameArbiter::kCtlEnable | FrameArbiter::kCtlTake).state, FrameArbiter::kActive);
  EXPECT_EQ(master->WriteControl(FrameArbiter::kCtlEnable).state, FrameArbiter::kIdle);
  // The active slave stops: the relinquish actions clear take control, then redundancy goes off.
  slave.WriteControl(FrameArbiter::kCtlEnable);
  slave.WriteControl(0);
  EXPECT_EQ(master->Poll().state, FrameArbiter::kTakeControl) << "the partner with redundancy enabled gets the frame";
  EXPECT_EQ(master->WriteControl(FrameArbiter::kCtlEnable | FrameArbiter::kCtlTake).state, FrameArbiter::kActive);
  const std::uint32_t generation = master->Generation();
  constexpr std::uint16_t kBoth = FrameArbiter::kCtlSoftActivate | FrameArbiter::kCtlTake;
  for (const std::uint16_t asked : {FrameArbiter::kCtlSoftActivate, FrameArbiter::kCtlTake, kBoth}) {
    EXPECT_EQ(slave.WriteControl(asked).state, FrameArbiter::kIdle) << "control word 0x" << std::hex << asked;
    EXPECT_EQ(master->Poll().state, FrameArbiter::kActive) << "control word 0x" << std::hex << asked;
  }
  EXPECT_EQ(master->Generation(), generation) << "the frame never changed hands";
  // The master lets go of the frame, then dies: neither hands it to the board that left.
  master->WriteControl(FrameArbiter::kCtlEnable);
  EXPECT_EQ(slave.Poll().state, FrameArbiter::kIdle);
  master.reset();
  EXPECT_EQ(slave.WriteControl(kBoth).state, FrameArbiter::kIdle);
  EXPECT_EQ(slave.Poll().state, FrameArbiter::kIdle);
  EXPECT_EQ(slave.Generation(), generation);
}

// A look at whether a slot is held takes nothing: a board starting in its slot while its partner
// (or a tool) keeps looking at that slot gets the slot, never the other one or neither.
TEST(FrameArbiter, LookingAtAFreeSlotNeverTurnsAwayTheBoardStartingInIt) {
  const auto frame = testDir() / "frame";
  FrameArbiter partner(frame, 1);
  std::atomic<bool> done{false};
  std::vector<std::thread> lookers;
  for (int i = 0; i < 4; ++i)
    lookers.emplace_back([&] {
      while (!done.load()) (void)FrameArbiter::Peek(frame, 0);
    });
  int turnedAway = 0;
  for (int start = 0; start < 5000; ++start) {
    try {
      FrameArbiter board(frame, 0);
      if (board.Slot() != 0)
        ++turnedAway;
    } catch (const std::runtime_error&) {
      ++turnedAway;
    }
  }
  done = true;
  for (std::thread& looker : lookers) looker.join();
  EXPECT_EQ(turnedAway, 0) << "of 5,000 starts in slot 0 beside a partner looking at it";
}

// A board looks at its partner's slot at every poll, from before the partner's slot file exists
// through each of the partner's lives in it: every life is seen while it lasts and its end at
// once, and the frame is handed over at each end.
TEST(FrameArbiter, EveryLifeOfThePartnerIsSeenFromBeforeItsFirst) {
  const auto frame = testDir() / "frame";
  FrameArbiter board(frame, 0);
  board.MarkEngaged();
  EXPECT_FALSE(board.SlotAlive(1)) << "no partner has joined the frame yet";
  for (int life = 0; life < 3; ++life) {
    auto partner = std::make_unique<FrameArbiter>(frame, 1);
    EXPECT_TRUE(board.SlotAlive(1)) << "life " << life;
    partner->MarkEngaged();
    partner->WriteControl(FrameArbiter::kCtlEnable | FrameArbiter::kCtlTake);
    EXPECT_EQ(partner->WriteControl(FrameArbiter::kCtlEnable | FrameArbiter::kCtlTake).state, FrameArbiter::kActive)
        << "life " << life;
    board.WriteControl(FrameArbiter::kCtlEnable);
    EXPECT_TRUE(board.Poll().remoteActive) << "life " << life;
    partner.reset();
    EXPECT_FALSE(board.SlotAlive(1)) << "life " << life;
    const auto handed = board.Poll();
    EXPECT_EQ(handed.state, FrameArbiter::kTakeControl) << "life " << life;
    EXPECT_EQ(handed.grant, FrameArbiter::kGrantPartnerGone) << "life " << life;
    EXPECT_EQ(board.WriteControl(FrameArbiter::kCtlEnable | FrameArbiter::kCtlTake).state, FrameArbiter::kActive)
        << "life " << life;
    // Lets go of the frame, free for the partner's next life.
    EXPECT_EQ(board.WriteControl(FrameArbiter::kCtlEnable).state, FrameArbiter::kIdle) << "life " << life;
  }
}

// A board's watchdog is the frame's to watch: an owner whose watchdog ran out counts as gone,
// stopped or not, and its partner is handed the frame; the owner, should it run again, finds
// itself idle. A watchdog not running (0) or not yet run out changes nothing, and a standby
// whose watchdog ran out is handed nothing.
TEST(FrameArbiter, AnOwnerWhoseWatchdogRanOutIsGivenUp) {
  struct Case {
    const char* name;
    std::int64_t ownerDeadline;    // ns from now; 0: no watchdog runs
    std::int64_t partnerDeadline;  // likewise
    bool handedOver;
  };
  constexpr std::int64_t kHour = 3'600'000'000'000;
  const Case cases[] = {
      {"no watchdog runs", 0, 0, false},
      {"the owner's watchdog runs", kHour, kHour, false},
      {"the owner's watchdog ran out", -1, kHour, true},
      {"the owner's ran out, the partner's runs not", -1, 0, true},
      {"the partner's ran out", kHour, -1, false},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    const auto frame = testDir() / "frame";
    FrameArbiter owner(frame, 0);
    FrameArbiter partner(frame, 1);
    owner.MarkEngaged();
    partner.MarkEngaged();
    owner.WriteControl(FrameArbiter::kCtlTake | FrameArbiter::kCtlEnable);
    ASSERT_EQ(owner.WriteControl(FrameArbiter::kCtlTake | FrameArbiter::kCtlEnable).state, FrameArbiter::kActive);
    ASSERT_EQ(partner.WriteControl(FrameArbiter::kCtlEnable).state, FrameArbiter::kIdle);
    const std::uint64_t now = FrameArbiter::MonotonicNs();
    const auto at = [&](std::int64_t d) {
      return d == 0 ? 0 : static_cast<std::uint64_t>(static_cast<std::int64_t>(now) + d);
    };
    owner.SetWatchdogDeadline(at(c.ownerDeadline));
    partner.SetWatchdogDeadline(at(c.partnerDeadline));
    EXPECT_EQ(owner.WatchdogRanOut(0), c.ownerDeadline < 0);
    const auto view = partner.Poll();
    EXPECT_EQ(view.state, c.handedOver ? FrameArbiter::kTakeControl : FrameArbiter::kIdle);
    if (c.handedOver) {
      EXPECT_EQ(view.grant, FrameArbiter::kGrantPartnerGone);
      EXPECT_EQ(owner.Poll().state, FrameArbiter::kIdle) << "the hung owner wakes idle";
      EXPECT_EQ(partner.WriteControl(FrameArbiter::kCtlTake | FrameArbiter::kCtlEnable).state, FrameArbiter::kActive);
    } else {
      EXPECT_TRUE(view.remoteActive);
      EXPECT_EQ(owner.Poll().state, FrameArbiter::kActive);
    }
  }
}

TEST(BoardPair, KillingTheActiveBoardHandsControlToTheStandby) {
  auto dir = testDir();
  ASSERT_TRUE(markFrame(dir));
  auto frame = dir / "frame";
  BoardProcess first(dir / "b1", false);
  ASSERT_TRUE(waitFor([&] { return FrameArbiter::Peek(frame, 0) == FrameArbiter::kActive; }));
  BoardProcess second(dir / "b2", true);
  std::string shown = second.Shell("fpnlStatusShow");
  EXPECT_NE(shown.find("IDLE State ACT 0, RLQ 0, R_A 32, SLV 16"), std::string::npos) << shown;

  first.Kill();
  ASSERT_TRUE(waitFor([&] { return FrameArbiter::Peek(frame, 1) == FrameArbiter::kActive; }));
  // The board's own view follows the frame's at its next poll.
  EXPECT_TRUE(waitFor([&] {
    shown = second.Shell("frontPanelShow");
    return shown.find("SLAVE, ACTIVE") != std::string::npos;
  })) << shown;
}

}  // namespace
}  // namespace bsp::test
