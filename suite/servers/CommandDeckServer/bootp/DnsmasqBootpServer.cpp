#include "suite/servers/CommandDeckServer/bootp/DnsmasqBootpServer.h"

#include <fcntl.h>
#include <poll.h>
#include <signal.h>
#include <sys/syscall.h>
#include <unistd.h>

#include <cstdio>
#include <cstring>
#include <fstream>
#include <system_error>

#include "platform/registry/RegistryError.h"
#include "suite/lib/failure/Check.h"

namespace suite::commanddeck {

namespace fs = std::filesystem;
using platform::registry::Hive;
using Clock = std::chrono::steady_clock;

namespace {

constexpr const char* kResetCondition = "WaitForSingleObject(bootpResetFinished,120000) == WAIT_OBJECT_0";
constexpr const char* kResetMessage = "Error while waiting for the bootp server to finish resetting.";

std::string Hex(unsigned value) {
  char text[8];
  std::snprintf(text, sizeof text, "%x", value & 0xFFFF);
  return text;
}

std::string Ethernet(const std::array<std::uint8_t, 6>& e) {
  char text[18];
  std::snprintf(text, sizeof text, "%02x:%02x:%02x:%02x:%02x:%02x", e[0], e[1], e[2], e[3], e[4], e[5]);
  return text;
}

// The /24 network of a dotted address ("10.10.1.11" -> "10.10.1.0").
std::string Network(const std::string& address) {
  auto dot = address.rfind('.');
  return dot == std::string::npos ? address : address.substr(0, dot) + ".0";
}

void WriteFile(const fs::path& path, const std::string& text) {
  std::ofstream out(path, std::ios::binary | std::ios::trunc);
  out << text;
  out.close();
  if (!out)
    throw suite::common::FailureText("Could not write the bootp server's configuration " + path.string());
}

// Whether the process of the descriptor (pidfd) has ended within `timeout` (-1: however long).
bool EndsWithin(int pidfd, int timeoutMs) {
  pollfd p{pidfd, POLLIN, 0};
  int rc;
  while ((rc = ::poll(&p, 1, timeoutMs)) < 0 && errno == EINTR) {
  }
  return rc != 0;
}

}  // namespace

BootpSettings BootpSettings::Read(const platform::registry::SettingsStore& store) {
  BootpSettings s;
  if (auto v = store.text(Hive::LocalMachine, kBootpKey, "Server"))
    s.server = *v;
  if (auto v = store.text(Hive::LocalMachine, kBootpKey, "Application File"); v && !v->empty())
    s.applicationFile = *v;
  if (auto v = store.text(Hive::LocalMachine, kBootpKey, "Program"); v && !v->empty())
    s.program = *v;
  if (auto v = store.number(Hive::LocalMachine, kBootpKey, "Reset Timeout"); v && *v > 0)
    s.resetTimeout = std::chrono::milliseconds(*v);
  return s;
}

std::string VendorText(const BootpConfiguration& c, const BootpHost& host) {
  return c.applicationFile + " " + Hex(c.applicationCrc) + " " + host.listFile + " " + Hex(host.listCrc) + " " +
         Hex(c.commPort) + " " + Hex(c.rebootPort);
}

std::string DnsmasqConfiguration(const BootpConfiguration& c) {
  std::string text =
      "# The boards' BOOTP server, written by the control center from the active set.\n"
      "port=0\n"
      "log-facility=-\n"
      "log-dhcp\n"
      "leasefile-ro\n"
      "pid-file=\n"
      "dhcp-authoritative\n"
      "dhcp-boot=" +
      c.bootFile + "\n";
  if (!c.interfaceName.empty())
    text += "interface=" + c.interfaceName + "\nbind-interfaces\n";
  // The boards read the router option for their gateway and mask; the netmask and
  // broadcast options, which they do not read, are not sent, so that option 130 has room.
  text += "dhcp-option=1\ndhcp-option=28\n";
  if (!c.gateway.empty())
    text += "dhcp-option=option:router," + c.gateway + ",255.255.255.0\n";
  std::vector<std::string> networks;
  for (const auto& h : c.hosts) {
    auto n = Network(h.address);
    bool known = false;
    for (auto& m : networks) known = known || m == n;
    if (!known)
      networks.push_back(n);
  }
  for (const auto& n : networks) text += "dhcp-range=" + n + ",static,255.255.255.0\n";
  for (std::size_t i = 0; i < c.hosts.size(); ++i) {
    const auto& h = c.hosts[i];
    auto vendor = VendorText(c, h);
    if (vendor.size() > kVendorTextLimit)
      throw suite::common::FailureText("The bootp text \"" + vendor + "\" of board " + h.address +
                                       " is longer than the " + std::to_string(kVendorTextLimit) +
                                       " characters a board reads");
    std::string tag = "board" + std::to_string(i);
    text += "dhcp-host=" + Ethernet(h.ethernet) + ",set:" + tag + "," + h.address + "\n";
    text += "dhcp-option-force=tag:" + tag + ",130,\"" + vendor + "\"\n";
  }
  return text;
}

DnsmasqBootpServer::DnsmasqBootpServer(BootpSettings settings, fs::path folder, EventSink sink)
    : settings_(std::move(settings)),
      folder_(std::move(folder)),
      configFile_(folder_ / "dnsmasq.conf"),
      pidFile_(folder_ / "dnsmasq.pid"),
      sink_(std::move(sink)) {}

DnsmasqBootpServer::~DnsmasqBootpServer() {
  Stop();
}

void DnsmasqBootpServer::Start(const BootpConfiguration& configuration) {
  if (!settings_.serving()) {
    sink_(EventKind::Info,
          "BOOTP serving is off: the setting Server of " + std::string(kBootpKey) + " is \"" + settings_.server + "\"");
    return;
  }
  std::error_code ec;
  fs::create_directories(folder_, ec);
  try {
    WriteFile(configFile_, DnsmasqConfiguration(configuration));
  } catch (const suite::common::FailureText& e) {
    sink_(EventKind::Fatal, e.what());
    return;
  }
  auto failure = Launch(Clock::time_point::min());
  if (!failure.empty())
    sink_(EventKind::Fatal, failure);
}

void DnsmasqBootpServer::Stop() {
  if (stopped_)
    return;
  stopped_ = true;
  Terminate();
}

std::string DnsmasqBootpServer::Check(const fs::path& file, Clock::time_point deadline) {
  auto log = folder_ / "dnsmasq-test.log";
  std::error_code ec;
  fs::remove(log, ec);
  try {
    auto test = platform::sys::Process::start(settings_.program, {"--test", "--conf-file=" + file.string()},
                                              {.outputFile = log});
    auto left = std::chrono::duration_cast<std::chrono::milliseconds>(deadline - Clock::now());
    auto exit = test.wait(std::max(left, std::chrono::milliseconds(0)));
    if (!exit) {
      test.signal(SIGKILL);
      test.wait();
      return "the check of the new configuration did not end in time";
    }
    if (exit->signalled || exit->code != 0) {
      std::ifstream in(log);
      std::string line, last;
      while (std::getline(in, line))
        if (!line.empty())
          last = line;
      return "the new configuration was refused (" + exit->describe() + (last.empty() ? "" : ": " + last) + ")";
    }
  } catch (const std::system_error& e) {
    return e.what();
  }
  return {};
}

std::vector<std::string> DnsmasqBootpServer::Arguments() const {
  return {"--keep-in-foreground", "--conf-file=" + configFile_.string()};
}

void DnsmasqBootpServer::EndLeftOver() {
  std::error_code ec;
  pid_t pid = 0;
  if (!(std::ifstream(pidFile_) >> pid) || pid <= 0) {
    fs::remove(pidFile_, ec);
    return;
  }
  // The descriptor names that one process: a pid reused after the check is never signalled.
  const int pidfd = static_cast<int>(::syscall(SYS_pidfd_open, pid, 0));
  if (pidfd >= 0) {
    // Ours only with the arguments Launch gives, which name this installation's configuration
    // file (a program run through an interpreter shows the interpreter first).
    const auto args = platform::sys::processArguments(pid);
    const auto ours = Arguments();
    const bool named = !args.empty() && (args[0] == settings_.program.string() ||
                                         (args.size() > 1 && args[1] == settings_.program.string()));
    if (named && args.size() >= ours.size() + 1 && std::equal(ours.rbegin(), ours.rend(), args.rbegin())) {
      sink_(EventKind::Info,
            "ended the bootp server (process " + std::to_string(pid) + ") an earlier control center left running");
      ::syscall(SYS_pidfd_send_signal, pidfd, SIGTERM, nullptr, 0);
      if (!EndsWithin(pidfd, 5000)) {
        ::syscall(SYS_pidfd_send_signal, pidfd, SIGKILL, nullptr, 0);
        EndsWithin(pidfd, -1);
      }
    }
    ::close(pidfd);
  }
  fs::remove(pidFile_, ec);
}

std::string DnsmasqBootpServer::Launch(Clock::time_point deadline) {
  EndLeftOver();
  int fds[2];
  if (::pipe2(fds, O_CLOEXEC) != 0)
    return std::string("cannot make a pipe: ") + std::strerror(errno);
  std::uint64_t generation;
  {
    std::lock_guard lock(mutex_);
    try {
      process_.emplace(platform::sys::Process::start(settings_.program, Arguments(),
                                                     {.outputFile = {}, .outputDescriptor = fds[1]}));
    } catch (const std::system_error& e) {
      ::close(fds[0]);
      ::close(fds[1]);
      return std::string("Could not start the bootp server: ") + e.what();
    }
    ::close(fds[1]);
    // Where a control center that starts after this one was killed finds this process.
    std::ofstream(pidFile_, std::ios::trunc) << process_->pid() << "\n";
    generation = ++generation_;
    serving_ = ended_ = stopping_ = false;
    lastError_.clear();
  }
  reader_ = std::thread([this, fd = fds[0], generation] { ReadLog(fd, generation); });
  if (deadline == Clock::time_point::min())
    return {};
  std::unique_lock lock(mutex_);
  changed_.wait_until(lock, deadline, [&] { return serving_ || ended_; });
  if (serving_)
    return {};
  std::string why = ended_ ? "the bootp server ended" + (lastError_.empty() ? "" : ": " + lastError_)
                           : "the bootp server did not serve in time";
  lock.unlock();
  Terminate();
  return why;
}

void DnsmasqBootpServer::Terminate() {
  std::optional<platform::sys::Process> process;
  {
    std::lock_guard lock(mutex_);
    stopping_ = true;
    process.swap(process_);
  }
  if (process) {
    process->signal(SIGTERM);
    if (!process->wait(std::chrono::seconds(5))) {
      process->signal(SIGKILL);
      process->wait();
    }
    std::error_code ec;
    fs::remove(pidFile_, ec);
  }
  if (reader_.joinable())
    reader_.join();
}

void DnsmasqBootpServer::ReadLog(int fd, std::uint64_t generation) {
  std::FILE* in = ::fdopen(fd, "r");
  if (in == nullptr) {
    ::close(fd);
    return;
  }
  std::string line;
  for (;;) {
    int c = std::fgetc(in);
    if (c != EOF && c != '\n') {
      if (line.size() < kDnsmasqLineLimit)
        line += static_cast<char>(c);
      continue;
    }
    if (!line.empty()) {
      if (auto event = ReadDnsmasqLogLine(line)) {
        switch (event->kind) {
          case DnsmasqLogEvent::Kind::Reply:
            sink_(EventKind::Info, event->text);
            break;
          case DnsmasqLogEvent::Kind::Warning:
            sink_(EventKind::NonFatal, event->text);
            break;
          case DnsmasqLogEvent::Kind::Error: {
            {
              std::lock_guard lock(mutex_);
              lastError_ = event->text;
            }
            sink_(EventKind::NonFatal, event->text);
            break;
          }
          case DnsmasqLogEvent::Kind::Started: {
            std::lock_guard lock(mutex_);
            if (generation == generation_)
              serving_ = true;
            changed_.notify_all();
            break;
          }
        }
      }
      line.clear();
    }
    if (c == EOF)
      break;
  }
  std::fclose(in);
  bool reported;
  std::string last;
  {
    std::lock_guard lock(mutex_);
    reported = stopping_ || generation != generation_;
    if (generation == generation_)
      ended_ = true;
    last = lastError_;
    changed_.notify_all();
  }
  if (!reported)
    sink_(EventKind::Fatal, "The bootp server has ended" + (last.empty() ? std::string(".") : ": " + last));
}

void DnsmasqBootpServer::Reset(const BootpConfiguration& configuration) {
  const auto deadline = Clock::now() + settings_.resetTimeout;
  if (!settings_.serving())
    return;
  const auto fail = [&](const std::string& why) {
    sink_(EventKind::NonFatal, "The bootp server was not reset: " + why);
    throw suite::common::FailureText(suite::common::ConditionText(kResetCondition, kResetMessage));
  };
  std::error_code ec;
  fs::create_directories(folder_, ec);
  const auto next = folder_ / "dnsmasq.conf.new";
  const auto previous = folder_ / "dnsmasq.conf.previous";
  WriteFile(next, DnsmasqConfiguration(configuration));
  if (auto why = Check(next, deadline); !why.empty()) {
    fs::remove(next, ec);
    fail(why);
  }
  Terminate();
  const bool hadPrevious = fs::exists(configFile_, ec);
  if (hadPrevious)
    fs::rename(configFile_, previous, ec);
  fs::rename(next, configFile_, ec);
  auto why = Launch(deadline);
  if (why.empty()) {
    fs::remove(previous, ec);
    return;
  }
  // The previous configuration goes back into service.
  if (hadPrevious) {
    fs::rename(previous, configFile_, ec);
    if (auto again = Launch(Clock::time_point::min()); !again.empty())
      sink_(EventKind::Fatal, again);
  }
  fail(why);
}

}  // namespace suite::commanddeck
