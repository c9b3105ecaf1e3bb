// The feedback side of the routing engine at full load, on board 1 of the two-router set in
// virtual time: one frame of 300 executed takes (300 one-take lists, each watched by one of 96
// switch observers) read back by the crosspoint-bus driver and completed by the feedback pass,
// observers run at once. The counters give the time per frame as a share of the frame period
// at 25, 30 and 60 frames a second; BM_XptStatusOnly reads back the same bank with the board
// library alone, in the same run.
#include <benchmark/benchmark.h>
#include <time.h>
#include <valgrind/callgrind.h>

#include <algorithm>
#include <array>
#include <chrono>
#include <filesystem>
#include <fstream>
#include <memory>
#include <optional>
#include <sstream>
#include <stdexcept>
#include <vector>

#include "RouterControl/KX7000_BSP/board/boardStart.h"
#include "RouterControl/KX7000_BSP/board/kxHardware.h"
#include "RouterControl/KX7000_BSP/kx7000Lib.h"
#include "RouterControl/config/boardConfig.h"
#include "RouterControl/config/bootNames.h"
#include "RouterControl/core/records/rcResponse.h"
#include "RouterControl/core/storyboard/schedule.h"
#include "RouterControl/core/tasks/realtimeTask.h"
#include "RouterControl/drivers/lanRouterDriver.h"
#include "RouterControl/drivers/legacy/legacyBkgd.h"
#include "RouterControl/drivers/legacy/legacyRouterDriver.h"
#include "RouterControl/drivers/legacy/legacyServer.h"
#include "RouterControl/drivers/legacy/legacyTask.h"
#include "RouterControl/drivers/legacy/partnerCopies.h"
#include "RouterControl/drivers/orvelRouterDriver.h"
#include "RouterControl/drivers/peerRouterDriver.h"
#include "RouterControl/drivers/serial/serialRouterControl.h"
#include "RouterControl/drivers/serialRouterDriver.h"
#include "RouterControl/host/host.h"
#include "RouterControl/routing/actors/actorAccumulator.h"
#include "RouterControl/routing/actors/deferredTake.h"
#include "RouterControl/routing/observers/switchObserver.h"
#include "RouterControl/routing/paths/pathManager.h"
#include "RouterControl/routing/resolvers/followResolver.h"
#include "RouterControl/routing/resolvers/normalResolver.h"
#include "RouterControl/routing/resolvers/tieLineResolver.h"
#include "RouterControl/routing/status/feedbackPass.h"
#include "RouterControl/routing/status/persistentStatus.h"
#include "RouterControl/routing/status/refresher.h"
#include "RouterControl/routing/status/status.h"
#include "RouterControl/routing/switching/switchProcessor.h"
#include "bench/smoke.h"
#include "bench/virtualBoard.h"
#include "formats/lanAddress.h"
#include "formats/lanEnvelope.h"
#include "formats/legacyMessages.h"
#include "formats/setbuilder/setDescription.h"
#include "formats/setbuilder/setWriter.h"

namespace {

constexpr int kTakes = 300;
constexpr int kObservers = 96;

struct QuietDevice : rc::ControlledDevice {
  void SwitchNotification(rc::RouterStatusList&) override { ++notified; }
  long notified = 0;
};

std::uint32_t RunNow(rc::Actor* actor) {
  actor->QualifyAction();
  actor->Action();
  return 0;
}

void NoLog(const rc::SwitchList&) {}

// Board 1 of a set (the two-router set unless told), started in virtual time in a folder of
// its own, with its status table.
class Board {
 public:
  explicit Board(const std::string& text = bench::TwoRouterText()) {
    dir = bench::StartVirtualBoard("routing_bench", text);
  }
  ~Board() {
    rc::DriverFactory::Forget();
    rc::StatusFactory::Forget();
    rc::BoardConfig::Reset();
    rc::BootNames::Reset();
    bsp::boardStop();
    rtos::Host::stop();
    rc::RealtimeTask::Forget();  // the tasks of this board (its partner link's) leave the table
    std::filesystem::remove_all(dir);
  }
  std::filesystem::path dir;
};

// The board's router drivers, as the board start registers them.
void RegisterDrivers() {
  rc::DriverFactory::Register(rc::DriverFactory::ORVEL, &rc::OrvelRouterDriver::Make);
  rc::DriverFactory::Register(rc::DriverFactory::PEER, &rc::PeerRouterDriver::Make);
  rc::DriverFactory::Register(rc::DriverFactory::LEGACY, &rc::LegacyRouterDriver::Make);
  rc::DriverFactory::Register(rc::DriverFactory::SERIAL, &rc::SerialRouterDriver::Make);
  rc::DriverFactory::Register(rc::DriverFactory::LAN, &rc::LanRouterDriver::Make);
}

// This thread's CPU time in seconds.
double ThreadSeconds() {
  timespec now{};
  clock_gettime(CLOCK_THREAD_CPUTIME_ID, &now);
  return static_cast<double>(now.tv_sec) + static_cast<double>(now.tv_nsec) * 1e-9;
}

void FrameShares(benchmark::State& state, double seconds) {
  const double perFrame = seconds / static_cast<double>(state.iterations());
  state.counters["share25"] = perFrame * 25;
  state.counters["share30"] = perFrame * 30;
  state.counters["share60"] = perFrame * 60;
}

void BM_FeedbackFrameOf300Takes(benchmark::State& state) {
  Board board;
  RegisterDrivers();
  rc::Status::SetScheduler(&RunNow);
  rc::Status* status = rc::StatusFactory::GetStatus();
  rc::FeedbackPass pass(&NoLog);
  pass.DependInit();
  pass.PrePeriodWork();
  rc::OrvelRouterDriver* driver = rc::OrvelRouterDriver::Instance();
  QuietDevice device;
  std::vector<std::unique_ptr<rc::SwitchObserver>> observers;
  for (int k = 0; k < kObservers; ++k) {
    observers.push_back(std::make_unique<rc::SwitchObserver>(&device));
    status->Attach(observers.back().get());
  }
  auto& hw = bsp::KxHardware::Instance();
  std::uint16_t input = 0;
  double spent = 0;
  for (auto _ : state) {
    ++input;
    for (int k = 0; k < kTakes; ++k) {
      rc::RCDataList* list = rc::RouterControlBase::GetDefaultList();
      list->listCount = 1;
      rc::RCData& e = list->rcData[0];
      e.SetLevel(0), e.SetOutput(static_cast<std::uint16_t>(k)), e.SetInput(input & 0xFF);
      e.SetPhysicalLevel(0), e.SetPhysicalOutput(static_cast<std::uint16_t>(k)), e.SetPhysicalInput(input & 0xFF);
      (void)observers[k % kObservers]->WatchList(*list);  // a fresh list from the pool: always watched
      driver->DoSwitch(*list);
    }
    hw.Field();
    hw.Field();
    const auto start = std::chrono::steady_clock::now();
    pass.PeriodicWork();
    spent += std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
    hw.Matrix().Clear();
    if (rc::RouterControlBase::GetSwitchListStore()->Available() != 300)
      state.SkipWithError("lists not home");
  }
  state.SetItemsProcessed(static_cast<std::int64_t>(state.iterations()) * kTakes);
  FrameShares(state, spent);
  for (auto& observer : observers) status->Detach(observer.get());
  rc::Status::SetScheduler(nullptr);
}
BENCHMARK(BM_FeedbackFrameOf300Takes)->Unit(benchmark::kMicrosecond);

void BM_XptStatusOnly(benchmark::State& state) {
  Board board;
  rtos::SEM_ID sem = rtos::semBCreate(rtos::SEM_Q_FIFO, rtos::SEM_EMPTY);
  bsp::xptInit(sem, bsp::POS_STATUS, 0, 0);
  std::vector<bsp::XptTakeElement> takes(kTakes);
  std::vector<bsp::XptTakeElement> buffer(4 * bsp::kXptBankMaxTakes + 1);
  auto& hw = bsp::KxHardware::Instance();
  std::uint16_t tag = 0;
  double spent = 0;
  for (auto _ : state) {
    ++tag;
    for (int k = 0; k < kTakes; ++k)
      takes[k] = {{0, static_cast<std::uint16_t>(k), 0, static_cast<std::uint16_t>(tag & 0xFF)}};
    bsp::xptTake(takes.data(), kTakes, tag);
    hw.Field();
    hw.Field();
    const auto start = std::chrono::steady_clock::now();
    rtos::semTake(sem, rtos::NO_WAIT);
    int count = 0;
    std::uint16_t first = 0, last = 0;
    bsp::xptStatus(buffer.data(), &count, &first, &last);
    spent += std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
    benchmark::DoNotOptimize(count);
    hw.Matrix().Clear();
  }
  state.SetItemsProcessed(static_cast<std::int64_t>(state.iterations()) * kTakes);
  FrameShares(state, spent);
}
BENCHMARK(BM_XptStatusOnly)->Unit(benchmark::kMicrosecond);

}  // namespace

