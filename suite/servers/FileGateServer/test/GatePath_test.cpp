#include "suite/servers/FileGateServer/GatePath.h"

#include <fcntl.h>
#include <gtest/gtest.h>
#include <stdlib.h>
#include <sys/socket.h>
#include <sys/stat.h>
#include <sys/sysmacros.h>
#include <sys/un.h>
#include <unistd.h>

#include <chrono>
#include <cstring>
#include <fstream>
#include <future>

namespace suite::filegate {
namespace {

using namespace std::string_literals;

TEST(GateNames, EveryNameIsOnePlainName) {
  struct Case {
    std::string text;  // as it came, without capnp's own terminating NUL
    std::uint16_t length;
    const char* failed;  // nullptr: accepted
  };
  const Case cases[] = {
      {"log.txt", 8, nullptr},
      {" log.txt ", 10, nullptr},
      {"log.txt", 0, "filenamelen"},
      {"a\\b", 4, "strchr((const char *)filename,'\\\\')==NULL"},
      {"c:x", 4, "strchr((const char *)filename,':')==NULL"},
      {"..", 3, "strstr((const char *)filename,\"..\")==NULL"},
      {"a..b", 5, "strstr((const char *)filename,\"..\")==NULL"},
      {"log.txt", 7, "memchr(filename,0,filenamelen)"},  // no NUL within the length
      {"log.txt", 300, nullptr},                         // more than came: its NUL is within
      {"a/b", 4, "strchr((const char *)filename,'/')==NULL"},
      {"a\0b"s, 4, "no NUL inside filename"},
      {"a\tb", 4, "no control character in filename"},
      {"a\x7f", 3, "no control character in filename"},
  };
  for (const auto& c : cases) {
    auto failed = CheckName("filename", "filenamelen", true, c.length, c.text);
    EXPECT_EQ(failed.value_or("accepted"), c.failed ? c.failed : "accepted") << c.text;
  }
  EXPECT_EQ(CheckName("wildcard", "wildcardlen", false, 3, "ab"), "wildcard");
}

TEST(GateNames, NormalisedNamesAndLocations) {
  EXPECT_EQ(NormalizeString(" log.txt  "), "LOG.TXT");
  EXPECT_EQ(NormalizeString("   "), std::nullopt);
  EXPECT_EQ(NormalizeString("\tx"), "\tX");  // blanks only are trimmed
  struct Case {
    std::uint16_t location;
    std::vector<std::string> folders;  // empty with bad: "Bad Location"
    bool bad;
  };
  const Case cases[] = {
      {0x0000, {}, true},
      {0x0001, {}, true},
      {0x0002, {"AppData"}, false},
      {0x0006, {"AppData", "active"}, false},
      {0x000A, {"AppData", "config"}, false},
      {0x0005, {"active"}, false},
      {0x000C, {"SignalEditor"}, false},
      {0x0012, {"AppData", "PMap"}, false},
      {0x0014, {}, true},
      {0x0016, {}, true},
      {0x001E, {}, true},
  };
  for (const auto& c : cases) {
    auto f = LocationFolders(c.location);
    EXPECT_EQ(!f.has_value(), c.bad) << c.location;
    if (f) {
      EXPECT_EQ(*f, c.folders) << c.location;
    }
  }
}

class Beneathness : public ::testing::Test {
 protected:
  void SetUp() override {
    char templ[] = "/tmp/cvgate.XXXXXX";
    top_ = ::mkdtemp(templ);
    root_ = top_ / "root";
    outside_ = top_ / "outside";
    std::filesystem::create_directories(root_ / "AppData");
    std::filesystem::create_directories(outside_);
    std::ofstream(outside_ / "secret") << "x";
    std::filesystem::create_directory_symlink(outside_, root_ / "AppData" / "out");
    std::filesystem::create_symlink(outside_ / "secret", root_ / "AppData" / "secret");
    std::ofstream(root_ / "AppData" / "LOG.TXT") << "hello";
  }
  void TearDown() override { std::filesystem::remove_all(top_); }
  std::filesystem::path top_, root_, outside_;
};

TEST_F(Beneathness, NoLinkLeadsOutOfTheRoot) {
  Beneath b(root_);
  EXPECT_EQ(b.MakeFolders({"appdata", "config"}), "AppData/config");  // an existing folder in any case
  EXPECT_TRUE(std::filesystem::is_directory(root_ / "AppData" / "config"));
  EXPECT_EQ(b.Resolve("AppData", "log.txt"), "LOG.TXT");
  int fd = b.Open("AppData/LOG.TXT", O_RDONLY);
  EXPECT_GE(fd, 0);
  ::close(fd);
  // Links out of the root: neither opened, created through nor deleted through.
  EXPECT_LT(b.Open("AppData/secret", O_RDONLY), 0);
  EXPECT_EQ(errno, EXDEV);
  EXPECT_LT(b.Open("AppData/out/new", O_WRONLY | O_CREAT, 0666), 0);
  EXPECT_EQ(b.MakeFolders({"out", "deeper"}, "AppData"), std::nullopt);
  EXPECT_LT(b.Unlink("AppData/out", "secret"), 0);
  EXPECT_EQ(std::filesystem::directory_iterator(outside_)->path().filename(), "secret");
  EXPECT_FALSE(std::filesystem::exists(outside_ / "new"));
  EXPECT_FALSE(std::filesystem::exists(outside_ / "deeper"));
  EXPECT_LT(b.Open("../outside/secret", O_RDONLY), 0);
}

TEST_F(Beneathness, ANameResolvesToItsExactEntryElseToOneInAnotherCase) {
  std::ofstream(root_ / "AppData" / "log.txt") << "lower";
  std::filesystem::create_symlink(top_ / "nowhere", root_ / "AppData" / "gone");
  Beneath b(root_);
  struct Case {
    std::string folder, name, resolved;
  };
  const Case cases[] = {
      {"AppData", "log.txt", "log.txt"},  // the exact entry, though another differs in case only
      {"AppData", "LOG.TXT", "LOG.TXT"},
      {"AppData", "Log.Txt", "LOG.TXT"},  // the first in order of those equal ignoring case
      {"AppData", "SECRET", "secret"},    // a link that leads out is an entry all the same
      {"AppData", "gone", "gone"},        // and so is one that leads nowhere
      {"AppData", "GONE", "gone"},
      {"AppData", "new.txt", "new.txt"},    // no entry: the name itself
      {"appdata", "log.txt", "log.txt"},    // no such folder: the name itself
      {"AppData/out", "SECRET", "SECRET"},  // a folder beyond a link out is not looked into
      {"", "appdata", "AppData"},
  };
  for (const auto& c : cases) EXPECT_EQ(b.Resolve(c.folder, c.name), c.resolved) << c.folder << " " << c.name;
}

// Only a plain file is opened, and no open waits: a named pipe with no other end, one with a
// writer or a reader held, a device, a socket and a folder are refused at once, for reading
// and for writing; a link within the root to a plain file is that file.
TEST_F(Beneathness, OnlyAPlainFileIsOpenedAndNoOpenWaits) {
  const auto app = root_ / "AppData";
  ASSERT_EQ(::mkfifo((app / "PIPE.TXT").c_str(), 0666), 0);
  ASSERT_EQ(::mkfifo((app / "HELD.TXT").c_str(), 0666), 0);
  std::filesystem::create_directories(app / "FOLDER.TXT");
  std::filesystem::create_symlink("LOG.TXT", app / "INSIDE.TXT");
  const bool device = ::mknod((app / "NULL.TXT").c_str(), S_IFCHR | 0666, makedev(1, 3)) == 0;
  const int unixSocket = ::socket(AF_UNIX, SOCK_STREAM, 0);
  sockaddr_un address{};
  address.sun_family = AF_UNIX;
  std::strncpy(address.sun_path, (app / "SOCKET.TXT").c_str(), sizeof address.sun_path - 1);
  ASSERT_EQ(::bind(unixSocket, reinterpret_cast<sockaddr*>(&address), sizeof address), 0);
  // The other end of HELD.TXT, held open for reading and writing.
  const int held = ::open((app / "HELD.TXT").c_str(), O_RDWR | O_NONBLOCK);
  ASSERT_GE(held, 0);

  struct Case {
    const char* name;
    int flags;
    int error;  // 0: opened
  };
  const Case cases[] = {
      {"LOG.TXT", O_RDONLY, 0},         {"LOG.TXT", O_RDWR | O_APPEND, 0},
      {"INSIDE.TXT", O_RDONLY, 0},      {"PIPE.TXT", O_RDONLY, EACCES},
      {"PIPE.TXT", O_WRONLY, EACCES},   {"PIPE.TXT", O_WRONLY | O_CREAT | O_TRUNC, EACCES},
      {"HELD.TXT", O_RDONLY, EACCES},   {"HELD.TXT", O_WRONLY, EACCES},
      {"NULL.TXT", O_RDWR, EACCES},     {"SOCKET.TXT", O_RDONLY, EACCES},
      {"FOLDER.TXT", O_RDONLY, EISDIR}, {"FOLDER.TXT", O_WRONLY, EISDIR},
  };
  Beneath b(root_);
  for (const Case& c : cases) {
    if (!device && std::strcmp(c.name, "NULL.TXT") == 0)
      continue;  // no device can be made here
    auto open = std::async(std::launch::async, [&] {
      const int fd = b.Open("AppData/"s + c.name, c.flags, 0666);
      return std::pair{fd, fd < 0 ? errno : 0};
    });
    // The bound only ends a wait that never ends: an open that waits is released by the pipes'
    // other end, and fails the case.
    if (open.wait_for(std::chrono::minutes(2)) != std::future_status::ready) {
      ADD_FAILURE() << c.name << " " << c.flags << ": the open waits";
      for (const char* pipe : {"PIPE.TXT", "HELD.TXT"}) ::close(::open((app / pipe).c_str(), O_RDWR | O_NONBLOCK));
    }
    const auto [fd, error] = open.get();
    EXPECT_EQ(fd >= 0 ? 0 : error, c.error) << c.name << " " << c.flags;
    if (fd >= 0) {
      EXPECT_EQ(::fcntl(fd, F_GETFL) & O_NONBLOCK, 0) << c.name << ": a plain file is read and written blocking";
      ::close(fd);
    }
  }
  ::close(held);
  ::close(unixSocket);
}

}  // namespace
}  // namespace suite::filegate
