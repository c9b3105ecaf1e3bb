#include "RouterControl/core/storyboard/schedule.h"

#include <gtest/gtest.h>

#include <atomic>
#include <cstdio>
#include <functional>
#include <memory>
#include <string>
#include <utility>
#include <vector>

#include "RouterControl/KX7000_BSP/test/boardFixture.h"
#include "RouterControl/core/coreServices.h"
#include "RouterControl/core/storyboard/answerGate.h"
#include "RouterControl/core/storyboard/orderFloor.h"
#include "RouterControl/core/testing/boardVideoTime.h"
#include "RouterControl/core/testing/boardZone.h"
#include "RouterControl/core/testing/capturingEventSink.h"
#include "RouterControl/core/testing/frameFixture.h"
#include "RouterControl/core/testing/xptTakeActor.h"
#include "RouterControl/host/clock/virtualClock.h"
#include "RouterControl/host/kernel/taskLib.h"

namespace rc::test {
namespace {

using S = Schedule;

// A schedule engaged at 30 frames a second (urgent budget 3960 µs, ceiling 7128 µs, routine
// budget 5760 µs per 48 ms), its directors plain casts that run only when the test says.
class ScheduleTest : public FrameFixture {
 protected:
  void SetUp() override {
    FrameFixture::SetUp();
    schedule = std::make_unique<Schedule>();
    urgent = std::make_unique<Cast>();
    routine = std::make_unique<Cast>();
    schedule->Engage(urgent.get(), routine.get(), 0, 48, kRate, false);
    schedule->StartFrames();
  }
  void TearDown() override {
    schedule.reset();
    urgent.reset();
    routine.reset();
    FrameFixture::TearDown();
  }

  void Tick() {
    NextFrame();
    schedule->FrameTick();
  }
  static void RunAll(Cast& cast) {
    while (cast.Pending() > 0) {
      cast.SingleEventWork();
    }
  }
  TakeActor* Make(Actor::QoS q, int takes = 1, std::uint32_t cost = 10) { return new TakeActor(log, q, takes, cost); }
  TakeActor* Deferred(std::uint32_t frames, int takes = 1, std::uint32_t cost = 10) {
    auto* actor = Make(Actor::DEFERRED, takes, cost);
    actor->SetDeferredTime(In(frames));
    return actor;
  }
  // Schedules `actor`; a rejected one is deleted, as callers do.
  std::uint32_t Add(Actor* actor) {
    const std::uint32_t status = schedule->AddToSchedule(actor);
    if (status & S::ACTOR_REJECTED)
      delete actor;
    return status;
  }

