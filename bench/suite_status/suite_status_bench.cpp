// The error status server's delivery: error datagrams arriving on its control-network
// socket and fanned out to N subscriber processes (bench-status-subscriber: compiled notify sinks)
// through the component layer, against two relays of the same datagrams in the same run, each one
// process taking them with recvmmsg and handing them to N plain reader processes over Unix
// datagram sockets, each reader printing a line per datagram:
//   raw      one send per datagram per reader, and each reader one write per line;
//   batched  one send per reader per batch recvmmsg gave (the datagrams framed by their lengths),
//            and each reader one write of the batch's lines, as the server sends a round to a
//            subscriber in a few writes and the subscriber writes a turn's lines at once.
// Every delivery is confirmed by the line its subscriber or reader prints. Each case reports the
// datagrams per second that reached every subscriber (each delivered N times), the p99 latency
// from one datagram's send to its last delivery, and the CPU time the delivering processes took a
// delivery (the server's threads and its subscribers, or the relay and its readers: their
// schedstat run times across the rounds), which a loaded machine does not blur as it does the
// rate, with the server's or the relay's own share apart (server_ / relay_cpu_ns_per_delivery). The server's cases give the ratios to both relays of the rate, of the CPU time a delivery
// (the relay's over the server's: above 1 is faster than the relay) and of the p99 (the server's
// over the relay's); the stalled cases add one subscriber that never reads and report the ratio
// to the run without it. Each server case then runs as many rounds again in turn with a batched
// relay of its own, round for round, and gives the rate and CPU ratios so measured
// (in_turn_ratio_to_batched, in_turn_cpu_ratio_to_batched): both sides meet the machine's load
// of the same moments, where the cases one after the other meet it seconds apart.
// The server's own lines go to its log in the installation root made for the run.
//
// The router status server: output status reports of 51 entries, every entry a change, sent
// to its port, two a round. Reported: (S) reports taken in per second, as a ratio to a plain
// recvmmsg loop taking the same datagrams in the same rounds in the same run (B); (D) changes
// delivered per second to N AdviseAll subscriber processes, as a ratio to the raw fan-out's
// datagrams per second and to a batched relay of the same reports (one send per reader per
// batch, each reader decoding every report into its changes' lines, as the subscribers print
// them, and writing a batch's lines at once), with the CPU time a change delivered and the p99
// against that relay's; one stalled subscriber among 16; and the time to build the status table
// at its largest size (4096 outputs x 96 levels) against filling a plain array of as many entries.
//
// Each fan-out case reports too how many times a round its hub (the server's threads, or the
// relay) and each of its subscribers or readers were given the processor (their schedstat's
// count of runs): the wakeups and hand-overs a round takes, which a busy machine blurs less than
// the rate; and how long a round they stood runnable without a processor (their schedstat's
// wait; in turn with the relay, each side's a process), which is what a busy machine adds.
//
// Every process of a case starts a session of its own: the server (the layer starts it so), the
// relay, each subscriber and each reader. Where sessions are scheduled as groups (autogroup),
// processes sharing a session share one group's part of each processor; subscribers or readers
// sharing the bench's session (and the session of spinners started beside it) would each get a
// sliver of any processor another session keeps busy, the more so the more processors they are
// spread over, and a round waits for its slowest.
//
// With CVBENCH_CALLGRIND naming a folder, the status servers and the subscribers run under
// callgrind and write their counts there at their end, each case's units told on the standard
// error ("units N": delivered to each subscriber, the warm-up rounds' and the latency samples'
// with them); bench/suite_status/instructions-per-change reads them. With CVBENCH_ITERATIONS,
// each fan-out case runs that many rounds, once, instead of as many as its time asks. With
// CVBENCH_PLACE, each fan-out case's processes are kept on the processors it names
// (placeFromSetting; bench/suite_status/cpu-ratios --held).
//
// Subscribers are processes of their own, each one peer of the server (the layer admits 32
// connections of one peer); the run's installation admits enough connections in all for a case's
// subscribers beside those of the case before, and each case waits, before it starts its own,
// for the server to have seen the last case's subscribers go.
#include <arpa/inet.h>
#include <benchmark/benchmark.h>
#include <fcntl.h>
#include <netinet/in.h>
#include <poll.h>
#include <sched.h>
#include <signal.h>
#include <sys/prctl.h>
#include <sys/socket.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <cerrno>
#include <filesystem>
#include <fstream>
#include <map>
#include <memory>
#include <string>
#include <thread>
#include <vector>

#include "bench/smoke.h"
#include "bench/suiteInstallation.h"
#include "platform/com/common/ClassTable.h"
#include "platform/com/common/ComSettings.h"
#include "platform/registry/SettingsStore.h"
#include "platform/sys/Process.h"
#include "suite/servers/MatrixStatusServer/StatusTable.h"
#include "tests/com/Child.h"

