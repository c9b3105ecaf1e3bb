#include "suite/servers/CommandDeckServer/bootp/DnsmasqBootpServer.h"

#include <gtest/gtest.h>
#include <poll.h>
#include <signal.h>
#include <sys/stat.h>
#include <sys/syscall.h>
#include <sys/wait.h>
#include <unistd.h>

#include <condition_variable>
#include <fstream>
#include <mutex>
#include <sstream>

#include "suite/lib/CorvaneSocket/test/NetNamespace.h"
#include "suite/lib/failure/Check.h"

namespace suite::commanddeck {
namespace {

namespace fs = std::filesystem;
using Kind = DnsmasqLogEvent::Kind;

TEST(DnsmasqLog, LinesBecomeEventsOrNothing) {
  struct Case {
    const char* line;
    std::optional<Kind> kind;
    const char* text;
  };
  const Case cases[] = {
      {"dnsmasq-dhcp[812]: BOOTP(br0) 10.10.1.11 00:00:0a:0a:01:0b", Kind::Reply,
       "Bootp reply sent to 10.10.1.11 00000A0A010B"},
      {"dnsmasq-dhcp[15431]: 4660 BOOTP(v0) 10.10.1.11 00:00:0a:0a:01:0b \r", Kind::Reply,
       "Bootp reply sent to 10.10.1.11 00000A0A010B"},
      // Not answered: a word after the Ethernet address, or no address.
      {"dnsmasq-dhcp[812]: BOOTP(br0) 00:00:0a:0a:01:0b ignored", std::nullopt, ""},
      {"dnsmasq-dhcp[812]: BOOTP(br0) 10.10.1.11 00:00:0a:0a:01:0b disabled", std::nullopt, ""},
      {"dnsmasq-dhcp: BOOTP(br0) 10.10.1.999 00:00:0a:0a:01:0b", std::nullopt, ""},
      {"dnsmasq-dhcp: BOOTP(br0) 10.10.1.9 00:00:0a:0a:01", std::nullopt, ""},
      {"dnsmasq[7]: started, version 2.89 DNS disabled", Kind::Started, "started, version 2.89 DNS disabled"},
      {"dnsmasq: warning: interface br1 does not currently exist", Kind::Warning,
       "warning: interface br1 does not currently exist"},
      {"dnsmasq: failed to create listening socket for port 67: Permission denied", Kind::Error,
       "failed to create listening socket for port 67: Permission denied"},
      {"dnsmasq-dhcp: 1234 sent size:  1 option: 53 message-type  2", std::nullopt, ""},
      {"other: started, version", std::nullopt, ""},
      {"dnsmasq", std::nullopt, ""},
      {"", std::nullopt, ""},
  };
  for (const auto& c : cases) {
    auto event = ReadDnsmasqLogLine(c.line);
    ASSERT_EQ(event.has_value(), c.kind.has_value()) << c.line;
    if (event) {
      EXPECT_EQ(event->kind, *c.kind) << c.line;
      EXPECT_EQ(event->text, c.text) << c.line;
    }
  }
}

BootpConfiguration TwoBoards() {
  BootpConfiguration c;
  c.applicationFile = "RC.SYS";
  c.applicationCrc = 0xBEEF;
  c.commPort = 0x1F00;
  c.rebootPort = 0x1E00;
  c.hosts.push_back({{0, 0, 0x0a, 0x0a, 0x01, 0x0b}, "10.10.1.11", "ROUTER1.LS", 0x12});
  c.hosts.push_back({{0, 0, 0x0a, 0x0a, 0x01, 0x0c}, "10.10.1.12", "ROUTER2.LS", 0xA5A5});
  return c;
}

TEST(DnsmasqConfiguration, BootpOnlyWithOneHostAndTextPerBoard) {
  auto text = DnsmasqConfiguration(TwoBoards());
  EXPECT_EQ(VendorText(TwoBoards(), TwoBoards().hosts[1]), "RC.SYS beef ROUTER2.LS a5a5 1f00 1e00");
  EXPECT_NE(text.find("port=0\n"), std::string::npos);
  EXPECT_EQ(text.find("tftp"), std::string::npos);
  EXPECT_NE(text.find("dhcp-boot=active/LB7\n"), std::string::npos);
  EXPECT_NE(text.find("dhcp-host=00:00:0a:0a:01:0b,set:board0,10.10.1.11\n"), std::string::npos);
  EXPECT_NE(text.find("dhcp-option-force=tag:board1,130,\"RC.SYS beef ROUTER2.LS a5a5 1f00 1e00\"\n"),
            std::string::npos);
  EXPECT_NE(text.find("dhcp-range=10.10.1.0,static,255.255.255.0\n"), std::string::npos);

  // A text longer than the boards' vendor area holds is refused, not cut.
  auto c = TwoBoards();
  c.hosts[0].listFile = "AVERYLONGNAMEOFALIST.LST";
  EXPECT_THROW(DnsmasqConfiguration(c), suite::common::FailureText);

  // Before any set is active it serves no host.
  BootpConfiguration none;
  EXPECT_EQ(DnsmasqConfiguration(none).find("dhcp-host"), std::string::npos);
}

TEST(DnsmasqConfiguration, PassesDnsmasqsOwnCheck) {
  if (!fs::exists("/usr/sbin/dnsmasq"))
    GTEST_SKIP() << "dnsmasq is not installed";
  char templ[] = "/tmp/cvdnsmasq.XXXXXX";
  fs::path dir = ::mkdtemp(templ);
  std::ofstream(dir / "dnsmasq.conf") << DnsmasqConfiguration(TwoBoards());
  auto test =
      platform::sys::Process::start("/usr/sbin/dnsmasq", {"--test", "--conf-file=" + (dir / "dnsmasq.conf").string()},
                                    {.outputFile = dir / "out.txt"});
  EXPECT_EQ(test.wait().code, 0) << std::ifstream(dir / "out.txt").rdbuf();
  fs::remove_all(dir);
}

// A stand-in for dnsmasq: a script that passes every check, and when started serves (says
// "started") unless its configuration names board1, with which it ends at once; with
// "hang" in the configuration it never serves.
class BootpServerDouble : public ::testing::Test {
 protected:
  void SetUp() override {
    char templ[] = "/tmp/cvbootp.XXXXXX";
    dir_ = ::mkdtemp(templ);
    program_ = dir_ / "dnsmasq-double";
    std::ofstream(program_)
        << "#!/bin/sh\n"
           "case \"$1\" in --test) exit 0 ;; esac\n"
           "conf=${2#--conf-file=}\n"
           "if grep -q hang \"$conf\"; then exec sleep 600; fi\n"
           "if grep -q board1 \"$conf\"; then echo 'dnsmasq: failed to start: bad board' >&2; exit 2; fi\n"
           "echo 'dnsmasq: started, version double' >&2\n"
           "echo 'dnsmasq-dhcp: BOOTP(lo) 10.10.1.11 00:00:0a:0a:01:0b' >&2\n"
           "exec sleep 600\n";
    ::chmod(program_.c_str(), 0755);
  }
  void TearDown() override { fs::remove_all(dir_); }