// The normal resolver on 200-entry lists over 8192 logical outputs: on the enforce level L0
// and the advise level L6 every entry asks for an input that is on no output, which the status
// table's carrier index answers (built by one pass over the 8192 outputs at the first list);
// a plain level (L5) asks nothing. The counter budget30
// is the time per list as a share of the urgent budget of a frame at 30 frames a second
// (3960 us). Under callgrind (valgrind --tool=callgrind --collect-atstart=no) only the
// resolver's calls are collected: instructions per list = Ir / listsInProcess (run one benchmark per process).
namespace {

std::string WideSet() {
  std::string text = bench::TwoRouterText();
  std::string kept;
  std::istringstream in(text);
  for (std::string line; std::getline(in, line);) {
    if (line.rfind("output ", 0) != 0)
      kept += line + "\n";
  }
  for (int n = 0; n < 8192; ++n) {
    const std::string k = std::to_string(n);
    kept += "output name=O" + k + " L0=" + k + " L5=" + k + " L6=" + k + "\n";
  }
  return kept;
}

// Lists resolved by this process so far, over every run of every resolver benchmark: the
// divisor of callgrind's instruction count.
long resolvedLists = 0;

void ResolveLists(benchmark::State& state, std::uint16_t level) {
  Board board(WideSet());
  rc::NormalResolver resolver;
  rc::RCDataList list;
  list.listCount = 200;
  for (int i = 0; i < 200; ++i) {
    rc::RCData& e = list.rcData[i];
    e.SetLevel(level), e.SetInput(static_cast<std::uint16_t>(1 + i % 15)), e.SetOutput(static_cast<std::uint16_t>(i));
    e.SetPhysicalLevel(level), e.SetPhysicalInput(e.GetInput()), e.SetPhysicalOutput(e.GetOutput());
  }
  double spent = 0;
  for (auto _ : state) {
    const auto start = std::chrono::steady_clock::now();
    CALLGRIND_TOGGLE_COLLECT;
    resolver.GetMoreSwitches(list);
    CALLGRIND_TOGGLE_COLLECT;
    spent += std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
    if (list.listCount != 200)
      state.SkipWithError("a safe switch was added");
    ++resolvedLists;
  }
  state.counters["lists"] = static_cast<double>(state.iterations());
  state.counters["listsInProcess"] = static_cast<double>(resolvedLists);
  state.counters["budget30"] = spent / static_cast<double>(state.iterations()) / 3960e-6;
}

void BM_NormalResolverEnforce200(benchmark::State& state) {
  ResolveLists(state, 0);
}
void BM_NormalResolverAdvise200(benchmark::State& state) {
  ResolveLists(state, 6);
}
void BM_NormalResolverPlain200(benchmark::State& state) {
  ResolveLists(state, 5);
}
BENCHMARK(BM_NormalResolverEnforce200)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_NormalResolverAdvise200)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_NormalResolverPlain200)->Unit(benchmark::kMicrosecond);

}  // namespace

// Tie-line paths and follow levels: a list of 50 takes of 50 sources that L0 reaches only over
// group 0 (L2 to L0, 50 tie lines), destination locked with group 1 (L2 to L6), so each take
// gets a tie line, an appended source take and a companion take on L6; and a list of 40 takes
// on L0 that L1 follows. Counters: time per take, per list as a share of the urgent budget of
// a frame at 30 frames a second (3960 us), and vsPlainFlood: the time per take against a plain
// flood in the same run (as many takes on the plain level L5, through the normal resolver, on
// the same board). The tables are cleared between lists. Under callgrind
// (--collect-atstart=no) only the resolvers' calls are collected: instructions per take =
// Ir / takesInProcess (one benchmark per process).
namespace {

// Takes resolved by this process so far, over every flood: the divisor of callgrind's count.
long floodTakes = 0;

// Seconds per take of a plain flood of `takes` takes on L5 of the board running now.
double PlainFloodPerTake(int takes) {
  rc::NormalResolver resolver;
  rc::RCDataList list;
  constexpr int kRounds = 200;
  double spent = 0;
  for (int round = 0; round < kRounds; ++round) {
    list.listCount = takes;
    for (int i = 0; i < takes; ++i) {
      rc::RCData& e = list.rcData[i];
      e = rc::RCData{};
      e.SetLevel(5), e.SetInput(static_cast<std::uint16_t>(1 + i % 15)),
          e.SetOutput(static_cast<std::uint16_t>(i % 16));
      e.SetPhysicalLevel(5), e.SetPhysicalInput(e.GetInput()), e.SetPhysicalOutput(e.GetOutput());
    }
    const auto start = std::chrono::steady_clock::now();
    resolver.GetMoreSwitches(list);
    spent += std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
  }
  return spent / kRounds / takes;
}

void FloodCounters(benchmark::State& state, double spent, int takes, double plainPerTake) {
  const double perList = spent / static_cast<double>(state.iterations());
  state.counters["usPerTake"] = perList / takes * 1e6;
  state.counters["budget30"] = perList / 3960e-6;
  state.counters["vsPlainFlood"] = perList / takes / plainPerTake;
  state.counters["takesInProcess"] = static_cast<double>(floodTakes);
}

std::string PathBenchSet() {
  // The two-router set without its own tie lines: the groups below take their place.
  std::string text;
  std::istringstream in(bench::TwoRouterText());
  for (std::string line; std::getline(in, line);) {
    if (line.rfind("tieline", 0) != 0 && line.rfind("input name=__G", 0) != 0 && line.rfind("output name=__G", 0) != 0)
      text += line + "\n";
  }
  std::string inputs, outputs, sources;
  for (int t = 0; t < 50; ++t) {
    char line[160];
    std::snprintf(line, sizeof line, "input name=__G00_%d L0=%dg\n", t, 100 + t);
    inputs += line;
    std::snprintf(line, sizeof line, "output name=__G00_%d L2=%d\n", t, 100 + t);
    outputs += line;
    std::snprintf(line, sizeof line, "input name=SRC%d L0=0G L2=%d\n", t, t);
    sources += line;
  }
  for (int t = 0; t < 50; ++t)
    inputs += "input name=__G01_" + std::to_string(t) + " L6=" + std::to_string(100 + t) + "g\n";
  return text + inputs + sources + outputs +
         "tieline count=50 physical-input=100 logical-input=16 physical-output=100 logical-output=16 from=2 to=0\n"
         "tieline count=50 physical-input=100 logical-input=66 physical-output=100 logical-output=16 from=2 to=6\n";
}

void BM_PathTakes50Locked(benchmark::State& state) {
  Board board(PathBenchSet());
  rc::TieLineResolver resolver;
  rc::PathManager* manager = rc::PathManager::Instance();
  rc::RCDataList list;
  double spent = 0;
  for (auto _ : state) {
    state.PauseTiming();
    manager->ClearPathIO();
    list.listCount = 50;
    for (int i = 0; i < 50; ++i) {
      rc::RCData& e = list.rcData[i];
      e = rc::RCData{};
      e.SetLevel(0), e.SetInput(static_cast<std::uint16_t>(116 + i)), e.SetOutput(static_cast<std::uint16_t>(i % 16));
      e.SetPhysicalLevel(0), e.SetPhysicalInput(0), e.SetPhysicalOutput(e.GetOutput());
    }
    state.ResumeTiming();
    const auto start = std::chrono::steady_clock::now();
    CALLGRIND_TOGGLE_COLLECT;
    resolver.GetMoreSwitches(list);
    CALLGRIND_TOGGLE_COLLECT;
    spent += std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
    floodTakes += 50;
    if (list.listCount < 100)
      state.SkipWithError("no source takes were appended");
  }
  const double plain = PlainFloodPerTake(50);
  rc::PathManager::Forget();
  FloodCounters(state, spent, 50, plain);
}

void BM_FollowedTakes40(benchmark::State& state) {
  Board board;
  rc::FollowResolver resolver;
  rc::RCDataList list;
  const double plain = PlainFloodPerTake(40);
  double spent = 0;
  for (auto _ : state) {
    list.listCount = 40;
    for (int i = 0; i < 40; ++i) {
      rc::RCData& e = list.rcData[i];
      e.SetLevel(0), e.SetInput(static_cast<std::uint16_t>(i % 16)), e.SetOutput(static_cast<std::uint16_t>(i % 16));
      e.SetResponse(rc::E_OK);
    }
    const auto start = std::chrono::steady_clock::now();
    CALLGRIND_TOGGLE_COLLECT;
    resolver.GetMoreSwitches(list);
    CALLGRIND_TOGGLE_COLLECT;
    spent += std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
    floodTakes += 40;
    if (list.listCount != 80)
      state.SkipWithError("the followers were not added");
  }
  FloodCounters(state, spent, 40, plain);
}

}  // namespace

