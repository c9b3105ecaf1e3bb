// GCC 12 reports kj's moves of a capability inside a kj::Maybe as maybe-uninitialized.
#pragma GCC diagnostic ignored "-Wmaybe-uninitialized"

#include "platform/com/server/NotificationList.h"
#include "platform/com/server/OneShotList.h"

#include <gtest/gtest.h>
#include <kj/async.h>
#include <kj/debug.h>

#include <memory>
#include <string>
#include <vector>

#include "platform/com/test/test.capnp.h"

namespace platform::com {
namespace {

using platform::com::test::ITestEvents;

enum class Behaviour { Answer, Fail, Never };

// A subscriber in this process: records what it is sent.
class Sink final : public ITestEvents::Server {
 public:
  Sink(std::vector<std::pair<int, std::uint32_t>>& log, int id, Behaviour behaviour)
      : log_(log), id_(id), behaviour_(behaviour) {}
  kj::Promise<void> notify(NotifyContext context) override {
    log_.emplace_back(id_, context.getParams().getN());
    if (behaviour_ == Behaviour::Fail)
      return KJ_EXCEPTION(DISCONNECTED, "gone");
    if (behaviour_ == Behaviour::Never)
      return kj::NEVER_DONE;
    return kj::READY_NOW;
  }

 private:
  std::vector<std::pair<int, std::uint32_t>>& log_;
  int id_;
  Behaviour behaviour_;
};

struct NotificationListTest : ::testing::Test {
  std::unique_ptr<kj::EventLoop> loop = std::make_unique<kj::EventLoop>();
  std::unique_ptr<kj::WaitScope> waitScope = std::make_unique<kj::WaitScope>(*loop);
  std::vector<std::pair<int, std::uint32_t>> log;
  std::unique_ptr<NotificationList<ITestEvents>> owned = std::make_unique<NotificationList<ITestEvents>>(4);
  NotificationList<ITestEvents>& list = *owned;
  using Clock = NotificationList<ITestEvents>::Clock;
  Clock::time_point now{};
  NotificationListTest() {
    list.setClock([this] { return now; });
  }
  ~NotificationListTest() override {
    owned.reset();
    waitScope.reset();
    loop.reset();
  }
  const int ownerA = 0, ownerB = 0;