  std::unique_ptr<DnsmasqBootpServer> server(std::chrono::milliseconds timeout) {
    BootpSettings s;
    s.program = program_;
    s.resetTimeout = timeout;
    return std::make_unique<DnsmasqBootpServer>(s, dir_, [this](DnsmasqBootpServer::EventKind kind, std::string text) {
      std::lock_guard lock(mutex_);
      events_.push_back(std::to_string(static_cast<int>(kind)) + " " + text);
      changed_.notify_all();
    });
  }
  bool waitFor(const std::string& event) {
    std::unique_lock lock(mutex_);
    return changed_.wait_for(lock, std::chrono::minutes(5),  // the hang guard
                             [&] { return std::find(events_.begin(), events_.end(), event) != events_.end(); });
  }
  std::string configuration() {
    std::ostringstream s;
    s << std::ifstream(dir_ / "dnsmasq.conf").rdbuf();
    return s.str();
  }

  fs::path dir_, program_;
  std::mutex mutex_;
  std::condition_variable changed_;
  std::vector<std::string> events_;
};

TEST_F(BootpServerDouble, AFailedResetPutsThePreviousConfigurationBack) {
  auto s = server(std::chrono::minutes(5));  // the double's end fails the reset, not its bound
  BootpConfiguration one = TwoBoards();
  one.hosts.pop_back();
  s->Start(one);
  ASSERT_TRUE(waitFor("2 Bootp reply sent to 10.10.1.11 00000A0A010B"));
  auto before = configuration();
  // The second board's tag makes the double end at once: the reset fails, the first
  // configuration serves again.
  EXPECT_THROW(s->Reset(TwoBoards()), suite::common::FailureText);
  EXPECT_EQ(configuration(), before);
  s->Stop();
}

TEST_F(BootpServerDouble, AResetThatNeverServesFailsAfterItsBound) {
  auto s = server(std::chrono::milliseconds(300));
  s->Start(TwoBoards().hosts.size() ? BootpConfiguration{} : BootpConfiguration{});
  auto c = TwoBoards();
  c.hosts.pop_back();
  c.interfaceName = "hang";
  try {
    s->Reset(c);
    ADD_FAILURE() << "the reset succeeded";
  } catch (const suite::common::FailureText& e) {
    EXPECT_NE(std::string(e.what()).find("Error while waiting for the bootp server to finish resetting."),
              std::string::npos);
  }
  EXPECT_EQ(configuration().find("hang"), std::string::npos);
  s->Stop();
}

// The BOOTP server of a folder, its events kept.
class KeptEvents {
 public:
  explicit KeptEvents(const fs::path& folder)
      : server_(BootpSettings{}, folder, [this](DnsmasqBootpServer::EventKind, std::string text) {
          std::lock_guard lock(mutex_);
          events_.push_back(std::move(text));
        }) {}
  DnsmasqBootpServer& server() { return server_; }
  std::string events() {
    std::lock_guard lock(mutex_);
    std::string all;
    for (const auto& e : events_) all += e + "\n";
    return all;
  }