BENCHMARK(BM_PathTakes50Locked)->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_FollowedTakes40)->Unit(benchmark::kMicrosecond);

// The path tables rebuilt from a full status table: 8192 outputs of L0, each over one of the 64
// tie lines of group 0 (L6 to L0), whose source outputs on L6 all carry a source. Counters: time
// per rebuild, and per output. Under callgrind only the rebuilds are collected: instructions
// per rebuild = Ir / rebuildsInProcess.
namespace {

constexpr int kTieLines = 64;

std::string FullPathSet() {
  std::string kept;
  std::istringstream in(bench::TwoRouterText());
  for (std::string line; std::getline(in, line);) {
    if (line.rfind("output ", 0) != 0 && line.rfind("tieline", 0) != 0 && line.rfind("input name=__G", 0) != 0)
      kept += line + "\n";
  }
  for (int t = 0; t < kTieLines; ++t) {
    const std::string k = std::to_string(t);
    kept += "input name=__G00_" + k + " L0=" + std::to_string(100 + t) + "g\n";
    kept += "output name=__G00_" + k + " L6=" + k + "\n";
  }
  for (int n = 0; n < 8192; ++n) kept += "output name=O" + std::to_string(n) + " L0=" + std::to_string(n) + "\n";
  return kept + "tieline count=64 physical-input=100 logical-input=16 physical-output=0 logical-output=0 from=6 to=0\n";
}

long rebuilds = 0;

void BM_UpdatePathIOFullStatus(benchmark::State& state) {
  Board board(FullPathSet());
  rc::Status* status = rc::StatusFactory::GetStatus();
  for (std::uint16_t o = 0; o < 8192; ++o) {
    rc::Status::PhysicalStatusStruct* e = status->GetStatus(0, o);
    const auto tie = static_cast<std::uint16_t>(16 + o % kTieLines);
    e->status = rc::Status::TAKE | rc::Status::PATH, e->logicalInput = tie,
    e->input = static_cast<std::int16_t>(100 + o % kTieLines);
  }
  for (std::uint16_t t = 0; t < kTieLines; ++t) {
    rc::Status::PhysicalStatusStruct* e = status->GetStatus(6, t);
    e->status = rc::Status::TAKE, e->logicalInput = static_cast<std::uint16_t>(1 + t % 15), e->input = e->logicalInput;
  }
  rc::PathManager* manager = rc::PathManager::Instance();
  rc::clearPathIO = 1;
  double spent = 0;
  for (auto _ : state) {
    const auto start = std::chrono::steady_clock::now();
    CALLGRIND_TOGGLE_COLLECT;
    manager->UpdatePathIO();
    CALLGRIND_TOGGLE_COLLECT;
    spent += std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
    ++rebuilds;
  }
  if (manager->Record(0, 0)->outputCount != 8192 / kTieLines)
    state.SkipWithError("the tables do not hold the status");
  rc::clearPathIO = 0;
  rc::PathManager::Forget();
  state.counters["msPerRebuild"] = spent / static_cast<double>(state.iterations()) * 1e3;
  state.counters["usPerOutput"] = spent / static_cast<double>(state.iterations()) / 8192 * 1e6;
  state.counters["rebuildsInProcess"] = static_cast<double>(rebuilds);
}

}  // namespace

BENCHMARK(BM_UpdatePathIOFullStatus)->Unit(benchmark::kMillisecond);