namespace {

using platform::com::testing::Child;
using Clock = std::chrono::steady_clock;

constexpr int kBurst = 64;  // datagrams per round, below the layer's bound of unanswered calls
// Single datagrams timed after the rounds; a few in a smoke run, which reads no figure.
const int kLatencySamples = bench::SmokeRun() ? 4 : 200;
// Rounds run before the timing starts, so that every case is timed warm: the subscribers are
// programs just started (their first calls bind the libraries' symbols and fault their pages in),
// where the relay's readers are forks of this process, warm from the start.
const int kWarmUpRounds = bench::SmokeRun() ? 1 : 100;

// What one case measured, kept for the cases after it to compare with.
struct Figures {
  double rate = 0;          // deliveries' units (datagrams, changes) per second to all
  double cpuPerUnit = 0;    // ns of CPU of the delivering processes per unit delivered to one
  double p99 = 0;           // µs
};
std::map<int, Figures> rawFigures;  // per subscriber count: the raw relay of error datagrams
std::map<int, Figures> batchedFigures;
std::map<int, Figures> routerBatchedFigures;  // the batched relay of router status reports
std::map<int, double> serverRates;

using cvbench::built;
using cvbench::ReportSender;

// The largest subscriber count of a case, with one stalled subscriber more.
constexpr int kMostSubscribers = 256 + 1;

// The run's installation. The layer admits 64 connections to a server by default; this one
// admits a case's subscribers and those of the case before it, which the server may not yet
// have seen go when the case starts (each case waits for that, see awaitSubscribersGone).
cvbench::Installation& installation();

// Under callgrind (CVBENCH_CALLGRIND, a folder): a script that runs `program` under callgrind,
// its counts written in the folder as NAME.PID at its end; `program` itself otherwise.
const char* callgrindFolder() {
  return std::getenv("CVBENCH_CALLGRIND");
}
std::filesystem::path underCallgrind(const std::filesystem::path& program, const std::string& name) {
  const char* folder = callgrindFolder();
  if (!folder)
    return program;
  auto script = std::filesystem::path(folder) / ("run-" + name);
  if (!std::filesystem::exists(script)) {
    std::ofstream(script) << "#!/bin/sh\nexec valgrind --tool=callgrind --callgrind-out-file=\"" << folder << "/"
                          << name << ".%p\" \"" << std::filesystem::canonical(program).string() << "\" \"$@\"\n";
    std::filesystem::permissions(script, std::filesystem::perms::owner_all);
  }
  return script;
}

// Set once the installation is made (a run of relay cases alone makes none).
bool installationMade = false;

cvbench::Installation& installation() {
  static cvbench::Installation& it = []() -> cvbench::Installation& {
    auto& made = cvbench::installation();
    installationMade = true;
    if (made.ok && callgrindFolder()) {
      // The status servers start under callgrind; at the run's end they are given the time to
      // end on their idle delay (and write their counts) before the installation goes.
      platform::registry::SettingsStore store(made.root);
      for (auto& e : platform::com::ClassTable(store).list())
        for (const char* server : {"matrixstatusserver", "faultstatserver"})
          if (std::filesystem::path(e.localServer).filename() == server)
            store.setText(platform::registry::Hive::ClassesRoot, "CLSID\\" + e.clsid + "\\LocalServer32", "",
                          underCallgrind(e.localServer, server).string());
      std::atexit([] { std::this_thread::sleep_for(std::chrono::seconds(12)); });
    }
    if (made.ok)
      platform::registry::SettingsStore(made.root).setNumber(platform::registry::Hive::LocalMachine,
                                                             platform::com::ComSettings::kKey, "Connection Limit",
                                                             4 * kMostSubscribers);
    return made;
  }();
  return it;
}

// A process's schedstat summed over its threads: the CPU time its threads have run and the time
// they waited, runnable, for a processor (ns), and the times they were given one; nothing for a
// process that is gone.
struct Sched {
  std::uint64_t ran = 0, waited = 0, runs = 0;
  Sched operator-(const Sched& o) const { return {ran - o.ran, waited - o.waited, runs - o.runs}; }
};
Sched schedOf(pid_t pid) {
  Sched total;
  std::error_code ec;
  for (auto& t : std::filesystem::directory_iterator("/proc/" + std::to_string(pid) + "/task", ec)) {
    std::ifstream in(t.path() / "schedstat");
    Sched one;
    if (in >> one.ran >> one.waited >> one.runs) {
      total.ran += one.ran;
      total.waited += one.waited;
      total.runs += one.runs;
    }
  }
  return total;
}
Sched schedOf(const std::vector<pid_t>& pids) {
  Sched total;
  for (pid_t p : pids) {
    const auto one = schedOf(p);
    total.ran += one.ran;
    total.waited += one.waited;
    total.runs += one.runs;
  }
  return total;
}
// With CVBENCH_PLACE "S,H,E" (processor numbers): the sending thread kept on processor S, the
// hub (the server, or the relay) on H and each subscriber or reader on E, every thread of each,
// from before the warm-up rounds; so that a placement the scheduler draws only now and then can
// be measured as often as wanted, the same for the server and the relay. Nothing is moved without it.
void placeFromSetting(const std::vector<pid_t>& delivering) {
  const char* text = std::getenv("CVBENCH_PLACE");
  if (!text || !*text || delivering.empty())
    return;
  int sender = -1, hub = -1, each = -1;
  if (std::sscanf(text, "%d,%d,%d", &sender, &hub, &each) != 3 || sender < 0 || hub < 0 || each < 0) {
    std::fprintf(stderr, "CVBENCH_PLACE: want three processor numbers, \"S,H,E\", not \"%s\"\n", text);
    std::exit(2);
  }
  auto keep = [](pid_t tid, int cpu) {
    cpu_set_t set;
    CPU_ZERO(&set);
    CPU_SET(cpu, &set);
    if (::sched_setaffinity(tid, sizeof set, &set) != 0)
      std::fprintf(stderr, "CVBENCH_PLACE: cannot keep %d on processor %d: %s\n", tid, cpu, std::strerror(errno));
  };
  auto keepAll = [&](pid_t pid, int cpu) {
    std::error_code ec;
    for (auto& t : std::filesystem::directory_iterator("/proc/" + std::to_string(pid) + "/task", ec))
      keep(static_cast<pid_t>(std::stoi(t.path().filename().string())), cpu);
  };
  keep(0, sender);
  keepAll(delivering.back(), hub);
  for (std::size_t i = 0; i + 1 < delivering.size(); ++i) keepAll(delivering[i], each);
}

// The running server of the installation whose program is `name` (its /proc comm); -1 when none.
pid_t serverPid(const std::string& name) {
  const std::string mark = "CORVANE_ROOT=" + installation().root.string();
  std::error_code ec;
  for (auto& e : std::filesystem::directory_iterator("/proc", ec)) {
    const std::string id = e.path().filename().string();
    if (id.empty() || id.find_first_not_of("0123456789") != std::string::npos)
      continue;
    std::ifstream comm(e.path() / "comm");
    std::string c;
    if (!std::getline(comm, c) || c != name.substr(0, 15))
      continue;
    const pid_t pid = static_cast<pid_t>(std::stol(id));
    const auto env = platform::sys::processEnvironment(pid);
    if (std::find(env.begin(), env.end(), mark) != env.end())
      return pid;
  }
  return -1;
}

// The clients `comtool ps` gives for the server of pid `pid`; nothing when it does not list it.
std::optional<int> clientsOf(pid_t pid) {
  Child ps(built("platform/com/tool/comtool"), {"ps"}, false, true);
  const std::string key = " pid " + std::to_string(pid) + " ";
  std::optional<int> clients;
  while (auto line = ps.readLine()) {
    if (line->find(key) == std::string::npos)
      continue;
    if (auto at = line->find(", clients "); at != std::string::npos)
      clients = std::atoi(line->c_str() + at + 10);
  }
  return clients;
}

// Waits until the server `name` has no client left (the subscribers of the case before have
// gone and the server saw their connections end), or has ended; false after minutes of waiting,
// the last guard against a server that never lets them go.
bool awaitSubscribersGone(const std::string& name) {
  const auto deadline = Clock::now() + std::chrono::minutes(3);
  for (;;) {
    const pid_t pid = serverPid(name);
    if (pid < 0)
      return true;
    auto clients = clientsOf(pid);
    if (!clients || *clients == 0)
      return true;
    if (Clock::now() > deadline)
      return false;
    std::this_thread::sleep_for(std::chrono::milliseconds(20));
  }
}

// An error datagram of board 9, mask 0x10, whose message is the decimal `n`.
std::vector<std::uint8_t> errorDatagram(int n) {
  auto text = std::to_string(n);
  std::vector<std::uint8_t> d{
      0x00, static_cast<std::uint8_t>(10 + text.size()), 0, 0, 0, 0, 0, 9, 0x80, 0x03, 0, 0, 0xf1, 0x01, 0, 0, 0, 0x10,
      0,    static_cast<std::uint8_t>(text.size())};
  for (char ch : text) d.push_back(static_cast<std::uint8_t>(ch));
  return d;
}

class Sender {
 public:
  explicit Sender(std::uint16_t port) : fd_(::socket(AF_INET, SOCK_DGRAM | SOCK_CLOEXEC, 0)) {
    to_.sin_family = AF_INET;
    to_.sin_port = htons(port);
    to_.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
  }
  ~Sender() { ::close(fd_); }
  void send(int n) {
    auto d = errorDatagram(n);
    ::sendto(fd_, d.data(), d.size(), 0, reinterpret_cast<sockaddr*>(&to_), sizeof to_);
  }

