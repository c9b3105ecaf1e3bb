#include "cli/outputFile.h"

#include <fcntl.h>
#include <gtest/gtest.h>
#include <sched.h>
#include <sys/mount.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cstring>
#include <fstream>
#include <sstream>
#include <thread>

namespace {

namespace fs = std::filesystem;

fs::path freshDir() {
  const auto* info = testing::UnitTest::GetInstance()->current_test_info();
  auto dir = fs::path(testing::TempDir()) / ("cli_" + std::string(info->name()) + "_" + std::to_string(getpid()));
  fs::remove_all(dir);
  fs::create_directories(dir);
  return dir;
}

std::string slurp(const fs::path& path) {
  std::ifstream in(path, std::ios::binary);
  std::stringstream text;
  text << in.rdbuf();
  return text.str();
}

TEST(ReplaceFile, ReplacesTheOldFileAndLeavesNoTemporary) {
  const auto dir = freshDir();
  std::ofstream(dir / "out") << "old contents";
  std::string error;
  ASSERT_TRUE(cli::replaceFile(dir / "out", "new", &error)) << error;
  EXPECT_EQ(slurp(dir / "out"), "new");
  EXPECT_EQ(std::distance(fs::directory_iterator(dir), fs::directory_iterator()), 1);
  fs::remove_all(dir);
}

TEST(ReplaceFile, AFailedWriteSaysWhyAndKeepsWhatWasThere) {
  const auto dir = freshDir();
  std::string error;
  EXPECT_FALSE(cli::replaceFile(dir / "missing" / "out", "new", &error));
  EXPECT_NE(error.find("cannot write " + (dir / "missing" / "out").string() + ": "), std::string::npos) << error;
  // A folder in the way of the name: the rename fails, the folder stays, no temporary is left.
  fs::create_directories(dir / "taken" / "inside");
  EXPECT_FALSE(cli::replaceFile(dir / "taken", "new", &error));
  EXPECT_TRUE(fs::is_directory(dir / "taken" / "inside"));
  EXPECT_EQ(std::distance(fs::directory_iterator(dir), fs::directory_iterator()), 1);
  fs::remove_all(dir);
}

TEST(ReplaceFile, ALinkKeepsItsPlaceAndItsTargetIsReplaced) {
  const auto dir = freshDir();
  std::ofstream(dir / "target") << "old contents";
  fs::create_symlink("target", dir / "link");
  std::string error;
  ASSERT_TRUE(cli::replaceFile(dir / "link", "new", &error)) << error;
  EXPECT_TRUE(fs::is_symlink(dir / "link"));
  EXPECT_EQ(slurp(dir / "target"), "new");
  EXPECT_EQ(std::distance(fs::directory_iterator(dir), fs::directory_iterator()), 2);
  fs::remove_all(dir);
}

TEST(ReplaceFile, PipesAndDevicesAreWrittenAsTheyAre) {
  const auto dir = freshDir();
  std::string error;
  EXPECT_TRUE(cli::replaceFile("/dev/null", "bytes", &error)) << error;
  EXPECT_TRUE(fs::is_character_file("/dev/null"));
  // A device that answers "no space" is a failure with the system's words.
  EXPECT_FALSE(cli::replaceFile("/dev/full", "bytes", &error));
  EXPECT_NE(error.find("cannot write /dev/full: No space left on device"), std::string::npos) << error;
  EXPECT_TRUE(fs::is_character_file("/dev/full"));

  ASSERT_EQ(::mkfifo((dir / "pipe").c_str(), 0600), 0);
  std::string read;
  std::thread reader([&] { read = slurp(dir / "pipe"); });
  EXPECT_TRUE(cli::replaceFile(dir / "pipe", "through the pipe", &error)) << error;
  reader.join();
  EXPECT_EQ(read, "through the pipe");
  EXPECT_TRUE(fs::is_fifo(dir / "pipe"));
  EXPECT_EQ(std::distance(fs::directory_iterator(dir), fs::directory_iterator()), 1);
  fs::remove_all(dir);
}

// A full disk: a small tmpfs mounted in a user and mount namespace of a child process.
// Where the machine allows no such namespace the test is skipped and says why.
TEST(ReplaceFile, AFullDiskIsAFailureAndKeepsTheOldFile) {
  const auto dir = freshDir();
  int report[2];
  ASSERT_EQ(::pipe(report), 0);
  const uid_t uid = ::getuid();
  const gid_t gid = ::getgid();
  const pid_t child = ::fork();
  ASSERT_GE(child, 0);
  if (child == 0) {
    ::close(report[0]);
    const auto say = [&](const std::string& text, int code) {
      (void)!::write(report[1], text.data(), text.size());
      ::_exit(code);
    };
    const auto put = [](const char* file, const std::string& text) {
      const int fd = ::open(file, O_WRONLY);
      const bool ok = fd >= 0 && ::write(fd, text.data(), text.size()) == static_cast<ssize_t>(text.size());
      if (fd >= 0)
        ::close(fd);
      return ok;
    };
    if (::unshare(CLONE_NEWUSER | CLONE_NEWNS) != 0)
      say(std::string("no user and mount namespace here: ") + std::strerror(errno), 77);
    put("/proc/self/setgroups", "deny");
    if (!put("/proc/self/uid_map", "0 " + std::to_string(uid) + " 1") ||
        !put("/proc/self/gid_map", "0 " + std::to_string(gid) + " 1"))
      say("cannot map the user into its namespace", 77);
    if (::mount(nullptr, "/", nullptr, MS_REC | MS_PRIVATE, nullptr) != 0 ||
        ::mount("none", dir.c_str(), "tmpfs", 0, "size=64k") != 0)
      say(std::string("cannot mount a small tmpfs: ") + std::strerror(errno), 77);
    std::string error;
    if (!cli::replaceFile(dir / "out", "old", &error))
      say("the first write failed: " + error, 1);
    if (cli::replaceFile(dir / "out", std::string(1 << 20, 'x'), &error))
      say("a megabyte on a 64 KiB disk was reported written", 1);
    if (slurp(dir / "out") != "old")
      say("the old file was not kept", 1);
    if (std::distance(fs::directory_iterator(dir), fs::directory_iterator()) != 1)
      say("a temporary file was left", 1);
    say(error, 0);
  }
  ::close(report[1]);
  std::string text;
  char buffer[512];
  for (ssize_t n; (n = ::read(report[0], buffer, sizeof buffer)) > 0;)
    text.append(buffer, static_cast<std::size_t>(n));
  ::close(report[0]);
  int status = 0;
  ASSERT_EQ(::waitpid(child, &status, 0), child);
  ASSERT_TRUE(WIFEXITED(status));
  if (WEXITSTATUS(status) == 77) {
    fs::remove_all(dir);  // a skipped case leaves nothing either
    GTEST_SKIP() << text;
  }
  ASSERT_EQ(WEXITSTATUS(status), 0) << text;
  EXPECT_EQ(text, "cannot write " + (dir / "out").string() + ": No space left on device");
  fs::remove_all(dir);
}

}  // namespace
