// Takes in real time in the namespace lab, as root: the facility road (scripts/facility-road
// --hold) boots STUDIO's three boards (CTRLA's pair, CTRLB) from the control center and holds
// them; this program joins the PC's namespace and takes, one at a time, at moments spread evenly
// over the board's frame:
//   TakeToCrosspoint/ES      the ES LAN panel SOFT1's datagrams to CTRLA's port 420 (TX1)
//   TakeToCrosspoint/TNP     the TNP panel TNPDESK's connection to CTRLA's port 12345 (MON2)
//   TakeToCrosspoint/Serial  the serial panel SERDESK's frames on CTRLA's port 7 (STAGE1)
// Each take's moment is this machine's steady clock just before it is sent; its switch is the
// moment the active board's simulated bus executed it (matrixTimes), with the moment the board
// loaded it into a bank. Counters (ms, and frames of the board's frame period):
//   p50Ms p90Ms p99Ms maxMs, p50Frames p90Frames p99Frames   take to crosspoint
//   overOneFrame            the share of takes switched more than one frame after they were sent
//   overFramePlusProcessing the share switched more than one frame after they were loaded (the
//                           processing, send to load, added to the frame)
//   overFramePlus1Ms        the share switched more than one frame and 1 ms after they were sent
//   p99FieldFrames          take to the nominal moment of the field that switched it, in frames:
//                           the simulated bus runs its field a little after that moment
//                           (switchLate), which the counters above count in; loadedAfterField is
//                           the share of takes loaded after that moment, which a bus on time
//                           would have switched one frame later
//   processingP50Ms processingP99Ms   send to load
//   atFrameStart            the share switched in a frame's first field
//   switchLateP50Ms switchLateMaxMs   the bus's execution after the nominal moment of its field
//   statusP50Ms statusP99Ms the matrix status server's first event for VIDEO after the take,
//                           before the next take; statusUnreported the takes without one
//   missed                  takes whose switch was not found
//   StatusAfterTake/Confirmed, /Unconfirmed: ES takes 24 frames apart (VIDEO; AUDIOL on the
//   serial router of CTRLA's port 0; AUDIOR on CTRLB) with the emulated router answering, or not
//   at all (serialCardRouterReply); the status server's events by level, the first and the last
//   before the next take, after the take (ms):
//   videoFirstP50Ms videoFirstP99Ms videoLastP50Ms videoLastP99Ms, audiol..., audior...
//   videoAfterSwitchP50Ms videoAfterSwitchMaxMs  VIDEO's first event after its switch
//   eventsPerTake (the output's events, all levels), unreported (a level without its event)
// Not root: every case says it cannot run here. Run it alone under the lab's lock:
//   flock /tmp/corvane-lab.lock build/bench/lab/bench_lab_takes
#include <arpa/inet.h>
#include <fcntl.h>
#include <netinet/in.h>
#include <poll.h>
#include <sched.h>
#include <signal.h>
#include <sys/socket.h>
#include <sys/un.h>
#include <sys/wait.h>
#include <termios.h>
#include <time.h>
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <cstdint>
#include <cstdio>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <limits>
#include <map>
#include <mutex>
#include <optional>
#include <sstream>
#include <string>
#include <thread>
#include <vector>

#include <benchmark/benchmark.h>

#include "bench/smoke.h"