  std::uint32_t add(int id, const void* owner, Behaviour b = Behaviour::Answer) {
    return list.add(kj::heap<Sink>(log, id, b), owner);
  }
  void fire(std::uint32_t n) {
    list.fanOut([n](ITestEvents::Client& sink) {
      auto req = sink.notifyRequest();
      req.setN(n);
      return req.send();
    });
  }
  void settle() {
    kj::evalLast([] {}).wait(*waitScope);
  }
};

TEST_F(NotificationListTest, EveryLiveEntryIsCalledInSubscriptionOrderAndCookiesCountUp) {
  auto c1 = add(1, &ownerA), c2 = add(2, &ownerB), c3 = add(3, &ownerA);
  EXPECT_EQ(c2, c1 + 1);
  EXPECT_EQ(c3, c2 + 1);
  fire(1);
  fire(2);
  settle();
  using P = std::pair<int, std::uint32_t>;
  EXPECT_EQ(log, (std::vector<P>{{1, 1}, {2, 1}, {3, 1}, {1, 2}, {2, 2}, {3, 2}}));
}

TEST_F(NotificationListTest, AFanOutSelectsByTheFieldsEachSubscriptionGave) {
  struct Wanted {
    int machine;
    std::uint32_t mask;
  };
  NotificationList<ITestEvents, Wanted> keyed(4);
  std::vector<std::uint32_t> cookies;
  const Wanted given[] = {{7, 0x1}, {3, 0x3}, {7, 0x2}, {7, 0x3}};
  for (int id = 0; id < 4; ++id)
    cookies.push_back(keyed.add(kj::heap<Sink>(log, id, Behaviour::Answer), &ownerA, given[id]));
  for (std::size_t i = 1; i < cookies.size(); ++i) EXPECT_EQ(cookies[i], cookies[i - 1] + 1);
  auto send = [](std::uint32_t n) {
    return [n](ITestEvents::Client& sink) {
      auto req = sink.notifyRequest();
      req.setN(n);
      return req.send();
    };
  };
  keyed.fanOut(send(1), [](const auto& e) { return e.fields.machine == 7 && (e.fields.mask & 0x2) != 0; });
  keyed.fanOut(send(2), [](const auto& e) { return e.fields.machine == 3; });
  EXPECT_TRUE(keyed.MarkDead(cookies[3], &ownerA));
  keyed.fanOut(send(3), [](const auto& e) { return e.fields.machine == 7; });
  settle();
  using P = std::pair<int, std::uint32_t>;
  EXPECT_EQ(log, (std::vector<P>{{2, 1}, {3, 1}, {1, 2}, {0, 3}, {2, 3}}));
}

TEST_F(NotificationListTest, UnadviseNeedsTheOwnerAndOwnersEndTheirOwnEntries) {
  auto c1 = add(1, &ownerA);
  add(2, &ownerB);
  add(3, &ownerA);
  EXPECT_FALSE(list.MarkDead(c1, &ownerB));
  EXPECT_TRUE(list.MarkDead(c1, &ownerA));
  EXPECT_FALSE(list.MarkDead(c1, &ownerA));
  EXPECT_EQ(list.liveCount(), 2u);
  list.MarkOwnerDead(&ownerA);
  EXPECT_EQ(list.liveCount(), 1u);
  fire(7);
  settle();
  EXPECT_EQ(log, (std::vector<std::pair<int, std::uint32_t>>{{2, 7}}));
  list.MarkAllDead();
  EXPECT_EQ(list.liveCount(), 0u);
}

TEST_F(NotificationListTest, AnEntryUnadvisedDuringAWalkIsNotCalledAgain) {
  add(1, &ownerA);
  auto c2 = add(2, &ownerB);
  add(3, &ownerA);
  list.fanOut(
      [](ITestEvents::Client& sink) {
        auto req = sink.notifyRequest();
        req.setN(1);
        return req.send();
      },
      [&](const auto& entry) {
        if (entry.cookie != c2)
          list.MarkDead(c2, &ownerB);
        return true;
      });
  settle();
  EXPECT_EQ(log, (std::vector<std::pair<int, std::uint32_t>>{{1, 1}, {3, 1}}));
  EXPECT_EQ(list.liveCount(), 2u);
}

TEST_F(NotificationListTest, FailingAndSilentSubscribersAreDroppedWithoutHoldingUpTheOthers) {
  add(1, &ownerA, Behaviour::Fail);
  add(2, &ownerA, Behaviour::Never);
  add(3, &ownerB);
  fire(1);
  settle();
  // The failed call drops its entry; the silent one holds one call.
  EXPECT_EQ(list.liveCount(), 2u);
  for (std::uint32_t n = 2; n <= 4; ++n) {
    fire(n);
    settle();
  }
  // Four unanswered, but the subscription is new: the silent one is not yet taken for gone.
  EXPECT_EQ(list.liveCount(), 2u);
  // Silent for the whole silence: the next call would be one more unanswered, and it is
  // dropped instead.
  now += NotificationList<ITestEvents>::kSilence;
  fire(5);
  settle();
  EXPECT_EQ(list.liveCount(), 1u);
  std::vector<std::uint32_t> third;
  for (auto& [id, n] : log)
    if (id == 3)
      third.push_back(n);
  EXPECT_EQ(third, (std::vector<std::uint32_t>{1, 2, 3, 4, 5}));
}

// A subscriber that had nothing to answer for longer than the silence is not taken for silent
// by the first burst past the limit: its silence counts from the burst's first call.
TEST_F(NotificationListTest, AQuietSubscriberIsNotDroppedByTheFirstBurstAfterAPause) {
  auto answers = kj::newPromiseAndFulfiller<void>();
  auto gate = answers.promise.fork();
  class Late final : public ITestEvents::Server {
   public:
    explicit Late(kj::ForkedPromise<void>& gate) : gate_(gate) {}
    kj::Promise<void> notify(NotifyContext) override { return gate_.addBranch(); }

   private:
    kj::ForkedPromise<void>& gate_;
  };
  list.add(kj::heap<Late>(gate), &ownerA);
  now += 10 * NotificationList<ITestEvents>::kSilence;
  // Twice the limit in one burst, before any answer can come.
  for (std::uint32_t n = 0; n < 8; ++n) fire(n);
  settle();
  EXPECT_EQ(list.liveCount(), 1u);
  answers.fulfiller->fulfill();
  settle();
  // Answered, then quiet again, then silent for the whole silence during a burst: dropped.
  now += 10 * NotificationList<ITestEvents>::kSilence;
  auto held = kj::newPromiseAndFulfiller<void>();
  gate = held.promise.fork();
  for (std::uint32_t n = 0; n < 4; ++n) fire(n);
  settle();
  EXPECT_EQ(list.liveCount(), 1u);
  now += NotificationList<ITestEvents>::kSilence;
  fire(4);
  settle();
  EXPECT_EQ(list.liveCount(), 0u);
  held.fulfiller->fulfill();
  settle();
}

// A subscriber whose answers come late (they wait behind the server's own work) is kept past
// the limit while it answers; four times the limit unanswered is dropped all the same.
TEST_F(NotificationListTest, ALateButAnsweringSubscriberIsKeptUpToTheCeiling) {
  auto answers = kj::newPromiseAndFulfiller<void>();
  auto gate = answers.promise.fork();
  class Late final : public ITestEvents::Server {
   public:
    explicit Late(kj::ForkedPromise<void>& gate) : gate_(gate) {}
    kj::Promise<void> notify(NotifyContext) override { return gate_.addBranch(); }

   private:
    kj::ForkedPromise<void>& gate_;
  };
  list.add(kj::heap<Late>(gate), &ownerA);
  add(2, &ownerA, Behaviour::Never);
  std::uint32_t n = 0;
  for (; n < 4; ++n) fire(n);
  settle();
  // Both hold four; a while later the late one answers all four, the silent one nothing.
  now += NotificationList<ITestEvents>::kSilence;
  answers.fulfiller->fulfill();
  settle();
  fire(n++);
  settle();
  EXPECT_EQ(list.liveCount(), 1u);  // the silent one
  // The late one's answers stop again: it keeps getting calls up to the ceiling, within the
  // silence, and is dropped at the ceiling.
  auto held = kj::newPromiseAndFulfiller<void>();
  gate = held.promise.fork();
  for (std::uint32_t k = 0; k < NotificationList<ITestEvents>::kCeiling * 4; ++k) fire(n++);
  settle();
  EXPECT_EQ(list.liveCount(), 1u);
  fire(n++);
  settle();
  EXPECT_EQ(list.liveCount(), 0u);
  held.fulfiller->fulfill();
  settle();
}

// Many items fanned out at once to each entry (fanOutEachShared) count against its limit as the
// same items sent call by call would: as many go to it, and it is dropped at the same call.
TEST_F(NotificationListTest, ABurstOfItemsIsCountedAgainstTheLimitAsCallsOneByOneWouldBe) {
  struct Case {
    const char* what;
    std::uint32_t before;  // calls left unanswered before the burst
    bool silent;           // and no answer since for the whole silence
    std::uint32_t burst;
  };
  const Case cases[] = {
      {"within the limit", 0, false, 3},    {"past the limit, answering of late", 0, false, 10},
      {"past the ceiling", 0, false, 20},   {"past the limit, silent", 2, true, 5},
      {"at the limit, silent", 4, true, 3},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    // The same subscriber twice: once sent the burst at once, once call by call.
    std::vector<std::pair<int, std::uint32_t>> heard;
    NotificationList<ITestEvents> atOnce(4), oneByOne(4);
    Clock::time_point at{};
    for (auto* l : {&atOnce, &oneByOne}) {
      l->setClock([&at] { return at; });
      l->add(kj::heap<Sink>(heard, l == &atOnce ? 1 : 2, Behaviour::Never), &ownerA);
    }
    auto send = [](ITestEvents::Client& sink, const auto&, std::uint32_t n) {
      auto req = sink.notifyRequest();
      req.setN(n);
      return req.send();
    };
    std::vector<std::uint32_t> items;
    for (std::uint32_t n = 0; n < c.before; ++n) items.push_back(n);
    auto fanOut = [&](NotificationList<ITestEvents>& l, const std::vector<std::uint32_t>& all, bool together) {
      for (std::size_t from = 0; from < all.size(); from += together ? all.size() : 1) {
        std::vector<std::uint32_t> part(all.begin() + from, together ? all.end() : all.begin() + from + 1);
        auto shared = kj::heapArrayBuilder<detail::SharedLaneCall>(part.size());
        for (std::size_t i = 0; i < part.size(); ++i) shared.add(capnp::typeId<ITestEvents>(), 0);
        l.fanOutEachShared(
            part, shared, [](const auto&) { return 0u; }, send);
      }
    };
    fanOut(atOnce, items, false);
    fanOut(oneByOne, items, false);
    settle();
    if (c.silent)
      at += NotificationList<ITestEvents>::kSilence;
    items.clear();
    for (std::uint32_t n = 100; n < 100 + c.burst; ++n) items.push_back(n);
    fanOut(atOnce, items, true);
    fanOut(oneByOne, items, false);
    settle();
    std::size_t first = 0, second = 0;
    for (auto& [id, n] : heard) (id == 1 ? first : second)++;
    EXPECT_EQ(first, second);
    EXPECT_EQ(atOnce.liveCount(), oneByOne.liveCount());
  }
}

// A report sink in this process: what it hears, as text.
class ReportSink final : public test::ITestReports::Server {
 public:
  explicit ReportSink(std::vector<std::string>& heard) : heard_(heard) {}
  kj::Promise<void> plain(PlainContext context) override {
    auto p = context.getParams();
    heard_.push_back("plain " + std::to_string(p.getCookie()) + " " + std::to_string(p.getValue()) + " " +
                     std::to_string(p.getFlags()));
    return kj::READY_NOW;
  }
  kj::Promise<void> withText(WithTextContext context) override {
    auto p = context.getParams();
    heard_.push_back("text " + std::to_string(p.getCookie()) + " " + std::to_string(p.getValue()) + " " +
                     p.getText().cStr());
    return kj::READY_NOW;
  }

