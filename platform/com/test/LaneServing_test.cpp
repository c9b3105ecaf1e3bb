#include "platform/com/lane/LaneServing.h"

#include <capnp/serialize.h>
#include <gtest/gtest.h>

#include <algorithm>
#include <cstring>
#include <functional>
#include <string>
#include <vector>

#include "platform/com/lane/Sink.h"
#include "platform/com/test/LaneFixture.h"

namespace platform::com {
namespace {

using test::ITest;
using test::ITestEvents;

// A sink the lane calls straight answers each notification once its work is done, later
// than the call when it waits for something; one that fails has its subscriber dropped, as a
// broken connection would.
TEST_F(LaneTest, ASinkMadeForTheLaneAnswersWhenItsWorkIsDoneAndItsFailureDropsIt) {
  struct Slow final : ITestEvents::Server {
    explicit Slow(std::vector<kj::Own<kj::PromiseFulfiller<void>>>& waiting) : waiting(waiting) {}
    kj::Promise<void> notify(NotifyContext context) override {
      KJ_REQUIRE(context.getParams().getN() < 100, "too far");
      auto paf = kj::newPromiseAndFulfiller<void>();
      waiting.push_back(kj::mv(paf.fulfiller));
      return kj::mv(paf.promise);
    }
    std::vector<kj::Own<kj::PromiseFulfiller<void>>>& waiting;
  };
  auto object = laneObject(rpcObject());
  std::vector<kj::Own<kj::PromiseFulfiller<void>>> waiting;
  advise(object, kj::heap<Slow>(waiting));
  ASSERT_TRUE(turnUntil([&] { return offered(); }));
  notify(1, 1);  // by the RPC system: the list switches once it is answered
  ASSERT_TRUE(turnUntil([&] { return waiting.size() == 1; }));
  waiting.front()->fulfill();
  ASSERT_TRUE(turnUntil([&] { return allAnswered(); }));
  notify(2, 4);
  ASSERT_TRUE(turnUntil([&] { return waiting.size() == 4; }));
  EXPECT_TRUE(subscriberOnLane());
  for (int turn = 0; turn < 20; ++turn) io.waitScope.poll();
  EXPECT_FALSE(allAnswered());
  for (auto& w : waiting) w->fulfill();
  EXPECT_TRUE(turnUntil([&] { return allAnswered(); }));
  EXPECT_EQ(subscribers.liveCount(), 1u);

  notify(100, 100);
  EXPECT_TRUE(turnUntil([&] { return subscribers.liveCount() == 0; }));
}

// A sink whose work is done when it returns (SinkDone or kj::READY_NOW, in turn here) is
// answered then, one that fails at once (a broken promise) drops its subscriber as one that
// throws does; bursts of both kinds meet every answer.
TEST_F(LaneTest, ASinkDoneAtOnceIsAnsweredAndOneFailedAtOnceDropsItsSubscriber) {
  struct AtOnce final : ITestEvents::Server {
    explicit AtOnce(std::vector<std::uint32_t>& heard) : heard(heard) {}
    kj::Promise<void> notify(NotifyContext context) override {
      const auto n = context.getParams().getN();
      if (n >= 100)
        return KJ_EXCEPTION(FAILED, "refused at once");
      heard.push_back(n);
      return n % 2 == 0 ? SinkDone() : kj::Promise<void>(kj::READY_NOW);
    }
    std::vector<std::uint32_t>& heard;
  };
  auto object = laneObject(rpcObject());
  std::vector<std::uint32_t> heard;
  advise(object, kj::heap<AtOnce>(heard));
  ASSERT_TRUE(turnUntil([&] { return offered(); }));
  notify(1, 1);
  ASSERT_TRUE(turnUntil([&] { return allAnswered(); }));
  notify(2, 60);
  ASSERT_TRUE(turnUntil([&] { return heard.size() == 60 && allAnswered(); }));
  EXPECT_TRUE(subscriberOnLane());
  for (std::uint32_t n = 1; n <= 60; ++n) EXPECT_EQ(heard[n - 1], n);
  EXPECT_EQ(subscribers.liveCount(), 1u);
  notify(100, 100);
  EXPECT_TRUE(turnUntil([&] { return subscribers.liveCount() == 0; }));
}

// A sink that throws at one call of a burst served in one turn still makes the calls after it,
// each once; its failure drops its subscriber.
TEST_F(LaneTest, ASinkThatThrowsInABurstMakesTheCallsAfterIt) {
  auto object = laneObject(rpcObject());
  std::vector<std::uint32_t> heard;
  advise(object, kj::heap<RefusingSink>(heard, 5));
  ASSERT_TRUE(turnUntil([&] { return offered(); }));
  notify(1, 1);
  ASSERT_TRUE(turnUntil([&] { return allAnswered(); }));
  ASSERT_TRUE(subscriberOnLane());
  notify(2, 10);
  ASSERT_TRUE(turnUntil([&] { return heard.size() == 9 && subscribers.liveCount() == 0; }));
  EXPECT_EQ(heard, (std::vector<std::uint32_t>{1, 2, 3, 4, 6, 7, 8, 9, 10}));
}

// A sink that keeps a call past its return (its work waits) reads that call's parameters when it
// resumes, after the calls behind it were served and answered at once, each with its own, and
// after a later burst was read and served meanwhile.
TEST_F(LaneTest, ASinkKeepingACallReadsItsOwnParametersAfterTheCallsBehindIt) {
  struct Keeping final : ITestEvents::Server {
    Keeping(std::vector<std::uint32_t>& heard, std::vector<kj::Own<kj::PromiseFulfiller<void>>>& waiting)
        : heard(heard), waiting(waiting) {}
    kj::Promise<void> notify(NotifyContext context) override {
      if (context.getParams().getN() % 3 != 0) {
        heard.push_back(context.getParams().getN());
        return kj::READY_NOW;
      }
      auto paf = kj::newPromiseAndFulfiller<void>();
      waiting.push_back(kj::mv(paf.fulfiller));
      return paf.promise.then([this, context]() mutable { heard.push_back(context.getParams().getN()); });
    }
    std::vector<std::uint32_t>& heard;
    std::vector<kj::Own<kj::PromiseFulfiller<void>>>& waiting;
  };
  auto object = laneObject(rpcObject());
  std::vector<std::uint32_t> heard;
  std::vector<kj::Own<kj::PromiseFulfiller<void>>> waiting;
  advise(object, kj::heap<Keeping>(heard, waiting));
  ASSERT_TRUE(turnUntil([&] { return offered(); }));
  notify(1, 1);  // by the RPC system: the list switches once it is answered
  ASSERT_TRUE(turnUntil([&] { return allAnswered(); }));
  ASSERT_TRUE(subscriberOnLane());
  notify(2, 40);
  ASSERT_TRUE(turnUntil([&] { return heard.size() == 27 && waiting.size() == 13; }));
  notify(41, 60);
  ASSERT_TRUE(turnUntil([&] { return heard.size() == 40 && waiting.size() == 20; }));
  for (auto& w : waiting) w->fulfill();
  ASSERT_TRUE(turnUntil([&] { return heard.size() == 60 && allAnswered(); }));
  std::vector<std::uint32_t> kept(heard.begin() + 40, heard.end());
  ASSERT_EQ(kept.size(), 20u);
  for (std::size_t i = 0; i < kept.size(); ++i) EXPECT_EQ(kept[i], 3 * (i + 1));
  EXPECT_EQ(std::set<std::uint32_t>(heard.begin(), heard.end()).size(), 60u);
}

// What a lane's answers left as, frame by frame: an answer's question, or a run's first question
// and count; and whether the frame was one that may wait (sendLaneAcknowledgements).
struct AnswersWire final : LaneWire {
  void record(kj::ArrayPtr<const capnp::word> words, bool waits = false) {
    capnp::FlatArrayMessageReader reader(words);
    auto root = reader.getRoot<schema::LaneFrame>();
    if (root.isAnswer())
      sent.push_back({root.getAnswer().getQuestion(), 0});
    else if (root.isAnswers())
      sent.push_back({root.getAnswers().getFirst(), root.getAnswers().getCount()});
    else
      return;
    waited.push_back(waits);
  }
  void sendLane(capnp::MessageBuilder& frame) override { record(capnp::messageToFlatArray(frame)); }
  void sendLaneFramed(kj::ArrayPtr<const kj::byte> framed) override { recordFramed(framed, false); }
  void sendLaneAcknowledgements(capnp::MessageBuilder& frame) override {
    record(capnp::messageToFlatArray(frame), true);
  }
  void sendLaneAcknowledgementsFramed(kj::ArrayPtr<const kj::byte> framed) override { recordFramed(framed, true); }
  void recordFramed(kj::ArrayPtr<const kj::byte> framed, bool waits) {
    while (framed.size() >= 8) {
      const std::uint32_t segments = (framed[0] | framed[1] << 8 | framed[2] << 16 | (framed[3] & 0x7f) << 24) + 1;
      ASSERT_EQ(segments, 1u);
      const std::size_t size = 8 + 8 * static_cast<std::size_t>(framed[4] | framed[5] << 8 | framed[6] << 16);
      auto words = kj::heapArray<capnp::word>(size / 8);
      std::memcpy(words.begin(), framed.begin(), size);
      words.asBytes()[3] &= 0x7f;
      record(words, waits);
      framed = framed.slice(size, framed.size());
    }
  }
  void sendWritten() override {}
  std::vector<std::pair<std::uint32_t, std::uint32_t>> sent;
  std::vector<bool> waited;
};

// The call of `frame` (its frame's root) to `object`'s method, as question `question`.
schema::LaneCall::Builder InitCall(capnp::MessageBuilder& frame, std::uint32_t question, std::uint32_t object,
                                   std::uint64_t interfaceId, std::uint16_t methodId) {
  auto call = frame.initRoot<schema::LaneFrame>().initCall();
  call.setQuestion(question);
  call.setObject(object);
  call.setInterfaceId(interfaceId);
  call.setMethodId(methodId);
  return call;
}

// Whether `lane` took the frame built in `frame`, framed and marked as it comes from a socket,
// where it lies (Lane::tookFramed).
bool TookFramed(Lane& lane, capnp::MessageBuilder& frame) {
  auto words = capnp::messageToFlatArray(frame);
  std::vector<kj::byte> framed(words.asBytes().begin(), words.asBytes().end());
  framed[3] |= 0x80;
  return lane.tookFramed(kj::arrayPtr(framed.data(), framed.size()), capnp::ReaderOptions());
}

// Calls of the sink `id` of `lane` with the questions `questions`, each framed as it came.
void CallSink(Lane& lane, std::uint32_t id, const std::vector<std::uint32_t>& questions) {
  for (auto q : questions) {
    capnp::MallocMessageBuilder frame;
    InitCall(frame, q, id, capnp::typeId<ITestEvents>(), 0).getParams().initAs<ITestEvents::NotifyParams>().setN(q);
    ASSERT_TRUE(TookFramed(lane, frame));
  }
}

// A sink's acknowledgements as they leave: one frame each to a peer that did not ask for runs
// (a peer of an earlier build), one frame a run of questions in turn to one that did.
TEST(LaneAnswers, ASinksAcknowledgementsGoInRunsOnlyToAPeerThatAskedForThem) {
  kj::EventLoop loop;
  kj::WaitScope waitScope(loop);
  struct Case {
    const char* what;
    bool runs;
    std::vector<std::uint32_t> questions;
    std::vector<std::pair<std::uint32_t, std::uint32_t>> sent;
  };
  const Case cases[] = {
      {"no runs asked", false, {1, 2, 3}, {{1, 0}, {2, 0}, {3, 0}}},  {"one run", true, {1, 2, 3, 4, 5}, {{1, 5}}},
      {"two runs about a gap", true, {1, 2, 4, 5}, {{1, 2}, {4, 2}}}, {"one alone", true, {7}, {{7, 0}}},
      {"a run and one alone", true, {3, 4, 9}, {{3, 2}, {9, 0}}},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    AnswersWire wire;
    auto lane = kj::refcounted<Lane>(wire);
    if (c.runs)
      lane->peerTakesRuns();
    std::vector<std::uint32_t> heard;
    auto server = kj::heap<LaneSink>(heard);
    auto* served = server.get();
    const auto id = lane->offer(capnp::Capability::Client(kj::mv(server)), served, true);
    CallSink(*lane, id, c.questions);
    for (int turn = 0; turn < 10 && wire.sent.empty(); ++turn) waitScope.poll();
    EXPECT_EQ(heard, c.questions);
    EXPECT_EQ(wire.sent, c.sent);
    lane->ended(KJ_EXCEPTION(DISCONNECTED, "ended"));
    waitScope.poll();
  }
}

// A client's sink's acknowledgements, turn by turn, where its lane holds them (as a client's
// connection does): those of a turn may wait past it while the acknowledgements written to wait
// since the last that went at once stay within the bound; the turn that would pass it sends at
// once, and the count starts again. Without a bound each turn's go at once, as a server's do.
TEST(LaneAnswers, AClientsAcknowledgementsWaitPastTheTurnUpToTheBoundThenGoAtOnce) {
  kj::EventLoop loop;
  kj::WaitScope waitScope(loop);
  struct Case {
    const char* what;
    std::uint32_t most;
    std::vector<std::vector<std::uint32_t>> turns;  // the questions of each turn
    std::vector<bool> waited;                       // each turn's frame: written to wait
  };
  const Case cases[] = {
      {"within the bound, then past it", 4, {{1, 2, 3}, {4}, {5, 6}, {7, 8}}, {true, true, false, true}},
      {"one turn past the bound alone", 2, {{1, 2, 3}, {4}}, {false, true}},
      {"no bound", 0, {{1, 2}, {3}}, {false, false}},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    AnswersWire wire;
    auto lane = kj::refcounted<Lane>(wire);
    lane->peerTakesRuns();
    lane->holdAcknowledgements(c.most);
    std::vector<std::uint32_t> heard;
    auto server = kj::heap<LaneSink>(heard);
    auto* served = server.get();
    const auto id = lane->offer(capnp::Capability::Client(kj::mv(server)), served, true);
    std::size_t calls = 0;
    for (const auto& turn : c.turns) {
      const auto before = wire.sent.size();
      CallSink(*lane, id, turn);
      calls += turn.size();
      for (int i = 0; i < 10 && wire.sent.size() == before; ++i) waitScope.poll();
      // The turn's acknowledgements left as one frame: a run, or the answer of one alone.
      ASSERT_EQ(wire.sent.size(), before + 1);
      const auto count = static_cast<std::uint32_t>(turn.size() > 1 ? turn.size() : 0);
      EXPECT_EQ(wire.sent.back(), (std::pair<std::uint32_t, std::uint32_t>{turn.front(), count}));
    }
    EXPECT_EQ(heard.size(), calls);
    EXPECT_EQ(wire.waited, c.waited);
    lane->ended(KJ_EXCEPTION(DISCONNECTED, "ended"));
    waitScope.poll();
  }
}

// Calls read in place in one read, of two sinks and two methods between them, of parameters of
// every size (texts small and large, some past a context's own room): each sink hears each of its
// calls once, in the order they came, with its own parameters; the call that throws is answered
// with its failure and the calls after it are still made; every question is answered once.
TEST(LaneAnswers, CallsReadTogetherAreHeardInTurnWithTheirOwnParametersAndAnswered) {
  kj::EventLoop loop;
  kj::WaitScope waitScope(loop);
  using test::ITestReports;
  struct Reports final : ITestReports::Server {
    explicit Reports(std::vector<std::string>& heard) : heard(heard) {}
    kj::Promise<void> plain(PlainContext c) override {
      KJ_REQUIRE(c.getParams().getValue() != 13, "refused");
      heard.push_back("plain " + std::to_string(c.getParams().getValue()));
      return SinkDone();
    }
    kj::Promise<void> withText(WithTextContext c) override {
      heard.push_back(std::to_string(c.getParams().getValue()) + " " + std::string(c.getParams().getText()));
      return SinkDone();
    }
    std::vector<std::string>& heard;
  };
  AnswersWire wire;
  auto lane = kj::refcounted<Lane>(wire);
  std::vector<std::string> heardA, heardB;
  auto a = kj::heap<Reports>(heardA);
  auto b = kj::heap<Reports>(heardB);
  auto* servedA = a.get();
  auto* servedB = b.get();
  const auto idA = lane->offer(capnp::Capability::Client(kj::mv(a)), servedA, true);
  const auto idB = lane->offer(capnp::Capability::Client(kj::mv(b)), servedB, true);
  struct Call {
    std::uint32_t question;
    bool toA;
    std::uint64_t value;
    std::size_t text;  // its length; none: a call of `plain`
  };
  const std::vector<Call> calls = {
      {4, true, 1, 3},     {5, true, 2, 400}, {9, true, 3, 0},    {10, true, 4, 1},
      {11, false, 5, 250}, {12, false, 6, 2}, {3, true, 13, 0},   {14, true, 7, 0},
      {15, true, 8, 900},  {16, true, 9, 0},  {20, false, 10, 0}, {21, true, 11, 17},
  };
  std::vector<std::string> wantA, wantB;
  std::vector<std::pair<std::uint32_t, std::uint32_t>> wantSent;
  for (const auto& c : calls) {
    capnp::MallocMessageBuilder frame;
    auto call = frame.initRoot<schema::LaneFrame>().initCall();
    call.setQuestion(c.question);
    call.setObject(c.toA ? idA : idB);
    call.setInterfaceId(capnp::typeId<ITestReports>());
    std::string heard;
    if (c.text != 0) {
      const std::string text(c.text, static_cast<char>('a' + c.value));
      call.setMethodId(1);
      auto params = call.getParams().initAs<ITestReports::WithTextParams>();
      params.setValue(c.value);
      params.setText(text);
      heard = std::to_string(c.value) + " " + text;
    } else {
      call.setMethodId(0);
      call.getParams().initAs<ITestReports::PlainParams>().setValue(c.value);
      heard = "plain " + std::to_string(c.value);
    }
    if (c.value != 13)
      (c.toA ? wantA : wantB).push_back(heard);
    wantSent.push_back({c.question, 0});
    ASSERT_TRUE(TookFramed(*lane, frame));
  }
  for (int turn = 0; turn < 10 && wire.sent.size() < calls.size(); ++turn) waitScope.poll();
  EXPECT_EQ(heardA, wantA);
  EXPECT_EQ(heardB, wantB);
  auto sent = wire.sent;
  std::sort(sent.begin(), sent.end());
  std::sort(wantSent.begin(), wantSent.end());
  EXPECT_EQ(sent, wantSent);
  lane->ended(KJ_EXCEPTION(DISCONNECTED, "ended"));
  waitScope.poll();
}

// Calls read in place are read where their batch's frames lie: a sink that keeps calls past
// their return (every other one here) reads each one's own parameters when it resumes, after
// later batches, read and served in turns of their own, have come into the lane's frames.
TEST(LaneAnswers, CallsKeptPastTheirBatchReadTheirOwnParametersAfterLaterBatches) {
  kj::EventLoop loop;
  kj::WaitScope waitScope(loop);
  using test::ITestReports;
  struct Keeping final : ITestReports::Server {
    Keeping(std::vector<std::string>& heard, std::vector<kj::Own<kj::PromiseFulfiller<void>>>& waiting)
        : heard(heard), waiting(waiting) {}
    kj::Promise<void> withText(WithTextContext c) override {
      if (c.getParams().getValue() % 2 != 0) {
        heard.push_back(std::string(c.getParams().getText()));
        return SinkDone();
      }
      auto paf = kj::newPromiseAndFulfiller<void>();
      waiting.push_back(kj::mv(paf.fulfiller));
      return paf.promise.then([this, c]() mutable { heard.push_back(std::string(c.getParams().getText())); });
    }
    std::vector<std::string>& heard;
    std::vector<kj::Own<kj::PromiseFulfiller<void>>>& waiting;
  };
  AnswersWire wire;
  auto lane = kj::refcounted<Lane>(wire);
  std::vector<std::string> heard;
  std::vector<kj::Own<kj::PromiseFulfiller<void>>> waiting;
  auto sink = kj::heap<Keeping>(heard, waiting);
  auto* served = sink.get();
  const auto id = lane->offer(capnp::Capability::Client(kj::mv(sink)), served, true);
  // The text of call `n`: as long as every other's, so that a later frame lies where an earlier one did.
  auto text = [](std::uint32_t n) {
    return std::string(20, static_cast<char>('a' + n % 26)) + std::to_string(100 + n);
  };
  std::uint32_t n = 0;
  for (int batch = 0; batch < 5; ++batch) {
    for (int i = 0; i < 4; ++i, ++n) {
      capnp::MallocMessageBuilder frame;
      auto params =
          InitCall(frame, n, id, capnp::typeId<ITestReports>(), 1).getParams().initAs<ITestReports::WithTextParams>();
      params.setValue(n);
      params.setText(text(n));
      ASSERT_TRUE(TookFramed(*lane, frame));
    }
    for (int turn = 0; turn < 5; ++turn) waitScope.poll();
    ASSERT_EQ(waiting.size(), 2u * (batch + 1));
  }
  for (auto& w : waiting) w->fulfill();
  for (int turn = 0; turn < 10 && wire.sent.size() < n; ++turn) waitScope.poll();
  std::vector<std::string> want;
  for (std::uint32_t i = 1; i < n; i += 2) want.push_back(text(i));
  for (std::uint32_t i = 0; i < n; i += 2) want.push_back(text(i));
  EXPECT_EQ(heard, want);
  EXPECT_EQ(wire.sent.size(), n);
  lane->ended(KJ_EXCEPTION(DISCONNECTED, "ended"));
  waitScope.poll();
}

// A sink of reports that keeps every other call (of an even value) past its return, hearing it
// when it resumes: what it hears of each, as text.
struct KeepingReports final : test::ITestReports::Server {
  KeepingReports(std::vector<std::string>& heard, std::vector<kj::Own<kj::PromiseFulfiller<void>>>& waiting)
      : heard(heard), waiting(waiting) {}
  template <typename Context, typename Hear>
  kj::Promise<void> keepEveryOther(Context c, Hear hear) {
    if (c.getParams().getValue() % 2 != 0) {
      heard.push_back(hear(c.getParams()));
      return SinkDone();
    }
    auto paf = kj::newPromiseAndFulfiller<void>();
    waiting.push_back(kj::mv(paf.fulfiller));
    return paf.promise.then([this, c, hear]() mutable { heard.push_back(hear(c.getParams())); });
  }
  kj::Promise<void> plain(PlainContext c) override {
    return keepEveryOther(c, [](test::ITestReports::PlainParams::Reader p) {
      return std::to_string(p.getValue()) + " " + std::to_string(p.getCookie()) + " " + std::to_string(p.getFlags());
    });
  }
  kj::Promise<void> withText(WithTextContext c) override {
    return keepEveryOther(c, [](test::ITestReports::WithTextParams::Reader p) {
      return std::to_string(p.getValue()) + " " + std::string(p.getText()) + " " + std::to_string(p.getCookie());
    });
  }
  std::vector<std::string>& heard;
  std::vector<kj::Own<kj::PromiseFulfiller<void>>>& waiting;
};

// The calls of a run are read where the run's parameters were laid for them: a sink that keeps
// calls past their return (every other one here) reads each one's own parameters when it
// resumes, after later runs, read and served in turns of their own, were laid where the earlier
// ones lay; for runs of plain parameters and of parameters with a text.
TEST(LaneAnswers, CallsOfRunsKeptPastTheirBatchReadTheirOwnParametersAfterLaterRuns) {
  kj::EventLoop loop;
  kj::WaitScope waitScope(loop);
  using test::ITestReports;
  detail::knowInterface(capnp::Schema::from<ITestReports>());
  // What call `n` carries and what its sink hears of it: as long as every other call's, so that
  // a later run lies where an earlier one did.
  auto text = [](std::uint32_t n) {
    return std::string(20, static_cast<char>('a' + n % 26)) + std::to_string(100 + n);
  };
  struct Case {
    const char* what;
    std::uint16_t method;
    std::function<void(capnp::AnyPointer::Builder, std::uint32_t first, std::uint32_t count)> params;
    std::function<std::string(std::uint32_t n)> heard;
  };
  constexpr std::uint32_t kRun = 4;
  const Case cases[] = {
      {"plain parameters", 0,
       [](capnp::AnyPointer::Builder p, std::uint32_t first, std::uint32_t count) {
         auto list = p.initAs<capnp::List<ITestReports::PlainParams>>(count);
         for (std::uint32_t i = 0; i < count; ++i) {
           list[i].setValue(first + i);
           list[i].setCookie(1000 + first + i);
           list[i].setFlags(static_cast<std::uint16_t>(7 * (first + i)));
         }
       },
       [](std::uint32_t n) {
         return std::to_string(n) + " " + std::to_string(1000 + n) + " " + std::to_string(7 * n);
       }},
      {"parameters with a text", 1,
       [&text](capnp::AnyPointer::Builder p, std::uint32_t first, std::uint32_t count) {
         auto list = p.initAs<capnp::List<ITestReports::WithTextParams>>(count);
         for (std::uint32_t i = 0; i < count; ++i) {
           list[i].setValue(first + i);
           list[i].setText(text(first + i));
           list[i].setCookie(static_cast<std::int32_t>(1000 + first + i));
         }
       },
       [&text](std::uint32_t n) { return std::to_string(n) + " " + text(n) + " " + std::to_string(1000 + n); }},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    AnswersWire wire;
    auto lane = kj::refcounted<Lane>(wire);
    std::vector<std::string> heard;
    std::vector<kj::Own<kj::PromiseFulfiller<void>>> waiting;
    auto sink = kj::heap<KeepingReports>(heard, waiting);
    auto* served = sink.get();
    const auto id = lane->offer(capnp::Capability::Client(kj::mv(sink)), served, true);
    std::uint32_t n = 0;
    for (int batch = 0; batch < 5; ++batch, n += kRun) {
      capnp::MallocMessageBuilder frame;
      auto calls = frame.initRoot<schema::LaneFrame>().initCalls();
      calls.setFirst(n);
      calls.setObject(id);
      calls.setInterfaceId(capnp::typeId<ITestReports>());
      calls.setMethodId(c.method);
      c.params(calls.getParams(), n, kRun);
      auto words = capnp::messageToFlatArray(frame);
      lane->received(
          kj::Own<capnp::MessageReader>(kj::heap<capnp::FlatArrayMessageReader>(words)).attach(kj::mv(words)));
      for (int turn = 0; turn < 5; ++turn) waitScope.poll();
      ASSERT_EQ(waiting.size(), 2u * (batch + 1));
    }
    for (auto& w : waiting) w->fulfill();
    for (int turn = 0; turn < 10 && heard.size() < n; ++turn) waitScope.poll();
    std::vector<std::string> want;
    for (std::uint32_t i = 1; i < n; i += 2) want.push_back(c.heard(i));
    for (std::uint32_t i = 0; i < n; i += 2) want.push_back(c.heard(i));
    EXPECT_EQ(heard, want);
    std::uint32_t answered = 0;
    for (const auto& [first, count] : wire.sent) answered += count == 0 ? 1 : count;
    EXPECT_EQ(answered, n);
    lane->ended(KJ_EXCEPTION(DISCONNECTED, "ended"));
    waitScope.poll();
  }
}

}  // namespace
}  // namespace platform::com
