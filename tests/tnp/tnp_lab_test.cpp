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

// Shell functions of the lab shell. Each waits for what it needs; the bounds only end a hang.
//   answered [ADDRESS]  standard input's frames to the board's port 12345 (from ADDRESS), the
//                       connection held until the answer's end mark (^D) has come; the answer
//                       (cat -v), then '|'
//   connections N       until N connections to the board's port are established here
//   sh TEXT             the board's shell runs TEXT; its answer, once the board ends the session
const char* const kPanelFunctions = R"SH(
answered() {
  local out; out=$(mktemp)
  { cat; for i in $(seq 600); do grep -q $'\x04' "$out" && break; sleep 0.1; done; } |
    socat -t1 - "TCP4:$B:12345${1:+,bind=$1}" >"$out"
  cat -v "$out"; echo '|'; rm -f "$out"
}
connections() {
  for i in $(seq 600); do [ "$(ss -Htn state established dst $B:12345 | wc -l)" -eq "$1" ] && return 0; sleep 0.1; done
}
sh() { printf "$1" | timeout 60 socat -t 60 - UNIX-CONNECT:$S; }
)SH";

TEST(TnpLab, APanelIsAnsweredFrameByFrameAndOtherAddressesAreClosed) {
  if (::geteuid() != 0)
    GTEST_SKIP() << "network namespaces need root";
  // An unanswered read can only be waited for a while: those alone have a short bound.
  const std::string unanswered = "socat -t2 - TCP4:$B:12345,bind=$A | cat -v; echo '|'\n";
  const Result r = InLab(std::string(kPanelFunctions) + "printf '\\x01N0BK\\tN9E\\x04' | answered $A\n" +
                         "printf '\\x01N0QE\\t8E66\\x04' | answered $A\n" +
                         "(printf '\\x01N0BK'; sleep .5; printf '\\tN9E\\x04') | answered $A\n" +
                         // A bad checksum ends its read unanswered: the frame after it goes too.
                         "printf '\\x01N0QE\\t8E67\\x04\\x01N0QE\\t8E66\\x04' | " + unanswered +
                         "printf '\\x01N0BK\\tN9E\\x04' | socat -t2 - TCP4:$B:12345 | cat -v; echo 'other|'\n"
                         // A second connection from the panel's address replaces the first: the
                         // first, held open, is closed by the board.
                         "{ sleep 600 | socat - TCP4:$B:12345,bind=$A; } >/dev/null 2>&1 &\n"
                         "connections 1\n"
                         "printf '\\x01N0BK\\tN9E\\x04' | answered $A >/dev/null\n"
                         "connections 0\n"
                         "ss -Htn state established | wc -l | sed 's/^/established /'\n"
                         "sh 'npLanShow 0\\n'\n");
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
      std::string(kPanelFunctions) + "printf '\\x01N0TI\\t0003\\t0007\\t000080\\x04' | answered $A\n" +
      "for i in $(seq 600); do m=$(sh 'matrixShow 0,3,1\\n'); grep -q '^      3     7 ' <<<\"$m\" && break;"
      " sleep 0.1; done\n"
      "echo \"$m\"\n");
  if (r.code != 0 && r.out.find("netns") != std::string::npos)
    GTEST_SKIP() << r.out;
  ASSERT_EQ(r.code, 0) << r.out;
  EXPECT_NE(r.out.find("^AN0ER\t00\tTI\tD3^D|"), std::string::npos) << r.out;
  EXPECT_NE(r.out.find("\n      3     7 "), std::string::npos) << r.out;
}

}  // namespace