// The road of a take at load: probe router devices offer R takes a frame (50 to 400) in
// messages of k, through their actor accumulators (actors run as soon as filed), the switch
// processor and the crosspoint-bus driver, into the simulated matrix and back through the
// feedback pass to the devices' observers. Counters: the matrix's switches a frame (with the
// driver's refresh takes) as a ratio of the bus's 300 a frame; the probe's entries answered E_OK
// and refused a frame (level 1 follows level 0, so each take is at least two entries); frames from
// request to matrix and to answer; rejected and unanswered lists; the pool's low switch
// margin; and the CPU time per frame as a share of the frame period at 25, 30 and 60 frames a
// second. The takes go to level 0 (plain) or, in the same run, to the data-router level L3
// (without its off time: each take with its reverse switch and the safe input on the ports it
// frees). Under callgrind, collection is on around the measured frames only.
namespace {

std::uint32_t FileAndRun(rc::Actor* actor) {
  actor->QualifyAction();
  actor->Action();
  delete actor;
  return 0;
}
int NothingToTakeBack(rc::Actor*) {
  return 4;
}

struct AnsweringDevice : rc::ControlledDevice {
  void SwitchNotification(rc::RouterStatusList& list) override {
    auto& data = static_cast<rc::RCDataList&>(list);
    answered += std::clamp(data.listCount, 0, rc::RCDataList::kMaxEntries);
  }
  long answered = 0;
};

constexpr std::uint16_t kProbePanel = 1;

// Hears every list and counts the probe's answered entries and the frames to the answer.
struct CountingObserver : rc::StatusObserver {
  CountingObserver() : StatusObserver(ROUTINE) {}
  void Action() override {
    while (rc::RouterStatusList* list = GetList()) {
      auto& data = static_cast<rc::RCDataList&>(list[0]);
      if (data.cpid != kProbePanel) {  // the driver's refresh lists
        list->DoneWithList();
        continue;
      }
      for (int i = 0; i < std::clamp(data.listCount, 0, rc::RCDataList::kMaxEntries); ++i) {
        if (data.rcData[i].GetResponse() == rc::E_OK) {
          ++answered;
        } else {
          ++refused;
        }
      }
      answerFrames += frame - filedFrame;
      ++lists;
      list->DoneWithList();
    }
  }
  std::uint32_t ExecutionCost() const override { return 45; }
  bool ObserveAll() const override { return true; }
  bool ObserveSpecific() const override { return false; }
  long answered = 0, refused = 0, lists = 0;
  std::uint64_t frame = 0, filedFrame = 0, answerFrames = 0;
};

// The deferred takes (a path take's moved takes, due four frames on) as a board's engaged
// storyboard places them: the storyboard is not engaged here, and would refuse each as over its
// budget after moving it a hundred frames on. They are held and run at the fifth frame of the
// road after their filing (StepDeferred, called after each feedback pass), as the frame's
// director would run them; more than the room here are refused.
struct HeldDeferred {
  rc::Actor* actor = nullptr;
  int frames = 0;
};
std::array<HeldDeferred, 256> heldDeferred;
std::size_t heldDeferredCount = 0;

std::uint32_t HoldDeferred(rc::Actor* actor) {
  if (heldDeferredCount == heldDeferred.size())
    return rc::Schedule::ACTOR_REJECTED;
  heldDeferred[heldDeferredCount++] = {actor, 5};
  return 0;
}

void StepDeferred() {
  std::size_t kept = 0;
  const std::size_t count = heldDeferredCount;
  for (std::size_t k = 0; k < count; ++k) {
    HeldDeferred held = heldDeferred[k];
    if (--held.frames > 0)
      heldDeferred[kept++] = held;
    else
      (void)FileAndRun(held.actor);
  }
  // Deferred takes filed by the ones that ran are after them.
  for (std::size_t k = count; k < heldDeferredCount; ++k) heldDeferred[kept++] = heldDeferred[k];
  heldDeferredCount = kept;
}

void DropDeferred() {
  for (std::size_t k = 0; k < heldDeferredCount; ++k) delete heldDeferred[k].actor;
  heldDeferredCount = 0;
}

// The partner link as the board's start registers it: the legacy task (the routing engine's
// link, its status observer attached) and the legacy background (its observer of finished lists
// and the sent takes' status it sends the partner at once), with the link's send queue. Its
// datagrams are counted, not sent: `copies` the status messages to the partner's group. The
// queue's task does not run here: SendQueued sends what waits, as that task would between frames.
// The partner takes the numbered copies: its acknowledgement of the last one comes back through
// the legacy task's receive with SendQueued, and the answers wait for it as on a board.
struct PartnerLink {
  PartnerLink() {
    rc::LegacyServer::SetSendHook([this](const rc::LegacyServer::LegacyServerMessage& m) {
      ++sent;
      copies += m.destination == formats::kGroupRouterStatus && m.body[2] == formats::legacy::kKindStatus;
      if (m.body[2] == formats::legacy::kKindPartnerCopy) {
        if (const auto copy = formats::legacy::PartnerCopy::decode({m.body, m.length}))
          lastCopy = copy->last;
      }
      return 0;
    });
    server = rc::LegacyServer::Instance();
    task = new rc::LegacyTask;  // a task is never destroyed: its thread lives on
    task->Configure();
    task->ConnectPartnerCopies();
    Acknowledge(formats::legacy::PartnerAck::kPresent);
    rc::LegacyTaskInt::Register(task);
    background = new rc::LegacyBkgd(false);
    if (background->DependInit() != 0)
      throw std::runtime_error("the legacy background did not start");
  }
  ~PartnerLink() {
    SendQueued();
    rc::LegacyTaskInt::Register(nullptr);
    rc::LegacyBkgd::Forget();
    rc::LegacyTask::Forget();
    rc::LegacyServer::SetSendHook(nullptr);
  }
  void SendQueued() {
    for (std::uint32_t taken = server->Extracted(); taken < server->Entered(); taken = server->Extracted()) {
      (void)server->SingleEventWork();
      if (server->Extracted() == taken)
        break;  // nothing left to take
    }
    if (lastCopy != acknowledged) {
      acknowledged = lastCopy;
      Acknowledge(0);
      ++acknowledgements;
    }
  }
  // The partner's acknowledgement of the copies up to the last sent (or its word that it is
  // there), as the legacy task receives it.
  void Acknowledge(std::uint32_t flags) {
    std::uint8_t datagram[formats::kLanEnvelopeSize + formats::legacy::kPartnerAckSize];
    formats::LanEnvelope{static_cast<std::uint16_t>(formats::legacy::kPartnerAckSize), formats::legacy::kCodeStatus,
                         formats::legacy::kCodeStatusChanged, 1, formats::kGroupRouterStatus}
        .encode(std::span<std::uint8_t, formats::kLanEnvelopeSize>(datagram, formats::kLanEnvelopeSize));
    formats::legacy::PartnerAck{rc::PartnerCopies::Instance().Life(), acknowledged, flags, 0x0B0B0B0B}.encode(
        std::span<std::uint8_t, formats::legacy::kPartnerAckSize>(datagram + formats::kLanEnvelopeSize,
                                                                 formats::legacy::kPartnerAckSize));
    task->HandleDatagram(datagram, 0x0100007F);
  }
  rc::LegacyServer* server = nullptr;
  rc::LegacyTask* task = nullptr;
  rc::LegacyBkgd* background = nullptr;
  long sent = 0, copies = 0, acknowledgements = 0;
  std::uint32_t lastCopy = 0, acknowledged = 0;
};

// A board's take road in one process: the drivers, the feedback pass, the probe's observers and
// its actor accumulator, whose actors run as soon as they are filed, and the deferred takes;
// given `partner`, with the partner link registered as on a board (see PartnerLink).
struct TakeRoad {
  // The drivers and the schedulers, before the pass, the observers and the accumulator are made.
  struct Drivers {
    Drivers() {
      RegisterDrivers();
      rc::Status::SetScheduler(&RunNow);
      rc::ActorAccumulator::SetScheduler(&FileAndRun, &NothingToTakeBack);
      rc::DeferredTake::SetScheduler(&HoldDeferred);
    }
  };
  explicit TakeRoad(const std::string& text, bool partner = false) : board(text) {
    if (partner)
      link.emplace();
    (void)rc::SwitchProcessor::Initialize();  // as the board's engagement does
    pass.DependInit();
    pass.PrePeriodWork();
    status->Attach(&counter);
    status->Attach(&observer);
    accumulator.SetObserver(&observer);
  }
  ~TakeRoad() {
    link.reset();
    DropDeferred();
    rc::DeferredTake::SetScheduler(nullptr);
    status->Detach(&observer);
    status->Detach(&counter);
    rc::ActorAccumulator::SetScheduler(nullptr, nullptr);
    rc::Status::SetScheduler(nullptr);
    rc::SwitchProcessor::Forget();
  }
  Board board;
  Drivers drivers;
  rc::Status* status = rc::StatusFactory::GetStatus();
  rc::FeedbackPass pass{&NoLog};
  CountingObserver counter;
  AnsweringDevice device;
  rc::SwitchObserver observer{&device};
  rc::ActorAccumulator accumulator;
  std::optional<PartnerLink> link;
  // The status messages sent to the partner so far (0 without the link).
  long PartnerCopies() const { return link ? link->copies : 0; }
  // The partner's acknowledgements handed to the board so far (0 without the link).
  long PartnerAcknowledgements() const { return link ? link->acknowledgements : 0; }
  // What the partner link's send queue holds goes out (nothing without the link).
  void SendQueued() {
    if (link)
      link->SendQueued();
  }
};

void BM_TakesPerFrame(benchmark::State& state) {
  const int offered = static_cast<int>(state.range(0));
  const int perMessage = static_cast<int>(state.range(1));
  const auto level = static_cast<std::uint16_t>(state.range(2));
  // Without L3's off time every data-router take is made at once, with its reverse switch.
  std::string text = bench::TwoRouterText();
  text.erase(text.find(" offtime=16"), 11);
  TakeRoad road(text);
  rc::FeedbackPass& pass = road.pass;
  CountingObserver& counter = road.counter;
  rc::ActorAccumulator& accumulator = road.accumulator;
  auto& hw = bsp::KxHardware::Instance();
  auto* store = rc::RouterControlBase::GetSwitchListStore();
  std::uint16_t input = 0;
  double spent = 0;
  std::uint64_t switched = 0, matrixFrames = 0, frames = 0, made = 0;
  CALLGRIND_TOGGLE_COLLECT;
  for (auto _ : state) {
    ++input;
    const std::uint64_t filed = hw.FrameCount();
    counter.filedFrame = filed;
    const auto start = std::chrono::steady_clock::now();
    for (int k = 0; k < offered; ++k) {
      // The bench counts what the lists answer; the filing words add nothing to that.
      (void)accumulator.AddLogicalSwitch(
          {level, static_cast<std::uint16_t>(1 + input % 8), static_cast<std::uint16_t>(k % 16), kProbePanel, 0, 0}, 0);
      if ((k + 1) % perMessage == 0 || k + 1 == offered)
        (void)accumulator.ScheduleActors();
    }
    spent += std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
    hw.Field();
    hw.Field();
    counter.frame = hw.FrameCount();
    const auto back = std::chrono::steady_clock::now();
    pass.PeriodicWork();
    StepDeferred();
    spent += std::chrono::duration<double>(std::chrono::steady_clock::now() - back).count();
    for (std::uint64_t f = filed; f <= hw.FrameCount(); ++f) {
      const auto n = hw.Matrix().SwitchCountInFrame(f);
      if (n > 0) {
        switched += n;
        matrixFrames += n * (f - filed);
      }
    }
    ++frames;
    // The frames the bus still needs for what it holds; lists go home once read back.
    for (int extra = 0; extra < 4 && store->Available() < 300; ++extra) {
      hw.Field();
      hw.Field();
      counter.frame = hw.FrameCount();
      pass.PeriodicWork();
      StepDeferred();
      ++frames;
    }
    made += hw.Matrix().Executed();
    hw.Matrix().Clear();
  }
  CALLGRIND_TOGGLE_COLLECT;
  const double iterations = static_cast<double>(state.iterations());
  // The matrix's switches a frame include the driver's refresh takes, which fill the bus when it
  // has room; the probe's answered entries are counted apart.
  state.counters["busPerFrame"] = static_cast<double>(made) / static_cast<double>(frames);
  state.counters["busRatio"] = static_cast<double>(made) / static_cast<double>(frames) / 300.0;
  state.counters["answerFrames"] =
      counter.lists > 0 ? static_cast<double>(counter.answerFrames) / static_cast<double>(counter.lists) : -1;
  state.counters["matrixFrames"] =
      switched > 0 ? static_cast<double>(matrixFrames) / static_cast<double>(switched) : -1;
  state.counters["refusedEntries"] = static_cast<double>(counter.refused) / iterations;
  state.counters["answeredEntries"] = static_cast<double>(counter.answered) / iterations;
  // Every switch the matrix executed, the driver's refresh takes included.
  state.counters["matrixSwitches"] = static_cast<double>(made) / iterations;
  state.counters["lowMargin"] = static_cast<double>(store->LowSwitchMargin());
  FrameShares(state, spent);
}

}  // namespace

