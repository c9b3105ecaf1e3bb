#include "platform/com/server/NotificationList.h"

#include "tests/com/ComFixture.h"

namespace platform::com::testing {
namespace {

class Subscriptions : public ComFixture {
 protected:
  std::unique_ptr<Child> subscriber(bool hang = false) {
    std::vector<std::string> args{"subscribe", test::kTestProgId};
    if (hang)
      args.push_back("--hang");
    auto c = std::make_unique<Child>(binary("platform/com/test/comtestclient"), args);
    EXPECT_EQ(c->readLine(), "ready");
    return c;
  }
  static void expectNumbers(Child& c, std::uint32_t from, std::uint32_t to) {
    for (auto n = from; n <= to; ++n) ASSERT_EQ(c.readLine(), std::to_string(n));
  }
};

TEST_F(Subscriptions, EverySubscriberGetsEveryNotificationInOrder) {
  auto test = CreateInstance<ITest>(test::kTestProgId);
  std::vector<std::unique_ptr<Child>> subscribers;
  for (int i = 0; i < 3; ++i) subscribers.push_back(subscriber());
  EXPECT_EQ(subscriberCount(test), 3u);
  EXPECT_EQ(fire(test, 5), S_OK);
  for (auto& s : subscribers) expectNumbers(*s, 1, 5);
}

TEST_F(Subscriptions, AKilledSubscriberIsDroppedAndTheOthersKeepReceiving) {
  auto test = CreateInstance<ITest>(test::kTestProgId);
  auto a = subscriber(), b = subscriber(), c = subscriber();
  b->kill(SIGKILL);
  b->wait();
  EXPECT_TRUE(eventually([&] { return subscriberCount(test) == 2; }));
  EXPECT_EQ(fire(test, 3), S_OK);
  expectNumbers(*a, 1, 3);
  expectNumbers(*c, 1, 3);
}

TEST_F(Subscriptions, ASubscriberThatNeverAnswersIsDroppedAtFourTimesTheOutstandingLimit) {
  setting("Outstanding Calls", 16);
  // The server's clock of silence stands still, so that no subscriber is taken for silent
  // however slowly a loaded machine runs them: the ceiling alone drops the stuck one.
  ::setenv("CORVANE_COMTEST_STOPPED_CLOCK", "1", 1);
  auto test = CreateInstance<ITest>(test::kTestProgId);
  ::unsetenv("CORVANE_COMTEST_STOPPED_CLOCK");
  auto a = subscriber(), stuck = subscriber(true), c = subscriber();
  // Past the limit the stuck one is kept while the silence lasts (it may only be late), up to
  // four times the limit (64); its 65th call would pass that: it is dropped, the others get
  // everything.
  EXPECT_EQ(fire(test, 64), S_OK);
  expectNumbers(*a, 1, 64);
  expectNumbers(*c, 1, 64);
  // A line printed is not yet an answer heard: the server has heard every answer of the two
  // that answer once only the stuck one's 64 calls are left.
  EXPECT_TRUE(eventually([&] { return unanswered(test) == 64; })) << unanswered(test) << " calls unanswered";
  EXPECT_EQ(subscriberCount(test), 3u);
  EXPECT_EQ(fire(test, 10), S_OK);
  expectNumbers(*a, 1, 10);
  expectNumbers(*c, 1, 10);
  EXPECT_EQ(subscriberCount(test), 2u);
  EXPECT_NE(readFile(logFile()).find(" notifications unanswered"), std::string::npos);
}

TEST_F(Subscriptions, ASubscriberHoldingItsAcknowledgementsIsKeptThroughBurstsOfManyTimesTheLimit) {
  setting("Outstanding Calls", 16);
  // As above, only the ceiling could drop one: the acknowledgements the subscriber holds past
  // its turns never take it there, bursts of 20 at a time however many there are.
  ::setenv("CORVANE_COMTEST_STOPPED_CLOCK", "1", 1);
  auto test = CreateInstance<ITest>(test::kTestProgId);
  ::unsetenv("CORVANE_COMTEST_STOPPED_CLOCK");
  auto s = subscriber();
  for (int burst = 0; burst < 20; ++burst) {
    ASSERT_EQ(fire(test, 20), S_OK);
    ASSERT_EQ(subscriberCount(test), 1u) << "dropped in burst " << burst;
    expectNumbers(*s, 1, 20);
  }
  EXPECT_EQ(readFile(logFile()).find(" notifications unanswered"), std::string::npos);
}

TEST_F(Subscriptions, UnadviseEndsOnlyTheOwnersSubscription) {
  auto test = CreateInstance<ITest>(test::kTestProgId);
  auto other = CreateInstance<ITest>(test::kTestProgId);
  auto s = subscriber();
  // The child's subscription took cookie 0 of the server's process: another component
  // cannot end it.
  HRESULT hr = other.call([](auto& c) {
    auto req = c.unadviseRequest();
    req.setCookie(0);
    return req.send();
  });
  EXPECT_EQ(hr, E_INVALIDARG);
  EXPECT_EQ(subscriberCount(test), 1u);
}

}  // namespace
}  // namespace platform::com::testing
