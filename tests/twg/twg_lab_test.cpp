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
  const std::string client = "socat -t2 - TCP4:$B:12345,bind=$A | cat -v; echo '|'\n";
  const std::string out = InLab(
      "echo 'tnp-server = off' >> $D/settings\n"
      "echo rebootBoard | timeout 5 socat - UNIX-CONNECT:$S >/dev/null\n"
      "for i in $(seq 1 150); do [ \"$(grep -c 'Configuration successfully loaded' $D/console.log)\" -ge 2 ] && break; "
      "sleep 0.2; done\n"
      "echo twgLanTaskStart | timeout 5 socat - UNIX-CONNECT:$S >/dev/null; sleep 0.5\n"
      "printf '\\x01N0BK\\tT98\\x04' | " +
      client + "(printf '\\x01N0BK'; sleep .5; printf '\\tT98\\x04') | " + client +
      "printf '\\x01N0TI\\t0003\\t000749\\x04' | " + client + "sleep 0.5\n" +
      "(printf '\\x01N0QJ\\t00031B\\x04'; sleep 1) | " + client +
      "printf '\\x01N0BK\\tT98\\x04' | socat -t2 - TCP4:$B:12345 | cat -v; echo 'other|'\n"
      "echo 'twgShow 0' | timeout 5 socat - UNIX-CONNECT:$S\n");
  if (out.find("netns") != std::string::npos && out.find("lab: board") == std::string::npos)
    GTEST_SKIP() << out;
  EXPECT_EQ(Count(out, "^AN0KB\tT\ttwgRouter\tB3^D|"), 2u) << "once whole, once split:\n" << out;
  EXPECT_NE(out.find("^AN0ER\t00\tTI\tD3^D|"), std::string::npos) << out;
  EXPECT_NE(out.find("JQ\t0003\t01\tN\tN\t0007\t"), std::string::npos) << out;
  EXPECT_NE(out.find("\nother|"), std::string::npos) << "an unregistered address gets nothing:\n" << out;
  EXPECT_NE(out.find("10.77.0.16"), std::string::npos) << out;
}

}  // namespace
