// The client kit's link to a component, over the component layer's test server: the controls'
// way of raising a failure, a raise function of the caller's own, and the calls whose failure
// is an answer.
#include "suite/lib/clientkit/ServerLink.h"

#include "tests/com/ComFixture.h"

namespace suite::testing {
namespace {

using namespace platform::com;
using platform::com::test::ITest;
using platform::com::test::ITestEvents;
using suite::clientkit::AutomationError;
using suite::clientkit::CallFailure;
using suite::clientkit::ServerLink;

constexpr const char* kNoSuchServer = "Corvane.No.Such.Server";

// A call the test server refuses with `text`.
auto refuse(const std::string& text) {
  return [text](auto& c) {
    auto r = c.failRequest();
    r.setText(text);
    return r;
  };
}
auto none = [](auto&) {};

// What a raise function of the test's own was handed.
struct Seen {
  CallFailure::Step step;
  std::int32_t result;
  std::string server;
  bool withReason;
  std::optional<std::string> serverText;
  int why;
};
struct RaiseSeen {
  using Why = int;
  [[noreturn]] void operator()(const CallFailure& f, int why) const {
    throw Seen{f.step, f.result, std::string(f.server), !f.reason.empty(), f.serverText(), why};
  }
};

// What `f` threw as an E; the test fails when it throws none.
template <typename E, typename F>
E caught(F&& f) {
  try {
    f();
  } catch (const E& e) {
    return e;
  }
  ADD_FAILURE() << "nothing raised";
  throw std::logic_error("nothing raised");
}

class ServerLinkTest : public platform::com::testing::ComFixture {};

TEST_F(ServerLinkTest, TheControlsWayShowsTheServersTextCutAndKeepsItWhole) {
  ServerLink<ITest> link(test::kTestProgId, "Test Server");
  struct Case {
    std::string refusal;
    std::string shown;
  };
  const Case cases[] = {
      {"The table is locked.", "The table is locked."},
      {std::string(600, 'x'), std::string(511, 'x')},
  };
  for (const auto& c : cases) {
    const auto e = caught<AutomationError>([&] { link.call("Could not echo.", refuse(c.refusal), none); });
    EXPECT_EQ(e.code(), clientkit::kInvalidPropertyValue);
    EXPECT_EQ(std::string(e.what()), c.shown);
    ASSERT_TRUE(e.server());
    EXPECT_EQ(e.server()->result, E_FAIL);
    EXPECT_EQ(e.server()->text, c.refusal);
  }
}

TEST_F(ServerLinkTest, AFailedCreationNamesTheServerAndItsCode) {
  ServerLink<ITest> link(kNoSuchServer, "Nowhere Server");
  const auto e = caught<AutomationError>([&] { link.call("Could not echo.", refuse("unreached"), none); });
  EXPECT_EQ(e.code(), clientkit::kInvalidPropertyValue);
  EXPECT_EQ(std::string(e.what()).rfind("Error creating a Nowhere Server object (0x80040154): ", 0), 0u) << e.what();
  ASSERT_TRUE(e.server());
  EXPECT_EQ(e.server()->result, REGDB_E_CLASSNOTREG);
  EXPECT_FALSE(e.server()->text);
  EXPECT_FALSE(link.created());
}

TEST_F(ServerLinkTest, ARaiseFunctionOfTheCallersOwnGetsEveryStepWithItsWhy) {
  ServerLink<ITest, RaiseSeen> nowhere(kNoSuchServer, "Nowhere Server");
  ServerLink<ITest, RaiseSeen> link(test::kTestProgId, "Test Server");
  struct Case {
    const char* step;
    std::function<void()> run;
    CallFailure::Step expectedStep;
    std::int32_t result;
    bool withReason;
    std::optional<std::string> serverText;
    int why;
  };
  const Case cases[] = {
      {"creation", [&] { nowhere.get(1); }, CallFailure::Step::Create, REGDB_E_CLASSNOTREG, true, std::nullopt, 1},
      // A call whose failure is an answer still raises the creation's.
      {"creation of an attempt", [&] { nowhere.attempt(refuse("unreached"), none); }, CallFailure::Step::Create,
       REGDB_E_CLASSNOTREG, true, std::nullopt, 0},
      {"call", [&] { link.call(2, refuse("refused"), none); }, CallFailure::Step::Call, E_FAIL, false, "refused", 2},
      {"other interface", [&] { link.other<ITestEvents>(3); }, CallFailure::Step::Call, E_NOINTERFACE, false,
       "no such interface", 3},
  };
  for (const auto& c : cases) {
    const Seen s = caught<Seen>(c.run);
    EXPECT_EQ(s.step, c.expectedStep) << c.step;
    EXPECT_EQ(s.result, c.result) << c.step;
    EXPECT_EQ(s.withReason, c.withReason) << c.step;
    EXPECT_EQ(s.serverText, c.serverText) << c.step;
    EXPECT_EQ(s.why, c.why) << c.step;
    EXPECT_EQ(s.server, c.expectedStep == CallFailure::Step::Create ? "Nowhere Server" : "Test Server") << c.step;
  }
}

TEST_F(ServerLinkTest, AnAttemptAndAnOfferedInterfaceAnswerWithoutRaisingAndLeaveNoText) {
  ServerLink<ITest, RaiseSeen> link(test::kTestProgId, "Test Server");
  EXPECT_FALSE(link.attempt(refuse("refused"), none));
  EXPECT_FALSE(link.get(0).GetErrorInfo());
  std::string echoed;
  EXPECT_TRUE(link.attempt(
      [](auto& c) {
        auto r = c.echoRequest();
        r.setText("here");
        return r;
      },
      [&](auto& r) { echoed = r.getText().cStr(); }));
  EXPECT_EQ(echoed, "here");

  EXPECT_FALSE(link.offered<ITestEvents>());
  EXPECT_FALSE(link.get(0).GetErrorInfo());
  auto same = link.offered<ITest>();
  ASSERT_TRUE(same);
  // A call on the offered interface raises as the link's own calls do.
  EXPECT_EQ(caught<Seen>([&] { link.call(same, 4, refuse("again"), none); }).serverText, "again");
}

}  // namespace
}  // namespace suite::testing
