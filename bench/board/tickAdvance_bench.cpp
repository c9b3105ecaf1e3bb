// Ticks advanced per second of real time on a whole board in virtual time, beside the
// baseline of a loop that only counts the same ticks: the ratio of the two ticks_per_s is the
// figure. TickAdvance: an idle board, moved by its shell's tickAdvance (its console chatter
// goes to a pipe, not the figures). TickAdvanceConfigured: an idle configured board against an
// empty board (no set) in the same run, the two moved in turn through the same chunks of ticks;
// the baseline is the empty board doing the same work, moving its clock through the same ticks.
// `vsEmpty` is the configured board's ticks a second as a ratio of the empty board's (wall time),
// `cpu_vsEmpty` the empty board's processor time (all its threads, user and system) over those
// ticks as a ratio of the configured board's: a busy machine inflates wall time, much less
// processor time. `min_ticks_per_s` is the configured board's slowest chunk. The boards: board 1
// of the two-router set made by scripts/two-router-board,
// with its serial card and pseudo-terminal, as shipped (twoRouter: its TNP router TNPRTR and its
// modular frame MODFRAME at the set's addresses and ports, where on one machine the router's
// address is the board's own TNP server, which the client does not connect to, with TCP 12345
// free, or another program, with it held (the case met is told: tcp12345_held and the label),
// and nothing listens for the frame) and with
// the two played by the benchmark on ports of their own, as the board meets them on a LAN
// (twoRouterPlayed); the STUDIO set's board made by scripts/studio-board; a board of 24 levels
// (the most a board takes) of 1,024 outputs each (levels24) or of 4,096 (levels24wide, the widest
// bus level), written by the set builder, as shipped (no router of its own on the LAN, nothing
// switched). SelfConnectionCycle: the loopback work of a connection of the
// shipped two-router board to itself, alone, what each second of that board cost beyond the board
// with its peers played while its TNP client connected to its own server, before it gave such a
// connection up unmade (SelfConnectionCycleCold: the same with its caches as
// the board leaves them between two cycles; SelfConnectionCycleEndedCold: with the connection
// ended rather than reset). TickAdvanceTaking300TakesAFrame: a board of one level of
// 300 outputs in this process, every frame 300 takes (ten messages of 30) switching every
// output, the clock moved a frame at a time; the board's console goes to a log file meanwhile.
#include <arpa/inet.h>
#include <benchmark/benchmark.h>
#include <fcntl.h>
#include <netinet/in.h>
#include <poll.h>
#include <sys/socket.h>
#include <time.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <atomic>
#include <cstdint>
#include <cstdio>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <memory>
#include <string>
#include <string_view>
#include <thread>
#include <vector>

#include "RouterControl/KX7000_BSP/board/kxHardware.h"
#include "RouterControl/app/boardMain.h"
#include "RouterControl/config/net/lanPorts.h"
#include "RouterControl/host/clock/tickLib.h"
#include "RouterControl/host/clock/virtualClock.h"
#include "RouterControl/host/commandLine.h"
#include "RouterControl/routing/actors/actorAccumulator.h"
#include "bench/board/virtualBoard.h"
#include "bench/consoleToLog.h"
#include "bench/cpuTime.h"
#include "bench/smoke.h"
#include "cli/testing/programRun.h"
#include "formats/setbuilder/setDescription.h"
#include "formats/setbuilder/setWriter.h"
#include "formats/tnp/npFrameReader.h"
#include "formats/tnp/npProtocol.h"