namespace {

namespace fs = std::filesystem;
using Clock = std::chrono::steady_clock;

std::int64_t SteadyNs() {
  return std::chrono::duration_cast<std::chrono::nanoseconds>(Clock::now().time_since_epoch()).count();
}

void SleepUntilNs(std::int64_t ns) {
  timespec at{static_cast<time_t>(ns / 1000000000), static_cast<long>(ns % 1000000000)};
  while (::clock_nanosleep(CLOCK_MONOTONIC, TIMER_ABSTIME, &at, nullptr) == EINTR) {
  }
}

double Percentile(std::vector<double> v, double p) {
  if (v.empty())
    return 0;
  std::sort(v.begin(), v.end());
  return v[static_cast<std::size_t>(p * static_cast<double>(v.size() - 1) + 0.5)];
}

std::string ReadFile(const fs::path& path) {
  std::ifstream in(path, std::ios::binary);
  std::stringstream s;
  s << in.rdbuf();
  return s.str();
}

// Waits for the readable end of `fd`, at most `ms` (a bound for what never comes).
bool Readable(int fd, int ms) {
  pollfd p{fd, POLLIN, 0};
  return ::poll(&p, 1, ms) > 0;
}

// One recorded switch of the active board, its moments on this machine's steady clock.
struct Switch {
  unsigned level = 0, output = 0, input = 0;
  std::int64_t loaded = 0, field = 0, executed = 0;
  bool frameStart = false;
};

// A status event of the matrix status server: when it came, its output, input and level.
struct StatusEvent {
  std::int64_t at = 0;
  int output = -1, input = -1, level = -1, flags = 0;
};

// The facility road held with its boards running, the PC's namespace joined by this thread, and
// a listener of the matrix status server.
class Lab {
 public:
  static Lab& Get() {
    static Lab lab;
    return lab;
  }
  const std::string& Failure() const { return failure_; }
  std::string Value(const std::string& key) const {
    auto it = held_.find(key);
    return it == held_.end() ? std::string() : it->second;
  }
  fs::path LabDir() const { return Value("lab"); }

  // A command at board i's shell, its whole answer.
  std::string Shell(int board, const std::string& command) const {
    const fs::path socketPath = LabDir() / ("b" + std::to_string(board)) / "shell";
    const int fd = ::socket(AF_UNIX, SOCK_STREAM | SOCK_CLOEXEC, 0);
    sockaddr_un to{};
    to.sun_family = AF_UNIX;
    std::snprintf(to.sun_path, sizeof to.sun_path, "%s", socketPath.c_str());
    std::string answer;
    if (fd < 0 || ::connect(fd, reinterpret_cast<sockaddr*>(&to), sizeof to) != 0) {
      if (fd >= 0)
        ::close(fd);
      return answer;
    }
    const std::string line = command + "\n";
    (void)!::write(fd, line.data(), line.size());
    ::shutdown(fd, SHUT_WR);
    char buffer[65536];
    while (Readable(fd, 60000)) {
      const auto got = ::read(fd, buffer, sizeof buffer);
      if (got <= 0)
        break;
      answer.append(buffer, static_cast<std::size_t>(got));
    }
    ::close(fd);
    return answer;
  }

  // The field grid of board i on the steady clock: a frame start and the frame period (ns).
  bool FrameGrid(int board, std::int64_t* frameStart, std::int64_t* framePeriod) const {
    std::int64_t offset = 0, first = 0, period = 0;
    std::istringstream in(Shell(board, "matrixTimes 0"));
    std::string line;
    const auto number = [&](const char* key, std::int64_t* value) {
      if (const auto at = line.find(key); at != std::string::npos)
        *value = std::atoll(line.c_str() + at + std::strlen(key));
    };
    while (std::getline(in, line)) {
      number("steady at host 0: ", &offset);
      number("first field: ", &first);
      number("field period: ", &period);
    }
    if (period == 0)
      return false;
    *frameStart = offset + first;  // the first field begins a frame
    *framePeriod = 2 * period;
    return true;
  }

  // The newest `n` switches of board i.
  std::vector<Switch> Switches(int board, int n) const {
    std::vector<Switch> out;
    std::int64_t offset = 0;
    std::istringstream in(Shell(board, "matrixTimes " + std::to_string(n)));
    std::string line;
    bool rows = false;
    while (std::getline(in, line)) {
      if (const auto at = line.find("steady at host 0: "); at != std::string::npos) {
        offset = std::atoll(line.c_str() + at + 18);
        continue;
      }
      if (line.find("frame level output input") != std::string::npos) {
        rows = true;
        continue;
      }
      if (!rows)
        continue;
      unsigned long long frame, loaded, field, executed;
      unsigned level, output, input;
      char kind = 0;
      if (std::sscanf(line.c_str(), "%llu %u %u %u %llu %llu%c %llu", &frame, &level, &output, &input, &loaded, &field,
                      &kind, &executed) != 8)
        continue;
      Switch s;
      s.level = level;
      s.output = output;
      s.input = input;
      s.loaded = loaded == 0 ? 0 : offset + static_cast<std::int64_t>(loaded);
      s.field = field == 0 ? 0 : offset + static_cast<std::int64_t>(field);
      s.executed = offset + static_cast<std::int64_t>(executed);
      s.frameStart = kind == 'F';
      out.push_back(s);
    }
    return out;
  }