 private:
  int fd_;
  sockaddr_in to_{};
};

// Lines read from a pipe (closed at the end unless another owns it). The relays' readers and the
// subscribers are read alike, by the same code.
class Lines {
 public:
  explicit Lines(int fd, bool own = true) : fd_(fd), own_(own) {}
  ~Lines() {
    if (own_)
      ::close(fd_);
  }
  Lines(const Lines&) = delete;
  Lines& operator=(const Lines&) = delete;
  bool read(int count) {
    while (count > 0) {
      if (auto nl = buffer_.find('\n', done_); nl != std::string::npos) {
        done_ = nl + 1;
        --count;
        continue;
      }
      buffer_.erase(0, done_);
      done_ = 0;
      pollfd p{fd_, POLLIN, 0};
      const int ready = ::poll(&p, 1, 120000);  // the last guard only
      if (ready < 0 && errno == EINTR)
        continue;
      if (ready <= 0) {
        std::fprintf(stderr, "poll gave %d (%s)\n", ready, ready < 0 ? std::strerror(errno) : "timed out");
        return false;
      }
      char chunk[16384];
      auto n = ::read(fd_, chunk, sizeof chunk);
      if (n < 0 && errno == EINTR)
        continue;
      if (n <= 0) {
        std::fprintf(stderr, "read gave %zd (%s)\n", n, n < 0 ? std::strerror(errno) : "its end");
        return false;
      }
      buffer_.append(chunk, static_cast<std::size_t>(n));
    }
    return true;
  }