namespace {

namespace fs = std::filesystem;

void TickAdvance(benchmark::State& state) {
  const fs::path root = fs::temp_directory_path() / ("bench_tickadvance_" + std::to_string(getpid()));
  fs::remove_all(root);
  fs::create_directories(root);
  {
    test::Program board({ROUTERCONTROL, "--board", (root / "b").string(), "--virtual-time", "--exit-on-eof"});
    board.Write("tickGet\n");
    if (!board.ReadUntil("value = ")) {
      state.SkipWithError("the board does not answer");
      return;
    }
    const auto ticks = state.range(0);
    for (auto _ : state) {
      board.Write("tickAdvance " + std::to_string(ticks) + "\n");
      if (!board.ReadUntil("value = ", std::chrono::seconds(600))) {
        state.SkipWithError("tickAdvance gave no answer");
        break;
      }
    }
    state.counters["ticks_per_s"] = benchmark::Counter(
        static_cast<double>(ticks) * static_cast<double>(state.iterations()), benchmark::Counter::kIsRate);
    board.Finish();
  }
  fs::remove_all(root);
}
BENCHMARK(TickAdvance)->Arg(6000)->Unit(benchmark::kMillisecond)->UseRealTime()->Iterations(bench::Iterations(5));

// A board in virtual time as a child process, its console chatter to a pipe; `first` are shell
// lines given before anything runs (assignments, each answered with its value).
class ShellBoard {
 public:
  explicit ShellBoard(std::vector<std::string> argv, const std::vector<std::string>& first = {})
      : board_(std::move(argv)) {
    ready_ = true;
    for (const std::string& line : first) {
      board_.Write(line + "\n");
      ready_ = ready_ && board_.ReadUntil("value = ", std::chrono::seconds(120));
    }
    board_.Write("tickGet\n");
    ready_ = ready_ && board_.ReadUntil("value = ", std::chrono::seconds(120));
  }
  ~ShellBoard() { board_.Finish(); }
  bool Ready() const { return ready_; }
  // Seconds of real time for `ticks` ticks; negative when the board gave no answer. The board's
  // processor seconds over them are added to `cpu`.
  double Advance(std::int64_t ticks, double* cpu = nullptr) {
    const double cpuStart = CpuSeconds();
    const auto start = std::chrono::steady_clock::now();
    board_.Write("tickAdvance " + std::to_string(ticks) + "\n");
    if (!board_.ReadUntil("value = ", std::chrono::seconds(600)))
      return -1;
    const double seconds = std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
    if (cpu != nullptr)
      *cpu += CpuSeconds() - cpuStart;
    return seconds;
  }

 private:
  // The processor time of the board's process so far (every thread, user and system).
  double CpuSeconds() const {
    clockid_t clock;
    timespec t{};
    if (::clock_getcpuclockid(board_.pid(), &clock) != 0 || ::clock_gettime(clock, &t) != 0)
      return 0;
    return static_cast<double>(t.tv_sec) + static_cast<double>(t.tv_nsec) * 1e-9;
  }