  std::vector<StatusEvent> Events() {
    std::lock_guard lock(mutex_);
    return events_;
  }

  ~Lab() { Stop(); }

 private:
  Lab() { Start(); }

  void Start() {
    if (::geteuid() != 0) {
      failure_ = "the lab's network namespaces need root";
      return;
    }
    work_ = fs::temp_directory_path() / ("bench_lab_takes_" + std::to_string(::getpid()));
    fs::remove_all(work_);
    fs::create_directories(work_);
    const std::string road = std::string(CORVANE_SOURCE_ROOT) + "/scripts/facility-road";
    const std::string log = (work_ / "road.log").string();
    road_ = ::fork();
    if (road_ == 0) {
      const int fd = ::open(log.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0644);
      ::dup2(fd, STDOUT_FILENO);
      ::dup2(fd, STDERR_FILENO);
      ::setpgid(0, 0);
      ::execl("/bin/bash", "bash", road.c_str(), "--hold", CORVANE_BUILD_ROOT, (work_ / "road").c_str(),
              static_cast<char*>(nullptr));
      ::_exit(127);
    }
    // The road boots three boards from the control center: minutes on a busy machine; the bound
    // only ends a road that hangs.
    const auto bound = Clock::now() + std::chrono::minutes(15);
    while (!fs::exists(work_ / "road" / "held")) {
      int status = 0;
      if (::waitpid(road_, &status, WNOHANG) == road_) {
        road_ = -1;
        failure_ = "the facility road ended before its boards ran: " + ReadFile(log);
        return;
      }
      if (Clock::now() > bound) {
        failure_ = "the facility road's boards did not run in 15 minutes: " + ReadFile(log);
        return;
      }
      std::this_thread::sleep_for(std::chrono::milliseconds(200));
    }
    std::istringstream in(ReadFile(work_ / "road" / "held"));
    std::string line;
    while (std::getline(in, line))
      if (const auto at = line.find('='); at != std::string::npos)
        held_[line.substr(0, at)] = line.substr(at + 1);
    home_ = ::open("/proc/self/ns/net", O_RDONLY | O_CLOEXEC);
    const int ns = ::open(("/var/run/netns/" + Value("srv")).c_str(), O_RDONLY | O_CLOEXEC);
    if (ns < 0 || ::setns(ns, CLONE_NEWNET) != 0) {
      failure_ = "the PC's namespace " + Value("srv") + " cannot be joined";
      if (ns >= 0)
        ::close(ns);
      return;
    }
    ::close(ns);
    StartListener();
  }

  // suitectl's events of the matrix status server, each stamped as its line comes.
  void StartListener() {
    int pipeFds[2];
    if (::pipe2(pipeFds, O_CLOEXEC) != 0)
      return;
    std::string suitectl = CORVANE_BUILD_ROOT;
    suitectl += "/suite/tools/suitectl/suitectl";
    const std::string root = Value("inst");
    listener_ = ::fork();
    if (listener_ == 0) {
      ::dup2(pipeFds[1], STDOUT_FILENO);
      ::setenv("CORVANE_ROOT", root.c_str(), 1);
      ::execl(suitectl.c_str(), "suitectl", "events", "MatrixStatusCtl", "--start-notify-all",
              static_cast<char*>(nullptr));
      ::_exit(127);
    }
    ::close(pipeFds[1]);
    reader_ = std::thread([this, fd = pipeFds[0]] {
      std::string pending;
      char buffer[4096];
      for (;;) {
        const auto got = ::read(fd, buffer, sizeof buffer);
        if (got <= 0)
          break;
        const std::int64_t at = SteadyNs();
        pending.append(buffer, static_cast<std::size_t>(got));
        for (auto end = pending.find('\n'); end != std::string::npos; end = pending.find('\n')) {
          const std::string line = pending.substr(0, end);
          pending.erase(0, end + 1);
          if (line == "listening") {
            std::lock_guard lock(mutex_);
            listening_ = true;
            continue;
          }
          StatusEvent e;
          e.at = at;
          int matrix = 0;
          if (std::sscanf(line.c_str(), "RouterStatusChanged %d %d %d %d %d", &matrix, &e.output, &e.input, &e.level,
                          &e.flags) >= 4) {
            std::lock_guard lock(mutex_);
            events_.push_back(e);
          }
        }
      }
      ::close(fd);
    });
    const auto bound = Clock::now() + std::chrono::minutes(2);
    while (Clock::now() < bound) {
      {
        std::lock_guard lock(mutex_);
        if (listening_)
          return;
      }
      std::this_thread::sleep_for(std::chrono::milliseconds(100));
    }
  }

