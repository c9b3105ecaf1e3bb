// A panel speaks TNP to a board over TCP: socat in the lab's peer namespace, bound to the
// address of the set's TNP LAN panel, sends frames and prints the replies (control bytes
// other than TAB made visible by cat -v).

#include <gtest/gtest.h>
#include <unistd.h>

#include <cstdio>
#include <filesystem>
#include <fstream>
#include <string>

namespace fs = std::filesystem;

namespace {

struct Result {
  std::string out;
  int code = -1;
};

// Runs `commands` in the lab shell (root; the board B, the panel's address A, the board's
// shell socket S).
Result InLab(const std::string& commands) {
  const fs::path input = fs::temp_directory_path() / ("tnplab-" + std::to_string(::getpid()));
  std::ofstream(input) << commands;
  Result r;
  const std::string command = std::string(LAB_SCRIPT) + " " + LAB_BUILD_DIR + " shell < " + input.string() + " 2>&1";
  std::FILE* p = ::popen(command.c_str(), "r");
  if (p != nullptr) {
    char buffer[512];
    while (std::fgets(buffer, sizeof buffer, p) != nullptr) r.out += buffer;
    const int status = ::pclose(p);
    r.code = WIFEXITED(status) ? WEXITSTATUS(status) : -1;
  }
  fs::remove(input);
  return r;
}

TEST(TnpLab, APanelIsAnsweredFrameByFrameAndOtherAddressesAreClosed) {
  if (::geteuid() != 0)
    GTEST_SKIP() << "network namespaces need root";
  const std::string panel = "socat -t2 - TCP4:$B:12345,bind=$A | cat -v; echo '|'\n";
  const Result r = InLab("printf '\\x01N0BK\\tN9E\\x04' | " + panel + "printf '\\x01N0QE\\t8E66\\x04' | " + panel +
                         "(printf '\\x01N0BK'; sleep .5; printf '\\tN9E\\x04') | " + panel +
                         // A bad checksum ends its read unanswered: the frame after it goes too.
                         "printf '\\x01N0QE\\t8E67\\x04\\x01N0QE\\t8E66\\x04' | " + panel +
                         "printf '\\x01N0BK\\tN9E\\x04' | socat -t2 - TCP4:$B:12345 | cat -v; echo 'other|'\n"
                         // A second connection from the panel's address replaces the first.
                         "(sleep 4) | socat - TCP4:$B:12345,bind=$A & sleep .5\n"
                         "printf '\\x01N0BK\\tN9E\\x04' | socat -t1 - TCP4:$B:12345,bind=$A >/dev/null; sleep 1\n"
                         "ss -Htn state established | wc -l | sed 's/^/established /'\n"
                         "echo 'npLanShow 0' | timeout 5 socat - UNIX-CONNECT:$S\n");
  if (r.code != 0 && r.out.find("netns") != std::string::npos)
    GTEST_SKIP() << r.out;
  ASSERT_EQ(r.code, 0) << r.out;
  const std::string kb = "^AN0KB\tN\tTWOROUTE";
  EXPECT_NE(r.out.find(kb), std::string::npos) << r.out;
  const auto count = [&](const std::string& what) {
    std::size_t n = 0;
    for (auto at = r.out.find(what); at != std::string::npos; at = r.out.find(what, at + 1)) ++n;
    return n;
  };
  // The QE answered once, nothing of the read with the bad frame; the split frame once.
  EXPECT_EQ(count("^AN0EQ\t008E\tChecksum error\t77^D|"), 1u) << r.out;
  EXPECT_NE(r.out.find("\n|\n"), std::string::npos) << "the read with a bad frame is unanswered\n" << r.out;
  EXPECT_EQ(count(kb), 2u) << r.out;
  EXPECT_NE(r.out.find("\nother|"), std::string::npos) << r.out;       // not from the panel: closed unanswered
  EXPECT_NE(r.out.find("established 0"), std::string::npos) << r.out;  // the first was closed
  EXPECT_NE(r.out.find("Native Protocol Lan connections: 1"), std::string::npos) << r.out;
}

// A TI frame from the panel's address switches input 7 to output 3 of L0, answered ER 00.
TEST(TnpLab, ATakeFromThePanelIsAnsweredAndMadeInTheMatrix) {
  if (::geteuid() != 0)
    GTEST_SKIP() << "network namespaces need root";
  const Result r = InLab(
      "printf '\\x01N0TI\\t0003\\t0007\\t000080\\x04' | socat -t2 - TCP4:$B:12345,bind=$A | cat -v; echo '|'\n"
      "sleep 1; echo 'matrixShow 0,3,1' | timeout 5 socat - UNIX-CONNECT:$S\n");
  if (r.code != 0 && r.out.find("netns") != std::string::npos)
    GTEST_SKIP() << r.out;
  ASSERT_EQ(r.code, 0) << r.out;
  EXPECT_NE(r.out.find("^AN0ER\t00\tTI\tD3^D|"), std::string::npos) << r.out;
  EXPECT_NE(r.out.find("\n      3     7 "), std::string::npos) << r.out;
}

}  // namespace