  test::Program board_;
  bool ready_ = false;
};

enum class Configured { kTwoRouter, kTwoRouterPlayed, kStudio, kLevels24, kLevels24Wide };

constexpr int kWideLevels = 24;

// One board of 24 levels of the board's own crosspoint bus, 64 inputs and `outputs` outputs
// each, every input and output on every level.
std::string TwentyFourLevelSet(int outputs) {
  std::string text =
      "set name=LEVELS24 date=\"Thu Dec 17 00:00:00 2026\"\n"
      "board number=1 name=ROUTER1 mac=02:00:00:00:00:01 type=W ip=127.0.0.1\n";
  for (int l = 0; l < kWideLevels; ++l)
    text += "level switcher=S" + std::to_string(l / 4) + " name=L" + std::to_string(l) + " board=1 physical=" +
            std::to_string(l) + " inputs=64 outputs=" + std::to_string(outputs) + " driver=B\n";
  auto line = [](const char* kind, int n) {
    std::string text = std::string(kind) + " name=" + (kind[0] == 'i' ? "IN" : "OUT") + std::to_string(n);
    for (int l = 0; l < kWideLevels; ++l) text += " L" + std::to_string(l) + "=" + std::to_string(n);
    return text + "\n";
  };
  for (int n = 0; n < 64; ++n) text += line("input", n);
  for (int n = 0; n < outputs; ++n) text += line("output", n);
  return text;
}

// Writes the 24-level board's disks into `dir`; false when the set builder refuses the set.
bool MakeTwentyFourLevelBoard(const fs::path& dir, int outputs) {
  std::string error;
  const auto set = rc::setbuilder::SetDescription::Parse(TwentyFourLevelSet(outputs), &error);
  if (!set)
    return false;
  fs::create_directories(dir / "ata0");
  fs::create_directories(dir / "ata1");
  const auto bytes = rc::setbuilder::SetWriter::Write(*set);
  std::ofstream(dir / "ata0" / "CONFIG.DAT", std::ios::binary)
      .write(reinterpret_cast<const char*>(bytes.data()), static_cast<std::streamsize>(bytes.size()));
  return true;
}

// A peer of the two-router set on a loopback address and a port of its own: it takes the
// board's connection and reads what comes. As the TNP router (TNPRTR, 127.0.0.5) it answers each
// background poll (BK F) with no flag set (KB F 0000), so the board keeps its connection and
// counts the router as there; every other frame is left unanswered. As the modular frame
// (MODFRAME, 127.0.0.7) it answers nothing. Its thread ends with it.
class PlayedPeer {
 public:
  PlayedPeer(std::uint32_t address, bool answerPolls)
      : listener_(::socket(AF_INET, SOCK_STREAM | SOCK_CLOEXEC, 0)), answerPolls_(answerPolls) {
    sockaddr_in at{};
    at.sin_family = AF_INET;
    at.sin_addr.s_addr = htonl(address);
    socklen_t size = sizeof at;
    if (listener_ < 0 || ::bind(listener_, reinterpret_cast<const sockaddr*>(&at), sizeof at) != 0 ||
        ::listen(listener_, 4) != 0 || ::getsockname(listener_, reinterpret_cast<sockaddr*>(&at), &size) != 0)
      return;
    port_ = ntohs(at.sin_port);
    thread_ = std::thread([this] { Serve(); });
  }
  ~PlayedPeer() {
    stop_ = true;
    if (thread_.joinable())
      thread_.join();
    if (connection_ >= 0)
      ::close(connection_);
    if (listener_ >= 0)
      ::close(listener_);
  }
  std::uint16_t Port() const { return port_; }

 private:
  void Serve() {
    char reply[32] = "\x01N0KB\tF\t0000";
    const int count = static_cast<int>(std::strlen(reply));
    rc::NpProtocol::BuildCkSum(reply, count);
    const std::size_t replyBytes = static_cast<std::size_t>(count) + 3;
    while (!stop_) {
      pollfd watched[2] = {{listener_, POLLIN, 0}, {connection_, POLLIN, 0}};
      if (::poll(watched, connection_ >= 0 ? 2 : 1, 50) <= 0)
        continue;
      if (watched[0].revents & POLLIN) {
        const int accepted = ::accept4(listener_, nullptr, nullptr, SOCK_CLOEXEC);
        if (accepted >= 0) {
          // A new connection replaces the old one, as the board connects again after a switch.
          if (connection_ >= 0)
            ::close(connection_);
          connection_ = accepted;
          reader_.Clear();
        }
        continue;
      }
      char buffer[512];
      const ssize_t n = ::read(connection_, buffer, sizeof buffer);
      if (n <= 0) {
        ::close(connection_);
        connection_ = -1;
        continue;
      }
      if (!answerPolls_)
        continue;
      reader_.Append(buffer, static_cast<std::size_t>(n));
      std::string_view frame;
      for (rc::NpFrameReader::Result r; (r = reader_.Next(frame)) != rc::NpFrameReader::Result::kNone;) {
        if (r == rc::NpFrameReader::Result::kFrame && frame.substr(3, 4) == "BK\tF")
          (void)::send(connection_, reply, replyBytes, MSG_NOSIGNAL);
      }
    }
  }

