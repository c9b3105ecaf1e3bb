#include "platform/com/activation/RegisteredMessage.h"

#include <pwd.h>
#include <sys/socket.h>
#include <sys/stat.h>
#include <sys/un.h>

#include <cstring>

#include "tests/com/ComFixture.h"

namespace platform::com::testing {
namespace {

class RegisteredMessages : public ComFixture {
 protected:
  static std::filesystem::path listenerProgram() { return binary("platform/com/test/commsglisten"); }
  std::unique_ptr<Child> listen(std::vector<std::string> args) {
    auto child = std::make_unique<Child>(listenerProgram(), std::move(args), false, true);
    EXPECT_EQ(child->readLine(), "ready");
    return child;
  }
  std::filesystem::path socketOf(const Child& c) { return root() / "run" / "messages" / (std::to_string(c.pid()) + ".sock"); }
};

TEST_F(RegisteredMessages, ABroadcastReachesListenersOnTheirLoopsAndThroughADelivery) {
  auto a = listen({"CONFIG_NOTIFY_START", "CONFIG_NOTIFY_COMPLETE"});
  auto b = listen({"CONFIG_NOTIFY_START"});
  auto ui = listen({"--delivery", "CONFIG CHANGE STARTED", "CONFIG_NOTIFY_START"});
  EXPECT_EQ(RegisteredMessage::Broadcast("NOBODY_LISTENS"), 3u);
  EXPECT_EQ(RegisteredMessage::Broadcast("CONFIG_NOTIFY_START"), 3u);
  EXPECT_EQ(RegisteredMessage::Broadcast("CONFIG CHANGE STARTED"), 3u);
  EXPECT_EQ(RegisteredMessage::Broadcast("CONFIG_NOTIFY_COMPLETE"), 3u);
  EXPECT_EQ(a->readLine(), "CONFIG_NOTIFY_START");
  EXPECT_EQ(a->readLine(), "CONFIG_NOTIFY_COMPLETE");
  EXPECT_EQ(b->readLine(), "CONFIG_NOTIFY_START");
  EXPECT_EQ(ui->readLine(), "CONFIG_NOTIFY_START");
  EXPECT_EQ(ui->readLine(), "CONFIG CHANGE STARTED");
  // Through comtool too.
  auto out = root() / "comtool.out";
  auto p = platform::sys::Process::start(binary("platform/com/tool/comtool"), {"broadcast", "CONFIG_NOTIFY_COMPLETE"},
                                         {.outputFile = out});
  EXPECT_EQ(p.wait().code, 0);
  EXPECT_EQ(readFile(out), "CONFIG_NOTIFY_COMPLETE reached 3 programs\n");
  EXPECT_EQ(a->readLine(), "CONFIG_NOTIFY_COMPLETE");
  // A name that is not one is refused before anything is sent.
  std::filesystem::remove(out);
  p = platform::sys::Process::start(binary("platform/com/tool/comtool"), {"broadcast", "TAB\tNAME"}, {.outputFile = out});
  EXPECT_EQ(p.wait().code, 2);
  EXPECT_THROW(RegisteredMessage::Broadcast(""), ComError);
}

TEST_F(RegisteredMessages, ADeadListenersSocketIsSkippedAndRemoved) {
  auto gone = listen({"CONFIG_NOTIFY_START"});
  auto live = listen({"CONFIG_NOTIFY_START"});
  auto stale = socketOf(*gone);
  ASSERT_TRUE(std::filesystem::exists(stale));
  gone->kill(SIGKILL);
  gone->wait();
  EXPECT_EQ(RegisteredMessage::Broadcast("CONFIG_NOTIFY_START"), 1u);
  EXPECT_FALSE(std::filesystem::exists(stale));
  EXPECT_TRUE(std::filesystem::exists(socketOf(*live)));
  EXPECT_EQ(live->readLine(), "CONFIG_NOTIFY_START");
}

TEST_F(RegisteredMessages, DatagramsThatAreNotOneNameAreDropped) {
  auto l = listen({"CONFIG_NOTIFY_START", "A"});
  const std::string bad[] = {"", std::string("A\0", 2), "A\x01", "\x7f", std::string(256, 'A'), std::string(4000, 'A'),
                             "CONFIG_NOTIFY_START\n", "\xc3\xa9"};
  for (const auto& d : bad) EXPECT_EQ(run::sendDatagram(socketOf(*l), d.data(), d.size()), 0);
  ASSERT_EQ(RegisteredMessage::Broadcast("CONFIG_NOTIFY_START"), 1u);
  EXPECT_EQ(l->readLine(), "CONFIG_NOTIFY_START");
  EXPECT_EQ(RegisteredMessage::Broadcast("A"), 1u);
  EXPECT_EQ(l->readLine(), "A");
}

TEST_F(RegisteredMessages, AnotherUsersListenerNeitherReceivesNorIsHeard) {
  if (::geteuid() != 0)
    GTEST_SKIP() << "switching to the user nobody needs root";
  passwd* nobody = ::getpwnam("nobody");
  ASSERT_NE(nobody, nullptr);
  auto l = listen({"CONFIG_NOTIFY_START", "PROBE"});
  // A socket of another user in the folder: no broadcast is sent to it.
  auto foreign = root() / "run" / "messages" / "999999.sock";
  int fd = run::listenUnix(foreign, 0600, SOCK_DGRAM);
  ASSERT_EQ(::chown(foreign.c_str(), nobody->pw_uid, nobody->pw_gid), 0);
  EXPECT_EQ(RegisteredMessage::Broadcast("CONFIG_NOTIFY_START"), 1u);
  char buffer[300];
  EXPECT_LT(::recv(fd, buffer, sizeof buffer, MSG_DONTWAIT), 0);
  ::close(fd);
  EXPECT_EQ(l->readLine(), "CONFIG_NOTIFY_START");
  // A datagram sent by another user is dropped by the listener.
  pid_t child = ::fork();
  if (child == 0) {
    int s = ::socket(AF_UNIX, SOCK_DGRAM, 0);
    sockaddr_un addr{};
    addr.sun_family = AF_UNIX;
    std::strncpy(addr.sun_path, socketOf(*l).c_str(), sizeof addr.sun_path - 1);
    if (::connect(s, reinterpret_cast<sockaddr*>(&addr), sizeof addr) != 0)
      ::_exit(3);
    if (::setgid(nobody->pw_gid) != 0 || ::setuid(nobody->pw_uid) != 0)
      ::_exit(4);
    ::_exit(::send(s, "CONFIG_NOTIFY_START", 19, 0) == 19 ? 0 : 5);
  }
  int status = 0;
  ::waitpid(child, &status, 0);
  ASSERT_EQ(WEXITSTATUS(status), 0);
  EXPECT_EQ(RegisteredMessage::Broadcast("PROBE"), 1u);
  EXPECT_EQ(l->readLine(), "PROBE");
}

}  // namespace
}  // namespace platform::com::testing
