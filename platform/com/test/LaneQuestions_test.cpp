#include "platform/com/lane/LaneQuestions.h"

#include <capnp/serialize.h>
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "platform/com/test/LaneFixture.h"

namespace platform::com {
namespace {

using test::ITest;
using test::ITestEvents;

// A wire that keeps the question of each call the lane sends.
struct QuestionWire final : LaneWire {
  void sendLane(capnp::MessageBuilder& frame) override {
    questions.push_back(frame.getRoot<schema::LaneFrame>().asReader().getCall().getQuestion());
  }
  void sendLaneFramed(kj::ArrayPtr<const kj::byte>) override {}
  void sendWritten() override {}
  std::vector<std::uint32_t> questions;
};

// The lane receives one frame answering the questions `first` to `first + count - 1`.
void ReceiveAnswerRun(Lane& lane, std::uint32_t first, std::uint32_t count) {
  capnp::MallocMessageBuilder frame;
  auto r = frame.initRoot<schema::LaneFrame>().initAnswers();
  r.setFirst(first);
  r.setCount(count);
  auto words = capnp::messageToFlatArray(frame);
  auto reader = kj::heap<capnp::FlatArrayMessageReader>(words);
  lane.received(kj::Own<capnp::MessageReader>(kj::mv(reader)).attach(kj::mv(words)));
}

// Runs of answers to told questions, of two sinks in turn: each sink is told how many of its
// questions a run answered, once for each stretch of its questions in turn; none is told twice;
// a run answered again, or one of questions never asked, tells nobody; a sink told that asks
// again from inside its telling has its new question answered by a later run.
TEST(LaneQuestions, ARunOfToldQuestionsTellsEachSinkItsCountInTurn) {
  kj::EventLoop loop;
  kj::WaitScope waitScope(loop);
  struct Count final : LaneAnswered {
    void answered(bool failed) override { tellings.push_back(failed ? -1 : 1); }
    void answeredMany(std::uint32_t count) override {
      tellings.push_back(static_cast<int>(count));
      if (again) {
        again();
        again = nullptr;
      }
    }
    std::vector<int> tellings;
    std::function<void()> again;
  };
  struct Case {
    const char* what;
    std::string sinks;  // the sink ('a' or 'b') told of each question asked, in turn
    std::vector<std::pair<std::uint32_t, std::uint32_t>> runs;  // first (from 1) and count
    std::vector<int> a, b;
  };
  const Case cases[] = {
      {"one sink, one run", "aaaa", {{1, 4}}, {4}, {}},
      {"two sinks in turn", "aabbba", {{1, 6}}, {2, 1}, {3}},
      {"a run in two", "abab", {{1, 2}, {3, 2}}, {1, 1}, {1, 1}},
      {"a run answered again", "aaa", {{1, 3}, {1, 3}}, {3}, {}},
      {"a run past the oldest", "aaab", {{2, 3}, {1, 1}}, {2, 1}, {1}},
      {"questions never asked", "ab", {{5, 2}, {1, 2}}, {1}, {1}},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    QuestionWire wire;
    auto lane = kj::refcounted<Lane>(wire);
    auto a = kj::refcounted<Count>(), b = kj::refcounted<Count>();
    auto tell = [&](Count& to) {
      capnp::MallocMessageBuilder frame;
      lane->tell(frame, frame.initRoot<schema::LaneFrame>().initCall(), kj::addRef(to));
    };
    for (char s : c.sinks) tell(s == 'a' ? *a : *b);
    for (auto [first, count] : c.runs) ReceiveAnswerRun(*lane, first, count);
    EXPECT_EQ(a->tellings, c.a);
    EXPECT_EQ(b->tellings, c.b);
    // Asked again from inside a telling: answered by the next run, and only then.
    a->tellings.clear();
    a->again = [&] { tell(*a); };
    tell(*a);
    const std::uint32_t asked = wire.questions.back();
    ReceiveAnswerRun(*lane, asked, 1);
    ASSERT_EQ(wire.questions.back(), asked + 1);
    ReceiveAnswerRun(*lane, asked + 1, 1);
    EXPECT_EQ(a->tellings, (std::vector<int>{1, 1}));
    lane->ended(KJ_EXCEPTION(DISCONNECTED, "ended"));
    waitScope.poll();
  }
}

// One sink's questions in turn, answered in parts: an answer alone in the middle of them, runs
// that end inside them, a run over a question answered already and one across another sink's
// questions; each question is told once, and those left are told failed at the connection's end.
TEST(LaneQuestions, ASinksQuestionsInTurnAreToldOnceEachAsTheirAnswersComeInParts) {
  kj::EventLoop loop;
  kj::WaitScope waitScope(loop);
  struct Count final : LaneAnswered {
    void answered(bool failed) override { tellings.push_back(failed ? -1 : 1); }
    void answeredMany(std::uint32_t count) override { tellings.push_back(static_cast<int>(count)); }
    std::vector<int> tellings;
  };
  QuestionWire wire;
  auto lane = kj::refcounted<Lane>(wire);
  auto a = kj::refcounted<Count>(), b = kj::refcounted<Count>();
  auto tell = [&](Count& to, int times) {
    for (int i = 0; i < times; ++i) {
      capnp::MallocMessageBuilder frame;
      lane->tell(frame, frame.initRoot<schema::LaneFrame>().initCall(), kj::addRef(to));
    }
  };
  auto answer = [&](std::uint32_t question) {
    capnp::MallocMessageBuilder frame;
    frame.initRoot<schema::LaneFrame>().initAnswer().setQuestion(question);
    auto words = capnp::messageToFlatArray(frame);
    auto reader = kj::heap<capnp::FlatArrayMessageReader>(words);
    lane->received(kj::Own<capnp::MessageReader>(kj::mv(reader)).attach(kj::mv(words)));
  };
  tell(*a, 10);  // questions 1 to 10
  tell(*b, 2);   // 11, 12
  tell(*a, 3);   // 13 to 15
  ASSERT_EQ(wire.questions, (std::vector<std::uint32_t>{1, 2, 3, 4, 5, 6, 7, 8, 9, 10, 11, 12, 13, 14, 15}));
  answer(5);  // alone, in the middle
  answer(5);
  ReceiveAnswerRun(*lane, 1, 3);  // ends inside the run
  ReceiveAnswerRun(*lane, 4, 4);  // over 5, answered already
  ReceiveAnswerRun(*lane, 8, 6);  // the rest of a's first, b's, one of a's last
  ReceiveAnswerRun(*lane, 8, 6);  // again: nobody
  EXPECT_EQ(a->tellings, (std::vector<int>{1, 3, 3, 3, 1}));
  EXPECT_EQ(b->tellings, (std::vector<int>{2}));
  lane->ended(KJ_EXCEPTION(DISCONNECTED, "ended"));
  EXPECT_EQ(a->tellings, (std::vector<int>{1, 3, 3, 3, 1, -1, -1}));
  EXPECT_EQ(b->tellings, (std::vector<int>{2}));
}

// The question table on its own, under a wire that keeps what is sent: a question left
// unanswered while thousands after it are answered is still answered, by its own answer; an
// answer to a question answered already, or never asked, changes nothing; a told question is
// told once, and the connection's end tells those still waiting, failed.
TEST(LaneQuestions, AnOldQuestionIsAnsweredAfterThousandsAnsweredAfterIt) {
  kj::EventLoop loop;
  kj::WaitScope waitScope(loop);
  QuestionWire wire;
  auto lane = kj::refcounted<Lane>(wire);
  auto ask = [&] {
    capnp::MallocMessageBuilder frame;
    return lane->ask(frame, frame.initRoot<schema::LaneFrame>().initCall());
  };
  auto answer = [&](std::uint32_t question, bool failed = false) {
    auto frame = kj::heap<capnp::MallocMessageBuilder>();
    auto a = frame->initRoot<schema::LaneFrame>().initAnswer();
    a.setQuestion(question);
    if (failed)
      a.initFailure().setDescription("failed");
    auto words = capnp::messageToFlatArray(*frame);
    // As the socket's stream hands it on: taken where it lies when it can be, received else.
    std::vector<kj::byte> framed(words.asBytes().begin(), words.asBytes().end());
    framed[3] |= 0x80;
    if (lane->tookFramed(kj::arrayPtr(framed.data(), framed.size()), capnp::ReaderOptions()))
      return;
    auto reader = kj::heap<capnp::FlatArrayMessageReader>(words);
    lane->received(kj::Own<capnp::MessageReader>(kj::mv(reader)).attach(kj::mv(words)));
  };
  struct Count final : LaneAnswered {
    void answered(bool failed) override { (failed ? failures : answers)++; }
    int answers = 0, failures = 0;
  };
  auto told = kj::refcounted<Count>();

  auto oldest = ask().then([](kj::Own<capnp::MessageReader>) { return true; }).eagerlyEvaluate(nullptr);
  constexpr int kLater = 3 * Lane::kQuestionRing;
  for (int i = 0; i < kLater; ++i) {
    auto later = ask();
    answer(wire.questions.back());
    EXPECT_TRUE(later.poll(waitScope)) << i;
  }
  EXPECT_FALSE(oldest.poll(waitScope));
  answer(wire.questions.back());  // answered already
  answer(0);                      // never asked
  answer(wire.questions.front());
  ASSERT_TRUE(oldest.poll(waitScope));
  EXPECT_TRUE(oldest.wait(waitScope));

  // Told: each answer once; a second answer to the same question, nothing.
  for (bool failed : {false, true}) {
    capnp::MallocMessageBuilder frame;
    lane->tell(frame, frame.initRoot<schema::LaneFrame>().initCall(), kj::addRef(*told));
    answer(wire.questions.back(), failed);
    answer(wire.questions.back(), failed);
  }
  EXPECT_EQ(told->answers, 1);
  EXPECT_EQ(told->failures, 1);
  // A told question left behind while thousands of told ones after it are answered.
  {
    capnp::MallocMessageBuilder first;
    lane->tell(first, first.initRoot<schema::LaneFrame>().initCall(), kj::addRef(*told));
    const auto behind = wire.questions.back();
    for (int i = 0; i < kLater; ++i) {
      capnp::MallocMessageBuilder later;
      lane->tell(later, later.initRoot<schema::LaneFrame>().initCall(), kj::addRef(*told));
      answer(wire.questions.back());
    }
    EXPECT_EQ(told->answers, 1 + kLater);
    answer(behind);
    answer(behind);
    EXPECT_EQ(told->answers, 2 + kLater);
    told->answers = 1;
  }
  // A run of answers: each question of it waiting is answered once, a promise's with empty
  // results; one answered already, or never asked, changes nothing; a run longer than the
  // questions that can wait cannot be read.
  {
    auto answers = [&](std::uint32_t first, std::uint32_t count) { ReceiveAnswerRun(*lane, first, count); };
    const int before = told->answers;
    std::vector<kj::Promise<bool>> asked;
    for (int i = 0; i < 3; ++i) {
      capnp::MallocMessageBuilder frame;
      lane->tell(frame, frame.initRoot<schema::LaneFrame>().initCall(), kj::addRef(*told));
      asked.push_back(ask()
                          .then([](kj::Own<capnp::MessageReader> frame) {
                            auto answer = frame->getRoot<schema::LaneFrame>().getAnswer();
                            return !answer.isFailure() && answer.getResults().isNull();
                          })
                          .eagerlyEvaluate(nullptr));
    }
    const auto last = wire.questions.back();
    answers(last - 5, 6);
    answers(last - 5, 6);
    answers(last + 100, 3);
    EXPECT_EQ(told->answers, before + 3);
    for (auto& a : asked) {
      ASSERT_TRUE(a.poll(waitScope));
      EXPECT_TRUE(a.wait(waitScope));
    }
    EXPECT_THROW(answers(1, 3 * Lane::kQuestionRing), kj::Exception);
  }
  capnp::MallocMessageBuilder frame;
  lane->tell(frame, frame.initRoot<schema::LaneFrame>().initCall(), kj::addRef(*told));
  auto waiting = ask();
  lane->ended(KJ_EXCEPTION(DISCONNECTED, "ended"));
  EXPECT_EQ(told->failures, 2);
  EXPECT_THROW(waiting.wait(waitScope), kj::Exception);
  // After the end, a told call fails at once.
  capnp::MallocMessageBuilder after;
  lane->tell(after, after.initRoot<schema::LaneFrame>().initCall(), kj::addRef(*told));
  EXPECT_EQ(told->failures, 3);
}

// The table on its own, its questions asked as a server's list and a caller ask them: one
// waited for by a promise (1), three told to sink A (2-4), one to sink B (5), a run of three told
// to A (6-8). Whatever order the answers come in, each question is taken once, by the one that
// waits for it; a run is taken at once only from the oldest, all of it told; what was not taken
// is still there at the end.
TEST(LaneQuestionTable, EachQuestionIsTakenOnceByTheOneWaitingForItInAnyOrder) {
  struct Counted final : LaneAnswered {
    void answered(bool) override {}
  };
  enum Kind { kTake, kTakeTold, kTakeToldRun };
  struct Step {
    Kind kind;
    std::uint32_t first, count;
    // Who is given the question ('P' its promise, 'A', 'B'), '-' for nobody; for a run, each
    // one told and how many of its questions, none where the run is not taken.
    std::string taken;
  };
  struct Case {
    const char* what;
    std::vector<Step> steps;
    std::uint32_t left;  // questions still waiting at the end
  };
  const Case cases[] = {
      {"in turn",
       {{kTake, 1, 1, "P"},
        {kTakeTold, 2, 1, "A"},
        {kTakeTold, 3, 1, "A"},
        {kTakeTold, 4, 1, "A"},
        {kTakeTold, 5, 1, "B"},
        {kTakeTold, 6, 1, "A"},
        {kTakeTold, 7, 1, "A"},
        {kTakeTold, 8, 1, "A"}},
       0},
      {"runs from the oldest",
       {{kTakeToldRun, 1, 3, ""},
        {kTake, 1, 1, "P"},
        {kTakeToldRun, 2, 4, "A3B1"},
        {kTakeToldRun, 6, 2, "A2"},
        {kTakeToldRun, 8, 1, "A1"}},
       0},
      {"out of turn, a run parted about its middle",
       {{kTakeTold, 3, 1, "A"},
        {kTakeTold, 3, 1, "-"},
        {kTakeTold, 2, 1, "A"},
        {kTakeTold, 7, 1, "A"},
        {kTakeTold, 4, 1, "A"},
        {kTakeTold, 8, 1, "A"},
        {kTakeTold, 6, 1, "A"},
        {kTake, 5, 1, "B"},
        {kTake, 1, 1, "P"}},
       0},
      {"a promise's question is not told", {{kTakeTold, 1, 1, "-"}}, 8},
      {"questions never asked", {{kTakeTold, 9, 1, "-"}, {kTake, 0, 1, "-"}, {kTakeToldRun, 9, 2, ""}}, 8},
      {"a run not from the oldest, or over a promise",
       {{kTakeToldRun, 3, 2, ""}, {kTakeToldRun, 1, 8, ""}, {kTake, 1, 1, "P"}, {kTakeToldRun, 3, 2, ""}},
       7},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    auto a = kj::refcounted<Counted>();
    auto b = kj::refcounted<Counted>();
    auto nameOf = [&](const LaneAnswered* told) { return told == a.get() ? "A" : told == b.get() ? "B" : "?"; };
    LaneQuestions table;
    auto promised = kj::newPromiseAndFulfiller<kj::Own<capnp::MessageReader>>();
    ASSERT_EQ(table.add(LaneWaiting{kj::mv(promised.fulfiller), {}}), 1u);
    for (std::uint32_t q = 2; q <= 4; ++q) ASSERT_EQ(table.addTold(*a), q);
    ASSERT_EQ(table.addTold(*b), 5u);
    ASSERT_EQ(table.addToldRun(*a, 3), 6u);
    for (const auto& step : c.steps) {
      SCOPED_TRACE(step.first);
      std::string taken;
      if (step.kind == kTake) {
        KJ_IF_MAYBE (w, table.take(step.first)) {
          taken = w->fulfiller.get() != nullptr ? "P" : nameOf(w->told.get());
        } else {
          taken = "-";
        }
      } else if (step.kind == kTakeTold) {
        auto told = table.takeTold(step.first);
        taken = told.get() == nullptr ? "-" : nameOf(told.get());
      } else {
        std::vector<std::pair<kj::Own<LaneAnswered>, std::uint32_t>> runs;
        if (table.takeToldRun(step.first, step.count, runs))
          for (auto& [told, count] : runs) taken += nameOf(told.get()) + std::to_string(count);
        else
          EXPECT_TRUE(runs.empty());
      }
      EXPECT_EQ(taken, step.taken);
    }
    std::uint32_t left = 0;
    for (auto& [waiting, count] : table.takeAll()) {
      EXPECT_TRUE(waiting.waits());
      left += count;
    }
    EXPECT_EQ(left, c.left);
    EXPECT_TRUE(table.takeAll().empty());
  }
}

}  // namespace
}  // namespace platform::com