  int listener_;
  bool answerPolls_;
  int connection_ = -1;
  std::uint16_t port_ = 0;
  std::atomic<bool> stop_{false};
  rc::NpFrameReader reader_;
  std::thread thread_;
};

// Whether another program listens on TCP port `port` of this host now (a listener's port cannot
// be bound again): the shipped two-router board's TNP client then reaches that program, where
// with the port free the board's own TNP server takes it and the client reaches the board itself.
bool PortHeld(std::uint16_t port) {
  const int fd = ::socket(AF_INET, SOCK_STREAM | SOCK_CLOEXEC, 0);
  if (fd < 0)
    return false;
  const int reuse = 1;  // a connection of an earlier run waiting out its time holds nothing
  (void)::setsockopt(fd, SOL_SOCKET, SO_REUSEADDR, &reuse, sizeof reuse);
  sockaddr_in at{};
  at.sin_family = AF_INET;
  at.sin_addr.s_addr = htonl(INADDR_ANY);
  at.sin_port = htons(port);
  const bool held = ::bind(fd, reinterpret_cast<const sockaddr*>(&at), sizeof at) != 0 && errno == EADDRINUSE;
  ::close(fd);
  return held;
}

void TickAdvanceConfigured(benchmark::State& state, Configured kind) {
  const fs::path root = fs::temp_directory_path() / ("bench_tickadvance_set_" + std::to_string(getpid()));
  fs::remove_all(root);
  fs::create_directories(root);
  const fs::path dir = root / "configured";
  if (kind == Configured::kLevels24 || kind == Configured::kLevels24Wide) {
    if (!MakeTwentyFourLevelBoard(dir, kind == Configured::kLevels24 ? 1024 : 4096)) {
      state.SkipWithError("the 24-level set is not written");
      fs::remove_all(root);
      return;
    }
  } else {
    const std::string script = kind == Configured::kStudio ? "scripts/studio-board" : "scripts/two-router-board";
    test::Program make({(fs::path(CORVANE_SOURCE_ROOT) / script).string(), dir.string(), CORVANE_BUILD_ROOT});
    if (make.Finish(std::chrono::seconds(300)).code != 0) {
      state.SkipWithError((script + " did not make the board").c_str());
      fs::remove_all(root);
      return;
    }
  }
  const std::string mac = kind == Configured::kStudio ? "00:00:0a:0a:01:0b" : "02:00:00:00:00:01";
  // The two-router set's TNP router TNPRTR is at 127.0.0.5, port 12345: on this machine every
  // loopback address is this host, so there the board would reach its own TNP server, which
  // would turn it away (127.0.0.1 is no TNP panel): the client gives that connection up unmade,
  // each second, or reaches another program that holds the port.
  // The router and the modular frame MODFRAME (127.0.0.7, port 5006, where nothing listens, so
  // the board would connect again every four seconds) are played here on ports of their own,
  // as the board meets them on a LAN (twoRouterPlayed); as shipped (twoRouter) they are not.
  std::unique_ptr<PlayedPeer> router, frame;
  std::vector<std::string> first;
  if (kind == Configured::kTwoRouterPlayed) {
    router = std::make_unique<PlayedPeer>(0x7F000005, true);
    frame = std::make_unique<PlayedPeer>(0x7F000007, false);
    if (router->Port() == 0 || frame->Port() == 0) {
      state.SkipWithError("no ports for the TNP router and the modular frame");
      fs::remove_all(root);
      return;
    }
    first = {"npcRouterPort = " + std::to_string(router->Port()),
             "modularFramePort = " + std::to_string(frame->Port())};
  }
  // The shipped board meets TCP 12345 free or held by another program (see PortHeld), as looked
  // before the boards start and after they end: the case it met is told (tcp12345_held 1 or 0,
  // and the label), or that the port changed hands meanwhile (0.5).
  const bool heldBefore = kind == Configured::kTwoRouter && PortHeld(12345);
  double emptySeconds = 0, configuredSeconds = 0, emptyCpu = 0, configuredCpu = 0;
  double slowestChunk = 0;  // the configured board's longest chunk of ticks, in seconds
  const auto ticks = state.range(0);
  {
    ShellBoard empty({ROUTERCONTROL, "--board", (root / "empty").string(), "--virtual-time", "--exit-on-eof"});
    ShellBoard configured({ROUTERCONTROL, "--board", dir.string(), "--mac", mac, "--virtual-time", "--exit-on-eof"},
                          first);
    if (!empty.Ready() || !configured.Ready()) {
      state.SkipWithError("a board does not answer");
      fs::remove_all(root);
      return;
    }
    // Both past their start-up work before the measured chunks.
    (void)empty.Advance(600);
    (void)configured.Advance(600);
    for (auto _ : state) {
      const double a = empty.Advance(ticks, &emptyCpu);
      const double b = configured.Advance(ticks, &configuredCpu);
      if (a < 0 || b < 0) {
        state.SkipWithError("tickAdvance gave no answer");
        break;
      }
      emptySeconds += a;
      configuredSeconds += b;
      slowestChunk = std::max(slowestChunk, b);
    }
  }
  if (kind == Configured::kTwoRouter) {
    const bool heldAfter = PortHeld(12345);
    state.counters["tcp12345_held"] = heldBefore == heldAfter ? (heldBefore ? 1 : 0) : 0.5;
    state.SetLabel(heldBefore != heldAfter ? "TCP 12345 changed hands during the run"
                   : heldBefore            ? "TCP 12345 held by another program: the TNP client reaches it"
                                           : "TCP 12345 free: the board's own TNP server holds it");
  }
  const double moved = static_cast<double>(ticks) * static_cast<double>(state.iterations());
  state.counters["ticks_per_s"] = configuredSeconds > 0 ? moved / configuredSeconds : 0;
  // The slowest chunk's rate: a chunk the board spent waiting outside its clock stands out here
  // where the mean hides it.
  state.counters["min_ticks_per_s"] = slowestChunk > 0 ? static_cast<double>(ticks) / slowestChunk : 0;
  state.counters["empty_ticks_per_s"] = emptySeconds > 0 ? moved / emptySeconds : 0;
  state.counters["vsEmpty"] = configuredSeconds > 0 ? emptySeconds / configuredSeconds : 0;
  // Processor microseconds a second of board time (60 ticks, the board's clock rate).
  const double boardSeconds = moved / 60.0;
  state.counters["cpu_us_per_s"] = moved > 0 ? configuredCpu * 1e6 / boardSeconds : 0;
  state.counters["empty_cpu_us_per_s"] = moved > 0 ? emptyCpu * 1e6 / boardSeconds : 0;
  state.counters["cpu_vsEmpty"] = configuredCpu > 0 ? emptyCpu / configuredCpu : 0;
  fs::remove_all(root);
}
#define CONFIGURED_BOARD(name, kind)                \
  BENCHMARK_CAPTURE(TickAdvanceConfigured, name, kind) \
      ->Arg(6000)                                      \
      ->ArgName("ticks")                               \
      ->Unit(benchmark::kMillisecond)                  \
      ->UseRealTime()                                  \
      ->Iterations(bench::Iterations(10))
CONFIGURED_BOARD(twoRouter, Configured::kTwoRouter);
CONFIGURED_BOARD(twoRouterPlayed, Configured::kTwoRouterPlayed);
CONFIGURED_BOARD(studio, Configured::kStudio);
CONFIGURED_BOARD(levels24, Configured::kLevels24);
CONFIGURED_BOARD(levels24wide, Configured::kLevels24Wide);
#undef CONFIGURED_BOARD

constexpr int kOutputs = 300;
constexpr int kTakesPerMessage = 30;

// One board, one level of the board's own crosspoint with 300 outputs.
std::string ThreeHundredOutputSet() {
  std::string text =
      "set name=TAKES300 date=\"Thu Dec 17 00:00:00 2026\"\n"
      "board number=1 name=ROUTER1 mac=02:00:00:00:00:01 type=W ip=127.0.0.1\n"
      "level switcher=MAIN name=VIDEO board=1 physical=0 inputs=16 outputs=300 driver=B\n";
  for (int n = 0; n < 2; ++n) text += "input name=IN" + std::to_string(n) + " L0=" + std::to_string(n) + "\n";
  for (int n = 0; n < kOutputs; ++n) text += "output name=O" + std::to_string(n) + " L0=" + std::to_string(n) + "\n";
  return text;
}

using bench::ConsoleToLog;

void TickAdvanceTaking300TakesAFrame(benchmark::State& state) {
  bench::VirtualBoardFolder folder("bench_tickadvance_takes", ThreeHundredOutputSet());
  std::uint64_t ticks = 0;
  std::uint64_t switched = 0;
  rc::BoardProgram board;
  board.name = "bench_tickadvance";
  board.serve = [&](std::FILE*, std::FILE*, bool) {
    auto& matrix = bsp::KxHardware::Instance().Matrix();
    rc::ActorAccumulator accumulator;
    const std::uint64_t firstTick = rtos::tick64Get();
    const std::uint64_t firstSwitch = matrix.Executed();
    std::uint16_t input = 0;
    for (auto _ : state) {
      input ^= 1;
      for (int output = 0; output < kOutputs; ++output) {
        (void)accumulator.AddLogicalSwitch({0, input, static_cast<std::uint16_t>(output), 1, 0, 0}, 0);
        if ((output + 1) % kTakesPerMessage == 0)
          (void)accumulator.ScheduleActors();
      }
      const std::uint64_t frame = bsp::KxHardware::Instance().FrameCount();
      while (bsp::KxHardware::Instance().FrameCount() == frame) {
        if (rtos::VirtualClock::advanceInterruptibly(1, nullptr) < 1)
          break;
      }
    }
    ticks = rtos::tick64Get() - firstTick;
    switched = matrix.Executed() - firstSwitch;
  };
  if (folder.Run(board) != 0 || switched == 0) {
    folder.Fail(state);
    return;
  }
  state.counters["ticks_per_s"] = benchmark::Counter(static_cast<double>(ticks), benchmark::Counter::kIsRate);
  state.counters["switched_per_frame"] =
      static_cast<double>(switched) / static_cast<double>(std::max<std::int64_t>(state.iterations(), 1));
}
BENCHMARK(TickAdvanceTaking300TakesAFrame)
    ->Unit(benchmark::kMillisecond)
    ->UseRealTime()
    ->Iterations(bench::Iterations(600));

// The least a connection of the shipped two-router board to itself costs: once a second of board
// time its TNP router client connected to 127.0.0.5 port 12345, the board's own TNP server
// accepted the connection and reset it (no TNP panel has the address), the client's read failed
// and it closed its socket; the client now gives that connection up unmade. Here the same system
// calls on the loopback and nothing else, in one thread (the loopback's packets are handled in
// the thread that sends them): `cpu_us_per_cycle` beside TickAdvanceConfigured's
// `empty_cpu_us_per_s` bounds what a board making that connection could reach,
// empty / (the board with its peers played + this cycle). SelfConnectionCycle runs the cycles
// back to back, its caches warm; SelfConnectionCycleCold writes 4 MiB between two cycles, outside
// the measured time, as the board's own work between its cycles a second apart leaves the caches.
// SelfConnectionCycleEndedCold: the same with the connection ended (the server's close, the
// client's read of the end and its own close exchanging the end of each stream), as the server
// closed a stranger's connection before.
enum class Refusal { kReset, kEnded };
void SelfConnectionCycles(benchmark::State& state, std::size_t between, Refusal refusal) {
  const int listener = ::socket(AF_INET, SOCK_STREAM | SOCK_CLOEXEC, 0);
  sockaddr_in at{};
  at.sin_family = AF_INET;
  at.sin_addr.s_addr = htonl(INADDR_ANY);
  socklen_t size = sizeof at;
  if (listener < 0 || ::bind(listener, reinterpret_cast<const sockaddr*>(&at), sizeof at) != 0 ||
      ::listen(listener, 4) != 0 || ::getsockname(listener, reinterpret_cast<sockaddr*>(&at), &size) != 0) {
    state.SkipWithError("no listening socket");
    if (listener >= 0)
      ::close(listener);
    return;
  }
  at.sin_addr.s_addr = htonl(0x7F000005);
  std::vector<char> other(between);
  bench::CpuStopwatch cpu;
  std::int64_t cycles = 0;
  for (auto _ : state) {
    if (!other.empty()) {
      std::memset(other.data(), static_cast<int>(cycles), other.size());
      benchmark::DoNotOptimize(other.data());
    }
    cpu.Start();
    const int client = ::socket(AF_INET, SOCK_STREAM | SOCK_CLOEXEC | SOCK_NONBLOCK, 0);
    if (::connect(client, reinterpret_cast<const sockaddr*>(&at), sizeof at) != 0 && errno == EINPROGRESS) {
      pollfd writable{client, POLLOUT, 0};
      (void)::poll(&writable, 1, 1000);
    }
    const int accepted = ::accept4(listener, nullptr, nullptr, SOCK_CLOEXEC);
    if (accepted >= 0) {
      if (refusal == Refusal::kReset) {
        const linger reset{1, 0};
        (void)::setsockopt(accepted, SOL_SOCKET, SO_LINGER, &reset, sizeof reset);
      }
      ::close(accepted);
    }
    pollfd readable{client, POLLIN, 0};
    (void)::poll(&readable, 1, 1000);
    char end[500];
    (void)::recv(client, end, sizeof end, MSG_DONTWAIT);
    ::close(client);
    cpu.Stop();
    ++cycles;
  }
  ::close(listener);
  state.counters["cpu_us_per_cycle"] = cpu.Per(static_cast<double>(cycles)) * 1e6;
}
void SelfConnectionCycle(benchmark::State& state) {
  SelfConnectionCycles(state, 0, Refusal::kReset);
}
void SelfConnectionCycleCold(benchmark::State& state) {
  SelfConnectionCycles(state, std::size_t{4} << 20, Refusal::kReset);
}
void SelfConnectionCycleEndedCold(benchmark::State& state) {
  SelfConnectionCycles(state, std::size_t{4} << 20, Refusal::kEnded);
}
BENCHMARK(SelfConnectionCycle)->Unit(benchmark::kMicrosecond)->Iterations(bench::Iterations(2000));
BENCHMARK(SelfConnectionCycleCold)->Unit(benchmark::kMicrosecond)->Iterations(bench::Iterations(2000));
BENCHMARK(SelfConnectionCycleEndedCold)->Unit(benchmark::kMicrosecond)->Iterations(bench::Iterations(2000));

// The baseline: a loop that only counts ticks.
void CountTicks(benchmark::State& state) {
  const auto ticks = state.range(0);
  for (auto _ : state) {
    std::uint64_t count = 0;
    for (std::int64_t i = 0; i < ticks; ++i) {
      benchmark::DoNotOptimize(++count);
    }
  }
  state.counters["ticks_per_s"] = benchmark::Counter(
      static_cast<double>(ticks) * static_cast<double>(state.iterations()), benchmark::Counter::kIsRate);
}
BENCHMARK(CountTicks)->Arg(6000)->UseRealTime();

}  // namespace
