#include "platform/com/lane/RpcInternals.h"

#include <gtest/gtest.h>

#include <string>

namespace platform::com {
namespace {

// A loop whose steps say their name into `said`, and an event that says "event".
struct TurnEventTest : ::testing::Test {
  kj::EventLoop loop;
  kj::WaitScope scope{loop};
  std::string said;
  bool failNext = false;
  TurnEvent event{[](void* t) {
                    auto& test = *static_cast<TurnEventTest*>(t);
                    test.said += "event ";
                    if (test.failNext) {
                      test.failNext = false;
                      KJ_FAIL_REQUIRE("the work failed");
                    }
                  },
                  this};

  ~TurnEventTest() noexcept override = default;

  kj::Promise<void> say(const char* name, bool last = false) {
    auto step = [this, name] { said += std::string(name) + " "; };
    return (last ? kj::evalLast(kj::mv(step)) : kj::evalLater(kj::mv(step))).eagerlyEvaluate(nullptr);
  }
};

// later() takes the place evalLater would and last() that of evalLast (the last one asked for runs
// first); armed twice before it runs, it runs once.
TEST_F(TurnEventTest, RunsWhereEvalLaterOrEvalLastWouldAndOnceForTwoArmings) {
  for (bool last : {false, true}) {
    SCOPED_TRACE(last ? "last()" : "later()");
    said.clear();
    auto before = say("before", last);
    if (last) {
      event.last();
      event.last();
    } else {
      event.later();
      event.later();
    }
    auto after = say("after", last);
    auto meanwhile = say("meanwhile");
    scope.poll();
    EXPECT_EQ(said, last ? "meanwhile after event before " : "before event after meanwhile ");
  }
}

// A failing work ends there and the event runs again when armed again; one destroyed while armed
// never runs.
TEST_F(TurnEventTest, AFailureEndsItsRunAndADestroyedOneNeverRuns) {
  failNext = true;
  event.later();
  scope.poll();
  event.later();
  scope.poll();
  EXPECT_EQ(said, "event event ");

  said.clear();
  {
    TurnEvent gone{[](void* t) { static_cast<TurnEventTest*>(t)->said += "gone "; }, this};
    gone.later();
  }
  scope.poll();
  EXPECT_EQ(said, "");
}

}  // namespace
}  // namespace platform::com
