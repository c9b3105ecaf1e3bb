// A flood of crosspoint takes through the storyboard on the simulated board, in virtual time:
// 400 takes offered every frame (40 switch actors of 10 takes) for 300 frames. Reports the
// takes the crosspoint matrix executed per frame against the bus's 300, the actors moved to
// later frames and rejected, and the scheduler's own cost per frame (filing the actors and the
// frame tick) as a fraction of the frame period, at 25, 30 and 60 frames a second.
#include <benchmark/benchmark.h>

#include <chrono>
#include <cstdlib>
#include <filesystem>
#include <memory>
#include <string>
#include <vector>

#include "RouterControl/KX7000_BSP/board/boardStart.h"
#include "RouterControl/KX7000_BSP/board/kxHardware.h"
#include "RouterControl/KX7000_BSP/kx7000Lib.h"
#include "RouterControl/core/coreServices.h"
#include "RouterControl/core/storyboard/cast.h"
#include "RouterControl/core/storyboard/schedule.h"
#include "RouterControl/core/testing/boardVideoTime.h"
#include "RouterControl/core/testing/xptTakeActor.h"
#include "RouterControl/host/clock/virtualClock.h"
#include "RouterControl/host/host.h"

namespace {

constexpr int kFrames = 300;
constexpr int kActorsPerFrame = 40;
constexpr int kTakesPerActor = 10;
constexpr double kBusTakesPerFrame = 300.0;

const char* const kStandards[] = {"PAL", "NTSC", "720p60"};

struct Board {
  explicit Board(const char* video) {
    char pattern[] = "/tmp/storyboard-bench-XXXXXX";
    dir = mkdtemp(pattern);
    rtos::HostOptions options;
    options.virtualTime = true;
    options.virtualEpoch = std::chrono::system_clock::time_point(std::chrono::seconds(1'800'000'000));
    options.board.dir = dir / "b1";
    options.board.video = video;
    rtos::Host::start(options);
    bsp::boardStart(options.board);
    rc::test::installBoardVideoTime();
    bsp::xptInit(nullptr, bsp::POS_STATUS, 0, 0);
    NextFrame();
  }
  ~Board() {
    rc::installCoreServices({});
    bsp::boardStop();
    rtos::Host::stop();
    std::filesystem::remove_all(dir);
  }

  // One frame of video; the banks' status is read back so that they are free again.
  void NextFrame() {
    static_cast<rtos::VirtualClock&>(rtos::clock()).advanceBy(std::chrono::microseconds(bsp::syncFramePeriodGet()));
    int count = 0;
    std::uint16_t first = 0, last = 0;
    while (bsp::xptStatus(status.data(), &count, &first, &last) == 0 && count > 0) {
    }
  }

  std::filesystem::path dir;
  std::vector<bsp::XptTakeElement> status = std::vector<bsp::XptTakeElement>(4 * bsp::kXptBankMaxTakes + 1);
};

void BM_XptFlood(benchmark::State& state) {
  const char* standard = kStandards[state.range(0)];
  double schedulerSeconds = 0, framePeriodUs = 0, executed = 0, moved = 0, rejected = 0, busiest = 0;
  for (auto _ : state) {
    Board board(standard);
    framePeriodUs = bsp::syncFramePeriodGet();
    rc::Cast urgent, routine;
    auto schedule = std::make_unique<rc::Schedule>();
    schedule->Engage(&urgent, &routine, 0, 48, bsp::syncFrameRateGet(), bsp::syncIsSmpteDropFrame() != 0);
    schedule->StartFrames();
    schedule->SetReschedulePolicy(10);
    const std::uint64_t firstFrame = bsp::KxHardware::Instance().FrameCount();
    const std::uint64_t executedBefore = bsp::KxHardware::Instance().Matrix().Executed();
    for (int f = 0; f < kFrames; ++f) {
      const auto start = std::chrono::steady_clock::now();
      for (int a = 0; a < kActorsPerFrame; ++a) {
        auto* actor = new rc::test::XptTakeActor(kTakesPerActor, static_cast<std::uint16_t>(a * kTakesPerActor));
        const std::uint32_t status = schedule->AddToSchedule(actor);
        moved += (status & rc::Schedule::ACTOR_DEFERRED) != 0;
        if (status & rc::Schedule::ACTOR_REJECTED) {
          ++rejected;
          delete actor;
        }
      }
      schedulerSeconds += std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
      board.NextFrame();
      const auto tick = std::chrono::steady_clock::now();
      schedule->FrameTick();
      schedulerSeconds += std::chrono::duration<double>(std::chrono::steady_clock::now() - tick).count();
      while (urgent.Pending() > 0) {
        urgent.SingleEventWork();
      }
    }
    board.NextFrame();
    board.NextFrame();
    const auto& matrix = bsp::KxHardware::Instance().Matrix();
    // The matrix's own count: its record is a ring that a long flood runs past.
    executed += static_cast<double>(matrix.Executed() - executedBefore);
    for (std::uint64_t frame = firstFrame; frame <= bsp::KxHardware::Instance().FrameCount(); ++frame)
      busiest = std::max(busiest, static_cast<double>(matrix.SwitchCountInFrame(frame)));
    schedule.reset();
  }
  const double runs = static_cast<double>(state.iterations());
  const double frames = runs * kFrames;
  state.SetLabel(standard);
  state.counters["takes/frame"] = executed / frames;
  state.counters["of_capacity"] = executed / frames / kBusTakesPerFrame;
  state.counters["busiest_frame"] = busiest;
  state.counters["moved"] = moved / runs;
  state.counters["rejected"] = rejected / runs;
  state.counters["sched_us/frame"] = schedulerSeconds * 1e6 / frames;
  state.counters["of_frame_period"] = schedulerSeconds * 1e6 / frames / framePeriodUs;
}
BENCHMARK(BM_XptFlood)->DenseRange(0, 2)->Iterations(1)->Unit(benchmark::kMillisecond);

}  // namespace
