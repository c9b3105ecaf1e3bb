// GCC 12 reports kj's moves of a promised result as maybe-uninitialized.
#pragma GCC diagnostic ignored "-Wmaybe-uninitialized"
// A server's links to another server's component, from a loop of the test's own, over the
// component layer's test server: the failures of a creation and of a call carry the texts of
// the caller's checks, and a kept component is made once for the calls that wait for it.
#include "suite/lib/links/AsyncLink.h"

#include "platform/com/server/ServerLoop.h"
#include "suite/lib/links/KeptLink.h"
#include "tests/com/ComFixture.h"

namespace suite::testing {
namespace {

using namespace platform::com;
using platform::com::test::ITest;

constexpr const char* kNoSuchClass = "Corvane.No.Such.Server";

class AsyncLinkTest : public platform::com::testing::ComFixture {
 protected:
  ~AsyncLinkTest() noexcept override = default;
  // The description of the promise's failure; nothing when it does not fail.
  std::string failureOf(kj::Promise<void>&& promise) {
    return promise.then([] { return std::string(); })
        .catch_([](kj::Exception&& e) { return std::string(e.getDescription().cStr()); })
        .wait(io.waitScope);
  }

  kj::AsyncIoContext io = kj::setupAsyncIo();
  ServerLoop loop{io, ComSettings::read()};
};

TEST_F(AsyncLinkTest, ACreationAndACallFailWithTheTextsOfTheirChecks) {
  links::AsyncLink<ITest> missing(kNoSuchClass);
  const auto made = missing.Create().wait(io.waitScope);
  EXPECT_FALSE(made.Succeeded());
  EXPECT_FALSE(made.errorText.empty());
  EXPECT_FALSE(missing.Created());

  const links::ServerCheck noServer{"made", "Could not reach the test server"};
  const links::ServerCheck refused{"SUCCEEDED(fail)", "The test server refused"};
  links::AsyncLink<ITest> link(test::kTestProgId);
  link.Create(noServer).wait(io.waitScope);
  ASSERT_TRUE(link.Created());
  auto echo = link.client().echoRequest();
  echo.setText("answered");
  auto answered = links::Require(echo.send(), refused).wait(io.waitScope);
  EXPECT_EQ(std::string(answered.getText().cStr()), "answered");

  struct Case {
    std::function<kj::Promise<void>()> step;
    std::string text;
  } cases[] = {
      {[&] { return missing.Create(noServer); }, links::FailureTextOf(noServer)},
      {[&] {
         auto fail = link.client().failRequest();
         fail.setText("The table is locked.");
         return links::Require(fail.send(), refused).ignoreResult();
       },
       links::FailureTextOf(refused)},
  };
  for (auto& c : cases) {
    const auto failure = failureOf(c.step());
    EXPECT_NE(failure.find(c.text), std::string::npos) << failure;
    EXPECT_NE(failure.find("failed in file AsyncLink_test.cpp("), std::string::npos) << failure;
  }
}

TEST_F(AsyncLinkTest, AKeptComponentIsMadeOnceForTheCallsWaitingAndAFailedMakingIsTriedAgain) {
  links::KeptLink<ITest> kept(test::kTestProgId, "No test server");
  auto first = kept.Get(), second = kept.Get();
  auto a = first.wait(io.waitScope);
  auto b = second.wait(io.waitScope);
  EXPECT_TRUE(kept.Holds());
  EXPECT_EQ(kept.Made(), 1u);
  auto echo = links::AskKept(kept, [](ITest::Client& c) {
                auto r = c.echoRequest();
                r.setText("kept");
                return r;
              }).wait(io.waitScope);
  EXPECT_EQ(std::string(echo.getText().cStr()), "kept");
  EXPECT_EQ(kept.Made(), 1u);

  links::KeptLink<ITest> missing(kNoSuchClass, "No test server");
  for (int attempt = 0; attempt < 2; ++attempt) {
    EXPECT_NE(failureOf(missing.Get().ignoreResult()).find("No test server"), std::string::npos);
    EXPECT_FALSE(missing.Holds());
    EXPECT_EQ(missing.Made(), 0u);
  }
}

}  // namespace
}  // namespace suite::testing
