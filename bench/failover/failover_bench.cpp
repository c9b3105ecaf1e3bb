// Failover of a board pair in real time: the active board is killed (SIGKILL) and the time
// until its partner's slot of the frame shows ACTIVE is read from the frame the boards share
// (not through a shell round trip). Reported in frames at 59.94 Hz: p50, p99 and max.
// Beside it the same pair on the frame's one virtual clock: the active board killed at a tick
// T, the standby's clock moved one tick at a time until it shows ACTIVE at T + k; k in ticks
// and in frames, the least and the most over the runs (the same k in every run).
// And the catch-up of a returning board on the frame's one virtual clock (board 1 of the
// two-router set, the legacy link on loopback): the active board, holding takes on twelve
// outputs of the web level, is killed; its partner takes over and takes again; the killed board
// starts again (as the standby: its partner was active last, so it starts empty) and the ticks
// until its table equals the active board's are counted, beside the period of the active
// board's slow status refresh (one message of up to 51 outputs every ten seconds, 600 ticks).
// Both boards of this pair are board 1, so the returning board's all-status request is its
// partner's own number and starts no fast sweep: the slow refresh brings the table, and where
// the kill falls in its period makes the runs differ (the datagrams between the two processes
// are not on the virtual clock).
#include <benchmark/benchmark.h>
#include <signal.h>
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <functional>
#include <memory>
#include <regex>
#include <string>
#include <thread>
#include <vector>

#include "RouterControl/KX7000_BSP/board/boardStart.h"
#include "RouterControl/KX7000_BSP/crosspoint/frameArbiter.h"
#include "cli/testing/programRun.h"
#include "tests/programs/boardShell.h"