BENCHMARK(BM_TakesPerFrame)
    ->ArgsProduct({{50, 150, 300, 400}, {10, 50}, {0, 3}})
    ->ArgNames({"takes", "perMessage", "level"})
    ->Unit(benchmark::kMicrosecond);

// One take at a time, the whole road as the board runs it: filed by the probe device, resolved,
// loaded onto the bank, kept by the journal, copied to the partner over the registered partner
// link (see PartnerLink) and answered by the feedback pass. Each round makes three takes on level 0, which level 1
// follows: a plain one (input 1 to 4 to one of outputs 8 to 15, which never carry a tie line; its
// input changes at each visit), one over a tie line (input 9, which level 0 reaches only over group
// 0, to one of outputs 0 to 7, which carries a plain input: the take finds both tie lines free and
// takes one; its source take goes to the other board and its own take, moved onto the tie line,
// lands four frames on as a list of its own), and a plain take back onto that output, which frees
// the tie line again. `tieLine` chooses whether callgrind collects the first or the second; the
// third is never collected, so that the tie line's release is neither take's cost. Under
// callgrind (valgrind --tool=callgrind --collect-atstart=no, one benchmark per process) the
// filing, the resolution, the load and the feedback periods up to the last answer (the moved
// take's, for the tie-line take) are collected, not the simulated hardware: instructions per take
// = Ir / takesInProcess (not a function's calls, which callgrind counts in the uncollected takes
// too).
//   valgrind --tool=callgrind --collect-atstart=no build/bench/routing/bench_routing
//     --benchmark_filter='BM_LoneTake/tieLine:0' --benchmark_min_time=1   (one line)
// Each run's takes are dumped apart ("lone=plain takes=N", "lone=tieline takes=N"), and
// bench/routing/instructions-per-lone-take prints instructions per take of each and their ratio.
namespace {

long collectedTakes = 0;

// `frames` feedback periods with no take, collected as a take's frames are (the simulated
// hardware left out): what the frame's polling costs whether or not a take is running, so that
// a take's cost can also be given net of the polling in its frames.
void IdleFrames(TakeRoad& road, long frames) {
  auto& hw = bsp::KxHardware::Instance();
  for (long frame = 0; frame < frames; ++frame) {
    hw.Field();
    hw.Field();
    CALLGRIND_TOGGLE_COLLECT;
    road.pass.PeriodicWork();
    StepDeferred();
    road.SendQueued();
    CALLGRIND_TOGGLE_COLLECT;
  }
}

void BM_LoneTake(benchmark::State& state) {
  const bool tieLine = state.range(0) != 0;
  TakeRoad road(bench::TwoRouterText(), true);
  rc::FeedbackPass& pass = road.pass;
  CountingObserver& counter = road.counter;
  rc::ActorAccumulator& accumulator = road.accumulator;
  auto& hw = bsp::KxHardware::Instance();
  auto* store = rc::RouterControlBase::GetSwitchListStore();
  long n = 0;
  long round = 0;
  long runTakes = 0;   // collected in this run
  long runFrames = 0;  // the feedback periods of those takes
  for (auto _ : state) {
    ++round;
    for (int kind = 0; kind < 3; ++kind) {
      ++n;
      const bool collected = kind < 2 && (kind == 1) == tieLine;
      std::uint16_t input = 0, output = 0;
      switch (kind) {
        case 0:  // plain
          input = static_cast<std::uint16_t>(1 + round / 8 % 4);
          output = static_cast<std::uint16_t>(8 + round % 8);
          break;
        case 1:  // over a tie line
          input = 9;
          output = static_cast<std::uint16_t>(round % 8);
          break;
        default:  // back to a plain input: the tie line is free again
          input = static_cast<std::uint16_t>(1 + round % 4);
          output = static_cast<std::uint16_t>(round % 8);
          break;
      }
      if (collected)
        CALLGRIND_TOGGLE_COLLECT;
      (void)accumulator.AddLogicalSwitch({0, input, output, kProbePanel, 0, 0}, 0);
      (void)accumulator.ScheduleActors();
      // The frames the take needs (a tie-line take lands five frames later) until it is home.
      // The simulated frame's hardware is not the take's cost: collection pauses around it.
      int frame = 0;
      for (; frame < 12; ++frame) {
        if (collected)
          CALLGRIND_TOGGLE_COLLECT;
        hw.Field();
        hw.Field();
        if (collected)
          CALLGRIND_TOGGLE_COLLECT;
        pass.PeriodicWork();
        StepDeferred();
        road.SendQueued();
        if (frame >= 1 && store->Available() == 300)
          break;
      }
      if (collected) {
        CALLGRIND_TOGGLE_COLLECT;
        runFrames += std::min(frame + 1, 12);  // counted once collection has stopped
        ++collectedTakes;
        ++runTakes;
      }
    }
    hw.Matrix().Clear();
  }
  // Every kind answered: the plain takes' entries and the tie-line take's own (its source take
  // on the other board's level is passed on as not for this board), its moved take's as it lands.
  state.counters["answeredEntries"] = static_cast<double>(counter.answered) / static_cast<double>(n);
  state.counters["takesInProcess"] = static_cast<double>(collectedTakes);
  // The status messages to the partner a take: its copy as it was sent on, the list's status
  // once answered.
  state.counters["partnerCopies"] = static_cast<double>(road.PartnerCopies()) / static_cast<double>(n);
  state.counters["partnerAcknowledgements"] =
      static_cast<double>(road.PartnerAcknowledgements()) / static_cast<double>(n);
  if (road.PartnerCopies() < n || road.PartnerAcknowledgements() < n)
    state.SkipWithError("a take was not copied to the partner, or its copy not acknowledged");
  // Under callgrind each run's takes are dumped apart, named with their kind and count:
  // bench/routing/instructions-per-lone-take adds them up.
  const std::string label = std::string("lone=") + (tieLine ? "tieline" : "plain") + " takes=" + std::to_string(runTakes);
  CALLGRIND_DUMP_STATS_AT(label.c_str());
  // As many idle periods as those takes ran, dumped apart ("idle=KIND takes=N"): the polling in
  // their frames that no take causes.
  IdleFrames(road, runFrames);
  const std::string idle = std::string("idle=") + (tieLine ? "tieline" : "plain") + " takes=" + std::to_string(runTakes);
  CALLGRIND_DUMP_STATS_AT(idle.c_str());
}

}  // namespace

BENCHMARK(BM_LoneTake)->Arg(0)->Arg(1)->ArgName("tieLine")->Unit(benchmark::kMicrosecond);

