#include "platform/com/Lane.h"

#include <capnp/rpc-twoparty.h>
#include <capnp/serialize.h>
#include <gtest/gtest.h>
#include <kj/async-io.h>
#include <sys/socket.h>

#include <algorithm>
#include <array>
#include <chrono>
#include <cstring>
#include <functional>
#include <optional>
#include <set>
#include <string>
#include <thread>
#include <vector>

#include "platform/com/NotificationList.h"
#include "platform/com/RpcGuard.h"
#include "platform/com/Sink.h"
#include "platform/com/SocketStream.h"
#include "platform/com/test/test.capnp.h"

namespace platform::com {
namespace {

using test::ITest;
using test::ITestEvents;

struct LaneServed final : ITest::Server {
  explicit LaneServed(NotificationList<ITestEvents>* subscribers = nullptr) : subscribers(subscribers) {}
  explicit LaneServed(kj::Own<kj::PromiseFulfiller<void>> gone) : gone(kj::mv(gone)) {}
  ~LaneServed() noexcept(false) {
    KJ_IF_MAYBE (g, gone) {
      (*g)->fulfill();
    }
  }
  kj::Promise<void> echo(EchoContext context) override {
    context.getResults().setText(context.getParams().getText());
    context.getResults().initStatus().setCode(0);
    return kj::READY_NOW;
  }
  kj::Promise<void> raise(RaiseContext context) override {
    KJ_FAIL_REQUIRE("raised", context.getParams().getText());
  }
  kj::Promise<void> sleep(SleepContext) override { return kj::NEVER_DONE; }
  kj::Promise<void> callBack(CallBackContext context) override {
    auto req = context.getParams().getSink().notifyRequest();
    req.setN(context.getParams().getCount());
    return req.send().ignoreResult();
  }
  kj::Promise<void> advise(AdviseContext context) override {
    context.getResults().setCookie(KJ_ASSERT_NONNULL(subscribers).add(context.getParams().getSink(), this));
    return kj::READY_NOW;
  }
  kj::Maybe<kj::Own<kj::PromiseFulfiller<void>>> gone;
  NotificationList<ITestEvents>* subscribers = nullptr;
};

struct LaneSink final : ITestEvents::Server {
  explicit LaneSink(std::vector<std::uint32_t>& heard) : heard(heard) {}
  kj::Promise<void> notify(NotifyContext context) override {
    heard.push_back(context.getParams().getN());
    return kj::READY_NOW;
  }
  std::vector<std::uint32_t>& heard;
};

// A sink that keeps what it hears, and throws at the notification `refused` instead.
struct RefusingSink final : ITestEvents::Server {
  RefusingSink(std::vector<std::uint32_t>& heard, std::uint32_t refused) : heard(heard), refused(refused) {}
  kj::Promise<void> notify(NotifyContext context) override {
    const auto n = context.getParams().getN();
    KJ_REQUIRE(n != refused, "refused");
    heard.push_back(n);
    return kj::READY_NOW;
  }
  std::vector<std::uint32_t>& heard;
  std::uint32_t refused;
};

// A server and its client on the two ends of a socket pair, on one loop: the server offers its
// object on the lane, the client calls it through the lane and, for what the lane does not
// carry, through the RPC system (or a broken capability in its place, to show which way a call
// went).
struct LaneTest : ::testing::Test {
  kj::AsyncIoContext io = kj::setupAsyncIo();
  NotificationList<ITestEvents> subscribers{256};
  kj::PromiseFulfillerPair<void> offeredGone = kj::newPromiseAndFulfiller<void>();
  kj::Own<capnp::MessageStream> serverMessages, clientMessages;
  kj::Own<capnp::TwoPartyVatNetwork> serverNetwork, clientNetwork;
  kj::Own<capnp::RpcSystem<capnp::rpc::twoparty::VatId>> serverRpc, clientRpc;
  std::uint32_t id = 0;
  ITest::Client bootstrap = nullptr;

  LaneTest() {
    detail::knowInterface(capnp::Schema::from<ITest>().asInterface());
    int pair[2];
    EXPECT_EQ(::socketpair(AF_UNIX, SOCK_STREAM | SOCK_CLOEXEC, 0, pair), 0);
    auto messages = [&](int fd) {
      return guardPeerMessages(socketStream(io.unixEventPort, fd), capnp::ReaderOptions(), [](kj::StringPtr) {});
    };
    serverMessages = messages(pair[0]);
    clientMessages = messages(pair[1]);
    // The object offered on the lane, and the same kind of object as the RPC system's bootstrap.
    id = KJ_ASSERT_NONNULL(laneOf(*serverMessages))
             .offer(capnp::Capability::Client(kj::heap<LaneServed>(kj::mv(offeredGone.fulfiller))));
    serverNetwork = kj::heap<capnp::TwoPartyVatNetwork>(*serverMessages, capnp::rpc::twoparty::Side::SERVER);
    serverRpc = kj::heap(capnp::makeRpcServer(*serverNetwork, capnp::Capability::Client(kj::heap<LaneServed>(&subscribers))));
    clientNetwork = kj::heap<capnp::TwoPartyVatNetwork>(*clientMessages, capnp::rpc::twoparty::Side::CLIENT);
    clientRpc = kj::heap(capnp::makeRpcClient(*clientNetwork));
    // The client's connection, which reads the lane's answers too, is made by its first use,
    // as a client's is by its creation call.
    bootstrap = rpcObject();
  }
  ~LaneTest() noexcept override {
    bootstrap = nullptr;
    clientRpc = nullptr;
    clientNetwork = nullptr;
    clientMessages = nullptr;
    serverRpc = nullptr;
    serverNetwork = nullptr;
    serverMessages = nullptr;
  }