  TakeActor::Log log;
  std::unique_ptr<Schedule> schedule;
  std::unique_ptr<Cast> urgent, routine;
};

TEST_F(ScheduleTest, BudgetsFollowTheFramePeriod) {
  EXPECT_EQ(schedule->UrgentBudget(), 3960u);
  EXPECT_EQ(schedule->UrgentCeiling(), 7128u);
  EXPECT_EQ(schedule->RoutineBudget(), 5760u);
  schedule->Engage(urgent.get(), routine.get(), 0, 48, 25, false);
  EXPECT_EQ(schedule->UrgentBudget(), 4800u);
  EXPECT_EQ(schedule->UrgentCeiling(), 8640u);
}

TEST_F(ScheduleTest, UrgentActorRunsTwoFramesAfterItWasFiled) {
  const VideoFrameTime filed = now();
  EXPECT_EQ(Add(Make(Actor::URGENT)), 0u);
  EXPECT_EQ(schedule->CurrentFrame(), In(2));
  Tick();
  ASSERT_EQ(urgent->Pending(), 1) << "handed over at once, run here";
  RunAll(*urgent);
  ASSERT_EQ(log.ran.size(), 1u);
  EXPECT_EQ(AddFrames(log.ran[0], 1, kRate, false), AddFrames(filed, 2, kRate, false));
  EXPECT_EQ(log.deleted, 1);
  EXPECT_EQ(schedule->MetricsOf(Actor::URGENT).scheduled, 1u);
}

TEST_F(ScheduleTest, LateAndEarlyActorsAreFiledByTheirCreationTime) {
  // Created after a frame start whose tick is still to be served: with nothing filed ahead of
  // it, handed over at once, as after the tick; behind an actor of the frame it lands in, held
  // off one frame. (The first actor fills the next frame start's budget, so the second waits in
  // the current agenda.)
  NextFrame();
  EXPECT_EQ(Add(Make(Actor::URGENT)), 0u);
  EXPECT_EQ(urgent->Pending(), 1) << "handed over at once before the tick";
  RunAll(*urgent);
  schedule->FrameTick();
  EXPECT_EQ(Add(Make(Actor::URGENT, 1, 3960)), 0u);
  EXPECT_EQ(Add(Make(Actor::URGENT)), S::URGENT_OVERBUDGET | S::ACTOR_HELD_OVER);
  NextFrame();
  auto* heldOff = Make(Actor::URGENT);
  EXPECT_EQ(Add(heldOff), S::ACTOR_HELD_OFF | S::AGENDA_PREEMPTOR);
  EXPECT_EQ(heldOff->RequiredQoS(), Actor::DEFERRED);
  EXPECT_EQ(heldOff->DeferredTime(), In(2));
  schedule->FrameTick();

  // Created two frames ago and never filed: a straggler in the current agenda.
  auto* straggler = Make(Actor::URGENT);
  Tick();
  EXPECT_EQ(Add(straggler), S::ACTOR_DELAYED | S::AGENDA_STRAGGLER | 1u);

  // A deferred actor whose time has come is made urgent.
  auto* due = Deferred(0);
  EXPECT_EQ(Add(due), S::ACTOR_EXPEDITED | S::DEFERRED_HISTORY);
  EXPECT_EQ(due->RequiredQoS(), Actor::URGENT);
}

// A take that may run where it is filed, its action naming it in `order` and then doing `then`.
class FiledSwitch : public TakeActor {
 public:
  FiledSwitch(Log& log, std::vector<std::string>& order, std::string name, bool whereFiled, std::uint32_t cost = 10,
              std::function<void()> then = {})
      : TakeActor(log, Actor::URGENT, 1, cost),
        order_(order),
        name_(std::move(name)),
        whereFiled_(whereFiled),
        then_(std::move(then)) {}
  void Action() override {
    TakeActor::Action();
    order_.push_back(name_);
    if (then_)
      then_();
  }
  bool RunsWhereFiled() const override { return whereFiled_; }

