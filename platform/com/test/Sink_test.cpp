#include "platform/com/lane/Sink.h"

#include <gtest/gtest.h>

#include <string>

namespace platform::com {
namespace {

// To whatever waits on it a promise of SinkDone is one of kj::READY_NOW: a continuation, a
// promise chained to it, a fork's branch and a join of many held at once each run in the
// place of the loop's order they take after kj::READY_NOW, and waiting on it returns at once.
TEST(SinkDoneTest, IsReadyNowToWhatWaitsOnItWhereverItIsHeld) {
  kj::EventLoop loop;
  kj::WaitScope scope(loop);
  std::string said[2];
  for (bool sinkDone : {false, true}) {
    SCOPED_TRACE(sinkDone ? "SinkDone" : "kj::READY_NOW");
    auto& out = said[sinkDone];
    auto ready = [sinkDone] { return sinkDone ? SinkDone() : kj::Promise<void>(kj::READY_NOW); };
    auto say = [&out](const char* name) { return [&out, name] { out += std::string(name) + " "; }; };
    auto before = kj::evalLater(say("before")).eagerlyEvaluate(nullptr);
    auto then = ready().then(say("then")).eagerlyEvaluate(nullptr);
    auto chained = kj::evalLater(ready).then(say("chained")).eagerlyEvaluate(nullptr);
    auto forked = ready().fork();
    auto branch = forked.addBranch().then(say("branch")).eagerlyEvaluate(nullptr);
    kj::Vector<kj::Promise<void>> many;
    for (int i = 0; i < 100; ++i) many.add(ready());
    auto joined = kj::joinPromises(many.releaseAsArray()).then(say("joined")).eagerlyEvaluate(nullptr);
    auto after = kj::evalLater(say("after")).eagerlyEvaluate(nullptr);
    scope.poll();
    ready().wait(scope);
    auto kept = ready();
    EXPECT_EQ(detail::isSinkDone(kept), sinkDone);
  }
  EXPECT_EQ(said[true], said[false]);
  for (const char* name : {"before", "then", "chained", "branch", "joined", "after"})
    EXPECT_NE(said[true].find(name), std::string::npos) << said[true];
}

}  // namespace
}  // namespace platform::com
