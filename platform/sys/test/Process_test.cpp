#include "platform/sys/Process.h"

#include <gtest/gtest.h>
#include <fcntl.h>
#include <signal.h>
#include <unistd.h>

#include "platform/sys/test/TempFolder.h"

namespace platform::sys {
namespace {

using namespace std::chrono_literals;

TEST(Process, ReportsExitCodeAndSignal) {
  struct Case {
    std::vector<std::string> args;
    int code;
  };
  const Case cases[] = {{{"-c", "exit 0"}, 0}, {{"-c", "exit 3"}, 3}, {{"-c", "exit 255"}, 255}};
  for (const auto& c : cases) {
    auto p = Process::start("/bin/sh", c.args);
    auto e = p.wait(std::chrono::minutes(5));  // the hang guard
    ASSERT_TRUE(e.has_value());
    EXPECT_FALSE(e->signalled);
    EXPECT_EQ(e->code, c.code);
  }
  auto p = Process::start("/bin/sleep", {"30"});
  EXPECT_FALSE(p.wait(50ms).has_value());
  EXPECT_TRUE(p.signal(SIGKILL));
  auto e = p.wait();
  EXPECT_TRUE(e.signalled);
  EXPECT_EQ(e.signal, SIGKILL);
  EXPECT_EQ(e.describe(), "signal 9");
  EXPECT_FALSE(p.signal(SIGKILL));  // reaped: never signals a reused pid
}

TEST(Process, ArgumentsReachTheProgramUnchangedWithoutAShell) {
  testing::TempFolder dir;
  auto out = dir.path() / "out.txt";
  auto p = Process::start("/bin/echo", {"a b", "$HOME", ";", "*"}, {.outputFile = out});
  EXPECT_EQ(p.wait().code, 0);
  EXPECT_EQ(testing::readText(out), "a b $HOME ; *\n");
}

TEST(Process, TheChildGetsOnlyItsStandardDescriptors) {
  testing::TempFolder dir;
  auto out = dir.path() / "fds.txt";
  // Opened without close-on-exec, as a parent's own caller may leave one.
  const int opened = ::open("/dev/null", O_RDONLY);
  const int inherited = ::fcntl(opened, F_DUPFD, 100);  // clear of what ls opens itself
  ::close(opened);
  ASSERT_GE(inherited, 100);
  auto p = Process::start("/bin/sh", {"-c", "ls /proc/self/fd"}, {.outputFile = out});
  EXPECT_EQ(p.wait().code, 0);
  ::close(inherited);
  // 0, 1, 2 and the descriptor ls opens to read its own folder.
  std::string fds = testing::readText(out);
  EXPECT_EQ(fds.find(std::to_string(inherited) + "\n"), std::string::npos) << fds;
}

TEST(Process, StartsInTheWorkingDirectoryGivenAndFailsForAMissingOne) {
  testing::TempFolder dir;
  auto out = dir.path() / "pwd.txt";
  auto p = Process::start("/bin/sh", {"-c", "pwd"}, {.outputFile = out, .workingDirectory = dir.path()});
  EXPECT_EQ(p.wait().code, 0);
  EXPECT_EQ(testing::readText(out), std::filesystem::canonical(dir.path()).string() + "\n");
  EXPECT_THROW(Process::start("/bin/sh", {"-c", "pwd"}, {.outputFile = {}, .workingDirectory = dir.path() / "missing"}), std::system_error);
}

TEST(Process, TheEnvironmentGivenIsAddedOverThisProcesssOwn) {
  testing::TempFolder dir;
  auto out = dir.path() / "env.txt";
  ::setenv("PROCESS_TEST_KEPT", "kept", 1);
  ::setenv("PROCESS_TEST_REPLACED", "old", 1);
  auto p = Process::start(
      "/bin/sh", {"-c", "echo \"$PROCESS_TEST_KEPT $PROCESS_TEST_REPLACED $PROCESS_TEST_ADDED\"; env | grep -c PROCESS_TEST_REPLACED="},
      {.outputFile = out, .environment = {"PROCESS_TEST_REPLACED=new", "PROCESS_TEST_ADDED=a=b"}});
  EXPECT_EQ(p.wait().code, 0);
  ::unsetenv("PROCESS_TEST_KEPT");
  ::unsetenv("PROCESS_TEST_REPLACED");
  EXPECT_EQ(testing::readText(out), "kept new a=b\n1\n");
}

TEST(Process, MissingProgramThrows) {
  EXPECT_THROW(Process::start("/nonexistent/program", {}), std::system_error);
}

}  // namespace
}  // namespace platform::sys
