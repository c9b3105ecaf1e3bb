#include "RouterControl/config/net/tftpCommands.h"

#include <arpa/inet.h>
#include <fcntl.h>
#include <gtest/gtest.h>
#include <sched.h>
#include <signal.h>
#include <sys/socket.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <string>
#include <thread>
#include <vector>

#include "RouterControl/config/net/netInterface.h"
#include "RouterControl/core/testing/boardTest.h"
#include "RouterControl/core/testing/capturedOutput.h"

namespace rc {
namespace {

namespace fs = std::filesystem;

TEST(FullFileName, LocalNameOfAHostFile) {
  struct Case {
    const char* hostFile;
    const char* target;
    const char* local;
  };
  const Case cases[] = {
      {"/tftpboot/sets/CONFIG.DAT", nullptr, "/ata0/CONFIG.DAT"},
      {"CONFIG.DAT", "", "/ata0/CONFIG.DAT"},
      {"/tftpboot/CONFIG.DAT", "/ata1", "/ata1/CONFIG.DAT"},
      {"/tftpboot/CONFIG.DAT", "/ATA1/", "/ATA1/CONFIG.DAT"},
      {"/tftpboot/CONFIG.DAT", "/ata1/SETS/NEW.DAT", "/ata1/SETS/NEW.DAT"},
  };
  for (const auto& c : cases) {
    char buffer[256];
    ASSERT_NE(fullFileName(c.hostFile, c.target, buffer, sizeof buffer), nullptr) << c.hostFile;
    EXPECT_STREQ(buffer, c.local) << c.hostFile << " " << (c.target ? c.target : "(none)");
  }
  char buffer[256];
  EXPECT_EQ(fullFileName(nullptr, "/ata1", buffer, sizeof buffer), nullptr);
}

// Runs a program with its arguments (no shell); its exit status.
int RunProgram(std::vector<std::string> args) {
  const pid_t pid = fork();
  if (pid == 0) {
    std::vector<char*> argv;
    for (auto& a : args) argv.push_back(a.data());
    argv.push_back(nullptr);
    execv(argv[0], argv.data());
    _exit(127);
  }
  int status = 0;
  waitpid(pid, &status, 0);
  return WIFEXITED(status) ? WEXITSTATUS(status) : -1;
}

// A TFTP server (tftpd-hpa) on a veth address of a network namespace of this test's own.
class TftpTest : public test::BoardTest {
 protected:
  static constexpr const char* kServer = "10.201.0.1";

  void SetUp() override {
    if (unshare(CLONE_NEWNET) != 0) {
      GTEST_SKIP() << "cannot make a network namespace: " << std::strerror(errno);
    }
    if (!fs::exists("/usr/sbin/in.tftpd") || !fs::exists("/usr/sbin/ip")) {
      GTEST_SKIP() << "tftpd-hpa or iproute2 is not installed";
    }
    const std::string a = "rct" + std::to_string(getpid()), b = a + "p";
    ASSERT_EQ(RunProgram({"/usr/sbin/ip", "link", "set", "lo", "up"}), 0);
    ASSERT_EQ(RunProgram({"/usr/sbin/ip", "link", "add", a, "type", "veth", "peer", "name", b}), 0);
    ASSERT_EQ(RunProgram({"/usr/sbin/ip", "addr", "add", std::string(kServer) + "/24", "dev", a}), 0);
    ASSERT_EQ(RunProgram({"/usr/sbin/ip", "link", "set", a, "up"}), 0);
    ASSERT_EQ(RunProgram({"/usr/sbin/ip", "link", "set", b, "up"}), 0);
    BoardTest::SetUp();
    served_ = dir_ / "tftpboot";
    fs::create_directories(served_);
    fs::permissions(served_, fs::perms::all);  // the server runs as its own user
    std::ofstream(served_ / "CONFIG.DAT") << "configuration from the server";
    fs::permissions(served_ / "CONFIG.DAT", fs::perms::all);
    StartServer();
  }

  void TearDown() override {
    if (server_ > 0) {
      kill(server_, SIGTERM);
      waitpid(server_, nullptr, 0);
    }
    if (served_.empty())
      return;  // skipped
    BoardTest::TearDown();
  }