// A lone take against its level's width: the same road as BM_LoneTake, the partner link
// registered, on a set whose VIDEO level L0 (enforce) and ADVISE level L6 (here plain, without its
// rule) are each `width` outputs wide, each with a follower as wide: L1 follows L0 as in the set,
// and a level L11 of the same kind follows L6. So each take is two records, kept by the journal and
// copied to the partner as on a board, and the two levels differ by the enforce rule alone. Each
// round takes input 1 to 4 to one of outputs 8 to 15 on L0; the input was on another output
// already, so the enforce rule adds the safe input there. Then, in the same run, as many rounds
// of the same takes on L6: the plain-take baseline. Counters: routing CPU time per take of each
// (the simulated hardware left out), vsPlainTake, their ratio, and the partner's status messages
// a take. Under callgrind (--collect-atstart=no) the enforce takes and the plain ones are dumped
// apart, named with the width and their takes: bench/routing/instructions-by-width prints
// instructions per take of each, their ratio, and each width's enforce take against the 64-wide
// one.
namespace {

std::string WidthSet(int width) {
  std::string kept;
  std::istringstream in(bench::TwoRouterText());
  const std::string wide = " outputs=" + std::to_string(width) + " ";
  for (std::string line; std::getline(in, line);) {
    if (line.rfind("output ", 0) == 0)
      continue;
    if (line.rfind("level switcher=MAIN name=VIDEO", 0) == 0 || line.rfind("level switcher=MAIN name=AUDIO", 0) == 0 ||
        line.rfind("level switcher=ADVISE", 0) == 0)
      line.replace(line.find(" outputs=16 "), 12, wide);
    if (const std::size_t at = line.find(" enforce=A"); line.rfind("level switcher=ADVISE", 0) == 0 && at != line.npos)
      line.erase(at, 10);
    if (const std::size_t at = line.find(" L10="); line.rfind("input ", 0) == 0 && at != line.npos)
      line += " L11=" + line.substr(at + 5);
    kept += line + "\n";
    if (line.rfind("level switcher=LAWO", 0) == 0)
      kept += "level switcher=ADVISE name=AUDIO board=1 physical=11 inputs=16" + wide + "driver=c follow=6\n";
  }
  for (int n = 0; n < width; ++n) {
    const std::string k = std::to_string(n);
    kept += "output name=O" + k + " L0=" + k + " L1=" + k + " L6=" + k + " L11=" + k + "\n";
  }
  return kept;
}

// One take on `level` of `road`, filed, resolved, loaded and answered; the routing work alone
// timed and collected. Returns its CPU seconds.
long oneTakeFrames = 0;  // the feedback periods OneTake has run

double OneTake(TakeRoad& road, std::uint16_t level, std::uint16_t input, std::uint16_t output) {
  auto& hw = bsp::KxHardware::Instance();
  auto* store = rc::RouterControlBase::GetSwitchListStore();
  double start = ThreadSeconds();
  CALLGRIND_TOGGLE_COLLECT;
  (void)road.accumulator.AddLogicalSwitch({level, input, output, kProbePanel, 0, 0}, 0);
  (void)road.accumulator.ScheduleActors();
  double spent = 0;
  int frame = 0;
  for (; frame < 12; ++frame) {
    CALLGRIND_TOGGLE_COLLECT;
    spent += ThreadSeconds() - start;
    hw.Field();
    hw.Field();
    start = ThreadSeconds();
    CALLGRIND_TOGGLE_COLLECT;
    road.pass.PeriodicWork();
    StepDeferred();
    road.SendQueued();
    if (frame >= 1 && store->Available() == 300)
      break;
  }
  CALLGRIND_TOGGLE_COLLECT;
  oneTakeFrames += std::min(frame + 1, 12);  // counted once collection has stopped
  return spent + ThreadSeconds() - start;
}

void BM_LoneTakeByWidth(benchmark::State& state) {
  const int width = static_cast<int>(state.range(0));
  TakeRoad road(WidthSet(width), true);
  auto& hw = bsp::KxHardware::Instance();
  // Every input on an output of its own first, so that each measured take moves it.
  for (std::uint16_t level : {std::uint16_t{0}, std::uint16_t{6}})
    for (std::uint16_t input = 1; input <= 4; ++input) (void)OneTake(road, level, input, input);
  hw.Matrix().Clear();
  CALLGRIND_DUMP_STATS_AT("warm-up");
  auto round = [&](std::uint16_t level, long n) {
    const auto input = static_cast<std::uint16_t>(1 + n % 4);
    const auto output = static_cast<std::uint16_t>(8 + n % 8);
    const double spent = OneTake(road, level, input, output);
    hw.Matrix().Clear();
    return spent;
  };
  double enforce = 0, plain = 0;
  long rounds = 0;
  const long answered = road.counter.answered;
  const long copiesBefore = road.PartnerCopies();
  const long acknowledgementsBefore = road.PartnerAcknowledgements();
  for (auto _ : state) enforce += round(0, rounds++);
  const long enforceAnswered = road.counter.answered - answered;
  const std::string w = " width=" + std::to_string(width) + " takes=" + std::to_string(rounds);
  const std::string enforceLabel = "take=enforce" + w, plainLabel = "take=plain" + w;
  CALLGRIND_DUMP_STATS_AT(enforceLabel.c_str());
  const long framesBefore = oneTakeFrames;
  for (long n = 0; n < rounds; ++n) plain += round(6, n);
  CALLGRIND_DUMP_STATS_AT(plainLabel.c_str());
  // As many idle periods as the plain takes ran, dumped apart ("idle=plain width=W takes=N").
  IdleFrames(road, oneTakeFrames - framesBefore);
  const std::string idleLabel = "idle=plain" + w;
  CALLGRIND_DUMP_STATS_AT(idleLabel.c_str());
  // Each enforce take is answered for its entry and the safe input's; a plain take for one.
  if (enforceAnswered < 2 * rounds || road.counter.answered - answered - enforceAnswered < rounds)
    state.SkipWithError("a take was not answered");
  const long copies = road.PartnerCopies() - copiesBefore;
  const long acknowledgements = road.PartnerAcknowledgements() - acknowledgementsBefore;
  if (acknowledgements < 2 * rounds)
    state.SkipWithError("a take's copy was not acknowledged");
  state.counters["partnerAcknowledgements"] = static_cast<double>(acknowledgements) / static_cast<double>(2 * rounds);
  if (copies < 2 * rounds)
    state.SkipWithError("a take was not copied to the partner");
  state.counters["partnerCopies"] = static_cast<double>(copies) / static_cast<double>(2 * rounds);
  state.counters["enforceUsPerTake"] = enforce / static_cast<double>(rounds) * 1e6;
  state.counters["plainUsPerTake"] = plain / static_cast<double>(rounds) * 1e6;
  state.counters["vsPlainTake"] = enforce / plain;
}

}  // namespace

BENCHMARK(BM_LoneTakeByWidth)->Arg(64)->Arg(1024)->Arg(4096)->ArgName("width")->Unit(benchmark::kMicrosecond);

// The first take of a fresh board of the two-router set, its partner link registered, and the
// take after it: a plain take on L0 (input 1 to output 8, which L1 follows), then input 2 to
// output 9, each kept by the journal and copied to the partner. The first question about a
// level builds that level's carrier index, so the first take pays for the index of its level.
// Each round starts a board of its own (not timed, not collected). Under callgrind
// (--collect-atstart=no) the first takes and the second ones are dumped apart ("take=first",
// "take=second", with their takes): bench/routing/instructions-by-width prints both.
void BM_FirstTakeOnAFreshBoard(benchmark::State& state) {
  double first = 0, second = 0;
  long rounds = 0;
  bool answered = true;
  for (auto _ : state) {
    state.PauseTiming();
    {
      auto road = std::make_unique<TakeRoad>(bench::TwoRouterText(), true);
      state.ResumeTiming();
      first += OneTake(*road, 0, 1, 8);
      CALLGRIND_DUMP_STATS_AT("take=first takes=1");
      second += OneTake(*road, 0, 2, 9);
      CALLGRIND_DUMP_STATS_AT("take=second takes=1");
      state.PauseTiming();
      answered = answered && road->counter.answered >= 2 && road->PartnerCopies() >= 2 &&
                 road->PartnerAcknowledgements() >= 2;
    }
    ++rounds;
    state.ResumeTiming();
  }
  if (!answered)
    state.SkipWithError("a take was not answered, copied to the partner and acknowledged");
  state.counters["firstUsPerTake"] = first / static_cast<double>(rounds) * 1e6;
  state.counters["secondUsPerTake"] = second / static_cast<double>(rounds) * 1e6;
  state.counters["vsSecondTake"] = first / second;
}

BENCHMARK(BM_FirstTakeOnAFreshBoard)->Iterations(bench::Iterations(20))->Unit(benchmark::kMicrosecond);