 private:
  std::vector<std::string>& heard_;
};

// Notifications built once reach each subscriber (here through a request of its own, the
// parameters copied) with every parameter as built and its own cookie in the cookie's field,
// whichever the field's place; parameters with a text as well as plain ones; one notification
// to a list (and to those `select` takes), or all of them to each subscriber in turn.
TEST(Notifications, EachSubscriberHearsTheParametersAsBuiltWithItsOwnCookie) {
  using test::ITestReports;
  kj::EventLoop loop;
  kj::WaitScope waitScope(loop);
  NotificationList<ITestReports> reports(16);
  std::vector<std::string> heard[3];
  std::uint32_t cookies[3];
  for (int i = 0; i < 3; ++i) cookies[i] = reports.add(kj::heap<ReportSink>(heard[i]), nullptr);
  static const Notification<ITestReports, ITestReports::PlainParams> kPlain("plain");
  static const Notification<ITestReports, ITestReports::WithTextParams> kWithText("withText");
  Notifications<ITestReports, ITestReports::PlainParams> plain(kPlain, 2);
  for (std::uint64_t value : {7ull, 1ull << 40})
    plain.add([&](ITestReports::PlainParams::Builder p) {
      p.setValue(value);
      p.setFlags(static_cast<std::uint16_t>(value % 1000 + 3));
    });
  Notifications<ITestReports, ITestReports::WithTextParams> texts(kWithText, 1);
  const capnp::Text::Reader text("a report's text, longer than a word or two");
  texts.add(
      [&](ITestReports::WithTextParams::Builder p) {
        p.setValue(99);
        p.setText(text);
      },
      text);
  reports.notify(texts, 0);
  reports.notify(plain, 1, [&](const auto& entry) { return entry.cookie != cookies[1]; });
  reports.notifyEach(plain);
  for (int turn = 0; turn < 20; ++turn) waitScope.poll();
  for (int i = 0; i < 3; ++i) {
    SCOPED_TRACE(i);
    const auto c = std::to_string(cookies[i]);
    std::vector<std::string> expected{"text " + c + " 99 a report's text, longer than a word or two"};
    if (i != 1)
      expected.push_back("plain " + c + " 1099511627776 779");
    expected.push_back("plain " + c + " 7 10");
    expected.push_back("plain " + c + " 1099511627776 779");
    EXPECT_EQ(heard[i], expected);
  }

  // More plain ones than are kept within the notifications (their data then on the heap): each
  // heard once, in order.
  NotificationList<ITestReports> many(1024);
  std::vector<std::string> all;
  const auto cookie = many.add(kj::heap<ReportSink>(all), nullptr);
  constexpr std::uint64_t kMany = 600;
  Notifications<ITestReports, ITestReports::PlainParams> lots(kPlain, kMany);
  for (std::uint64_t value = 0; value < kMany; ++value)
    lots.add([&](ITestReports::PlainParams::Builder p) { p.setValue(value); });
  many.notifyEach(lots);
  for (int turn = 0; turn < 20 && all.size() < kMany; ++turn) waitScope.poll();
  ASSERT_EQ(all.size(), kMany);
  for (std::uint64_t value = 0; value < kMany; ++value)
    EXPECT_EQ(all[value], "plain " + std::to_string(cookie) + " " + std::to_string(value) + " 0");
}

// Requests answered once: each by the first answer of its key, in the order they came, then done
// (a later answer of the key finds none); those of an owner gone, or all, are dropped unanswered;
// those waiting count with the process's subscriptions.
TEST(OneShotList, EachRequestIsAnsweredOnceByTheFirstAnswerOfItsKey) {
  kj::EventLoop loop;
  kj::WaitScope waitScope(loop);
  std::vector<std::pair<int, std::uint32_t>> log;
  const int ownerA = 0, ownerB = 0;
  const auto before = NotificationListBase::liveSubscriptions();
  OneShotList<ITestEvents, int> asked;
  auto sink = [&](int id) { return ITestEvents::Client(kj::heap<Sink>(log, id, Behaviour::Answer)); };
  const auto first = asked.add(sink(1), &ownerA, 7);
  asked.add(sink(2), &ownerB, 8);
  const auto third = asked.add(sink(3), &ownerA, 7);
  asked.add(sink(4), &ownerB, 9);
  EXPECT_EQ(NotificationListBase::liveSubscriptions(), before + 4);
  std::vector<std::pair<std::uint32_t, int>> answered;  // cookie, key
  auto answer = [&](int key) {
    asked.answer(key, [&](ITestEvents::Client&, std::uint32_t cookie) { answered.emplace_back(cookie, key); });
  };
  answer(7);
  answer(7);
  EXPECT_EQ(answered, (std::vector<std::pair<std::uint32_t, int>>{{first, 7}, {third, 7}}));
  EXPECT_EQ(asked.liveCount(), 2u);
  asked.MarkOwnerDead(&ownerB);
  answer(8);
  answer(9);
  EXPECT_EQ(answered.size(), 2u);
  EXPECT_EQ(NotificationListBase::liveSubscriptions(), before);
  asked.add(sink(5), &ownerA, 7);
  asked.MarkAllDead();
  answer(7);
  EXPECT_EQ(answered.size(), 2u);
  EXPECT_EQ(asked.liveCount(), 0u);
}

}  // namespace
}  // namespace platform::com
