#pragma once
// A host with virtual time and a video clock the test moves one frame at a time (30 frames a
// second, no drop frame), with a crosspoint-take actor that records when it ran.

#include <gtest/gtest.h>

#include <atomic>
#include <vector>

#include "RouterControl/core/storyboard/actor.h"
#include "RouterControl/core/coreServices.h"
#include "RouterControl/core/time/videoFrameTime.h"
#include "RouterControl/core/storyboard/xptPort.h"
#include "RouterControl/host/testing/virtualHostTest.h"

namespace rc::test {

class FrameFixture : public rtos::testing::VirtualHostTest {
 protected:
  static constexpr std::uint32_t kRate = 30;

  void SetUp() override {
    VirtualHostTest::SetUp();
    now() = {1'800'000'000, 0};
    installCoreServices({.videoTime = [] { return VideoStamp{now().seconds, now().frame}; }});
  }
  void TearDown() override {
    installCoreServices({});
    VirtualHostTest::TearDown();
  }

  static VideoFrameTime& now() {
    static VideoFrameTime time;
    return time;
  }
  static VideoFrameTime In(std::uint32_t frames) { return AddFrames(now(), frames, kRate, false); }
  static void NextFrame() { now() = In(1); }
};

// Takes `takes` crosspoints at a cost of `cost` µs; counts its runs and deletions.
class TakeActor : public Actor {
 public:
  struct Log {
    std::vector<VideoFrameTime> ran;
    int deleted = 0;
    int returned = 0;
  };

  TakeActor(Log& log, QoS q, int takes = 1, std::uint32_t cost = 10) : Actor(q), log_(log), cost_(cost) {
    impact_.SetLogicalSwitchCount(takes);
  }
  ~TakeActor() override { ++log_.deleted; }

  void Action() override { log_.ran.push_back(videoTimeNow()); }
  std::uint32_t ExecutionCost() const override { return cost_; }
  const PortCapacity* PortImpact() const override { return &impact_; }
  void ReturnToStore() override { ++log_.returned; }

 private:
  Log& log_;
  std::uint32_t cost_;
  XptPort impact_;
};

}  // namespace rc::test