// The baseline of the flood's cost: the same crosspoints (outputs 0 to 15 of levels 0 and 1)
// loaded and executed directly on the board library, one bank a frame, read back by xptStatus.
// Under callgrind, collection is on around the measured frames only: the flood's instructions
// per matrix switch over these give the routing engine's cost per take.
namespace {

void BM_TakesDirect(benchmark::State& state) {
  const int offered = std::min(static_cast<int>(state.range(0)) * 2, static_cast<int>(bsp::kXptBankMaxTakes));
  Board board;
  rtos::SEM_ID sem = rtos::semBCreate(rtos::SEM_Q_FIFO, rtos::SEM_EMPTY);
  bsp::xptInit(sem, bsp::POS_STATUS, 0, 0);
  std::vector<bsp::XptTakeElement> takes(static_cast<std::size_t>(offered));
  std::vector<bsp::XptTakeElement> buffer(4 * bsp::kXptBankMaxTakes + 1);
  auto& hw = bsp::KxHardware::Instance();
  std::uint16_t tag = 0;
  std::uint64_t switched = 0;
  CALLGRIND_TOGGLE_COLLECT;
  for (auto _ : state) {
    ++tag;
    for (int k = 0; k < offered; ++k)
      takes[k] = {{0, static_cast<std::uint16_t>(k / 2 % 16), static_cast<std::uint16_t>(k % 2),
                   static_cast<std::uint16_t>(1 + tag % 8)}};
    bsp::xptTake(takes.data(), offered, tag);
    const std::uint64_t frame = hw.FrameCount();
    hw.Field();
    hw.Field();
    rtos::semTake(sem, rtos::NO_WAIT);
    int count = 0;
    std::uint16_t first = 0, last = 0;
    bsp::xptStatus(buffer.data(), &count, &first, &last);
    for (std::uint64_t f = frame; f <= hw.FrameCount(); ++f) switched += hw.Matrix().SwitchCountInFrame(f);
    hw.Matrix().Clear();
  }
  CALLGRIND_TOGGLE_COLLECT;
  state.counters["busPerFrame"] = static_cast<double>(switched) / static_cast<double>(state.iterations());
}

}  // namespace

BENCHMARK(BM_TakesDirect)->Arg(300)->ArgName("takes")->Unit(benchmark::kMicrosecond);

// The path and follow floods of the whole road, each against the plain flood in the same run:
// every frame one message of 50 path takes (sources that L0 reaches only over the 50 tie lines
// of group 0, destination locked with group 1 towards L6, so each take gets a tie line, a
// source take on board 2's L2 and a companion take on L6) or of 40 takes on L0, which L1
// follows; the plain flood offers as many takes a frame on L6, a level with no follower, rule
// or tie line. In the flood's set L0 and L6 keep no enforce or advise rule, so that a flood
// differs from the plain one by its own work only. A round is four frames of messages, then the
// frames until every list is home. Counters: the matrix's switches a frame of the flood and of
// the plain flood; entries answered E_OK a round and entries answered otherwise (a path take's
// first answer passes its source take and its moved takes on as E_NOT_FOR_ME, then the moved
// takes are answered E_OK when they land five frames later); and the routing CPU time (filing,
// resolution, load and feedback; not the simulated hardware) per take of each, with
// vsPlainFlood their ratio. Under callgrind (--collect-atstart=no) each flood's rounds and the
// plain rounds after them are dumped apart, named with their takes:
// bench/routing/instructions-per-take prints instructions per take of each and their ratio.
// Measured so (bench/routing/instructions-per-take): follow 4,542 instructions a take against
// 2,605 for the plain flood of its run (1.74x), path 5,879 against 2,584 (2.28x), the moved
// takes landing included; vsPlainFlood in CPU time on a loaded machine: follow 1.5-1.9x, path
// 2.9-4.3x (before the moved takes landed).
namespace {

constexpr int kFloodFrames = 4;

std::string FloodSet() {
  std::string text = PathBenchSet();
  for (const std::string rule :
       {"physical=0 inputs=16 outputs=16 driver=B enforce=E", "physical=6 inputs=16 outputs=16 driver=B enforce=A"}) {
    const std::size_t at = text.find(rule);
    if (at != std::string::npos)
      text.erase(at + rule.size() - 10, 10);  // the rule's " enforce=X"
  }
  return text;
}

struct FloodTotals {
  double seconds = 0;
  long takes = 0;
  std::uint64_t switches = 0, frames = 0;
  long answered = 0, refused = 0;
};

enum class Flood { kPlain, kFollow, kPath };

// One round of `flood` on `road`: kFloodFrames frames of one message each, then the frames
// until every list is home. Only the routing work is timed and, under callgrind, collected.
void FloodRound(TakeRoad& road, Flood flood, int takes, std::uint16_t round, FloodTotals& totals) {
  auto& hw = bsp::KxHardware::Instance();
  auto* store = rc::RouterControlBase::GetSwitchListStore();
  const std::uint64_t executed = hw.Matrix().Executed();
  const long answered = road.counter.answered, refused = road.counter.refused;
  // A frame of the simulated hardware, then the feedback pass (timed and collected).
  auto frame = [&] {
    hw.Field();
    hw.Field();
    road.counter.frame = hw.FrameCount();
    ++totals.frames;
    const double back = ThreadSeconds();
    CALLGRIND_TOGGLE_COLLECT;
    road.pass.PeriodicWork();
    StepDeferred();
    CALLGRIND_TOGGLE_COLLECT;
    totals.seconds += ThreadSeconds() - back;
  };
  for (int f = 0; f < kFloodFrames; ++f) {
    const double start = ThreadSeconds();
    CALLGRIND_TOGGLE_COLLECT;
    for (int k = 0; k < takes; ++k) {
      const auto n = static_cast<std::uint16_t>(round * kFloodFrames + f);
      // Plain takes on L6 and followed ones on L0 carry inputs 1 to 8; path takes the 50 sources.
      const auto output = static_cast<std::uint16_t>(k % 16);
      rc::ActorAccumulator::SwitchList take{6, static_cast<std::uint16_t>(1 + (n + k) % 8), output, kProbePanel, 0, 0};
      if (flood == Flood::kFollow)
        take.level = 0;
      if (flood == Flood::kPath)
        take = {0, static_cast<std::uint16_t>(116 + (n + k) % 50), output, kProbePanel, 0, 0};
      (void)road.accumulator.AddLogicalSwitch(take, 0);
    }
    (void)road.accumulator.ScheduleActors();
    CALLGRIND_TOGGLE_COLLECT;
    totals.seconds += ThreadSeconds() - start;
    totals.takes += takes;
    frame();
  }
  for (int extra = 0; extra < 16 && store->Available() < 300; ++extra) frame();
  totals.switches += hw.Matrix().Executed() - executed;
  totals.answered += road.counter.answered - answered;
  totals.refused += road.counter.refused - refused;
  hw.Matrix().Clear();
}

void DumpFlood(const char* name, const FloodTotals& totals) {
  const std::string label = std::string("flood=") + name + " takes=" + std::to_string(totals.takes);
  CALLGRIND_DUMP_STATS_AT(label.c_str());
}

void FloodCounters(benchmark::State& state, const char* prefix, const FloodTotals& totals, double rounds) {
  const std::string p = prefix;
  state.counters[p + "SwitchesPerFrame"] = static_cast<double>(totals.switches) / static_cast<double>(totals.frames);
  state.counters[p + "OkPerRound"] = static_cast<double>(totals.answered) / rounds;
  state.counters[p + "OtherPerRound"] = static_cast<double>(totals.refused) / rounds;
  state.counters[p + "UsPerTake"] = totals.seconds / static_cast<double>(totals.takes) * 1e6;
}

void BM_WholeRoadFlood(benchmark::State& state) {
  const auto flood = static_cast<Flood>(state.range(0));
  const int takes = flood == Flood::kPath ? 50 : 40;
  TakeRoad road(FloodSet());
  FloodTotals measured, plain;
  std::uint16_t round = 0;
  for (auto _ : state) FloodRound(road, flood, takes, round++, measured);
  DumpFlood(flood == Flood::kPath ? "path" : "follow", measured);
  // The plain flood in the same run, as many rounds, on the same board.
  for (std::uint16_t r = 0; r < round; ++r) FloodRound(road, Flood::kPlain, takes, r, plain);
  DumpFlood("plain", plain);
  if (measured.switches == 0 || plain.switches == 0)
    state.SkipWithError("a flood made no crosspoint");
  const double rounds = static_cast<double>(state.iterations());
  FloodCounters(state, "", measured, rounds);
  FloodCounters(state, "plain", plain, rounds);
  state.counters["vsPlainFlood"] =
      (measured.seconds / static_cast<double>(measured.takes)) / (plain.seconds / static_cast<double>(plain.takes));
}

}  // namespace

BENCHMARK(BM_WholeRoadFlood)
    ->Arg(static_cast<int>(Flood::kFollow))
    ->Arg(static_cast<int>(Flood::kPath))
    ->ArgName("kind")
    ->Unit(benchmark::kMicrosecond);