  void StartServer() {
    server_ = fork();
    if (server_ == 0) {
      // Its transfer processes may outlive the test by a few seconds: keep them off the
      // test's output, which the test runner waits on.
      const int null = open("/dev/null", O_RDWR);
      dup2(null, STDIN_FILENO);
      dup2(null, STDOUT_FILENO);
      dup2(null, STDERR_FILENO);
      const std::string address = std::string(kServer) + ":69";
      execl("/usr/sbin/in.tftpd", "in.tftpd", "--foreground", "--listen", "--address", address.c_str(), "--secure",
            "--create", served_.c_str(), static_cast<char*>(nullptr));
      _exit(127);
    }
    // Up once its socket shows in this namespace's UDP table (port 69 is 0045).
    const auto until = std::chrono::steady_clock::now() + std::chrono::minutes(5);  // the hang guard
    while (!Listening()) {
      ASSERT_LT(std::chrono::steady_clock::now(), until) << "the TFTP server did not start";
      ASSERT_EQ(waitpid(server_, nullptr, WNOHANG), 0) << "the TFTP server ended";
      std::this_thread::sleep_for(std::chrono::milliseconds(10));
    }
  }

  static bool Listening() {
    std::ifstream table("/proc/self/net/udp");
    for (std::string line; std::getline(table, line);) {
      if (line.find(":0045 ") != std::string::npos)
        return true;
    }
    return false;
  }

  static std::string Read(const fs::path& path) {
    std::ifstream in(path, std::ios::binary);
    return std::string(std::istreambuf_iterator<char>(in), {});
  }

  fs::path served_;
  pid_t server_ = -1;
};

TEST_F(TftpTest, DownloadAndUploadWithTheBootServer) {
  test::CapturedOutput out;
  EXPECT_EQ(download("CONFIG.DAT", kServer, "/ata1", out.File()), 0) << out.Text();
  EXPECT_EQ(Read(Aux("CONFIG.DAT")), "configuration from the server");

  ASSERT_EQ(hostAdd(kDefaultTftpServer, kServer), 0);
  EXPECT_EQ(download("CONFIG.DAT", nullptr, nullptr, out.File()), 0) << out.Text();
  EXPECT_EQ(Read(dir_ / "b1" / "ata0" / "CONFIG.DAT"), "configuration from the server");

  std::ofstream(Aux("SWITCH.LOG")) << "switches of the day";
  EXPECT_EQ(upload("SWITCH.LOG", kServer, "/ata1/SWITCH.LOG", out.File()), 0) << out.Text();
  EXPECT_EQ(Read(served_ / "SWITCH.LOG"), "switches of the day");
}

TEST_F(TftpTest, FailedDownloadKeepsTheLocalFile) {
  std::ofstream(Aux("CONFIG.DAT")) << "the board's own set";
  test::CapturedOutput out;
  EXPECT_EQ(download("MISSING.DAT", kServer, "/ata1/CONFIG.DAT", out.File()), -1);
  EXPECT_NE(out.Text().find("tftpCopy MISSING.DAT from 10.201.0.1 failed.\n"), std::string::npos) << out.Text();
  EXPECT_EQ(Read(Aux("CONFIG.DAT")), "the board's own set");
  EXPECT_FALSE(fs::exists(Aux("CONFIG.DAT.part")));

  EXPECT_EQ(upload("NONE.TXT", kServer, "/ata1/NONE.TXT", out.File()), -1);
  EXPECT_NE(out.Text().find("Unable to open file: NONE.TXT\n"), std::string::npos);
  EXPECT_EQ(download("CONFIG.DAT", kServer, "/ata1/../../outside", out.File()), -1);
  EXPECT_NE(out.Text().find("Unable to create file: CONFIG.DAT\n"), std::string::npos);

  test::CapturedOutput usage;
  EXPECT_EQ(download(nullptr, nullptr, nullptr, usage.File()), 0);
  EXPECT_EQ(usage.Text().rfind("Usage: download \"host file name\", \"TFTP server\", \"target file name\"\n", 0), 0u);
}

}  // namespace
}  // namespace rc