  void Stop() {
    if (listener_ > 0) {
      ::kill(listener_, SIGTERM);
      ::waitpid(listener_, nullptr, 0);
      listener_ = -1;
    }
    if (reader_.joinable())
      reader_.join();
    // Back home first: the road's end stops whatever runs in the PC's namespace.
    if (home_ >= 0) {
      ::setns(home_, CLONE_NEWNET);
      ::close(home_);
      home_ = -1;
    }
    if (road_ > 0) {
      std::ofstream(work_ / "road" / "release") << "\n";
      ::waitpid(road_, nullptr, 0);
      road_ = -1;
    }
    if (!work_.empty() && failure_.empty() && !std::getenv("LAB_TAKES_KEEP"))
      fs::remove_all(work_);
  }

  fs::path work_;
  pid_t road_ = -1, listener_ = -1;
  int home_ = -1;
  std::map<std::string, std::string> held_;
  std::string failure_;
  std::mutex mutex_;
  bool listening_ = false;
  std::vector<StatusEvent> events_;
  std::thread reader_;
};

// A panel that takes by one path; Take sends a take of source entry `source` to destination
// entry `destination` of its sets and waits for the board's answer.
class Panel {
 public:
  virtual ~Panel() = default;
  virtual bool Open(Lab& lab, std::string* error) = 0;
  virtual bool Take(int source, int destination, int reference) = 0;
};

class EsPanel : public Panel {
 public:
  ~EsPanel() override {
    if (fd_ >= 0)
      ::close(fd_);
  }
  bool Open(Lab& lab, std::string* error) override {
    fd_ = ::socket(AF_INET, SOCK_DGRAM | SOCK_CLOEXEC, 0);
    sockaddr_in to{};
    to.sin_family = AF_INET;
    to.sin_port = htons(420);
    ::inet_pton(AF_INET, lab.Value("board1").c_str(), &to.sin_addr);
    if (fd_ < 0 || ::connect(fd_, reinterpret_cast<sockaddr*>(&to), sizeof to) != 0) {
      *error = "no ES socket to " + lab.Value("board1");
      return false;
    }
    // The association of device 1, answered with the board's ES LAN devices.
    const std::uint8_t association[] = {0x01, 0x00, 0x01, 0x00, 0x01, 0x45, 0x53, 0x00, 0x01, 0x00, 0x03, 0x0b, 0x00, 0x01};
    for (int attempt = 0; attempt < 30; ++attempt) {
      (void)!::send(fd_, association, sizeof association, 0);
      if (Answer(2000))
        return true;
    }
    *error = "the ES association was not answered";
    return false;
  }
  bool Take(int source, int destination, int reference) override {
    const std::uint8_t take[] = {0x01, 0x00, 0x01, 0x00, 0x01, 0x45, 0x53, static_cast<std::uint8_t>(reference >> 8),
                                 static_cast<std::uint8_t>(reference), 0x00, 0x07, 0x42, 0x00, 0x00, 0x00,
                                 static_cast<std::uint8_t>(source), 0x00, static_cast<std::uint8_t>(destination)};
    return ::send(fd_, take, sizeof take, 0) == static_cast<ssize_t>(sizeof take) && Answer(10000);
  }