 private:
  std::mutex mutex_;
  std::vector<std::string> events_;
  DnsmasqBootpServer server_;
};

// A control center killed while its dnsmasq serves leaves that dnsmasq on the BOOTP port; the
// next server of the same folder ends it and serves in its place.
TEST(DnsmasqBootpServerLab, TheNextServerEndsTheDnsmasqAKilledOneLeftRunning) {
  if (!fs::exists("/usr/sbin/dnsmasq"))
    GTEST_SKIP() << "dnsmasq is not installed";
  suite::socket::testing::NetNamespace net;
  if (!net.available())
    GTEST_SKIP() << net.reason();
  char templ[] = "/tmp/cvbootp.XXXXXX";
  const fs::path dir = ::mkdtemp(templ);
  auto one = TwoBoards();
  one.hosts.pop_back();

  const pid_t killed = ::fork();
  ASSERT_GE(killed, 0);
  if (killed == 0) {
    // A reset returns once dnsmasq serves.
    KeptEvents first(dir);
    try {
      first.server().Reset(one);
      ::raise(SIGKILL);
    } catch (...) {
    }
    ::_exit(1);
  }
  int status = 0;
  ASSERT_EQ(::waitpid(killed, &status, 0), killed);
  ASSERT_TRUE(WIFSIGNALED(status)) << "the first server did not serve";
  pid_t left = 0;
  ASSERT_TRUE(std::ifstream(dir / "dnsmasq.pid") >> left);
  const int leftFd = static_cast<int>(::syscall(SYS_pidfd_open, left, 0));
  ASSERT_GE(leftFd, 0) << "the dnsmasq of the killed server is not running";

  {
    KeptEvents next(dir);
    EXPECT_NO_THROW(next.server().Reset(one)) << next.events();
    pollfd p{leftFd, POLLIN, 0};
    EXPECT_EQ(::poll(&p, 1, 0), 1) << "the dnsmasq left running still runs";
    EXPECT_NE(next.events().find("(process " + std::to_string(left) + ") an earlier control center"), std::string::npos)
        << next.events();
    pid_t serving = 0;
    EXPECT_TRUE(std::ifstream(dir / "dnsmasq.pid") >> serving);
    EXPECT_NE(serving, left);
    next.server().Stop();
    EXPECT_FALSE(fs::exists(dir / "dnsmasq.pid"));
  }
  if (::poll(std::array<pollfd, 1>{pollfd{leftFd, POLLIN, 0}}.data(), 1, 0) == 0)
    ::kill(left, SIGKILL);
  ::close(leftFd);
  fs::remove_all(dir);
}

// A pid file naming a process that is not this folder's dnsmasq (a pid since reused, here the
// test's own) leaves that process alone.
TEST(DnsmasqBootpServerLab, APidFileOfAnotherProgramEndsNothing) {
  char templ[] = "/tmp/cvbootp.XXXXXX";
  const fs::path dir = ::mkdtemp(templ);
  std::ofstream(dir / "dnsmasq.pid") << ::getpid() << "\n";
  BootpSettings s;
  s.program = "/bin/true";
  std::vector<std::string> events;
  DnsmasqBootpServer server(s, dir, [&](DnsmasqBootpServer::EventKind, std::string text) { events.push_back(text); });
  server.Start(TwoBoards());
  server.Stop();
  for (const auto& e : events) EXPECT_EQ(e.find("an earlier control center"), std::string::npos) << e;
  fs::remove_all(dir);
}

}  // namespace
}  // namespace suite::commanddeck
