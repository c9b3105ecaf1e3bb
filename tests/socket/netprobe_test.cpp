// The road of a status datagram to a suite server, with separate processes: netprobe
// sends router status on its group inside a namespace of the test's own, and a
// CorvaneSocket with the router status server's filters takes each datagram once per
// matching filter, in order. Then netprobe listens for a request the library sends.
#include "formats/lanAddress.h"
#include "formats/test/lanMessageFixtures.h"
#include "platform/registry/SettingsStore.h"
#include "platform/registry/test/TempRoot.h"
#include "suite/lib/CorvaneSocket/CorvaneSocket.h"
#include "suite/lib/CorvaneSocket/messages/LogicalOutputStatus.h"
#include "suite/lib/CorvaneSocket/messages/PhysicalStatusRequest.h"
#include "suite/lib/CorvaneSocket/test/NetNamespace.h"
#include "suite/lib/CorvaneSocket/test/SocketTestSupport.h"

#include <gtest/gtest.h>
#include <spawn.h>
#include <sys/wait.h>

#include <cstdio>
#include <cstdlib>
#include <string>
#include <vector>

extern char** environ;

namespace suite::socket {
namespace {

using Bytes = std::vector<std::uint8_t>;
constexpr std::uint32_t kCommunicationPort = 0x1F00;

std::string netprobe() {
  return NETPROBE_PROGRAM;
}

std::string hex(const Bytes& bytes) {
  std::string text;
  char pair[3];
  for (std::uint8_t b : bytes) {
    std::snprintf(pair, sizeof pair, "%02X", b);
    text += pair;
  }
  return text;
}

// Starts netprobe with `arguments`; its standard output comes back through `output`
// when asked for.
pid_t start(const std::vector<std::string>& arguments, FILE** output = nullptr) {
  std::vector<std::string> all{netprobe()};
  all.insert(all.end(), arguments.begin(), arguments.end());
  std::vector<char*> argv;
  for (auto& a : all) argv.push_back(a.data());
  argv.push_back(nullptr);
  posix_spawn_file_actions_t actions;
  posix_spawn_file_actions_init(&actions);
  int pipeEnds[2] = {-1, -1};
  if (output) {
    if (::pipe(pipeEnds) != 0)
      return -1;
    posix_spawn_file_actions_adddup2(&actions, pipeEnds[1], STDOUT_FILENO);
    posix_spawn_file_actions_addclose(&actions, pipeEnds[0]);
  }
  pid_t pid = -1;
  if (::posix_spawn(&pid, argv[0], &actions, nullptr, argv.data(), environ) != 0)
    pid = -1;
  posix_spawn_file_actions_destroy(&actions);
  if (output) {
    ::close(pipeEnds[1]);
    *output = ::fdopen(pipeEnds[0], "r");
  }
  return pid;
}

int exitCode(pid_t pid) {
  int status = 0;
  if (pid < 0 || ::waitpid(pid, &status, 0) != pid || !WIFEXITED(status))
    return -1;
  return WEXITSTATUS(status);
}

std::string readLine(FILE* in) {
  char line[8192] = {};
  return in && std::fgets(line, sizeof line, in) ? line : "";
}

Bytes status(std::uint8_t flags, std::uint8_t kind, std::uint16_t output) {
  Bytes d = formats::fixtures::logicalOutputStatusThreeEntries();
  d[10] = flags;
  d[12] = kind;
  formats::writeBigEndian16(&d[18 + 6], output);
  return d;
}

class NetprobeTest : public ::testing::Test {
 protected:
  void SetUp() override {
    if (!net_.available())
      GTEST_SKIP() << net_.reason();
    platform::registry::SettingsStore().setNumber(platform::registry::Hive::LocalMachine, CorvaneRegistry::kNetworkKey,
                                                  "Communication Port", kCommunicationPort);
  }

  platform::registry::testing::TempRoot root_;
  testing::NetNamespace net_;
};

TEST_F(NetprobeTest, RouterStatusReachesEachMatchingFilterOnceInOrder) {
  CorvaneSocket server;  // on the communication port of the settings
  testing::RecordingTarget window;
  const int statusFilter =
      server.AddFilteredNotify(&window, "ROUTER_STATUS", {FILTER_FLAGS | FILTER_KIND, {}, 0x80, 50, 0});
  const int switchFilter =
      server.AddFilteredNotify(&window, "ROUTER_STATUS", {FILTER_FLAGS | FILTER_KIND, {}, 0x80, 49, 0});
  const int replyFilter = server.AddFilteredNotify(&window, "ROUTER_STATUS", {FILTER_FLAGS, {}, 0x80, 0, 0});
  server.ListenFor(formats::kGroupRouterStatus);
  ASSERT_TRUE(testing::eventually([&] { return server.IsListeningFor(formats::kGroupRouterStatus); }));

  const std::vector<Bytes> sent = {
      status(0x80, 50, 101),  // status: status filter, reply filter
      status(0x80, 49, 102),  // switch reply: switch filter, reply filter
      status(0x00, 50, 103),  // a request seen on the group: no filter
      status(0x80, 50, 104),  // status again
  };
  for (const Bytes& d : sent) ASSERT_EQ(exitCode(start({"send", "0x8050", hex(d)})), 0);

  const auto told = window.waitFor(6);
  ASSERT_EQ(told.size(), 6u);
  const int order[] = {statusFilter, replyFilter, switchFilter, replyFilter, statusFilter, replyFilter};
  for (std::size_t i = 0; i < told.size(); ++i) EXPECT_EQ(told[i].lParam, order[i]) << i;

  auto outputs = [&](int filter) {
    std::vector<std::uint16_t> seen;
    while (auto packet = server.GetFilteredPacket(filter))
      seen.push_back(LogicalOutputStatus(packet->GetBytes()).GetLogicalOutput(0));
    return seen;
  };
  EXPECT_EQ(outputs(statusFilter), (std::vector<std::uint16_t>{101, 104}));
  EXPECT_EQ(outputs(switchFilter), (std::vector<std::uint16_t>{102}));
  EXPECT_EQ(outputs(replyFilter), (std::vector<std::uint16_t>{101, 102, 104}));
}

TEST_F(NetprobeTest, ListensForRequestsOnTheirGroup) {
  FILE* output = nullptr;
  const pid_t listener = start({"listen", "0x8020", "--count", "1", "--timeout-ms", "300000"}, &output);
  ASSERT_NE(readLine(output).find("listening on port 7936"), std::string::npos);

  SocketThread pc;
  const std::vector<std::uint16_t> levels{2}, outputs{5};
  const PhysicalStatusRequest request(levels, outputs);
  pc.SendToGroup(formats::kGroupRequests, kCommunicationPort, request.GetBytes());

  const std::string line = readLine(output);
  EXPECT_NE(line.find("270 bytes body 260 codes 49>23 addresses 0x8050>0x8020 flags 0x00 kind 50/2"), std::string::npos)
      << line;
  EXPECT_EQ(exitCode(listener), 0);
  if (output)
    std::fclose(output);
}

TEST(Netprobe, RefusesBadArguments) {
  struct Case {
    std::vector<std::string> arguments;
  };
  const Case cases[] = {{{}},
                        {{"send", "0x0050", "00"}},
                        {{"send", "0x8050", "0G"}},
                        {{"listen", "0x7FFF"}},
                        {{"--port", "70000", "listen", "0x8050"}}};
  for (const Case& c : cases) EXPECT_EQ(exitCode(start(c.arguments)), 2) << c.arguments.size();
}

}  // namespace
}  // namespace suite::socket