 private:
  bool Answer(int ms) {
    if (!Readable(fd_, ms))
      return false;
    std::uint8_t buffer[2048];
    return ::recv(fd_, buffer, sizeof buffer, 0) > 0;
  }
  int fd_ = -1;
};

class TnpPanel : public Panel {
 public:
  ~TnpPanel() override {
    if (fd_ >= 0)
      ::close(fd_);
  }
  bool Open(Lab& lab, std::string* error) override {
    fd_ = ::socket(AF_INET, SOCK_STREAM | SOCK_CLOEXEC, 0);
    sockaddr_in from{}, to{};
    from.sin_family = to.sin_family = AF_INET;
    ::inet_pton(AF_INET, lab.Value("tnp_host").c_str(), &from.sin_addr);
    to.sin_port = htons(12345);
    ::inet_pton(AF_INET, lab.Value("board1").c_str(), &to.sin_addr);
    if (fd_ < 0 || ::bind(fd_, reinterpret_cast<sockaddr*>(&from), sizeof from) != 0 ||
        ::connect(fd_, reinterpret_cast<sockaddr*>(&to), sizeof to) != 0) {
      *error = "no TNP connection from " + lab.Value("tnp_host") + " to " + lab.Value("board1");
      return false;
    }
    return true;
  }
  bool Take(int source, int destination, int /*reference*/) override {
    // SOH, N0, the command and its fields after TABs (destination, source, level), the checksum
    // of the bytes from N on, EOT.
    const std::string body = "N0TI\t" + std::to_string(destination) + "\t" + std::to_string(source) + "\t0";
    unsigned sum = 0;
    for (unsigned char c : body) sum += c;
    char check[3];
    std::snprintf(check, sizeof check, "%02X", (256 - sum % 256) % 256);
    const std::string frame = "\001" + body + check + "\004";
    if (::send(fd_, frame.data(), frame.size(), MSG_NOSIGNAL) != static_cast<ssize_t>(frame.size()))
      return false;
    // The answer ER 00 (done) ends with EOT.
    while (Readable(fd_, 10000)) {
      char buffer[512];
      const auto got = ::recv(fd_, buffer, sizeof buffer, 0);
      if (got <= 0)
        return false;
      if (std::memchr(buffer, '\004', static_cast<std::size_t>(got)) != nullptr)
        return true;
    }
    return false;
  }

 private:
  int fd_ = -1;
};

class SerialPanel : public Panel {
 public:
  ~SerialPanel() override {
    if (fd_ >= 0)
      ::close(fd_);
  }
  bool Open(Lab& lab, std::string* error) override {
    const fs::path line = lab.LabDir() / "b1" / "port7";
    fd_ = ::open(line.c_str(), O_RDWR | O_NOCTTY | O_CLOEXEC);
    termios t{};
    if (fd_ < 0 || ::tcgetattr(fd_, &t) != 0) {
      *error = "no serial panel line at " + line.string();
      return false;
    }
    ::cfmakeraw(&t);
    ::tcsetattr(fd_, TCSANOW, &t);
    return true;
  }
  bool Take(int source, int destination, int /*reference*/) override {
    // 02, address 1, count 9, the ES body (01 42 matrix level source destination 02), the
    // checksum that makes the bytes after the 02 add up to 0.
    std::uint8_t frame[] = {0x02, 0x01, 0x09, 0x01, 0x42, 0x00, 0x00, 0x00, static_cast<std::uint8_t>(source), 0x00,
                            static_cast<std::uint8_t>(destination), 0x02, 0x00};
    unsigned sum = 0;
    for (std::size_t i = 1; i + 1 < sizeof frame; ++i) sum += frame[i];
    frame[sizeof frame - 1] = static_cast<std::uint8_t>((256 - sum % 256) % 256);
    if (::write(fd_, frame, sizeof frame) != static_cast<ssize_t>(sizeof frame))
      return false;
    // The acknowledgement 02 00 00.
    std::size_t got = 0;
    while (got < 3 && Readable(fd_, 10000)) {
      std::uint8_t buffer[64];
      const auto n = ::read(fd_, buffer, sizeof buffer);
      if (n <= 0)
        return false;
      got += static_cast<std::size_t>(n);
    }
    return got >= 3;
  }

