// A TWG client speaks to a board over TCP: in the lab shell the board's settings turn the TNP
// server off, the board restarts, twgLanTaskStart serves the set's TNP LAN panel, and socat,
// bound to the panel's address, sends frames and prints the replies (cat -v).

#include <gtest/gtest.h>
#include <unistd.h>

#include <cstdio>
#include <filesystem>
#include <fstream>
#include <string>

namespace fs = std::filesystem;

namespace {

std::string InLab(const std::string& commands) {
  const fs::path input = fs::temp_directory_path() / ("twglab-" + std::to_string(::getpid()));
  std::ofstream(input) << commands;
  std::string out;
  const std::string command = std::string(LAB_SCRIPT) + " " + LAB_BUILD_DIR + " shell < " + input.string() + " 2>&1";
  if (std::FILE* p = ::popen(command.c_str(), "r")) {
    char buffer[512];
    while (std::fgets(buffer, sizeof buffer, p) != nullptr) out += buffer;
    ::pclose(p);
  }
  fs::remove(input);
  return out;
}

std::size_t Count(const std::string& text, const std::string& what) {
  std::size_t n = 0;
  for (auto at = text.find(what); at != std::string::npos; at = text.find(what, at + 1)) ++n;
  return n;
}

TEST(TwgLab, ATwgClientIsAnsweredFromThePanelsPictureWithTheTnpServerOff) {
  if (::geteuid() != 0)
    GTEST_SKIP() << "network namespaces need root";
  // Each client waits for the answer's end mark (^D), holding its connection meanwhile; the
  // unregistered address's is closed unanswered. The bounds only end a hang.
  const std::string functions = R"SH(
answered() {
  local out; out=$(mktemp)
  { cat; for i in $(seq 600); do grep -q $'\x04' "$out" && break; sleep 0.1; done; } |
    socat -t1 - "TCP4:$B:12345,bind=$A" >"$out"
  cat -v "$out"; echo '|'; rm -f "$out"
}
sh() { printf "$1" | timeout 60 socat -t 60 - UNIX-CONNECT:$S; }
)SH";
  const std::string out = InLab(
      functions +
      "echo 'tnp-server = off' >> $D/settings\n"
      "sh 'rebootBoard\\n' >/dev/null\n"
      "for i in $(seq 1 3000); do [ \"$(grep -c 'Configuration successfully loaded' $D/console.log)\" -ge 2 ] && break; "
      "sleep 0.1; done\n"
      "sh 'twgLanTaskStart\\n' >/dev/null\n"
      // Until the server listens: a connection from the peer's own address is closed at once.
      "for i in $(seq 600); do socat -u /dev/null TCP4:$B:12345 2>/dev/null && break; sleep 0.1; done\n"
      "printf '\\x01N0BK\\tT98\\x04' | answered\n"
      "(printf '\\x01N0BK'; sleep .5; printf '\\tT98\\x04') | answered\n"
      "printf '\\x01N0TI\\t0003\\t000749\\x04' | answered\n"
      // The take is made once it is answered; its status is asked until it shows.
      "for i in $(seq 600); do q=$(printf '\\x01N0QJ\\t00031B\\x04' | answered); "
      "grep -q 'JQ\t0003\t01\tN\tN\t0007\t' <<<\"$q\" && break; sleep 0.1; done\n"
      "echo \"$q\"\n"
      "printf '\\x01N0BK\\tT98\\x04' | socat -t2 - TCP4:$B:12345 | cat -v; echo 'other|'\n"
      "sh 'twgShow 0\\n'\n");
  if (out.find("netns") != std::string::npos && out.find("lab: board") == std::string::npos)
    GTEST_SKIP() << out;
  EXPECT_EQ(Count(out, "^AN0KB\tT\ttwgRouter\tB3^D|"), 2u) << "once whole, once split:\n" << out;
  EXPECT_NE(out.find("^AN0ER\t00\tTI\tD3^D|"), std::string::npos) << out;
  EXPECT_NE(out.find("JQ\t0003\t01\tN\tN\t0007\t"), std::string::npos) << out;
  EXPECT_NE(out.find("\nother|"), std::string::npos) << "an unregistered address gets nothing:\n" << out;
  EXPECT_NE(out.find("10.77.0.16"), std::string::npos) << out;
}

}  // namespace