 private:
  std::vector<std::string>& order_;
  std::string name_;
  bool whereFiled_;
  std::function<void()> then_;
};

// A switch handed over at once to an urgent director that runs nothing is run by the task that
// files it, before AddToSchedule returns, after the switches waiting there, and counted in the
// frame's budget and in the director's runs as the director's own. Behind an actor waiting there
// that runs in the director only, or filed from within an action, it waits for the director, in
// its order.
TEST_F(ScheduleTest, ASwitchHandedOverAtOnceRunsWhereItIsFiledWhenTheDirectorRunsNothing) {
  struct Case {
    const char* what;
    int waiting;  // 0: none; 1: a switch waits in the director; 2: an actor that runs only there
    bool nested;  // filed from within the action of an actor the director runs
    std::vector<std::string> ranWhenFiled;  // the actions run when AddToSchedule returned
    std::vector<std::string> ran;           // in their order, once the director has run
  };
  const Case cases[] = {
      {"the director idle", 0, false, {"switch"}, {"switch"}},
      {"a switch waiting in the director", 1, false, {"waiting", "switch"}, {"waiting", "switch"}},
      {"an actor waiting that runs only in the director", 2, false, {}, {"waiting", "switch"}},
      {"filed from within an action", 0, true, {"outer"}, {"outer", "switch"}},
  };
  for (const auto& c : cases) {
    SetUp();
    std::vector<std::string> order, ranWhenFiled;
    // With the actor before it, all but 10 µs of the frame's budget.
    const auto file = [&] {
      EXPECT_EQ(Add(new FiledSwitch(log, order, "switch", true, schedule->UrgentBudget() - 20)), 0u) << c.what;
      ranWhenFiled = order;
    };
    if (c.waiting == 1)
      urgent->AddToCast(new FiledSwitch(log, order, "waiting", true));  // as a frame tick hands it over
    if (c.waiting == 2) {
      EXPECT_EQ(Add(new FiledSwitch(log, order, "waiting", false)), 0u) << c.what;
    }
    EXPECT_EQ(order.size(), 0u) << c.what;
    if (c.nested) {
      EXPECT_EQ(Add(new FiledSwitch(log, order, "outer", false, 10, file)), 0u) << c.what;
      urgent->SingleEventWork();
    } else {
      file();
    }
    EXPECT_EQ(ranWhenFiled, c.ranWhenFiled) << c.what;
    EXPECT_EQ(Add(Make(Actor::URGENT, 1, 30)), S::URGENT_OVERBUDGET | S::ACTOR_HELD_OVER)
        << c.what << ": the frame's budget holds the switch";
    EXPECT_EQ(schedule->WaitingActors(), 1) << c.what;
    RunAll(*urgent);  // the actor filed last waits in the current agenda for the tick
    EXPECT_EQ(order, c.ran) << c.what;
    EXPECT_EQ(urgent->ActorsRun(Actor::URGENT), c.ran.size()) << c.what;
    EXPECT_EQ(log.deleted, static_cast<int>(c.ran.size())) << c.what;
    TearDown();
    log = {};
  }
  SetUp();
}

// An answer sent after a switch the storyboard accepted waits until that switch has run, where
// the switch could not run where it was filed: behind an actor that runs in the director only,
// filed from within an action, or moved to a later frame. Answers leave in the order they were
// sent; one sent while nothing waits leaves at once, and a refused switch holds nothing back.
TEST_F(ScheduleTest, AnAnswerWaitsForTheSwitchesFiledBeforeItUntilTheyHaveRun) {
  struct Case {
    const char* what;
    int waiting;     // 0: none; 2: an actor that runs only in the director waits there
    bool overBudget;  // the switch does not fit in the frame: it waits in an agenda
    std::vector<std::string> sentWhenFiled;  // the answers sent once the switch was filed
  };
  const Case cases[] = {
      {"the director idle: the switch runs where it is filed", 0, false, {"first", "second"}},
      {"an actor waiting that runs only in the director", 2, false, {}},
      {"the frame's budget spent", 0, true, {}},
  };
  for (const auto& c : cases) {
    SetUp();
    std::vector<std::string> order, sent;
    const auto answer = [&](std::string name) { AnswerGate::Send([&sent, name] { sent.push_back(name); }); };
    if (c.waiting == 2) {
      EXPECT_EQ(Add(new FiledSwitch(log, order, "waiting", false)), 0u) << c.what;
    }
    if (c.overBudget) {
      ASSERT_EQ(schedule->SetReschedulePolicy(4), 0);  // a switch that does not fit is moved on
      Add(Make(Actor::URGENT, 1, schedule->UrgentCeiling()));
    }
    Add(new FiledSwitch(log, order, "switch", true));
    answer("first");
    answer("second");
    EXPECT_EQ(sent, c.sentWhenFiled) << c.what;
    for (int frame = 0; frame < 4 && order.size() < (c.waiting == 2 ? 2u : 1u); ++frame) {
      RunAll(*urgent);
      Tick();
    }
    RunAll(*urgent);
    EXPECT_EQ(sent, (std::vector<std::string>{"first", "second"})) << c.what << ": once the switch ran";
    EXPECT_EQ(AnswerGate::Outstanding(), 0) << c.what;
    answer("third");
    EXPECT_EQ(sent.back(), "third") << c.what << ": nothing waits";
    TearDown();
    log = {};
  }
  SetUp();
}


// A task that answers its requester itself (a shell call's return) waits as a sent answer
// would: at once with no change out, until the changes filed before it are kept, or until its
// bound runs out; the place its answer took then passes on its own, in its turn.
TEST_F(ScheduleTest, AnAnswerTheTaskGivesItselfAwaitsTheChangesFiledBeforeIt) {
  EXPECT_TRUE(AnswerGate::Await(0)) << "nothing out: no wait";
  std::atomic<int> awaited{-1};
  const auto await = [&](int ticks) {
    awaited = -1;
    rtos::taskSpawn("tAwait", 100, 0, 0, [&awaited, ticks] { awaited = AnswerGate::Await(ticks) ? 1 : 0; });
    rtos::VirtualClock::settle();
  };
  const std::uint64_t first = AnswerGate::Accept();
  await(1000);
  EXPECT_EQ(awaited, -1) << "a change filed before it is out";
  AnswerGate::Kept(first);
  rtos::VirtualClock::settle();
  EXPECT_EQ(awaited, 1);

  const std::uint64_t second = AnswerGate::Accept();
  await(5);
  rtos::VirtualClock::advance(6);
  rtos::VirtualClock::settle();
  EXPECT_EQ(awaited, 0) << "the bound ran out";
  std::vector<std::string> sent;
  AnswerGate::Send([&sent] { sent.push_back("later"); });
  EXPECT_TRUE(sent.empty()) << "behind the change and the place the wait took";
  AnswerGate::Kept(second);
  EXPECT_EQ(sent, std::vector<std::string>{"later"});
  EXPECT_EQ(AnswerGate::Waiting(), 0);
}

TEST_F(ScheduleTest, CrosspointTakesNeverExceedTheFrameLimits) {
  struct Case {
    const char* what;
    Actor::QoS qos;
    std::uint32_t policy;
    std::uint32_t lastStatus;  // of the actor that does not fit
  };
  const Case cases[] = {
      {"urgent, no moves", Actor::URGENT, 0, S::URGENT_OVERLOAD | S::ACTOR_REJECTED},
      {"urgent, one move", Actor::URGENT, 1, S::URGENT_OVERLOAD | S::ACTOR_DEFERRED | 1u},
      {"deferred, no moves", Actor::DEFERRED, 0, S::DEFERRED_OVERLOAD | S::ACTOR_REJECTED},
      {"deferred, one move", Actor::DEFERRED, 1, S::DEFERRED_OVERLOAD | S::ACTOR_DEFERRED | 1u},
  };
  for (const auto& c : cases) {
    SetUp();
    schedule->SetReschedulePolicy(c.policy);
    // 100 takes each: urgent frames hold 300, deferred frames 201.
    const int fit = c.qos == Actor::URGENT ? 3 : 2;
    for (int i = 0; i < fit; ++i) {
      EXPECT_EQ(Add(c.qos == Actor::URGENT ? Make(Actor::URGENT, 100) : Deferred(10, 100)), 0u) << c.what;
    }
    EXPECT_EQ(Add(c.qos == Actor::URGENT ? Make(Actor::URGENT, 100) : Deferred(10, 100)), c.lastStatus) << c.what;
    const auto m = schedule->MetricsOf(c.policy == 0 ? c.qos : Actor::DEFERRED);
    EXPECT_EQ(m.rejected, c.policy == 0 ? 1u : 0u) << c.what;
    TearDown();
  }
  SetUp();
}

TEST_F(ScheduleTest, UrgentWorkOverBudgetBorrowsFromTheRoutineDirector) {
  EXPECT_EQ(Add(Make(Actor::URGENT, 1, 3000)), 0u);
  EXPECT_EQ(Add(Make(Actor::URGENT, 1, 3000)), S::URGENT_OVERBUDGET | S::ACTOR_HELD_OVER);
  EXPECT_EQ(Add(Make(Actor::URGENT, 1, 3000)), S::URGENT_OVERBUDGET | S::ACTOR_REJECTED) << "beyond the ceiling";
  Tick();
  EXPECT_EQ(routine->Loan(), 6000u - 3960u);
  EXPECT_EQ(Add(Make(Actor::URGENT, 1, 100)), 0u);
  Tick();
  EXPECT_EQ(routine->Loan(), 0u) << "a frame within budget ends the loan";

  // A held-over actor whose port test also fails is moved, not left half placed.
  schedule->SetReschedulePolicy(1);
  EXPECT_EQ(Add(Make(Actor::URGENT, 250, 3000)), 0u);
  EXPECT_EQ(Add(Make(Actor::URGENT, 100, 3000)),
            S::URGENT_OVERBUDGET | S::ACTOR_HELD_OVER | S::URGENT_OVERLOAD | S::ACTOR_DEFERRED | 1u);
}

TEST_F(ScheduleTest, RoutineActorsGoStraightToTheRoutineDirectorWithinItsBudget) {
  EXPECT_EQ(Add(Make(Actor::ROUTINE, 1, 5000)), 0u);
  EXPECT_EQ(routine->Pending(), 1);
  EXPECT_EQ(Add(Make(Actor::ROUTINE, 1, 1000)), S::ROUTINE_OVERBUDGET | S::ACTOR_REJECTED);
  RunAll(*routine);
  EXPECT_EQ(routine->ActorsRun(Actor::ROUTINE), 1u);
}

TEST_F(ScheduleTest, RemovalNeedsFourFramesNotice) {
  auto* early = Deferred(3);
  auto* later = Deferred(10);
  auto* stranger = Deferred(10);
  ASSERT_EQ(Add(early), 0u);
  ASSERT_EQ(Add(later), 0u);
  TakeActor urgentActor(log, Actor::URGENT);
  TakeActor elsewhere(log, Actor::DEFERRED);
  elsewhere.SetDeferredTime(In(20));

  EXPECT_EQ(schedule->RemoveFromSchedule(&urgentActor), 1);
  EXPECT_EQ(schedule->RemoveFromSchedule(early), 2);
  EXPECT_EQ(schedule->RemoveFromSchedule(&elsewhere), 3);
  EXPECT_EQ(schedule->RemoveFromSchedule(stranger), 4);
  EXPECT_EQ(schedule->RemoveFromSchedule(later), 0);
  EXPECT_TRUE(later->Status() & S::ACTOR_REMOVED);
  EXPECT_EQ(schedule->MetricsOf(Actor::DEFERRED).removed, 1u);
  EXPECT_EQ(schedule->TimelineCount(), 2) << "the empty agenda is not at the front";
  delete later;
  delete stranger;
}

TEST_F(ScheduleTest, RemovalFreesEmptyAgendasAtTheFrontButKeepsFreeActors) {
  auto* free = Deferred(5, 1, 0);  // costs nothing, still scheduled
  auto* removed = Deferred(5);
  ASSERT_EQ(Add(free), 0u);
  ASSERT_EQ(Add(removed), 0u);
  EXPECT_EQ(schedule->RemoveFromSchedule(removed), 0);
  EXPECT_EQ(schedule->TimelineCount(), 1) << "an agenda with actors stays, whatever they cost";
  delete removed;
  for (int i = 0; i < 5; ++i) {
    Tick();
  }
  RunAll(*urgent);
  EXPECT_EQ(log.ran.size(), 1u);
}

TEST_F(ScheduleTest, FloodBeyondTheUrgentDirectorLosesNoActor) {
  // Two full frames while the director runs nothing: the second tick hands over 256 actors
  // to a queue of 128.
  for (int frame = 0; frame < 2; ++frame) {
    for (int i = 0; i < Agenda::kActors; ++i) {
      ASSERT_EQ(Add(Make(Actor::URGENT, 1, 1)), 0u);
    }
    Tick();
  }
  EXPECT_EQ(urgent->Pending(), Cast::kActors);
  EXPECT_EQ(schedule->WaitingActors(), Agenda::kActors) << "the rest is kept for the next frame";
  EXPECT_EQ(Add(Make(Actor::URGENT, 1, 1)), S::URGENT_Q_OVERFLOW | S::ACTOR_REJECTED) << "the frame is full";
  RunAll(*urgent);
  Tick();
  RunAll(*urgent);
  EXPECT_EQ(log.ran.size(), 2u * Agenda::kActors);
  EXPECT_EQ(log.deleted, 2 * Agenda::kActors + 1);
  EXPECT_EQ(schedule->WaitingActors(), 0);
  EXPECT_EQ(Add(Make(Actor::URGENT, 1, 1)), 0u) << "scheduling goes on";
}

TEST_F(ScheduleTest, MissedFramesRunAsMakeup) {
  // The makeup event gives the agenda's time as the board's local time (5 hours west).
  const test::BoardZone zone("EST::300");
  CapturingEventSink sink;
  ASSERT_EQ(Add(Deferred(4)), 0u);
  const VideoFrameTime due = In(4);
  for (int i = 0; i < 6; ++i) {
    NextFrame();  // the storyboard misses these ticks
  }
  schedule->FrameTick();
  ASSERT_EQ(sink.events.size(), 1u);
  EXPECT_EQ(sink.events[0].Word().Number(), 114);
  char expected[96];
  std::snprintf(expected, sizeof expected, "1 deferred events for 01/15/27 03:00:00:%02u reassigned for makeup.",
                static_cast<unsigned>(due.frame));
  EXPECT_NE(sink.events[0].Text().find(expected), std::string::npos) << sink.events[0].Text();
  Tick();
  RunAll(*urgent);
  EXPECT_EQ(log.ran.size(), 1u) << "its actors are not lost";
}

// A tick the storyboard misses leaves one agenda late while the next is due: the late one runs
// first, then the due one a frame later, so that takes of one output land in the order asked.
TEST_F(ScheduleTest, AMissedAgendaRunsBeforeTheAgendasAfterIt) {
  struct Numbered : TakeActor {
    Numbered(TakeActor::Log& log, std::vector<int>& order, int n)
        : TakeActor(log, Actor::DEFERRED), order(order), n(n) {}
    void Action() override {
      order.push_back(n);
      TakeActor::Action();
    }
    std::vector<int>& order;
    int n;
  };
  std::vector<int> order;
  for (int n = 0; n < 3; ++n) {
    auto* actor = new Numbered(log, order, n);
    actor->SetDeferredTime(In(static_cast<std::uint32_t>(3 + n)));
    ASSERT_EQ(Add(actor), 0u);
  }
  NextFrame();  // the storyboard misses this tick
  for (int i = 0; i < 6; ++i) {
    Tick();
    RunAll(*urgent);
  }
  EXPECT_EQ(order, (std::vector<int>{0, 1, 2}));
}

TEST_F(ScheduleTest, TimelineHoldsAtMost256Frames) {
  schedule->SetReschedulePolicy(5);
  for (std::uint32_t f = 0; f < Schedule::kTimeline; ++f) {
    ASSERT_EQ(Add(Deferred(10 + f)), 0u);
  }
  EXPECT_EQ(Add(Deferred(400)), S::TIMELINE_OVERFLOW | S::ACTOR_REJECTED);
  EXPECT_EQ(schedule->SetReschedulePolicy(256), -1);
}

class Notified : public Observer {
 public:
  void Update(void*) override { ++updates; }
  int updates = 0;
};

TEST_F(ScheduleTest, SlackObserversAreToldOnceWhenIdle) {
  Notified observers[Schedule::kSlackObservers + 1];
  EXPECT_EQ(schedule->AddSlackTimeObserver(&observers[0], 5), 0);
  EXPECT_EQ(schedule->AddSlackTimeObserver(&observers[0], 50), 0) << "again: no change";
  for (int i = 1; i < Schedule::kSlackObservers; ++i) {
    EXPECT_EQ(schedule->AddSlackTimeObserver(&observers[i], 1), 0);
  }
  EXPECT_EQ(schedule->AddSlackTimeObserver(&observers[8], 1), -1);
  ASSERT_EQ(Add(Deferred(6)), 0u);
  Tick();
  EXPECT_EQ(observers[0].updates, 0) << "deferred work within 5 frames";
  for (int i = 0; i < 8; ++i) {
    Tick();
  }
  for (int i = 0; i < Schedule::kSlackObservers; ++i) {
    EXPECT_EQ(observers[i].updates, 1) << i;
  }
}

TEST_F(ScheduleTest, ShowOnAnIdleBoardAndInDetail) {
  // The heading's date and time are the board's local time, as timeShow shows it.
  const test::BoardZone zone("EST::300");
  CoreServices services;
  services.calendarSeconds = [] { return std::int64_t{1'800'000'000}; };  // 2027-01-15 08:00:00 UTC
  installCoreServices(std::move(services));
  char* text = nullptr;
  std::size_t size = 0;
  std::FILE* out = open_memstream(&text, &size);
  schedule->Show(1, out);
  std::fclose(out);
  installCoreServices({});
  const std::string report(text, size);
  free(text);
  EXPECT_EQ(report.rfind("Storyboard --------------------------------------- 01/15/27 03:00:00\n\n", 0), 0u) << report;
  EXPECT_NE(report.find("Urgent           0         0         0         0  0x00000000\n"), std::string::npos) << report;
  EXPECT_NE(report.find("No deferred events\n"), std::string::npos);
  EXPECT_NE(report.find("   QoS   Status"), std::string::npos);
  EXPECT_NE(report.find("Deferred 0x00000000   0 | | | | | | | | | | | | | | | | | | |\n"), std::string::npos)
      << report;
}

// The floor of a frame: the latest frame in which an actor that asked for it or earlier was placed.
TEST(OrderFloorTest, StepsRiseAndPassedOnesAreForgotten) {
  auto at = [](std::uint32_t n) { return VideoFrameTime{100, n}; };
  OrderFloor<4> order;
  order.Placed(at(2), at(5));
  order.Placed(at(3), at(4));  // within the step before: nothing new
  order.Placed(at(6), at(8));
  order.Placed(at(1), at(3));
  order.Placed(at(7), at(7));  // placed where it asked: binds nothing
  EXPECT_EQ(order.Steps(), 3u);
  const std::pair<std::uint32_t, std::uint32_t> floors[] = {{1, 3}, {2, 5}, {4, 5}, {6, 8}, {7, 8}};
  for (const auto& [asked, floor] : floors) {
    EXPECT_EQ(order.Floor(at(asked)), at(floor)) << "asked " << asked;
  }
  for (std::uint32_t free : {0u, 5u, 8u, 9u}) {
    EXPECT_FALSE(order.Floor(at(free))) << "asked " << free;
  }
  order.Placed(at(2), at(9));  // covers the steps from 2 on
  EXPECT_EQ(order.Steps(), 2u);
  EXPECT_EQ(order.Floor(at(6)), at(9));
  EXPECT_EQ(order.Floor(at(1)), at(3));
  order.Passed(at(3));
  EXPECT_EQ(order.Steps(), 1u);
  EXPECT_EQ(order.Floor(at(4)), at(9));
  order.Passed(at(9));
  EXPECT_EQ(order.Steps(), 0u);
}

// The schedule on the simulated board, its directors served once per frame: the crosspoint
// matrix records in which frame every take executed.
class ScheduleOnBoard : public bsp::test::BoardFixture {
 protected:
  void SetUp() override {
    BoardFixture::SetUp();
    test::installBoardVideoTime();
    bsp::xptInit(nullptr, bsp::POS_STATUS, 0, 0);
    Fields(2);
    schedule = std::make_unique<Schedule>();
    schedule->Engage(&urgent, &routine, 0, 48, bsp::syncFrameRateGet(), bsp::syncIsSmpteDropFrame() != 0);
    schedule->StartFrames();
  }
  void TearDown() override {
    schedule.reset();
    installCoreServices({});
    BoardFixture::TearDown();
  }

  // One video frame: the banks loaded execute, their status is read back (which frees them),
  // then the storyboard's tick, and the urgent director runs what it was handed.
  void Frame() {
    Fields(2);
    StatusAndTick();
    RunUrgent();
  }

  // The status of the banks executed read back (which frees them), then the storyboard's tick.
  void StatusAndTick() {
    std::vector<bsp::XptTakeElement> status(4 * bsp::kXptBankMaxTakes + 1);
    int count = 0;
    std::uint16_t first = 0, last = 0;
    while (bsp::xptStatus(status.data(), &count, &first, &last) == 0 && count > 0) {
    }
    schedule->FrameTick();
  }

  void RunUrgent() {
    while (urgent.Pending() > 0) {
      urgent.SingleEventWork();
    }
  }

  Cast urgent, routine;
  std::unique_ptr<Schedule> schedule;
};

TEST_F(ScheduleOnBoard, NoFrameExecutesMoreThan300Takes) {
  schedule->SetReschedulePolicy(10);
  constexpr int kFrames = 12;
  constexpr int kActorsPerFrame = 40;  // 400 takes offered each frame
  int moved = 0, rejected = 0;
  const std::uint64_t firstFrame = hw().FrameCount();
  for (int f = 0; f < kFrames; ++f) {
    for (int a = 0; a < kActorsPerFrame; ++a) {
      auto* actor = new test::XptTakeActor(10, static_cast<std::uint16_t>(a * 10));
      const std::uint32_t status = schedule->AddToSchedule(actor);
      moved += (status & Schedule::ACTOR_DEFERRED) != 0;
      if (status & Schedule::ACTOR_REJECTED) {
        ++rejected;
        delete actor;
      }
    }
    Frame();
  }
  for (int f = 0; f < 20 && (schedule->TimelineCount() > 0 || schedule->WaitingActors() > 0); ++f) {
    Frame();
  }
  Frame();
  Frame();
  std::size_t total = 0;
  for (std::uint64_t frame = firstFrame; frame <= hw().FrameCount(); ++frame) {
    const auto n = hw().Matrix().SwitchesInFrame(frame).size();
    EXPECT_LE(n, 300u) << "frame " << frame;
    total += n;
  }
  EXPECT_GT(moved, 0);
  EXPECT_EQ(total + static_cast<std::size_t>(rejected) * 10, 10u * kFrames * kActorsPerFrame)
      << "every take accepted executes";
}

// A take that has to wait for a later frame holds back the takes filed after it that ask for an
// earlier frame: a smaller one that would still fit the frame it asks for must not switch its
// outputs before the one offered first, whose switch would then undo it.
TEST_F(ScheduleOnBoard, TakesFiledAfterAMovedOneStayBehindIt) {
  struct Case {
    const char* what;
    std::uint32_t deferredFrames;  // 0: urgent
    int fill;                      // takes that fill the frame asked for first
  };
  // Urgent frames hold 300 takes, deferred frames 201.
  const Case cases[] = {{"urgent", 0, 250}, {"deferred", 10, 150}};
  for (const auto& c : cases) {
    SetUp();
    schedule->SetReschedulePolicy(10);
    const VideoFrameTime due = schedule->Later(videoTimeNow(), c.deferredFrames);
    auto file = [&](int takes, std::uint16_t input) {
      auto* actor = new test::XptTakeActor(takes, 0, input);
      if (c.deferredFrames != 0) {
        actor->SetQoS(Actor::DEFERRED);
        actor->SetDeferredTime(due);
      }
      return schedule->AddToSchedule(actor);
    };
    EXPECT_EQ(file(c.fill, 1), 0u) << c.what;
    const std::uint32_t moved = file(100, 2);
    EXPECT_EQ(moved & (Schedule::ACTOR_DEFERRED | Schedule::ACTOR_REJECTED), Schedule::ACTOR_DEFERRED)
        << c.what << ": does not fit the frame it asks for";
    const std::uint32_t behind = file(50, 3);
    EXPECT_EQ(behind & (Schedule::ACTOR_DEFERRED | Schedule::ACTOR_REJECTED), Schedule::ACTOR_DEFERRED)
        << c.what << ": fits that frame, but files behind the one moved";
    const std::uint64_t first = hw().FrameCount();
    for (std::uint32_t f = 0; f < c.deferredFrames + 8; ++f) {
      Frame();
    }
    // Outputs 0 to 49: input 1, then 2, then 3, each in a frame of its own or in filing order.
    std::vector<std::uint16_t> inputs;
    for (const auto& s : hw().Matrix().Switches()) {
      if (s.frame >= first && s.output == 10 && s.level == 1)
        inputs.push_back(s.input);
    }
    EXPECT_EQ(inputs, (std::vector<std::uint16_t>{1, 2, 3})) << c.what;
    EXPECT_EQ(hw().Matrix().Input(1, 10), 3) << c.what << ": the last take offered holds the output";
    TearDown();
  }
  SetUp();
}
// On the bus as the router driver sets it up (takes on field 1 only), with the tick at every
// frame start: an urgent take filed in either field of a frame switches at the next frame start,
// and a timed one at the start of its own frame, not a field before it.
TEST_F(ScheduleOnBoard, TakesSwitchAtTheFrameStartAfterTheyAreLoaded) {
  struct Case {
    const char* what;
    int fieldsIn;                 // fields of the frame passed before the take is filed
    std::uint32_t deferred;       // frames on for a timed take; 0: urgent
    std::uint64_t framesOn;       // the frame it switches in, counted from the filing frame
  };
  const Case cases[] = {
      {"urgent, first field", 0, 0, 1},
      {"urgent, second field", 1, 0, 1},
      {"timed, first field", 0, 4, 4},
      {"timed, second field", 1, 4, 4},
  };
  for (const auto& c : cases) {
    SetUp();
    bsp::xptInit(nullptr, bsp::POS_STATUS, 0, 1);
    // A field, and at a frame start (the board's first field of a frame makes the field count
    // odd) the status read back and the tick; then the urgent director runs what it holds.
    auto field = [&] {
      Fields(1);
      if (hw().FieldCount() % 2 == 1)
        StatusAndTick();
      RunUrgent();
    };
    field();
    while (hw().FieldCount() % 2 == 0) {
      field();
    }
    const std::uint64_t filedIn = hw().FrameCount();
    for (int f = 0; f < c.fieldsIn; ++f) {
      field();
    }
    auto* actor = new test::XptTakeActor(1, 12, 5);
    if (c.deferred != 0) {
      actor->SetQoS(Actor::DEFERRED);
      actor->SetDeferredTime(schedule->Later(videoTimeNow(), c.deferred));
    }
    EXPECT_EQ(schedule->AddToSchedule(actor) & Schedule::ACTOR_REJECTED, 0u) << c.what;
    while (urgent.Pending() > 0) {
      urgent.SingleEventWork();
    }
    for (std::uint32_t f = 0; f < 2 * (c.deferred + 3); ++f) {
      field();
    }
    std::vector<std::uint64_t> frames;
    for (const auto& s : hw().Matrix().Switches()) {
      if (s.output == 12 && s.input == 5)
        frames.push_back(s.frame - filedIn);
    }
    EXPECT_EQ(frames, std::vector<std::uint64_t>{c.framesOn}) << c.what;
    TearDown();
  }
  SetUp();
}

}  // namespace
}  // namespace rc::test