 private:
  int fd_ = -1;
};

// A path's panel, its destination and two sources (entries of its sets) with the physical
// crosspoints they are (VIDEO, CTRLA's level 1) and the logical ones of the status events.
struct Path {
  const char* name;
  int destination, sources[2];
  unsigned output, inputs[2];
  int logicalOutput, logicalInputs[2];
};
// ES and TNP take on SOFT1's sets (TNPDESK's are copies), the serial panel on PANEL1's; each
// path keeps an output and two inputs of its own (VIDEO answers a take of an input that another
// output carries "No Conn").
constexpr Path kEs{"ES", 2, {2, 3}, 3, {3, 7}, 2, {2, 6}};          // TX1: CAM3, CAM4
constexpr Path kTnp{"TNP", 1, {1, 6}, 2, {2, 6}, 1, {1, 5}};        // MON2: CAM2, BLACK
constexpr Path kSerial{"Serial", 0, {0, 3}, 1, {1, 5}, 0, {0, 4}};  // STAGE1: CAM1, BARS

std::unique_ptr<Panel> MakePanel(const Path& path) {
  if (&path == &kEs)
    return std::make_unique<EsPanel>();
  if (&path == &kTnp)
    return std::make_unique<TnpPanel>();
  return std::make_unique<SerialPanel>();
}

struct Sent {
  std::int64_t at = 0;
  int which = 0;  // sources[which]
};

// `count` takes on `path`, the k-th sent at a moment `phase(k)` (ns) into a frame at least
// `gapFrames` after the one before. False with `error` when the path does not work.
bool TakeAtPhases(Lab& lab, const Path& path, int count, int gapFrames, std::int64_t framePeriod,
                  std::int64_t frameStart, std::vector<Sent>* sent, std::string* error) {
  auto panel = MakePanel(path);
  if (!panel->Open(lab, error))
    return false;
  // One take first, not counted: the path's first take after the start opens what it opens.
  if (!panel->Take(path.sources[1], path.destination, 1)) {
    *error = std::string("the first take by ") + path.name + " was not answered";
    return false;
  }
  std::this_thread::sleep_for(std::chrono::milliseconds(200));
  for (int k = 0; k < count; ++k) {
    // Moments spread evenly over the frame, visited in a scattered order.
    const std::int64_t phase = framePeriod * ((k * 37) % count) / count + framePeriod / (2 * count);
    const std::int64_t now = SteadyNs();
    const std::int64_t frames = (now - frameStart) / framePeriod + gapFrames;
    const std::int64_t at = frameStart + frames * framePeriod + phase;
    SleepUntilNs(at);
    Sent s;
    s.which = k % 2;
    s.at = SteadyNs();
    if (!panel->Take(path.sources[s.which], path.destination, 2 + k)) {
      *error = std::string("take ") + std::to_string(k) + " by " + path.name + " was not answered";
      return false;
    }
    sent->push_back(s);
  }
  return true;
}

// The first switch of `output`, `input` on level 1 executed after `after`.
const Switch* SwitchAfter(const std::vector<Switch>& switches, unsigned output, unsigned input, std::int64_t after) {
  for (const Switch& s : switches)
    if (s.level == 1 && s.output == output && s.input == input && s.executed > after)
      return &s;
  return nullptr;
}

// The first status event of `output`, `input` on `level` after `after` (ns), or none.
std::optional<std::int64_t> EventAfter(const std::vector<StatusEvent>& events, int output, int input, int level,
                                       std::int64_t after) {
  for (const StatusEvent& e : events)
    if (e.output == output && e.input == input && e.level == level && e.at > after)
      return e.at;
  return std::nullopt;
}

// The lab up and its active board's field grid read; false, the benchmark told why, otherwise.
bool Ready(benchmark::State& state, Lab& lab, std::int64_t* frameStart, std::int64_t* framePeriod) {
  if (!lab.Failure().empty()) {
    if (::geteuid() != 0)
      bench::SkipHere(state, lab.Failure());
    else
      state.SkipWithError(lab.Failure().c_str());
    return false;
  }
  if (!lab.FrameGrid(1, frameStart, framePeriod)) {
    state.SkipWithError("the active board gives no field grid (matrixTimes)");
    return false;
  }
  return true;
}

void TakeToCrosspoint(benchmark::State& state, const Path* path) {
  Lab& lab = Lab::Get();
  std::int64_t frameStart = 0, framePeriod = 0;
  if (!Ready(state, lab, &frameStart, &framePeriod))
    return;
  const int count = bench::SmokeRun() ? 4 : 300;
  std::vector<Sent> sent;
  std::string error;
  for (auto _ : state) {
    if (!TakeAtPhases(lab, *path, count, 3, framePeriod, frameStart, &sent, &error)) {
      state.SkipWithError(error.c_str());
      return;
    }
  }
  std::this_thread::sleep_for(std::chrono::milliseconds(500));
  const auto switches = lab.Switches(1, 20000);
  const auto events = lab.Events();
  std::vector<double> ms, frames, processing, late, status, fieldFrames;
  int over = 0, overPlus = 0, overPlus1Ms = 0, atStart = 0, missed = 0, unreported = 0, afterField = 0;
  const double frame = static_cast<double>(framePeriod);
  for (std::size_t k = 0; k < sent.size(); ++k) {
    const Sent& s = sent[k];
    const std::int64_t end = k + 1 < sent.size() ? sent[k + 1].at : std::numeric_limits<std::int64_t>::max();
    const Switch* w = SwitchAfter(switches, path->output, path->inputs[s.which], s.at);
    if (w == nullptr) {
      ++missed;
      continue;
    }
    const double wait = static_cast<double>(w->executed - s.at);
    ms.push_back(wait / 1e6);
    frames.push_back(wait / frame);
    over += wait > frame;
    overPlus1Ms += wait > frame + 1e6;
    if (w->loaded > 0) {
      processing.push_back(static_cast<double>(w->loaded - s.at) / 1e6);
      overPlus += static_cast<double>(w->executed - w->loaded) > frame;
    }
    atStart += w->frameStart;
    // The takes that waited longest, for the log: how each met the frame.
    if (static_cast<double>(w->executed - w->loaded) > frame || w->loaded - s.at > 2000000 || wait > frame) {
      std::fprintf(stderr,
                   "%s take sent %.3f ms into its frame: loaded %.3f ms later, switched %.3f ms after the load, "
                   "%.3f ms after its field's moment (%s field)\n",
                   path->name, static_cast<double>((s.at - frameStart) % framePeriod) / 1e6,
                   static_cast<double>(w->loaded - s.at) / 1e6, static_cast<double>(w->executed - w->loaded) / 1e6,
                   static_cast<double>(w->executed - w->field) / 1e6, w->frameStart ? "first" : "second");
    }
    if (w->field > 0) {
      late.push_back(static_cast<double>(w->executed - w->field) / 1e6);
      fieldFrames.push_back(static_cast<double>(w->field - s.at) / frame);
      afterField += w->loaded > w->field;
    }
    // The take's own event, before the next take's (a status still waiting on the board's link
    // when the next take is sent says what the table holds then).
    if (auto e = EventAfter(events, path->logicalOutput, path->logicalInputs[s.which], 0, s.at); e && *e < end)
      status.push_back(static_cast<double>(*e - s.at) / 1e6);
    else
      ++unreported;
  }
  const double n = std::max<double>(1, static_cast<double>(ms.size()));
  state.counters["takes"] = static_cast<double>(ms.size());
  state.counters["missed"] = missed;
  state.counters["framePeriodMs"] = frame / 1e6;
  state.counters["p50Ms"] = Percentile(ms, 0.5);
  state.counters["p90Ms"] = Percentile(ms, 0.9);
  state.counters["p99Ms"] = Percentile(ms, 0.99);
  state.counters["maxMs"] = Percentile(ms, 1.0);
  state.counters["p50Frames"] = Percentile(frames, 0.5);
  state.counters["p90Frames"] = Percentile(frames, 0.9);
  state.counters["p99Frames"] = Percentile(frames, 0.99);
  state.counters["overOneFrame"] = over / n;
  state.counters["overFramePlusProcessing"] = overPlus / n;
  state.counters["overFramePlus1Ms"] = overPlus1Ms / n;
  state.counters["p99FieldFrames"] = Percentile(fieldFrames, 0.99);
  state.counters["loadedAfterField"] = afterField / n;
  state.counters["processingP50Ms"] = Percentile(processing, 0.5);
  state.counters["processingP90Ms"] = Percentile(processing, 0.9);
  state.counters["processingP99Ms"] = Percentile(processing, 0.99);
  state.counters["processingMaxMs"] = Percentile(processing, 1.0);
  state.counters["atFrameStart"] = atStart / n;
  state.counters["switchLateP50Ms"] = Percentile(late, 0.5);
  state.counters["switchLateMaxMs"] = Percentile(late, 1.0);
  state.counters["statusP50Ms"] = Percentile(status, 0.5);
  state.counters["statusP99Ms"] = Percentile(status, 0.99);
  state.counters["statusUnreported"] = unreported;
}

// ES takes a little under a second apart (a list waiting for a router that does not answer is
// done after 16 frames), with AUDIOL's router answering (`reply` 0) or silent (3).
void StatusAfterTake(benchmark::State& state, int reply) {
  Lab& lab = Lab::Get();
  std::int64_t frameStart = 0, framePeriod = 0;
  if (!Ready(state, lab, &frameStart, &framePeriod))
    return;
  const int count = bench::SmokeRun() ? 3 : 100;
  // The router on CTRLA's serial port 0 (card 0), AUDIOL's.
  if (lab.Shell(1, "serialCardRouterReply 0,0," + std::to_string(reply)).find("value = 0 ") == std::string::npos) {
    state.SkipWithError("the active board has no emulated router on its serial port 0");
    return;
  }
  std::vector<Sent> sent;
  std::string error;
  for (auto _ : state) {
    if (!TakeAtPhases(lab, kEs, count, 24, framePeriod, frameStart, &sent, &error)) {
      state.SkipWithError(error.c_str());
      break;
    }
  }
  std::this_thread::sleep_for(std::chrono::seconds(2));
  lab.Shell(1, "serialCardRouterReply 0,0,0");
  if (sent.empty())
    return;
  const auto switches = lab.Switches(1, 20000);
  const auto events = lab.Events();
  // By level (VIDEO, AUDIOL, AUDIOR): the first and the last event of the take's output and
  // input before the next take.
  std::vector<double> first[3], last[3], afterSwitch, eventsPerTake;
  int unreported = 0;
  for (std::size_t k = 0; k < sent.size(); ++k) {
    const Sent& s = sent[k];
    const std::int64_t end = k + 1 < sent.size() ? sent[k + 1].at : std::numeric_limits<std::int64_t>::max();
    int seen = 0;
    for (int l = 0; l < 3; ++l) {
      std::optional<std::int64_t> a, b;
      for (const StatusEvent& e : events) {
        if (e.at <= s.at || e.at >= end || e.level != l || e.output != kEs.logicalOutput)
          continue;
        ++seen;
        if (e.input != kEs.logicalInputs[s.which])
          continue;
        if (!a)
          a = e.at;
        b = e.at;
      }
      if (!a) {
        ++unreported;
        continue;
      }
      first[l].push_back(static_cast<double>(*a - s.at) / 1e6);
      last[l].push_back(static_cast<double>(*b - s.at) / 1e6);
      if (l == 0)
        if (const Switch* w = SwitchAfter(switches, kEs.output, kEs.inputs[s.which], s.at))
          afterSwitch.push_back(static_cast<double>(*a - w->executed) / 1e6);
    }
    eventsPerTake.push_back(seen);
  }
  state.counters["takes"] = static_cast<double>(sent.size());
  state.counters["unreported"] = unreported;
  state.counters["eventsPerTake"] = Percentile(eventsPerTake, 0.5);
  const char* names[3] = {"video", "audiol", "audior"};
  for (int l = 0; l < 3; ++l) {
    const std::string name = names[l];
    state.counters[name + "FirstP50Ms"] = Percentile(first[l], 0.5);
    state.counters[name + "FirstP99Ms"] = Percentile(first[l], 0.99);
    state.counters[name + "LastP50Ms"] = Percentile(last[l], 0.5);
    state.counters[name + "LastP99Ms"] = Percentile(last[l], 0.99);
  }
  state.counters["videoAfterSwitchP50Ms"] = Percentile(afterSwitch, 0.5);
  state.counters["videoAfterSwitchMaxMs"] = Percentile(afterSwitch, 1.0);
}

BENCHMARK_CAPTURE(TakeToCrosspoint, ES, &kEs)->Iterations(1)->Unit(benchmark::kMillisecond);
BENCHMARK_CAPTURE(TakeToCrosspoint, TNP, &kTnp)->Iterations(1)->Unit(benchmark::kMillisecond);
BENCHMARK_CAPTURE(TakeToCrosspoint, Serial, &kSerial)->Iterations(1)->Unit(benchmark::kMillisecond);
BENCHMARK_CAPTURE(StatusAfterTake, Confirmed, 0)->Iterations(1)->Unit(benchmark::kMillisecond);
BENCHMARK_CAPTURE(StatusAfterTake, Unconfirmed, 3)->Iterations(1)->Unit(benchmark::kMillisecond);

}  // namespace