  ITest::Client rpcObject() {
    capnp::MallocMessageBuilder message(8);
    auto vatId = message.initRoot<capnp::rpc::twoparty::VatId>();
    vatId.setSide(capnp::rpc::twoparty::Side::SERVER);
    return clientRpc->bootstrap(vatId).castAs<ITest>();
  }
  ITest::Client laneObject(capnp::Capability::Client rpc) {
    return Lane::client(kj::addRef(KJ_ASSERT_NONNULL(laneOf(*clientMessages))), id, kj::mv(rpc)).castAs<ITest>();
  }
  // Turns the loop until `done` holds; false if it never does. Both ends are on this loop, so
  // every step of an exchange is one of its turns. How many turns an exchange takes is not
  // counted on (a count of them once ran out on a busy machine): only a bound of minutes, as a
  // last guard, ends the wait.
  template <typename Done>
  bool turnUntil(Done&& done) {
    const auto guard = std::chrono::steady_clock::now() + std::chrono::minutes(2);
    while (!done() && std::chrono::steady_clock::now() < guard) {
      io.waitScope.poll();
      std::this_thread::yield();
    }
    return done();
  }
  // `made`: the sink is made by SinkClient, which the lane calls straight.
  void advise(ITest::Client& object, std::vector<std::uint32_t>& heard, bool made = false) {
    auto req = object.adviseRequest();
    req.setSink(made ? SinkClient<ITestEvents>(kj::heap<LaneSink>(heard)) : kj::heap<LaneSink>(heard));
    req.send().wait(io.waitScope);
  }
  void advise(ITest::Client& object, kj::Own<ITestEvents::Server> sink) {
    auto req = object.adviseRequest();
    req.setSink(SinkClient<ITestEvents>(kj::mv(sink)));
    req.send().wait(io.waitScope);
  }
  bool allAnswered() {
    bool answered = true;
    subscribers.forEachLive([&](auto& e) { answered = answered && e.outstanding == 0; });
    return answered;
  }
  void notify(std::uint32_t from, std::uint32_t to) {
    for (auto n = from; n <= to; ++n) {
      if (!shared) {
        subscribers.fanOut([n](ITestEvents::Client& sink) {
          auto req = sink.notifyRequest();
          req.setN(n);
          return req.send();
        });
        continue;
      }
      // One call for all, each sink's own part (the last digit: its cookie's) set for it.
      // Built in the call's own message, or (plain) taken from a struct built apart.
      capnp::MallocMessageBuilder apart;
      auto params = apart.initRoot<ITestEvents::NotifyParams>();
      params.setN(n * 10);
      // Told its parameters' size, the call is built where it is framed.
      auto built = [&] {
        return sized ? kj::heap<detail::SharedLaneCall>(capnp::typeId<ITestEvents>(), 0, capnp::uint{1})
                     : kj::heap<detail::SharedLaneCall>(capnp::typeId<ITestEvents>(), 0);
      };
      auto call = plain ? kj::heap<detail::SharedLaneCall>(capnp::typeId<ITestEvents>(), 0,
                                                            capnp::AnyStruct::Reader(params.asReader()))
                        : built();
      if (!plain)
        call->params().initAs<ITestEvents::NotifyParams>().setN(n * 10);
      const auto n10 = capnp::Schema::from<ITestEvents::NotifyParams>().getFieldByName("n");
      call->ownField(detail::SharedLaneCall::OwnField(n10));
      subscribers.fanOutShared(
          *call, [n](const auto& entry) { return n * 10 + entry.cookie % 10; },
          [n](ITestEvents::Client& sink, const auto& entry) {
            auto req = sink.notifyRequest();
            req.setN(n * 10 + entry.cookie % 10);
            return req.send();
          });
    }
  }
  bool shared = false;  // notify sends one shared call (fanOutShared), not a request a sink
  bool plain = false;   // the shared call is made of plain parameters built apart
  bool sized = false;   // the shared call is told its parameters' size
  bool subscriberOnLane() {
    bool on = false;
    subscribers.forEachLive([&](auto& e) { on = on || e.onLane; });
    return on;
  }
  bool offered() {
    bool any = false;
    subscribers.forEachLive([&](auto& e) { any = any || e.laneOffered; });
    return any;
  }
  // The object's raise fails the call with the server's exception: its type and text.
  void expectRaised(ITest::Client& object, const std::string& text) {
    auto req = object.raiseRequest();
    req.setText(text);
    try {
      req.send().wait(io.waitScope);
      ADD_FAILURE() << "the call succeeded";
    } catch (const kj::Exception& e) {
      EXPECT_EQ(e.getType(), kj::Exception::Type::FAILED);
      EXPECT_NE(std::string(e.getDescription().cStr()).find(text), std::string::npos) << e.getDescription().cStr();
    }
  }
  std::string echo(ITest::Client& object, const std::string& text) {
    auto req = object.echoRequest();
    req.setText(text);
    return req.send().wait(io.waitScope).getText();
  }
};

TEST(LaneMethods, OnlyMethodsWhoseParametersAndResultsHoldNoCapabilityGoByTheLane) {
  detail::knowInterface(capnp::Schema::from<ITest>().asInterface());
  const auto test = capnp::typeId<ITest>();
  struct Case {
    std::uint64_t interfaceId;
    std::uint16_t methodId;
    bool lane;
  };
  const Case cases[] = {
      {test, 0, true},                                  // echo: text in, status and text out
      {test, 2, false},                                 // advise: a sink in
      {test, 7, false},                                 // callBack: a sink in
      {test, 10, true},                                 // heapInUse
      {test, 11, true},                                 // unanswered
      {test, 12, false},                                // no such method
      {capnp::typeId<schema::Unknown>(), 0, true},      // queryInterface, of the base interface
      {capnp::typeId<schema::ClassFactory>(), 0, false},  // an interface no proxy was made for
  };
  for (const auto& c : cases)
    EXPECT_EQ(detail::laneMayCarry(c.interfaceId, c.methodId), c.lane) << c.interfaceId << " " << c.methodId;
}

TEST_F(LaneTest, CallsWithoutCapabilitiesGoByTheLaneAndTheOthersThroughTheRpcSystem) {
  // With no RPC system behind it, the lane alone answers.
  auto laneOnly = laneObject(capnp::Capability::Client(capnp::newBrokenCap("no RPC system")));
  EXPECT_EQ(echo(laneOnly, "by the lane"), "by the lane");
  std::vector<std::uint32_t> heard;
  auto callBack = [&](ITest::Client& object) {
    auto req = object.callBackRequest();
    req.setSink(kj::heap<LaneSink>(heard));
    req.setCount(7);
    return req.send().ignoreResult();
  };
  EXPECT_THROW(callBack(laneOnly).wait(io.waitScope), kj::Exception);
  // A sink crosses through the RPC system and is called back there.
  auto both = laneObject(rpcObject());
  callBack(both).wait(io.waitScope);
  EXPECT_EQ(heard, std::vector<std::uint32_t>{7});
  EXPECT_EQ(echo(both, std::string(100'000, 'x')).size(), 100'000u);
}

TEST_F(LaneTest, AServersExceptionReachesTheCallerWithItsTypeAndText) {
  auto object = laneObject(capnp::Capability::Client(capnp::newBrokenCap("no RPC system")));
  expectRaised(object, "broken record");
}

// A component offered with its server (as a server offers those it makes) is called straight,
// and answers as one called through the RPC library's dispatch: results, or the exception.
TEST_F(LaneTest, AComponentOfferedWithItsServerAnswersAsAnyOther) {
  auto served = kj::heap<LaneServed>();
  capnp::Capability::Server* server = served.get();
  auto straight = KJ_ASSERT_NONNULL(laneOf(*serverMessages)).offer(capnp::Capability::Client(kj::mv(served)), server);
  auto object = Lane::client(kj::addRef(KJ_ASSERT_NONNULL(laneOf(*clientMessages))), straight,
                             capnp::Capability::Client(capnp::newBrokenCap("no RPC system")))
                    .castAs<ITest>();
  EXPECT_EQ(echo(object, "straight"), "straight");
  expectRaised(object, "straight up");
  EXPECT_EQ(echo(object, std::string(100'000, 'y')).size(), 100'000u);
}

TEST_F(LaneTest, TheConnectionsEndFailsAWaitingCallAsADisconnectionAndLaterCallsAlike) {
  auto object = laneObject(rpcObject());
  auto waiting = object.sleepRequest().send();
  io.waitScope.poll();
  serverRpc = nullptr;
  serverNetwork = nullptr;
  serverMessages = nullptr;  // closes the server's end
  for (int round = 0; round < 2; ++round) {
    try {
      if (round == 0)
        waiting.wait(io.waitScope);
      else
        echo(object, "after the end");
      ADD_FAILURE() << "a call succeeded after the connection ended";
    } catch (const kj::Exception& e) {
      EXPECT_EQ(e.getType(), kj::Exception::Type::DISCONNECTED) << round << ": " << e.getDescription().cStr();
    }
  }
}

TEST_F(LaneTest, TheServersObjectGoesOnceTheClientDropsIt) {
  {
    auto object = laneObject(capnp::Capability::Client(capnp::newBrokenCap("no RPC system")));
    EXPECT_EQ(echo(object, "once"), "once");
  }
  // The lane held the last reference.
  offeredGone.promise.wait(io.waitScope);
}

// A request keeps its object: one made, its client then let go, and sent after is answered (the
// object is not dropped on the lane before the call reaches it), and the object goes after.
TEST_F(LaneTest, ARequestSentAfterItsClientWentIsAnswered) {
  auto object = laneObject(capnp::Capability::Client(capnp::newBrokenCap("no RPC system")));
  auto req = object.echoRequest();
  req.setText("after its client");
  object = nullptr;
  io.waitScope.poll();
  auto answer = req.send().wait(io.waitScope);
  EXPECT_EQ(std::string(answer.getText().cStr()), "after its client");
  offeredGone.promise.wait(io.waitScope);
}

// A sink the client passes through its proxy offers itself on the lane; the server's list calls
// it there once no call through the RPC system is unanswered, and the sink hears every
// notification once, in order.
struct LaneSinkTest : LaneTest, ::testing::WithParamInterface<bool> {};

TEST_P(LaneSinkTest, ASinkOfAClientsProxyIsNotifiedByTheLaneInOrder) {
  auto object = laneObject(rpcObject());
  std::vector<std::uint32_t> heard;
  advise(object, heard, GetParam());
  notify(1, 5);  // before the offer's answer: through the RPC system
  ASSERT_TRUE(turnUntil([&] { return offered(); }));
  notify(6, 10);  // through the RPC system still, or by the lane once the first five are answered
  ASSERT_TRUE(turnUntil([&] { return heard.size() >= 10; }));
  notify(11, 40);
  ASSERT_TRUE(turnUntil([&] { return heard.size() >= 40; }));
  EXPECT_TRUE(subscriberOnLane());
  std::vector<std::uint32_t> expected;
  for (std::uint32_t n = 1; n <= 40; ++n) expected.push_back(n);
  EXPECT_EQ(heard, expected);
  EXPECT_TRUE(turnUntil([&] { return allAnswered(); }));

  // The client's end goes: the next notification fails as a disconnection and the subscriber
  // is dropped.
  object = nullptr;
  bootstrap = nullptr;
  clientRpc = nullptr;
  clientNetwork = nullptr;
  clientMessages = nullptr;
  notify(41, 41);
  EXPECT_TRUE(turnUntil([&] { return subscribers.liveCount() == 0; }));
  EXPECT_EQ(heard.size(), 40u);
}

INSTANTIATE_TEST_SUITE_P(Sinks, LaneSinkTest, ::testing::Bool(),
                         [](const auto& info) { return info.param ? "MadeForTheLane" : "Plain"; });

// Bursts that span the switch (see the test below); with `shared`, every notification is one
// shared call whose last digit each sink gets as its own (its cookie's), by the lane or, before
// the switch, by a request of its own.
void burstsAcrossTheSwitch(LaneTest& t) {
  auto& io = t.io;
  auto object = t.laneObject(t.rpcObject());
  std::array<std::vector<std::uint32_t>, 4> heard;
  std::array<std::uint32_t, 4> first{};
  std::uint32_t sent = 0;
  auto burst = [&](std::uint32_t count) {
    t.notify(sent + 1, sent + count);
    sent += count;
  };
  for (std::uint32_t round = 0; round < heard.size(); ++round) {
    t.advise(object, heard[round], round % 2 == 1);
    first[round] = sent + 1;
    burst(round);
    for (std::uint32_t turn = 0; turn < 30; ++turn) {
      io.waitScope.poll();
      burst(1 + (turn + round) % 3);
    }
    burst(200);
    ASSERT_TRUE(t.turnUntil([&] { return heard[round].size() >= sent - first[round] + 1; }))
        << round << ": " << heard[round].size() << " of " << sent - first[round] + 1;
  }
  std::set<std::uint32_t> owns;
  for (std::uint32_t round = 0; round < heard.size(); ++round) {
    std::vector<std::uint32_t> expected;
    for (auto n = first[round]; n <= sent; ++n) expected.push_back(n);
    if (t.shared) {
      // Each sink heard its own digit in every notification, and no other sink's.
      const auto own = heard[round].at(0) % 10;
      owns.insert(own);
      for (auto& n : heard[round]) {
        EXPECT_EQ(n % 10, own) << round;
        n /= 10;
      }
    }
    EXPECT_EQ(heard[round], expected) << round;
  }
  if (t.shared) {
    EXPECT_EQ(owns.size(), heard.size());
  }
  bool allOnLane = true;
  t.subscribers.forEachLive([&](auto& e) { allOnLane = allOnLane && e.onLane; });
  EXPECT_TRUE(allOnLane);
}

// Bursts that span the switch: sinks subscribed one after another to one list, each at a
// different phase of the notifications (none to three sent while its offer is asked, before
// the loop turns, then one to three at every turn, then many at once), the earlier sinks
// already on the lane, every other one made by SinkClient. Every sink hears each notification
// from its subscription on once, in order, and all end on the lane.
TEST_F(LaneTest, SinksHearEveryNotificationOfBurstsAcrossTheSwitchToTheLane) {
  burstsAcrossTheSwitch(*this);
}

// The same bursts as one call shared by all the sinks on the lane: each still hears every
// notification once, in order, with its own part and not another's.
TEST_F(LaneTest, SinksOfASharedCallHearItWithTheirOwnPartAcrossTheSwitchToTheLane) {
  shared = true;
  burstsAcrossTheSwitch(*this);
}

// The same with the shared call made of plain parameters built apart, and with one told its
// parameters' size (built where it is framed).
TEST_F(LaneTest, SinksOfASharedCallOfPlainParametersHearItWithTheirOwnPart) {
  shared = plain = true;
  burstsAcrossTheSwitch(*this);
}
TEST_F(LaneTest, SinksOfASharedCallToldItsSizeHearItWithTheirOwnPart) {
  shared = sized = true;
  burstsAcrossTheSwitch(*this);
}

// Items fanned out each to every sink in turn by shared calls, a fan-out's calls to a sink in
// one frame: those told to wait for the calls after them go with the next fan-out's, or at the
// end of the turn when none follows; every sink, made by SinkClient or not, hears every item
// once, in order.
TEST_F(LaneTest, SharedCallsLeftToGoWithTheNextAreHeardInOrderByEverySink) {
  constexpr int kSinks = 3;
  std::vector<std::uint32_t> heard[kSinks];
  for (int i = 0; i < kSinks; ++i) {
    auto object = laneObject(rpcObject());
    advise(object, heard[i], i != 1);
  }
  ASSERT_TRUE(turnUntil([&] { return offered(); }));
  notify(1, 1);  // by the RPC system: the list switches once it is answered
  ASSERT_TRUE(turnUntil([&] { return allAnswered(); }));
  ASSERT_TRUE(subscriberOnLane());
  auto fanOut = [&](std::vector<std::uint32_t> items, bool sendEach) {
    capnp::MallocMessageBuilder scratch;
    auto params = scratch.initRoot<ITestEvents::NotifyParams>();
    auto shared = kj::heapArrayBuilder<detail::SharedLaneCall>(items.size());
    for (auto item : items) {
      params.setN(item);
      shared.add(capnp::typeId<ITestEvents>(), 0, capnp::AnyStruct::Reader(params.asReader()));
    }
    subscribers.fanOutEachShared(
        items, shared, [](const auto&) { return 0u; },
        [](ITestEvents::Client& sink, const auto&, std::uint32_t item) {
          auto req = sink.notifyRequest();
          req.setN(item);
          return req.send();
        },
        sendEach);
  };
  fanOut({2, 3}, false);
  fanOut({4}, true);
  fanOut({5, 6}, false);  // none after: at the end of the turn
  ASSERT_TRUE(turnUntil([&] {
    for (auto& h : heard)
      if (h.size() < 6)
        return false;
    return allAnswered();
  }));
  for (auto& h : heard) EXPECT_EQ(h, (std::vector<std::uint32_t>{1, 2, 3, 4, 5, 6}));
}

// A sink passed without the lane's proxy (as over TLS) cannot offer itself: it stays on the RPC
// system and hears everything there.
TEST_F(LaneTest, ASinkPassedWithoutTheLanesProxyStaysOnTheRpcSystem) {
  std::vector<std::uint32_t> heard;
  advise(bootstrap, heard);
  notify(1, 3);
  ASSERT_TRUE(turnUntil([&] { return heard.size() >= 3; }));
  notify(4, 6);
  ASSERT_TRUE(turnUntil([&] { return heard.size() >= 6; }));
  EXPECT_EQ(heard, (std::vector<std::uint32_t>{1, 2, 3, 4, 5, 6}));
  EXPECT_FALSE(offered());
  EXPECT_FALSE(subscriberOnLane());
}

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

// A sink whose work is done when it returns is answered then, one that fails at once (a broken
// promise) drops its subscriber as one that throws does; bursts of both kinds meet every answer.
TEST_F(LaneTest, ASinkDoneAtOnceIsAnsweredAndOneFailedAtOnceDropsItsSubscriber) {
  struct AtOnce final : ITestEvents::Server {
    explicit AtOnce(std::vector<std::uint32_t>& heard) : heard(heard) {}
    kj::Promise<void> notify(NotifyContext context) override {
      const auto n = context.getParams().getN();
      if (n >= 100)
        return KJ_EXCEPTION(FAILED, "refused at once");
      heard.push_back(n);
      return kj::READY_NOW;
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
// resumes, after the calls behind it were served and answered at once, each with its own.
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
  for (auto& w : waiting) w->fulfill();
  ASSERT_TRUE(turnUntil([&] { return heard.size() == 40 && allAnswered(); }));
  std::vector<std::uint32_t> kept(heard.begin() + 27, heard.end());
  for (std::size_t i = 0; i < kept.size(); ++i) EXPECT_EQ(kept[i], 3 * (i + 1));
  EXPECT_EQ(std::set<std::uint32_t>(heard.begin(), heard.end()).size(), 40u);
}

// What the lane reads of a frame without a reader, against what a reader reads of the same
// frame: frames as the layer's builders lay them out are read alike; any other layout, valid
// or not, is left to a reader (kOther).
TEST(LaneFrames, FramesLaidOutAsTheBuildersLayThemAreReadAsAReaderReadsThem) {
  using Kind = CanonicalLaneFrame::Kind;
  // The frame's bytes as they go (its segment table first, the mark set).
  auto framed = [](capnp::MessageBuilder& message) {
    auto flat = capnp::messageToFlatArray(message);
    std::vector<kj::byte> bytes(flat.asBytes().begin(), flat.asBytes().end());
    bytes[3] |= 0x80;
    return bytes;
  };
  auto call = [](capnp::MessageBuilder& m) {
    auto c = m.initRoot<schema::LaneFrame>().initCall();
    c.setQuestion(0xfedcba98);
    c.setObject(77);
    c.setInterfaceId(0x0123456789abcdefull);
    c.setMethodId(513);
    c.getParams().initAs<ITestEvents::NotifyParams>().setN(9);
  };
  auto answer = [](bool failed) {
    return [failed](capnp::MessageBuilder& m) {
      auto a = m.initRoot<schema::LaneFrame>().initAnswer();
      a.setQuestion(4097);
      if (failed)
        a.initFailure().setDescription("no");
      else
        a.initResults();
    };
  };
  struct Case {
    const char* what;
    std::function<void(capnp::MessageBuilder&)> build;
    capnp::uint firstSegmentWords;
    std::function<void(std::vector<kj::byte>&)> change;  // of the bytes, after building
    Kind kind;
  };
  const Case cases[] = {
      {"a call", call, 64, nullptr, Kind::kCall},
      {"an answer", answer(false), 64, nullptr, Kind::kAnswer},
      {"a failure", answer(true), 64, nullptr, Kind::kAnswer},
      {"a drop", [](capnp::MessageBuilder& m) { m.initRoot<schema::LaneFrame>().setDrop(3); }, 64, nullptr,
       Kind::kOther},
      {"a call in two segments", call, 3, nullptr, Kind::kOther},
      {"an answer one byte short", answer(false), 64, [](auto& b) { b.pop_back(); }, Kind::kOther},
      {"an answer claiming a word more", answer(false), 64, [](auto& b) { b[4] += 1; }, Kind::kOther},
      {"an answer's struct a word further", answer(false), 64, [](auto& b) { b[8 + 16] |= 4; }, Kind::kOther},
      {"a call whose frame has more data", call, 64, [](auto& b) { b[8 + 4] += 1; }, Kind::kOther},
      {"an empty frame", [](capnp::MessageBuilder& m) { m.initRoot<schema::LaneFrame>(); }, 64, nullptr,
       Kind::kOther},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    capnp::MallocMessageBuilder message(c.firstSegmentWords, capnp::AllocationStrategy::FIXED_SIZE);
    c.build(message);
    auto bytes = framed(message);
    if (c.change)
      c.change(bytes);
    const auto read = readCanonicalLaneFrame(kj::arrayPtr(bytes.data(), bytes.size()));
    ASSERT_EQ(read.kind, c.kind);
    if (read.kind == Kind::kOther)
      continue;
    // A reader of the same bytes reads the same.
    bytes[3] &= 0x7f;
    auto words = kj::heapArray<capnp::word>(bytes.size() / sizeof(capnp::word));
    std::memcpy(words.begin(), bytes.data(), bytes.size());
    capnp::FlatArrayMessageReader reader(words);
    auto root = reader.getRoot<schema::LaneFrame>();
    if (read.kind == Kind::kCall) {
      auto rc = root.getCall();
      EXPECT_EQ(read.question, rc.getQuestion());
      EXPECT_EQ(read.object, rc.getObject());
      EXPECT_EQ(read.interfaceId, rc.getInterfaceId());
      EXPECT_EQ(read.methodId, rc.getMethodId());
    } else {
      auto ra = root.getAnswer();
      EXPECT_EQ(read.question, ra.getQuestion());
      EXPECT_EQ(read.failed, ra.isFailure());
    }
  }
}

// Which calls' parameters the lane reads without a reader (plain data in the frame's segment),
// and that those read as a reader reads them: numbers, text, none at all; and which it leaves
// to a reader: a struct or a list of pointers within, parameters that are no struct, any
// pointer that leads out of the segment.
TEST(LaneFrames, PlainParametersAreReadWithoutAReaderAsAReaderReadsThem) {
  using Params = std::function<void(capnp::AnyPointer::Builder)>;
  struct Case {
    const char* what;
    Params params;
    std::function<void(std::vector<kj::byte>&, std::size_t)> change;  // of the bytes, the params' pointer at
    bool plain;
  };
  auto notify = [](capnp::AnyPointer::Builder p) { p.initAs<ITestEvents::NotifyParams>().setN(9); };
  auto echo = [](capnp::AnyPointer::Builder p) { p.initAs<ITest::EchoParams>().setText("hello"); };
  // The word of a pointer in the frame's bytes (segment table first).
  auto at = [](std::vector<kj::byte>& b, std::size_t word) { return b.data() + 8 + 8 * word; };
  const Case cases[] = {
      {"numbers", notify, nullptr, true},
      {"a text", echo, nullptr, true},
      {"no text", [](capnp::AnyPointer::Builder p) { p.initAs<ITest::EchoParams>(); }, nullptr, true},
      {"no parameters", [](capnp::AnyPointer::Builder) {}, nullptr, true},
      {"a struct within", [](capnp::AnyPointer::Builder p) { p.initAs<ITest::EchoResults>().initStatus(); }, nullptr,
       false},
      {"a list of texts", [](capnp::AnyPointer::Builder p) { p.initAs<capnp::List<capnp::Text>>(2); }, nullptr, false},
      {"a text running out of the segment", echo,
       [&](std::vector<kj::byte>& b, std::size_t params) {
         // The text's pointer is the struct's (of no data) first word, right after the params' pointer.
         at(b, params + 1)[7] = 0x10;
       },
       false},
      {"a text before the segment", echo,
       [&](std::vector<kj::byte>& b, std::size_t params) {
         std::uint32_t low = 0xffffff00u | 1u;  // a list pointer, far back
         std::memcpy(at(b, params + 1), &low, 4);
       },
       false},
      {"a struct claiming more data than the segment", notify,
       [&](std::vector<kj::byte>& b, std::size_t params) { at(b, params)[4] = 0x40; }, false},
      {"a far pointer", notify, [&](std::vector<kj::byte>& b, std::size_t params) { at(b, params)[0] |= 2; }, false},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    capnp::MallocMessageBuilder message(64, capnp::AllocationStrategy::FIXED_SIZE);
    auto call = message.initRoot<schema::LaneFrame>().initCall();
    call.setQuestion(5);
    call.setObject(1);
    c.params(call.getParams());
    auto flat = capnp::messageToFlatArray(message);
    std::vector<kj::byte> bytes(flat.asBytes().begin(), flat.asBytes().end());
    bytes[3] |= 0x80;
    ASSERT_EQ(readCanonicalLaneFrame(kj::arrayPtr(bytes.data(), bytes.size())).kind, CanonicalLaneFrame::kCall);
    // The root, the frame's data and pointer, the call's data: then the parameters' pointer.
    const auto frameData = capnp::Schema::from<schema::LaneFrame>().getProto().getStruct().getDataWordCount();
    const auto callData = capnp::Schema::from<schema::LaneCall>().getProto().getStruct().getDataWordCount();
    const std::size_t params = 2 + frameData + callData;
    if (c.change)
      c.change(bytes, params);
    EXPECT_EQ(plainLaneCallParams(kj::arrayPtr(bytes.data(), bytes.size())), c.plain);
    if (!c.plain)
      continue;
    // Read without bounds, as the lane reads them, and by a reader: alike.
    auto words = kj::heapArray<capnp::word>(bytes.size() / sizeof(capnp::word));
    std::memcpy(words.begin(), bytes.data(), bytes.size());
    words.asBytes()[3] &= 0x7f;
    capnp::AnyPointer::Reader unbounded(capnp::_::PointerReader::getRootUnchecked(&words[1 + params]));
    capnp::FlatArrayMessageReader reader(words);
    auto read = reader.getRoot<schema::LaneFrame>().getCall().getParams();
    EXPECT_EQ(unbounded.getAs<ITestEvents::NotifyParams>().getN(), read.getAs<ITestEvents::NotifyParams>().getN());
    EXPECT_EQ(unbounded.getAs<ITest::EchoParams>().getText(), read.getAs<ITest::EchoParams>().getText());
  }
}

// A sink's acknowledgements as they leave: one frame each to a peer that did not ask for runs
// (a peer of an earlier build), one frame a run of questions in turn to one that did.
TEST(LaneAnswers, ASinksAcknowledgementsGoInRunsOnlyToAPeerThatAskedForThem) {
  kj::EventLoop loop;
  kj::WaitScope waitScope(loop);
  // What left, frame by frame: an answer's question, or a run's first question and count.
  struct Wire final : LaneWire {
    void record(kj::ArrayPtr<const capnp::word> words) {
      capnp::FlatArrayMessageReader reader(words);
      auto root = reader.getRoot<schema::LaneFrame>();
      if (root.isAnswer())
        sent.push_back({root.getAnswer().getQuestion(), 0});
      else if (root.isAnswers())
        sent.push_back({root.getAnswers().getFirst(), root.getAnswers().getCount()});
    }
    void sendLane(capnp::MessageBuilder& frame) override { record(capnp::messageToFlatArray(frame)); }
    void sendLaneFramed(kj::ArrayPtr<const kj::byte> framed) override {
      while (framed.size() >= 8) {
        const std::uint32_t segments = (framed[0] | framed[1] << 8 | framed[2] << 16 | (framed[3] & 0x7f) << 24) + 1;
        ASSERT_EQ(segments, 1u);
        const std::size_t size = 8 + 8 * static_cast<std::size_t>(framed[4] | framed[5] << 8 | framed[6] << 16);
        auto words = kj::heapArray<capnp::word>(size / 8);
        std::memcpy(words.begin(), framed.begin(), size);
        words.asBytes()[3] &= 0x7f;
        record(words);
        framed = framed.slice(size, framed.size());
      }
    }
    void sendWritten() override {}
    std::vector<std::pair<std::uint32_t, std::uint32_t>> sent;
  };
  struct Case {
    const char* what;
    bool runs;
    std::vector<std::uint32_t> questions;
    std::vector<std::pair<std::uint32_t, std::uint32_t>> sent;
  };
  const Case cases[] = {
      {"no runs asked", false, {1, 2, 3}, {{1, 0}, {2, 0}, {3, 0}}},
      {"one run", true, {1, 2, 3, 4, 5}, {{1, 5}}},
      {"two runs about a gap", true, {1, 2, 4, 5}, {{1, 2}, {4, 2}}},
      {"one alone", true, {7}, {{7, 0}}},
      {"a run and one alone", true, {3, 4, 9}, {{3, 2}, {9, 0}}},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    Wire wire;
    auto lane = kj::refcounted<Lane>(wire);
    if (c.runs)
      lane->peerTakesRuns();
    std::vector<std::uint32_t> heard;
    auto server = kj::heap<LaneSink>(heard);
    auto* served = server.get();
    const auto id = lane->offer(capnp::Capability::Client(kj::mv(server)), served, true);
    for (auto q : c.questions) {
      capnp::MallocMessageBuilder frame;
      auto call = frame.initRoot<schema::LaneFrame>().initCall();
      call.setQuestion(q);
      call.setObject(id);
      call.setInterfaceId(capnp::typeId<ITestEvents>());
      call.setMethodId(0);
      call.getParams().initAs<ITestEvents::NotifyParams>().setN(q);
      auto words = capnp::messageToFlatArray(frame);
      std::vector<kj::byte> framed(words.asBytes().begin(), words.asBytes().end());
      framed[3] |= 0x80;
      ASSERT_TRUE(lane->tookFramed(kj::arrayPtr(framed.data(), framed.size()), capnp::ReaderOptions()));
    }
    for (int turn = 0; turn < 10 && wire.sent.empty(); ++turn) waitScope.poll();
    EXPECT_EQ(heard, c.questions);
    EXPECT_EQ(wire.sent, c.sent);
    lane->ended(KJ_EXCEPTION(DISCONNECTED, "ended"));
    waitScope.poll();
  }
}

// A wire that keeps each frame that left, whole, as it went (its segment table first, marked).
struct FramesWire final : LaneWire {
  void sendLane(capnp::MessageBuilder& frame) override {
    auto words = capnp::messageToFlatArray(frame);
    frames.emplace_back(words.asBytes().begin(), words.asBytes().end());
    frames.back()[3] |= 0x80;
  }
  // Frames written together are kept apart (each of one segment, as the lane frames them).
  void sendLaneFramed(kj::ArrayPtr<const kj::byte> framed) override {
    while (framed.size() >= 8) {
      const std::size_t size = 8 + 8 * static_cast<std::size_t>(framed[4] | framed[5] << 8 | framed[6] << 16);
      frames.emplace_back(framed.begin(), framed.begin() + size);
      framed = framed.slice(size, framed.size());
    }
  }
  void sendWritten() override {}
  std::vector<std::vector<kj::byte>> frames;
};

// A frame that left, read by a reader as the socket's stream reads one it does not take in place.
kj::Own<capnp::MessageReader> ReaderOf(const std::vector<kj::byte>& framed) {
  auto words = kj::heapArray<capnp::word>(framed.size() / sizeof(capnp::word));
  std::memcpy(words.begin(), framed.data(), framed.size());
  words.asBytes()[3] &= 0x7f;
  auto reader = kj::heap<capnp::FlatArrayMessageReader>(words);
  return kj::Own<capnp::MessageReader>(kj::mv(reader)).attach(kj::mv(words));
}

// Shared calls sent to a sink as one frame of them all, to a peer that said it reads such runs:
// the peer makes each call in turn, with its question and the sink's own field, whether the sink
// is served in its process or through the RPC library, a prefix of the run as told; a call that
// throws is answered with its failure and the calls after it are made. A peer that did not say
// so is never sent a run; calls that differ in their parameters' size, or a lone call, make no
// run; a run that cannot be read makes no call.
// A frame of a run of calls of ITestEvents.notify to `object`, from question 1 on, its
// parameters as `params` lays them out.
kj::Own<capnp::MessageReader> RunOfCalls(std::uint32_t object,
                                         const std::function<void(capnp::AnyPointer::Builder)>& params) {
  capnp::MallocMessageBuilder frame;
  auto calls = frame.initRoot<schema::LaneFrame>().initCalls();
  calls.setFirst(1);
  calls.setObject(object);
  calls.setInterfaceId(capnp::typeId<ITestEvents>());
  params(calls.getParams());
  auto words = capnp::messageToFlatArray(frame);
  auto reader = kj::heap<capnp::FlatArrayMessageReader>(words);
  return kj::Own<capnp::MessageReader>(kj::mv(reader)).attach(kj::mv(words));
}

TEST(LaneRuns, ARunOfSharedCallsIsMadeCallByCallWithItsOwnQuestionsAndField) {
  kj::EventLoop loop;
  kj::WaitScope waitScope(loop);
  detail::knowInterface(capnp::Schema::from<ITestEvents>());
  // What the peer answered: each question, failed or not, in the order answered.
  auto answersOf = [](const FramesWire& wire) {
    std::vector<std::pair<std::uint32_t, bool>> out;
    for (const auto& f : wire.frames) {
      auto reader = ReaderOf(f);
      auto root = reader->getRoot<schema::LaneFrame>();
      if (root.isAnswer())
        out.emplace_back(root.getAnswer().getQuestion(), root.getAnswer().isFailure());
      else if (root.isAnswers())
        for (std::uint32_t i = 0; i < root.getAnswers().getCount(); ++i)
          out.emplace_back(root.getAnswers().getFirst() + i, false);
    }
    std::sort(out.begin(), out.end());
    return out;
  };
  struct Case {
    const char* what;
    bool servedHere;  // the sink's server is in the peer's process, called straight
    std::optional<std::uint32_t> own;
    std::vector<std::uint32_t> items;
    std::size_t told;  // of the run's calls
    std::vector<std::uint32_t> heard;
  };
  const Case cases[] = {
      {"served here", true, std::nullopt, {11, 12, 14, 15}, 4, {11, 12, 14, 15}},
      {"through the RPC library", false, std::nullopt, {11, 12, 14, 15}, 4, {11, 12, 14, 15}},
      {"its own field set", true, 7, {11, 12, 14}, 3, {7, 7, 7}},
      {"a prefix", true, std::nullopt, {11, 12, 14, 15}, 2, {11, 12}},
      {"one that throws, served here", true, std::nullopt, {11, 13, 14}, 3, {11, 14}},
      {"one that throws, through the RPC library", false, std::nullopt, {11, 13, 14}, 3, {11, 14}},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    FramesWire toPeer, fromPeer;
    auto sender = kj::refcounted<Lane>(toPeer);
    auto peer = kj::refcounted<Lane>(fromPeer);
    std::vector<std::uint32_t> heard;
    auto server = kj::heap<RefusingSink>(heard, 13);
    auto* served = server.get();
    const auto id = c.servedHere ? peer->offer(capnp::Capability::Client(kj::mv(server)), served, true)
                                 : peer->offer(capnp::Capability::Client(kj::mv(server)), nullptr, true);
    capnp::MallocMessageBuilder scratch;
    auto params = scratch.initRoot<ITestEvents::NotifyParams>();
    auto shared = kj::heapArrayBuilder<detail::SharedLaneCall>(c.items.size());
    for (auto n : c.items) {
      params.setN(n);
      shared.add(capnp::typeId<ITestEvents>(), 0, capnp::AnyStruct::Reader(params.asReader()));
      if (c.own)
        shared.back().ownField(
            detail::SharedLaneCall::OwnField(capnp::Schema::from<ITestEvents::NotifyParams>().getFieldByName("n")));
    }
    detail::SharedLaneRun run(kj::arrayPtr(shared.begin(), shared.size()));
    const detail::LaneTarget target{sender.get(), id};
    EXPECT_FALSE(run.takes(target));  // the peer has not said it reads runs
    // The peer's offer of an object, as it tells which one it offered for a token.
    peer->sendOffered(1, id);
    sender->received(ReaderOf(fromPeer.frames.back()));
    fromPeer.frames.clear();
    ASSERT_TRUE(run.takes(target));
    struct Count final : LaneAnswered {
      void answered(bool) override {}
    };
    auto told = kj::refcounted<Count>();
    toPeer.frames.clear();  // the sender let the offer go: asked for by nobody
    run.tell(target, *told, c.own.value_or(0), c.told);
    ASSERT_EQ(toPeer.frames.size(), 1u);
    peer->received(ReaderOf(toPeer.frames[0]));
    for (int turn = 0; turn < 10 && answersOf(fromPeer).size() < c.told; ++turn) waitScope.poll();
    EXPECT_EQ(heard, c.heard);
    std::vector<std::pair<std::uint32_t, bool>> expected;
    for (std::uint32_t q = 1; q <= c.told; ++q) expected.emplace_back(q, c.items[q - 1] == 13);
    EXPECT_EQ(answersOf(fromPeer), expected);
    peer->ended(KJ_EXCEPTION(DISCONNECTED, "ended"));
    sender->ended(KJ_EXCEPTION(DISCONNECTED, "ended"));
    waitScope.poll();
  }

  // Calls that differ in their parameters' size, and a lone call, are not made a run.
  {
    FramesWire toPeer, fromPeer;
    auto sender = kj::refcounted<Lane>(toPeer);
    auto peer = kj::refcounted<Lane>(fromPeer);
    std::vector<std::uint32_t> heard;
    const auto id = peer->offer(capnp::Capability::Client(kj::heap<RefusingSink>(heard, 13)), nullptr, true);
    peer->sendOffered(1, id);
    sender->received(ReaderOf(fromPeer.frames.back()));
    capnp::MallocMessageBuilder scratch, wider;
    auto narrow = capnp::AnyStruct::Reader(scratch.initRoot<ITestEvents::NotifyParams>().asReader());
    auto wide = capnp::AnyStruct::Reader(wider.initRoot<schema::LaneOffered>().asReader());
    auto mixed = kj::heapArrayBuilder<detail::SharedLaneCall>(2);
    mixed.add(capnp::typeId<ITestEvents>(), 0, narrow);
    mixed.add(capnp::typeId<ITestEvents>(), 0, wide);
    auto alone = kj::heapArrayBuilder<detail::SharedLaneCall>(1);
    alone.add(capnp::typeId<ITestEvents>(), 0, narrow);
    const detail::LaneTarget target{sender.get(), id};
    EXPECT_FALSE(detail::SharedLaneRun(kj::arrayPtr(mixed.begin(), mixed.size())).takes(target));
    EXPECT_FALSE(detail::SharedLaneRun(kj::arrayPtr(alone.begin(), alone.size())).takes(target));
    peer->ended(KJ_EXCEPTION(DISCONNECTED, "ended"));
    sender->ended(KJ_EXCEPTION(DISCONNECTED, "ended"));
    waitScope.poll();
  }

  // Runs that cannot be read: the connection ends there (the frame throws), and no call is made.
  struct Bad {
    const char* what;
    std::function<void(capnp::AnyPointer::Builder)> params;
  };
  const Bad bad[] = {
      {"parameters with pointers", [](capnp::AnyPointer::Builder p) { p.initAsListOfAnyStruct(1, 1, 2); }},
      {"longer than a run",
       [](capnp::AnyPointer::Builder p) { p.initAsListOfAnyStruct(1, 0, Lane::kMostCallsInRun + 1); }},
      {"no list", [](capnp::AnyPointer::Builder p) { p.initAs<ITestEvents::NotifyParams>(); }},
  };
  for (const auto& b : bad) {
    SCOPED_TRACE(b.what);
    FramesWire wire;
    auto peer = kj::refcounted<Lane>(wire);
    std::vector<std::uint32_t> heard;
    auto server = kj::heap<RefusingSink>(heard, 13);
    auto* served = server.get();
    const auto id = peer->offer(capnp::Capability::Client(kj::mv(server)), served, true);
    EXPECT_ANY_THROW(peer->received(RunOfCalls(id, b.params)));
    for (int turn = 0; turn < 10; ++turn) waitScope.poll();
    EXPECT_TRUE(heard.empty());
    EXPECT_TRUE(wire.frames.empty());
    peer->ended(KJ_EXCEPTION(DISCONNECTED, "ended"));
    waitScope.poll();
  }
}

// A run's calls hear their parameters whatever the run's list lays them out as: a list of
// structs small or large (a large one is made in a frame of its own), or a list of plain values
// read as structs; to a sink served in the peer's process and to one the RPC library serves.
TEST(LaneRuns, EachCallOfARunHearsItsParametersHoweverTheRunLaysThemOut) {
  kj::EventLoop loop;
  kj::WaitScope waitScope(loop);
  const std::vector<std::uint32_t> values{11, 12, 4000000000u};
  struct Layout {
    const char* what;
    std::function<void(capnp::AnyPointer::Builder)> params;
  };
  auto structs = [&values](capnp::uint dataWords) {
    return [&values, dataWords](capnp::AnyPointer::Builder p) {
      auto list = p.initAsListOfAnyStruct(static_cast<std::uint16_t>(dataWords), 0,
                                          static_cast<capnp::uint>(values.size()));
      for (capnp::uint i = 0; i < values.size(); ++i) {
        auto data = list[i].getDataSection();
        for (int b = 0; b < 4; ++b) data[b] = static_cast<kj::byte>(values[i] >> (8 * b));
        data[data.size() - 1] = 0xff;  // past the field: not heard
      }
    };
  };
  const Layout layouts[] = {
      {"structs of one word", structs(1)},
      {"structs of 23 words", structs(23)},
      {"structs of 24 words", structs(24)},
      {"plain values", [&values](capnp::AnyPointer::Builder p) {
         auto list = p.initAs<capnp::List<std::uint32_t>>(static_cast<capnp::uint>(values.size()));
         for (capnp::uint i = 0; i < values.size(); ++i) list.set(i, values[i]);
       }}};
  for (const auto& layout : layouts) {
    for (const bool servedHere : {true, false}) {
      SCOPED_TRACE(std::string(layout.what) + (servedHere ? ", served here" : ", through the RPC library"));
      FramesWire wire;
      auto peer = kj::refcounted<Lane>(wire);
      std::vector<std::uint32_t> heard;
      auto server = kj::heap<RefusingSink>(heard, 13);
      auto* served = server.get();
      const auto id = peer->offer(capnp::Capability::Client(kj::mv(server)), servedHere ? served : nullptr, true);
      peer->received(RunOfCalls(id, layout.params));
      for (int turn = 0; turn < 10 && heard.size() < values.size(); ++turn) waitScope.poll();
      EXPECT_EQ(heard, values);
      peer->ended(KJ_EXCEPTION(DISCONNECTED, "ended"));
      waitScope.poll();
    }
  }
}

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
      asked.push_back(ask().then([](kj::Own<capnp::MessageReader> frame) {
                             auto answer = frame->getRoot<schema::LaneFrame>().getAnswer();
                             return !answer.isFailure() && answer.getResults().isNull();
                           }).eagerlyEvaluate(nullptr));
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

}  // namespace
}  // namespace platform::com