namespace {

namespace fs = std::filesystem;
using Steady = std::chrono::steady_clock;
constexpr double kFramesPerSecond = 60000.0 / 1001.0;
constexpr int kTrials = 12;

std::unique_ptr<test::Program> startBoard(const fs::path& dir, bool standby) {
  std::vector<std::string> argv = {ROUTERCONTROL, "--board", dir.string()};
  if (standby)
    argv.push_back("--standby");
  auto board = std::make_unique<test::Program>(argv);
  // Ready once its application is engaged (redundancy enabled): a standby still starting
  // could not take over, whatever the frame does.
  for (int i = 0; i < 300; ++i) {
    const std::size_t from = board->Seen();
    board->Write("rendezvousShow\n");
    if (!board->ReadUntil("value = ", std::chrono::seconds(30)))
      break;
    if (board->Since(from).find("(SYSTEM_ENGAGED) has occurred") != std::string::npos)
      break;
    std::this_thread::sleep_for(std::chrono::milliseconds(20));
  }
  return board;
}

// The slot of the frame that is active, or -1 when none became active within the bound.
int activeSlot(const fs::path& frame, std::chrono::seconds bound) {
  const auto until = Steady::now() + bound;
  while (Steady::now() < until) {
    for (int slot = 0; slot < 2; ++slot) {
      if (bsp::FrameArbiter::Peek(frame, slot) == bsp::FrameArbiter::kActive)
        return slot;
    }
    std::this_thread::sleep_for(std::chrono::milliseconds(5));
  }
  return -1;
}

void Failover(benchmark::State& state) {
  const fs::path root = fs::temp_directory_path() / ("bench_failover_" + std::to_string(getpid()));
  fs::remove_all(root);
  fs::create_directories(root);
  bsp::markFrame(root);  // the two board folders are one router frame
  const fs::path frame = root / "frame";
  std::vector<double> frames;
  for (auto _ : state) {
    std::unique_ptr<test::Program> boards[2] = {startBoard(root / "a", false), startBoard(root / "b", true)};
    for (int trial = 0; trial < kTrials; ++trial) {
      const int active = activeSlot(frame, std::chrono::seconds(30));
      if (active < 0) {
        state.SkipWithError("no board of the pair became active");
        break;
      }
      // Board "a" asks for slot 0 and "b" (the standby) for slot 1, and a restarted board
      // gets its own slot back (the one its dead process let go), so slot s is boards[s].
      const int victim = active;
      const auto killed = Steady::now();
      ::kill(boards[victim]->pid(), SIGKILL);
      const int partner = active ^ 1;
      while (bsp::FrameArbiter::Peek(frame, partner) != bsp::FrameArbiter::kActive) {
        if (Steady::now() - killed > std::chrono::seconds(10))
          break;
        std::this_thread::sleep_for(std::chrono::microseconds(100));
      }
      const double seconds = std::chrono::duration<double>(Steady::now() - killed).count();
      frames.push_back(seconds * kFramesPerSecond);
      boards[victim]->WaitExit(std::chrono::seconds(10));
      boards[victim] = startBoard(root / (victim == 0 ? "a" : "b"), victim == 1);
    }
  }
  std::sort(frames.begin(), frames.end());
  if (!frames.empty()) {
    const auto at = [&](double q) {
      return frames[std::min(frames.size() - 1, static_cast<std::size_t>(std::ceil(q * frames.size())) - 1)];
    };
    state.counters["p50_frames"] = at(0.50);
    state.counters["p99_frames"] = at(0.99);
    state.counters["max_frames"] = frames.back();
    state.counters["trials"] = static_cast<double>(frames.size());
  }
  fs::remove_all(root);
}
BENCHMARK(Failover)->Iterations(1)->Unit(benchmark::kSecond)->UseRealTime();

std::unique_ptr<test::Program> startVirtualBoard(const fs::path& dir, bool standby) {
  std::vector<std::string> argv = {ROUTERCONTROL, "--board", dir.string(), "--virtual-time", "--exit-on-eof"};
  if (standby)
    argv.push_back("--standby");
  auto board = std::make_unique<test::Program>(argv);
  board->Write("tickGet\n");
  board->ReadUntil("value = ", std::chrono::seconds(60));
  return board;
}

// One run: the ticks from the active board's death to the standby's ACTIVE, or -1.
int virtualFailoverTicks(const fs::path& root) {
  fs::remove_all(root);
  fs::create_directories(root);
  bsp::markFrame(root);
  auto active = startVirtualBoard(root / "a", false);
  if (activeSlot(root / "frame", std::chrono::seconds(30)) != 0)
    return -1;
  auto standby = startVirtualBoard(root / "b", true);
  active->Write("tickAdvance 120\n");  // both boards: the standby's clock is the frame's
  active->ReadUntil("value = ", std::chrono::seconds(120));
  ::kill(active->pid(), SIGKILL);
  active->WaitExit(std::chrono::seconds(10));
  for (int k = 1; k <= 600; ++k) {
    standby->Write("tickAdvance 1\nfrontPanelShow\n");
    const std::size_t from = standby->Seen();
    if (!standby->ReadUntil("value = ", std::chrono::seconds(60)) ||
        !standby->ReadUntil("value = ", std::chrono::seconds(60))) {
      return -1;
    }
    if (standby->Since(from).find("SLAVE, ACTIVE") != std::string::npos) {
      standby->Finish();
      return k;
    }
  }
  return -1;
}

void VirtualFailover(benchmark::State& state) {
  const fs::path root = fs::temp_directory_path() / ("bench_vfailover_" + std::to_string(getpid()));
  int least = 0, most = 0, runs = 0;
  for (auto _ : state) {
    for (int run = 0; run < 5; ++run) {
      const int k = virtualFailoverTicks(root / std::to_string(run));
      if (k < 0) {
        state.SkipWithError("the standby did not take over");
        break;
      }
      least = runs == 0 ? k : std::min(least, k);
      most = std::max(most, k);
      ++runs;
    }
  }
  constexpr double kTickRate = 60.0;
  state.counters["k_ticks_min"] = least;
  state.counters["k_ticks_max"] = most;
  state.counters["k_frames_max"] = most * kFramesPerSecond / kTickRate;
  state.counters["runs"] = runs;
  fs::remove_all(root);
}
BENCHMARK(VirtualFailover)->Iterations(1)->Unit(benchmark::kSecond)->UseRealTime();

// One board of the catch-up's pair, driven through its shell's socket.
struct Shell {
  std::unique_ptr<test::Program> board;
  fs::path socket;
  std::string Ask(const std::string& line) const { return test::BoardShell(socket, line); }
};

Shell startPairBoard(const fs::path& dir, bool standby) {
  const fs::path socket = dir.string() + ".sock";
  fs::remove(socket);
  std::vector<std::string> argv = {ROUTERCONTROL,    "--board",        dir.string(),
                                   "--virtual-time", "--shell-socket", socket.string()};
  if (standby)
    argv.push_back("--standby");
  Shell shell{std::make_unique<test::Program>(argv), socket};
  test::WaitShell(socket, shell.board->pid());
  return shell;
}

// The web level's and its follower's rows of the board's status table, change marks left out.
std::string statusTable(const Shell& board) {
  static const std::regex row(R"(\n +([0-9]+) +(-?[0-9]+) +[0-9]+ +([0-9]+) ([0-9A-F]{4})\|)");
  std::string table;
  for (const char* level : {"0", "1"}) {
    const std::string rows = board.Ask(std::string("statusShow ") + level + ",0,16");
    for (std::sregex_iterator m(rows.begin(), rows.end(), row), end; m != end; ++m)
      table += std::string(level) + " " + (*m)[1].str() + " " + (*m)[2].str() + " " + (*m)[3].str() + " " +
               std::to_string(std::stoul((*m)[4], nullptr, 16) & 0x1FFF) + "\n";
  }
  return table;
}

// One run: the ticks from the returning board's start to its table equal to the active
// board's, or -1.
int catchUpTicks(const fs::path& root) {
  fs::remove_all(root);
  fs::create_directories(root);
  bsp::markFrame(root);
  const std::uint16_t link = test::FreeLoopbackPort(SOCK_DGRAM);
  for (const char* name : {"a", "b"}) {
    const std::string made = std::string(SOURCE_ROOT) + "/scripts/two-router-board " + (root / name).string() + " " +
                             BUILD_ROOT + " >/dev/null";
    if (std::system(made.c_str()) != 0)
      return -1;
    std::ofstream(root / name / "settings")
        << "legacy-interface = lo\nlegacy-address = 127.0.0.1\nlegacy-port = " << link
        << "\nes-lan-port = 0\ntnp-port = 0\n";
  }
  Shell a = startPairBoard(root / "a", false);
  Shell b = startPairBoard(root / "b", true);
  a.Ask("tickAdvance 600");
  // The inputs that reach L0 straight (the others come over tie lines from a board that is not
  // here), one an output: L0 enforces it.
  static constexpr int kInputs[] = {0, 1, 2, 3, 4, 5, 6, 7, 8, 11, 12, 15};
  constexpr int kTaken = static_cast<int>(std::size(kInputs));
  for (int output = 0; output < kTaken; ++output)
    a.Ask("cellTake " + std::to_string(kInputs[output]) + "," + std::to_string(output));
  a.Ask("tickAdvance 600");
  // The case starts from a standby that has taken the active board's table, and the returning
  // board from an active partner. A board's start is not on the virtual clock (its files are read in
  // real time): a loaded machine can leave one starting while the clock goes on, so each state
  // is waited for, a few ticks at a time, rather than assumed after a number of ticks.
  const auto until = [](const Shell& mover, const std::function<bool()>& reached, const char* what) {
    for (int ticks = 0; ticks <= 60 * 120; ticks += 6) {
      if (reached())
        return true;
      mover.Ask("tickAdvance 6");
    }
    std::fprintf(stderr, "%s: not after 2 minutes of ticks\n", what);
    return false;
  };
  const auto tookTable = [&] {
    return b.Ask("partnerTableShow").find("\nTables taken whole from the partner 1\n") != std::string::npos;
  };
  if (!until(a, tookTable, "the active board's table taken whole by the standby")) {
    b.board->ReadUntil("\n\x01", std::chrono::seconds(1));  // a text it never prints: its console so far
    std::fprintf(stderr, "standby:\n%s%s%s%s\nits console:\n%s%s\n", statusTable(b).c_str(),
                 b.Ask("frontPanelShow").c_str(), b.Ask("partnerTableShow").c_str(), b.Ask("legacyServerShow").c_str(),
                 b.board->out().c_str(), b.board->err().c_str());
    return -1;
  }
  ::kill(a.board->pid(), SIGKILL);
  a.board->WaitExit(std::chrono::seconds(30));
  b.Ask("tickAdvance 1");
  const auto standbyActive = [&] { return b.Ask("frontPanelShow").find(", ACTIVE") != std::string::npos; };
  if (!until(b, standbyActive, "the standby active"))
    return -1;
  for (int output = 0; output < kTaken; output += 2)  // half of them swapped with their neighbours
    b.Ask("cellTake " + std::to_string(kInputs[output + 1]) + "," + std::to_string(output));
  b.Ask("tickAdvance 60");
  a = startPairBoard(root / "a", false);
  const std::string active = statusTable(b);
  for (int ticks = 0; ticks <= 60 * 120; ticks += 6) {
    if (statusTable(a) == active)
      return ticks;
    a.Ask("tickAdvance 6");
  }
  // Never: what each board shows, for whoever reads the case's error.
  std::fprintf(stderr, "returning board a:\n%s%s%sactive board b:\n%s%s", statusTable(a).c_str(),
               a.Ask("partnerTableShow").c_str(), a.Ask("frontPanelShow").c_str(), active.c_str(),
               b.Ask("frontPanelShow").c_str());
  return -1;
}

void ReturningBoardCatchUp(benchmark::State& state) {
  const fs::path root = fs::temp_directory_path() / ("bench_catchup_" + std::to_string(getpid()));
  std::vector<int> runs;
  for (auto _ : state) {
    for (int run = 0; run < 3; ++run) {
      const int ticks = catchUpTicks(root / std::to_string(run));
      if (ticks < 0) {
        state.SkipWithError("the returning board's table never became the active board's");
        break;
      }
      runs.push_back(ticks);
    }
  }
  if (!runs.empty()) {
    constexpr double kTickRate = 60.0, kSlowRefreshTicks = 600.0;
    const int most = *std::max_element(runs.begin(), runs.end());
    state.counters["catchup_ticks_min"] = *std::min_element(runs.begin(), runs.end());
    state.counters["catchup_ticks_max"] = most;
    state.counters["catchup_seconds_max"] = most / kTickRate;
    state.counters["catchup_per_slow_refresh"] = most / kSlowRefreshTicks;
    state.counters["runs"] = static_cast<double>(runs.size());
  }
  fs::remove_all(root);
}
BENCHMARK(ReturningBoardCatchUp)->Iterations(1)->Unit(benchmark::kSecond)->UseRealTime();

}  // namespace