namespace {

// The status table's saving, on the board's auxiliary disk folder: SyncAll (the stop sequence:
// 24 level files, 2.5 MB) and one level's save (one step of the background save), each as a
// share of the 500 ms saving period.
void SaveShare(benchmark::State& state, double seconds) {
  state.counters["shareOfSavePeriod"] = seconds / static_cast<double>(state.iterations()) / 0.5;
}

void BM_StatusSyncAll(benchmark::State& state) {
  Board board;
  rc::PersistentStatus* persistent = rc::PersistentStatus::Instance();
  const auto start = std::chrono::steady_clock::now();
  for (auto _ : state) persistent->SyncAll();
  SaveShare(state, std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count());
  state.SetBytesProcessed(static_cast<std::int64_t>(state.iterations()) * 24 * rc::PersistentStatus::kLevelBytes);
}
BENCHMARK(BM_StatusSyncAll)->Unit(benchmark::kMillisecond);

void BM_StatusSaveOneLevel(benchmark::State& state) {
  Board board;
  rc::PersistentStatus* persistent = rc::PersistentStatus::Instance();
  const auto start = std::chrono::steady_clock::now();
  for (auto _ : state) {
    persistent->SetDirty();
    persistent->Sync();
  }
  SaveShare(state, std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count());
}
BENCHMARK(BM_StatusSaveOneLevel)->Unit(benchmark::kMicrosecond);

// Takes refresh lists in place of the crosspoint-bus driver and sends them home at once, so
// that the period measured is the refresher's own: the scan, the list and the hand-over.
class HomeDriver : public rc::RouterDriver {
 public:
  static rc::RouterDriver* Make() { return new HomeDriver; }
  void DoSwitch(rc::RCDataList&) override {}
  void DoRefreshSwitch(rc::RCDataList& list) override { list.Done(rc::RCDataList::LIST_EXCEPTION); }
  void GetStatus() override {}
  void DoSecurity(rc::RouterSwitchList&, DriverSwitchModes) override {}
};

// One refresher period over 8192 outputs that all carry a take (a full batch of 100 records
// every period): two crosspoint-bus levels of 4096, the widest the bus addresses, as a share of
// the 200 ms refresher period.
void BM_RefresherPeriodOver8192Outputs(benchmark::State& state) {
  Board board(
      "set name=REFRESH\nboard number=1 name=R1 mac=02:00:00:00:00:01 type=W\n"
      "level switcher=S name=V board=1 physical=0 inputs=16 outputs=4096 driver=B\n"
      "level switcher=S name=W board=1 physical=1 inputs=16 outputs=4096 driver=B\n");
  rc::Status* status = rc::StatusFactory::GetStatus();
  for (std::uint16_t level : {std::uint16_t{0}, std::uint16_t{1}}) {
    for (std::uint16_t out = 0; out < 4096; ++out) {
      status->GetStatus(level, out)->input = 1;
      status->GetStatus(level, out)->status = rc::Status::TAKE;
    }
  }
  rc::DriverFactory::Register(rc::DriverFactory::ORVEL, &HomeDriver::Make);
  auto* refresher = new rc::Refresher;  // its task waits for an engage that never comes
  // The task lives on until the process ends, as a board's does until it reboots: so does its
  // object, kept here (in a holder that is never destroyed, so that it is still held when the
  // leak checker looks, after the statics are gone).
  static auto* parked = new std::vector<rc::Refresher*>;
  parked->push_back(refresher);
  refresher->DependInit();
  refresher->PrePeriodWork();
  const auto start = std::chrono::steady_clock::now();
  for (auto _ : state) refresher->PeriodicWork();
  const double seconds = std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
  state.counters["shareOfRefreshPeriod"] = seconds / static_cast<double>(state.iterations()) / 0.2;
  bsp::kx7000WatchDogDisable();
  rc::Refresher::Forget();
}
BENCHMARK(BM_RefresherPeriodOver8192Outputs)->Unit(benchmark::kMicrosecond);
}  // namespace

// The status reports of remote routers: a LAN router's status list of 200 elements through
// LanRouterDriver::UpdateStatus, and 200 serial router replies through the serial router
// control of port 0 into SerialRouterDriver, each element a new confirmed input. In the same
// run the same 200 entries are written straight into the status table (the baseline). The
// counters give each as a share of a 60 Hz frame period, and their ratio.
namespace {

constexpr int kRemoteElements = 200;

// The two-router set with 256 outputs on L4 (serial, port 0) and L5 (LAN).
std::string RemoteWideSet() {
  std::string kept;
  std::istringstream in(bench::TwoRouterText());
  for (std::string line; std::getline(in, line);) {
    if (line.rfind("output ", 0) == 0)
      continue;
    for (const char* level : {"physical=4 inputs=16 outputs=16", "physical=5 inputs=16 outputs=16"}) {
      const std::size_t at = line.find(level);
      if (at != std::string::npos)
        line.replace(at + std::string(level).size() - 2, 2, "256");
    }
    kept += line + "\n";
  }
  for (int n = 0; n < 256; ++n) {
    const std::string k = std::to_string(n);
    kept += "output name=O" + k + " L4=" + k + " L5=" + k + "\n";
  }
  return kept;
}

struct NullBoundary : rc::BoundaryInt {
  int SendMessage(BoundaryMessage*) override { return 0; }
};

// Writes the 200 entries of physical level `level` straight into the table; seconds spent.
double WriteDirect(rc::Status* status, std::uint16_t level, std::uint16_t input) {
  const auto start = std::chrono::steady_clock::now();
  for (int k = 0; k < kRemoteElements; ++k) {
    rc::Status::PhysicalStatusStruct* e = status->GetStatus(level, static_cast<std::uint16_t>(k));
    e->input = static_cast<std::int16_t>(input);
    e->logicalInput = input;
    e->status = static_cast<std::uint16_t>((e->status | rc::Status::TAKE) & ~rc::Status::UNCONFIRM);
    e->cpid = 0xFC00;
  }
  return std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
}

void RemoteShares(benchmark::State& state, double driver, double direct) {
  const double iterations = static_cast<double>(state.iterations());
  state.counters["share60"] = driver / iterations * 60;
  state.counters["directShare60"] = direct / iterations * 60;
  state.counters["vsDirect"] = direct > 0 ? driver / direct : 0;
}

void BM_LanStatusList200(benchmark::State& state) {
  Board board(RemoteWideSet());
  rc::LanRouterDriver* lan = rc::LanRouterDriver::Instance();
  rc::Status* status = rc::StatusFactory::GetStatus();
  auto list = std::make_unique<rc::LanRouterDriverInt::StatusList>();
  list->count = kRemoteElements;
  std::uint16_t input = 0;
  double spent = 0, direct = 0;
  for (auto _ : state) {
    input = static_cast<std::uint16_t>((input + 1) % 16);
    for (int k = 0; k < kRemoteElements; ++k) list->element[k] = {0, 5, input, static_cast<std::uint16_t>(k), 0};
    const auto start = std::chrono::steady_clock::now();
    lan->UpdateStatus(*list);
    spent += std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
    direct += WriteDirect(status, 5, static_cast<std::uint16_t>((input + 8) % 16));
  }
  RemoteShares(state, spent, direct);
  delete lan;
}
BENCHMARK(BM_LanStatusList200)->Unit(benchmark::kMicrosecond);

void BM_SerialReplies200(benchmark::State& state) {
  Board board(RemoteWideSet());
  NullBoundary boundary;
  rc::SerialRouterControl control(boundary, 0);
  rc::SerialRouterDriver* serial = rc::SerialRouterDriver::Instance();
  rc::Status* status = rc::StatusFactory::GetStatus();
  std::vector<std::array<std::uint8_t, 16>> replies(kRemoteElements);
  std::uint16_t input = 0;
  double spent = 0, direct = 0;
  for (auto _ : state) {
    input = static_cast<std::uint16_t>((input + 1) % 16);
    for (int k = 0; k < kRemoteElements; ++k)
      replies[k] = {0x40,
                    0,
                    0,
                    0,
                    8,
                    0,
                    0,
                    static_cast<std::uint8_t>(input),
                    static_cast<std::uint8_t>(k >> 8),
                    static_cast<std::uint8_t>(k),
                    0,
                    4,
                    0,
                    0,
                    0,
                    0};
    const auto start = std::chrono::steady_clock::now();
    for (auto& reply : replies)
      control.ParseMessage(boundary, *reinterpret_cast<const rc::BoundaryInt::BoundaryMessage*>(reply.data()));
    spent += std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
    direct += WriteDirect(status, 4, static_cast<std::uint16_t>((input + 8) % 16));
  }
  RemoteShares(state, spent, direct);
  delete serial;
}
BENCHMARK(BM_SerialReplies200)->Unit(benchmark::kMicrosecond);

}  // namespace