 private:
  int fd_;
  bool own_;
  std::string buffer_;
  std::size_t done_ = 0;
};

// In a child forked from the bench `bench`: the child is killed when the bench ends, however it
// ends. A datagram socket gives its reader no end to read, so a child left reading one after a
// killed bench would wait in its receive for ever.
void endWithBench(pid_t bench) {
  ::prctl(PR_SET_PDEATHSIG, SIGKILL);
  if (::getppid() != bench)
    ::_exit(0);
}

// The lines a reader prints for one datagram `d` of `n` bytes: an error datagram's message as
// the subscribers print it, or a router status report's changes, one line each.
enum class Kind { kError, kRouter };
void linesOf(Kind kind, const char* d, std::size_t n, std::string& out) {
  if (kind == Kind::kError) {
    out += "message = \"";
    if (n > 20)
      out.append(d + 20, n - 20);
    out += "\"\n";
    return;
  }
  auto word = [&](std::size_t at) {
    return static_cast<unsigned>(static_cast<unsigned char>(d[at]) << 8 | static_cast<unsigned char>(d[at + 1]));
  };
  if (n < 18)
    return;
  const std::size_t entries = std::min<std::size_t>(word(16), (n - 18) / 12);
  for (std::size_t i = 0; i < entries; ++i) {
    const std::size_t at = 18 + 12 * i;
    out += "output " + std::to_string(word(at + 6)) + " level " + std::to_string(word(at + 4)) + " input " +
           std::to_string(word(at + 8)) + "\n";
  }
}

// A relay process taking datagrams with recvmmsg on a UDP socket and handing them to N reader
// processes over Unix datagram sockets, each reader printing the datagrams' lines (linesOf).
// Plain, one send per datagram per reader and one write per datagram; batched, one send per
// reader per batch (each datagram after its length, two bytes) and one write per batch.
class FanOut {
 public:
  FanOut(int readers, bool batched, Kind kind) {
    int udp = ::socket(AF_INET, SOCK_DGRAM, 0);
    sockaddr_in a{};
    a.sin_family = AF_INET;
    a.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
    ::bind(udp, reinterpret_cast<sockaddr*>(&a), sizeof a);
    socklen_t len = sizeof a;
    ::getsockname(udp, reinterpret_cast<sockaddr*>(&a), &len);
    port = ntohs(a.sin_port);
    int buffer = 4 << 20;
    ::setsockopt(udp, SOL_SOCKET, SO_RCVBUF, &buffer, sizeof buffer);
    std::vector<int> relayEnds;
    const pid_t bench = ::getpid();
    for (int i = 0; i < readers; ++i) {
      int pair[2], out[2];
      ::socketpair(AF_UNIX, SOCK_DGRAM, 0, pair);
      ::pipe(out);
      pid_t pid = ::fork();
      if (pid == 0) {
        // A session of its own, as each subscriber starts in (Subscribers::start): see the relay's.
        ::setsid();
        endWithBench(bench);
        ::close(udp);
        ::close(pair[0]);
        ::close(out[0]);
        for (int fd : relayEnds) ::close(fd);
        static char in[1 << 18];
        std::string lines;
        for (;;) {
          auto n = ::recv(pair[1], in, sizeof in, 0);
          if (n <= 0)
            ::_exit(0);
          lines.clear();
          if (!batched) {
            linesOf(kind, in, static_cast<std::size_t>(n), lines);
          } else {
            for (std::size_t at = 0; at + 2 <= static_cast<std::size_t>(n);) {
              const std::size_t size = static_cast<unsigned char>(in[at]) << 8 | static_cast<unsigned char>(in[at + 1]);
              at += 2;
              linesOf(kind, in + at, std::min(size, static_cast<std::size_t>(n) - at), lines);
              at += size;
            }
          }
          if (::write(out[1], lines.data(), lines.size()) <= 0)
            ::_exit(0);
        }
      }
      ::close(pair[1]);
      ::close(out[1]);
      relayEnds.push_back(pair[0]);
      pids.push_back(pid);
      lines.push_back(std::make_unique<Lines>(out[0]));
    }
    pid_t relay = ::fork();
    if (relay == 0) {
      // A session of its own, as the layer starts a server in one: where sessions are scheduled
      // as groups, the relay then shares the processor with the run's other processes as the
      // server does, not as one of the group of this run's processes (and of spinners started
      // beside it). Out of the terminal's group, a Ctrl-C does not reach it: it ends with the bench.
      ::setsid();
      endWithBench(bench);
      for (auto& l : lines) l.reset();
      constexpr int kBatch = 64;
      static char buffers[kBatch][2048];
      iovec iov[kBatch];
      mmsghdr msgs[kBatch]{};
      for (int i = 0; i < kBatch; ++i) {
        iov[i] = {buffers[i], sizeof buffers[i]};
        msgs[i].msg_hdr.msg_iov = &iov[i];
        msgs[i].msg_hdr.msg_iovlen = 1;
      }
      std::uint8_t lengths[kBatch][2];
      iovec framed[2 * kBatch];
      for (;;) {
        int got = ::recvmmsg(udp, msgs, kBatch, MSG_WAITFORONE, nullptr);
        if (got <= 0)
          ::_exit(0);
        if (!batched) {
          for (int i = 0; i < got; ++i)
            for (int fd : relayEnds) ::send(fd, buffers[i], msgs[i].msg_len, 0);
          continue;
        }
        for (int i = 0; i < got; ++i) {
          lengths[i][0] = static_cast<std::uint8_t>(msgs[i].msg_len >> 8);
          lengths[i][1] = static_cast<std::uint8_t>(msgs[i].msg_len);
          framed[2 * i] = {lengths[i], 2};
          framed[2 * i + 1] = {buffers[i], msgs[i].msg_len};
        }
        msghdr m{};
        m.msg_iov = framed;
        m.msg_iovlen = static_cast<std::size_t>(2 * got);
        for (int fd : relayEnds) ::sendmsg(fd, &m, 0);
      }
    }
    ::close(udp);
    for (int fd : relayEnds) ::close(fd);
    pids.push_back(relay);
  }
  ~FanOut() {
    for (pid_t p : pids) ::kill(p, SIGKILL);
    for (pid_t p : pids) ::waitpid(p, nullptr, 0);
  }
  bool readAll(int count) {
    for (auto& l : lines)
      if (!l->read(count))
        return false;
    return true;
  }
  std::uint16_t port = 0;
  std::vector<std::unique_ptr<Lines>> lines;
  std::vector<pid_t> pids;  // the readers' and the relay's
};

// Subscriber processes (of the error status server unless told otherwise), each printing a
// line per notification: compiled sinks, as the suite's client programs make theirs
// (bench-status-subscriber), so that the figures are the server's and the component layer's,
// not those of a tool that reads every notification through its schema. Each is a peer of its
// own to the server, in a session of its own.
struct Subscribers {
  // Under callgrind each ends at the end of its input, writing its counts.
  ~Subscribers() {
    if (!callgrindFolder())
      return;
    for (auto& c : children) c->closeInput();
    for (auto& c : children) ::waitpid(c->pid(), nullptr, 0);
  }
  // Starts `count` subscribers of the `kind` status server once the servers have let the last
  // cases' go; empty when all subscribed, or what went wrong.
  std::string start(int count, const std::string& kind = "error") {
    // Either server's subscribers of the cases before: gone first, as before a relay's case.
    for (const char* each : {"faultstatserver", "matrixstatusserver"}) {
      if (!awaitSubscribersGone(each))
        return "the subscribers of the case before stay connected";
    }
    // All are started before any is waited for, so that their starts overlap; none is timed.
    // Each is waited for on the lines it prints once subscribed ("status = 0", "cookie = N"),
    // or on the failure it prints instead.
    for (int i = 0; i < count; ++i)
      children.push_back(
          std::make_unique<Child>(underCallgrind(built("bench/suite_status/bench-status-subscriber"), "subscriber"),
                                  std::vector{kind}, false, true, true));
    for (std::size_t i = 0; i < children.size(); ++i) {
      auto status = children[i]->readLine();
      if (status != "status = 0")
        return "subscriber " + std::to_string(i) + " of " + std::to_string(count) +
               " did not start: " + status.value_or("it ended");
      if (!children[i]->readLine())
        return "subscriber " + std::to_string(i) + " gave no cookie";
      // Nothing more was written before the first notification.
      lines.push_back(std::make_unique<Lines>(children[i]->output(), false));
    }
    return {};
  }
  bool read(std::size_t i, int count) {
    if (lines[i]->read(count))
      return true;
    // What became of the subscriber, for the case's error.
    int status = 0;
    const pid_t pid = children[i]->pid();
    if (::waitpid(pid, &status, WNOHANG) == pid)
      std::fprintf(stderr, "subscriber %zu ended: %s %d\n", i, WIFSIGNALED(status) ? "signal" : "exit code",
                   WIFSIGNALED(status) ? WTERMSIG(status) : WEXITSTATUS(status));
    else
      std::fprintf(stderr, "subscriber %zu still runs but wrote nothing more\n", i);
    return false;
  }
  std::vector<pid_t> pids(std::size_t live) const {
    std::vector<pid_t> p;
    for (std::size_t i = 0; i < live && i < children.size(); ++i) p.push_back(children[i]->pid());
    return p;
  }
  std::vector<std::unique_ptr<Child>> children;
  std::vector<std::unique_ptr<Lines>> lines;  // of the children subscribed, in their order
};

double p99(std::vector<double>& samples) {
  if (samples.empty())
    return 0;
  std::sort(samples.begin(), samples.end());
  return samples[std::min(samples.size() - 1, samples.size() * 99 / 100)];
}

// Runs the rounds of `send(count)` (`perRound` a round) and the latency samples of one each
// over `readAll(k)`, which confirms `k` sent units' deliveries at every live subscriber; the CPU
// time is that of `delivering` across the rounds, and of its last (the server, or the relay) apart,
// named `hub`. Sets the case's counters, named after `unit`.
template <typename Send, typename ReadAll>
Figures measure(benchmark::State& state, int perRound, int unitsEach, const char* unit,
                const std::vector<pid_t>& delivering, int subscribers, Send send, ReadAll readAll,
                const char* hub) {
  Figures f;
  placeFromSetting(delivering);
  for (int i = 0; i < kWarmUpRounds; ++i) {
    send(perRound);
    if (!readAll(perRound)) {
      state.SkipWithError("a delivery did not arrive");
      return {};
    }
  }
  const auto allBefore = schedOf(delivering);
  const auto hubBefore = schedOf(delivering.back());
  auto start = Clock::now();
  for (auto _ : state) {
    send(perRound);
    if (!readAll(perRound)) {
      state.SkipWithError("a delivery did not arrive");
      return {};
    }
  }
  std::chrono::duration<double> took = Clock::now() - start;
  const auto hubSched = schedOf(delivering.back()) - hubBefore;
  const auto eachSched = schedOf(delivering) - allBefore - hubSched;
  const double units = static_cast<double>(state.iterations()) * perRound * unitsEach;
  f.cpuPerUnit = static_cast<double>(hubSched.ran + eachSched.ran) / (units * subscribers);
  state.counters[std::string(hub) + "_cpu_ns_per_delivery"] = static_cast<double>(hubSched.ran) / (units * subscribers);
  f.rate = units / took.count();
  const double rounds = static_cast<double>(state.iterations());
  state.counters[std::string(hub) + "_runs_per_round"] = static_cast<double>(hubSched.runs) / rounds;
  state.counters["runs_per_round_each"] = static_cast<double>(eachSched.runs) / (rounds * subscribers);
  // The time a round's processes stood runnable without a processor: what a loaded machine adds
  // to a round beyond the work, apart for the hub and for each subscriber or reader.
  state.counters[std::string(hub) + "_wait_us_per_round"] = static_cast<double>(hubSched.waited) / (rounds * 1e3);
  state.counters["wait_us_per_round_each"] = static_cast<double>(eachSched.waited) / (rounds * subscribers * 1e3);
  state.counters[std::string(unit) + "_per_second"] = f.rate;
  state.counters["cpu_ns_per_delivery"] = f.cpuPerUnit;
  std::vector<double> samples;
  for (int i = 0; i < kLatencySamples; ++i) {
    auto sent = Clock::now();
    send(1);
    if (!readAll(1)) {
      state.SkipWithError("a delivery did not arrive");
      return {};
    }
    samples.push_back(std::chrono::duration<double, std::micro>(Clock::now() - sent).count());
  }
  f.p99 = p99(samples);
  if (callgrindFolder())
    std::fprintf(stderr, "units %.0f\n",
                 units + (static_cast<double>(kWarmUpRounds) * perRound + kLatencySamples) * unitsEach);
  state.counters["p99_latency_us"] = f.p99;
  return f;
}

// A fan-out's rounds for measureInTurn: `send(k)` sends k units, `readAll(k)` confirms their
// deliveries at every subscriber or reader, `delivering` its processes (the hub last).
template <typename Send, typename ReadAll>
struct InTurnSide {
  Send send;
  ReadAll readAll;
  const std::vector<pid_t>& delivering;
  Clock::duration took{};
  std::vector<double> each{};  // each round's time (s)
  Sched sched{};  // its processes' across all the rounds, set by measureInTurn
  bool round(int perRound) {
    const auto start = Clock::now();
    send(perRound);
    if (!readAll(perRound))
      return false;
    const auto one = Clock::now() - start;
    took += one;
    each.push_back(std::chrono::duration<double>(one).count());
    return true;
  }
  // The median round's time (s); 0 before any.
  double medianRound() {
    if (each.empty())
      return 0;
    auto middle = each.begin() + static_cast<std::ptrdiff_t>(each.size() / 2);
    std::nth_element(each.begin(), middle, each.end());
    return *middle;
  }
  Figures figures(double units, int subscribers) const {
    Figures f;
    f.rate = units / std::chrono::duration<double>(took).count();
    f.cpuPerUnit = static_cast<double>(sched.ran) / (units * subscribers);
    return f;
  }
};

// The server's rounds and its batched relay's taken in turn, `rounds` of each, after a warm-up
// of both: each pair of rounds meets the machine as it is at that moment, where the cases run
// one after the other meet it seconds apart, and a shared machine's load changes faster than
// that. Sets in_turn_ratio_to_batched (the delivery rate against the relay's, each side's time
// that of its own rounds) and in_turn_cpu_ratio_to_batched (the relay's CPU time a delivery over
// the server's).
template <typename Server, typename Relay>
void measureInTurn(benchmark::State& state, int perRound, int unitsEach, int subscribers, std::int64_t rounds,
                   Server& server, Relay& relay) {
  for (int i = 0; i < kWarmUpRounds; ++i)
    if (!relay.round(perRound) || !server.round(perRound)) {
      state.SkipWithError("a delivery did not arrive (in turn with the relay)");
      return;
    }
  relay.took = server.took = {};
  relay.each.clear();
  server.each.clear();
  // Each side's processes are idle through the other's rounds: each side's CPU time is read
  // across the whole, so that what it does after its last delivery of a round (an
  // acknowledgement sent, the server's wake to read it) still counts as its own.
  const auto serverBefore = schedOf(server.delivering);
  const auto relayBefore = schedOf(relay.delivering);
  const auto serverHubBefore = schedOf(server.delivering.back());
  const auto relayHubBefore = schedOf(relay.delivering.back());
  for (std::int64_t i = 0; i < rounds; ++i) {
    // Which goes first alternates, so that neither always follows the other's wakes.
    const bool serverFirst = i % 2 == 1;
    if (!(serverFirst ? server.round(perRound) : relay.round(perRound)) ||
        !(serverFirst ? relay.round(perRound) : server.round(perRound))) {
      state.SkipWithError("a delivery did not arrive (in turn with the relay)");
      return;
    }
  }
  const auto serverHub = schedOf(server.delivering.back()) - serverHubBefore;
  const auto relayHub = schedOf(relay.delivering.back()) - relayHubBefore;
  server.sched = schedOf(server.delivering) - serverBefore;
  relay.sched = schedOf(relay.delivering) - relayBefore;
  const double units = static_cast<double>(rounds) * perRound * unitsEach;
  const auto s = server.figures(units, subscribers);
  const auto r = relay.figures(units, subscribers);
  if (s.rate > 0 && r.rate > 0 && s.cpuPerUnit > 0) {
    state.counters["in_turn_ratio_to_batched"] = s.rate / r.rate;
    state.counters["in_turn_cpu_ratio_to_batched"] = r.cpuPerUnit / s.cpuPerUnit;
  }
  // The same rate ratio from each side's median round: a few rounds that met a stall of the
  // machine (another session's burst, tens of ms) make most of a side's total on a loaded
  // machine, and fall on one side or the other as it happens; the median round is the typical one.
  if (const double s = server.medianRound(), r = relay.medianRound(); s > 0 && r > 0)
    state.counters["in_turn_median_ratio_to_batched"] = r / s;
  // Each side's time runnable without a processor, a round and a process (the hub's with the rest).
  const double processes = static_cast<double>(rounds) * (subscribers + 1) * 1e3;
  state.counters["in_turn_server_side_wait_us"] = static_cast<double>(server.sched.waited) / processes;
  state.counters["in_turn_relay_side_wait_us"] = static_cast<double>(relay.sched.waited) / processes;
  // Each side's CPU time a delivery, the hub's (the server, the relay) and its subscribers' or
  // readers' apart: which of them a ratio below the goal comes from.
  const double deliveries = units * subscribers;
  state.counters["in_turn_server_cpu_ns_per_delivery"] = static_cast<double>(serverHub.ran) / deliveries;
  state.counters["in_turn_relay_cpu_ns_per_delivery"] = static_cast<double>(relayHub.ran) / deliveries;
  state.counters["in_turn_subscriber_cpu_ns_per_delivery"] =
      static_cast<double>(server.sched.ran - serverHub.ran) / deliveries;
  state.counters["in_turn_reader_cpu_ns_per_delivery"] = static_cast<double>(relay.sched.ran - relayHub.ran) / deliveries;
}

// A server case's rounds taken in turn with those of a batched relay of `kind` made for them, as
// many as the case ran (measureInTurn): `sender` sends the server its units, numbered on from
// `n`, and each of `subs` prints `unitsEach` lines a unit, as the relay's readers do; `delivering`
// the subscribers' processes and the server's, last. Not under callgrind (nothing is timed there),
// nor after the case failed.
template <typename UnitSender>
void inTurnWithRelay(benchmark::State& state, Kind kind, int perRound, int unitsEach, Subscribers& subs,
                     const std::vector<pid_t>& delivering, UnitSender& sender, int& n) {
  if (callgrindFolder() || state.error_occurred())
    return;
  const int count = static_cast<int>(delivering.size()) - 1;
  FanOut relay(count, true, kind);
  UnitSender relaySender(relay.port);
  int r = 0;
  auto serverSend = [&](int k) {
    for (int i = 0; i < k; ++i) sender.send(n++);
  };
  auto serverRead = [&](int k) {
    for (int i = 0; i < count; ++i)
      if (!subs.read(static_cast<std::size_t>(i), k * unitsEach))
        return false;
    return true;
  };
  auto relaySend = [&](int k) {
    for (int i = 0; i < k; ++i) relaySender.send(r++);
  };
  auto relayRead = [&](int k) { return relay.readAll(k * unitsEach); };
  InTurnSide<decltype(serverSend), decltype(serverRead)> serverSide{serverSend, serverRead, delivering};
  InTurnSide<decltype(relaySend), decltype(relayRead)> relaySide{relaySend, relayRead, relay.pids};
  placeFromSetting(relay.pids);
  measureInTurn(state, perRound, unitsEach, count, state.iterations(), serverSide, relaySide);
}

// The ratios of a server's figures to a relay's, named after the relay.
void compare(benchmark::State& state, const std::string& name, const Figures& server, const Figures& relay) {
  if (relay.rate <= 0 || server.rate <= 0)
    return;
  state.counters["ratio_to_" + name] = server.rate / relay.rate;
  if (server.cpuPerUnit > 0)
    state.counters["cpu_ratio_to_" + name] = relay.cpuPerUnit / server.cpuPerUnit;
  if (relay.p99 > 0)
    state.counters["p99_over_" + name] = server.p99 / relay.p99;
}

void relayRun(benchmark::State& state, bool batched, Kind kind, std::map<int, Figures>& into) {
  const int count = static_cast<int>(state.range(0));
  // A server's case before this one ends first: its subscribers gone, so that the relay is not
  // timed beside their teardown, as no server case is.
  if (installationMade) {
    for (const char* server : {"faultstatserver", "matrixstatusserver"}) {
      if (!awaitSubscribersGone(server)) {
        state.SkipWithError("the subscribers of the case before stay connected");
        return;
      }
    }
  }
  FanOut relay(count, batched, kind);
  if (kind == Kind::kError) {
    Sender sender(relay.port);
    int n = 0;
    into[count] = measure(
        state, kBurst, 1, "datagrams", relay.pids, count,
        [&](int k) {
          for (int i = 0; i < k; ++i) sender.send(n++);
        },
        [&](int k) { return relay.readAll(k); }, "relay");
    return;
  }
  ReportSender sender(relay.port);
  int n = 0;
  into[count] = measure(
      state, 2, ReportSender::kEntries, "changes", relay.pids, count,
      [&](int k) {
        for (int i = 0; i < k; ++i) sender.send(n++);
      },
      [&](int k) { return relay.readAll(k * ReportSender::kEntries); }, "relay");
}

void BM_RawRecvmmsgFanOut(benchmark::State& state) {
  relayRun(state, false, Kind::kError, rawFigures);
}
void BM_BatchedRelayFanOut(benchmark::State& state) {
  relayRun(state, true, Kind::kError, batchedFigures);
}

// With `stalled`, one more subscriber is stopped before the rounds and never reads.
void serverRun(benchmark::State& state, bool stalled) {
  const int count = static_cast<int>(state.range(0));
  auto& it = installation();
  if (!it.ok) {
    state.SkipWithError("suite-install failed");
    return;
  }
  Subscribers subs;
  if (auto failed = subs.start(count + (stalled ? 1 : 0)); !failed.empty()) {
    state.SkipWithError(failed.c_str());
    return;
  }
  if (stalled)
    subs.children.back()->kill(SIGSTOP);
  auto delivering = subs.pids(static_cast<std::size_t>(count));
  delivering.push_back(serverPid("faultstatserver"));
  Sender sender(it.port);
  int n = 0;
  auto f = measure(
      state, kBurst, 1, "datagrams", delivering, count,
      [&](int k) {
        for (int i = 0; i < k; ++i) sender.send(n++);
      },
      [&](int k) {
        for (int i = 0; i < count; ++i)
          if (!subs.read(static_cast<std::size_t>(i), k))
            return false;
        return true;
      },
      "server");
  if (stalled) {
    subs.children.back()->kill(SIGKILL);
    if (double plain = serverRates[count]; plain > 0 && f.rate > 0)
      state.counters["ratio_to_unstalled"] = f.rate / plain;
    return;
  }
  serverRates[count] = f.rate;
  compare(state, "raw", f, rawFigures[count]);
  compare(state, "batched", f, batchedFigures[count]);
  inTurnWithRelay(state, Kind::kError, kBurst, 1, subs, delivering, sender, n);
}

void BM_ErrorStatusServerFanOut(benchmark::State& state) {
  serverRun(state, false);
}
void BM_ErrorStatusServerFanOutOneStalled(benchmark::State& state) {
  serverRun(state, true);
}

std::map<int, double> routerRates;  // per subscriber count: changes per second to all
double plainIntake = 0;             // reports per second of the plain recvmmsg loop
// Reports sent per round to the router status server (102 changes to each subscriber), well
// below the bound of unanswered calls, and to the plain loop that its intake is compared with.
constexpr int kReportsPerRound = 2;

// A plain loop taking the reports with recvmmsg in a process of its own, printing a line per
// report taken; timed in the router status server's rhythm: rounds of kReportsPerRound reports,
// each round ended once both are taken (against the server's rounds, ended once their changes
// reached the subscriber), so that lock-step is compared with lock-step, not with a burst.
void BM_PlainRecvmmsgIntake(benchmark::State& state) {
  int udp = ::socket(AF_INET, SOCK_DGRAM, 0);
  sockaddr_in a{};
  a.sin_family = AF_INET;
  a.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
  ::bind(udp, reinterpret_cast<sockaddr*>(&a), sizeof a);
  socklen_t len = sizeof a;
  ::getsockname(udp, reinterpret_cast<sockaddr*>(&a), &len);
  int out[2];
  ::pipe(out);
  const pid_t bench = ::getpid();
  pid_t pid = ::fork();
  if (pid == 0) {
    endWithBench(bench);
    ::close(out[0]);
    static char buffers[kBurst][2048];
    iovec iov[kBurst];
    mmsghdr msgs[kBurst]{};
    for (int i = 0; i < kBurst; ++i) {
      iov[i] = {buffers[i], sizeof buffers[i]};
      msgs[i].msg_hdr.msg_iov = &iov[i];
      msgs[i].msg_hdr.msg_iovlen = 1;
    }
    std::string lines;
    for (;;) {
      int got = ::recvmmsg(udp, msgs, kBurst, MSG_WAITFORONE, nullptr);
      if (got <= 0)
        ::_exit(0);
      lines.assign(static_cast<std::size_t>(got), '\n');
      if (::write(out[1], lines.data(), lines.size()) <= 0)
        ::_exit(0);
    }
  }
  ::close(out[1]);
  ::close(udp);
  Lines lines(out[0]);
  ReportSender sender(ntohs(a.sin_port));
  int n = 0;
  auto start = Clock::now();
  for (auto _ : state) {
    for (int i = 0; i < kReportsPerRound; ++i) sender.send(n++);
    if (!lines.read(kReportsPerRound)) {
      state.SkipWithError("the plain loop stopped");
      break;
    }
  }
  std::chrono::duration<double> took = Clock::now() - start;
  plainIntake = static_cast<double>(state.iterations()) * kReportsPerRound / took.count();
  state.counters["reports_per_second"] = plainIntake;
  ::kill(pid, SIGKILL);
  ::waitpid(pid, nullptr, 0);
}

// The batched relay of router status reports, in the router status server's rounds.
void BM_RouterBatchedRelayFanOut(benchmark::State& state) {
  relayRun(state, true, Kind::kRouter, routerBatchedFigures);
}

void routerRun(benchmark::State& state, bool stalled) {
  const int count = static_cast<int>(state.range(0));
  auto& it = installation();
  if (!it.ok) {
    state.SkipWithError("the installation failed");
    return;
  }
  Subscribers subs;
  if (auto failed = subs.start(count + (stalled ? 1 : 0), "router"); !failed.empty()) {
    state.SkipWithError(failed.c_str());
    return;
  }
  if (stalled)
    subs.children.back()->kill(SIGSTOP);
  auto delivering = subs.pids(static_cast<std::size_t>(count));
  delivering.push_back(serverPid("matrixstatusserver"));
  ReportSender sender(it.port);
  int n = 0;
  auto f = measure(
      state, kReportsPerRound, ReportSender::kEntries, "changes", delivering, count,
      [&](int k) {
        for (int i = 0; i < k; ++i) sender.send(n++);
      },
      [&](int reports) {
        for (int i = 0; i < count; ++i)
          if (!subs.read(static_cast<std::size_t>(i), reports * ReportSender::kEntries))
            return false;
        return true;
      },
      "server");
  if (stalled) {
    subs.children.back()->kill(SIGKILL);
    if (double plain = routerRates[count]; plain > 0 && f.rate > 0)
      state.counters["ratio_to_unstalled"] = f.rate / plain;
    return;
  }
  routerRates[count] = f.rate;
  if (double raw = rawFigures[count].rate; raw > 0 && f.rate > 0)
    state.counters["D_ratio_to_raw"] = f.rate / raw;
  compare(state, "batched", f, routerBatchedFigures[count]);
  if (count == 1 && plainIntake > 0 && f.rate > 0) {
    const double reports = f.rate / ReportSender::kEntries;
    state.counters["reports_per_second"] = reports;
    state.counters["S_ratio_to_plain_intake"] = reports / plainIntake;
  }
  inTurnWithRelay(state, Kind::kRouter, kReportsPerRound, ReportSender::kEntries, subs, delivering, sender, n);
}

void BM_RouterStatusServerFanOut(benchmark::State& state) {
  routerRun(state, false);
}
void BM_RouterStatusServerFanOutOneStalled(benchmark::State& state) {
  routerRun(state, true);
}

// The status table at its largest size, against filling a plain array of as many entries.
void BM_PlainStatusArray(benchmark::State& state) {
  for (auto _ : state) {
    std::vector<suite::matrixstatus::RouterStatusEntry> plain(4096u * 96u);
    benchmark::DoNotOptimize(plain.data());
  }
}
void BM_StatusTableBuild(benchmark::State& state) {
  for (auto _ : state) {
    suite::matrixstatus::StatusTable table(4096, 4096, 96, 1);
    benchmark::DoNotOptimize(&table.at(4095, 95));
  }
}

// The subscriber counts of the fan-out cases; a smoke run takes the first alone.
void SubscriberCounts(benchmark::internal::Benchmark* b) {
  bench::Sizes(b, {1, 16, 64, 256});
  if (const char* rounds = std::getenv("CVBENCH_ITERATIONS"))
    b->Iterations(std::max<benchmark::IterationCount>(1, std::atoll(rounds)));
}

}  // namespace

BENCHMARK(BM_PlainRecvmmsgIntake)->UseRealTime();
BENCHMARK(BM_RawRecvmmsgFanOut)->Apply(SubscriberCounts)->UseRealTime();
BENCHMARK(BM_BatchedRelayFanOut)->Apply(SubscriberCounts)->UseRealTime();
BENCHMARK(BM_ErrorStatusServerFanOut)->Apply(SubscriberCounts)->UseRealTime();
BENCHMARK(BM_ErrorStatusServerFanOutOneStalled)->Apply(SubscriberCounts)->UseRealTime();
BENCHMARK(BM_RouterBatchedRelayFanOut)->Apply(SubscriberCounts)->UseRealTime();
BENCHMARK(BM_RouterStatusServerFanOut)->Apply(SubscriberCounts)->UseRealTime();
BENCHMARK(BM_RouterStatusServerFanOutOneStalled)->Arg(16)->UseRealTime();
BENCHMARK(BM_PlainStatusArray)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_StatusTableBuild)->Unit(benchmark::kMillisecond);
