// End to end on the control network: boards in network namespaces boot by BOOTP from
// dnsmasq, download their code and configuration by TFTP and obey the control center.

#include <gtest/gtest.h>
#include <unistd.h>

#include <chrono>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <regex>
#include <sstream>
#include <string>
#include <thread>

#include "tests/lab/LabRun.h"

namespace fs = std::filesystem;

namespace {

using lab::Count;
using lab::ReadFile;
using lab::Result;
using lab::RunCommand;

class Lab : public ::testing::Test {
 protected:
  void SetUp() override {
    if (::geteuid() != 0)
      GTEST_SKIP() << "network namespaces need root";
    dir_ = fs::temp_directory_path() / ("rclab-" + std::to_string(::getpid()) + "-" +
                                        ::testing::UnitTest::GetInstance()->current_test_info()->name());
    fs::remove_all(dir_);
    fs::create_directories(dir_);
    auto up = RunCommand(std::string(LABNET) + " up " + dir_.string() + " " + LAB_BUILD_DIR + " 2");
    if (up.code != 0 && up.out.find("netns") != std::string::npos) {
      GTEST_SKIP() << "network namespaces cannot be made here: " << up.out;
    }
    ASSERT_EQ(up.code, 0) << up.out;
    std::string env = ReadFile(dir_ / "lab.env");
    auto at = env.find("srv=");
    server_ = env.substr(at + 4, env.find('\n', at) - at - 4);
    up_ = true;
    for (int i = 1; i <= 2; ++i) {
      ASSERT_TRUE(WaitFor(i, "Configuration successfully loaded", 1)) << Console(i);
    }
  }

  void TearDown() override {
    if (up_)
      RunCommand(std::string(LABNET) + " down " + dir_.string());
    if (!dir_.empty())
      fs::remove_all(dir_);
  }

  std::string Console(int board) const { return ReadFile(dir_ / ("b" + std::to_string(board)) / "console.log"); }

  // Until the board's console shows `text` `times` times; at most 4 minutes, a bound only for a
  // board that hangs (the lab runs beside other tests, on a machine however loaded), within the
  // 5 minutes that ./run test gives a case.
  bool WaitFor(int board, const std::string& text, std::size_t times) const {
    auto bound = std::chrono::steady_clock::now() + std::chrono::minutes(4);
    while (std::chrono::steady_clock::now() < bound) {
      if (Count(Console(board), text) >= times)
        return true;
      std::this_thread::sleep_for(std::chrono::milliseconds(50));
    }
    return false;
  }

  Result InServer(const std::string& command) const { return RunCommand("ip netns exec " + server_ + " " + command); }
  Result InBoard(int board, const std::string& command) const {
    std::string env = ReadFile(dir_ / "lab.env");
    std::string key = "board" + std::to_string(board) + "=";
    auto at = env.find(key);
    return RunCommand("ip netns exec " + env.substr(at + key.size(), env.find('\n', at) - at - key.size()) + " " +
                      command);
  }
  std::string Shell(int board, const std::string& line) const {
    // The board ends the session once it has answered the input's last line.
    return RunCommand("echo '" + line + "' | timeout 60 socat -t 60 - UNIX-CONNECT:" +
                      (dir_ / ("b" + std::to_string(board)) / "shell").string())
        .out;
  }
  static std::string Tool() { return std::string(LAB_BUILD_DIR) + "/RouterControl/tools/rccommand"; }

  fs::path dir_;
  std::string server_;
  bool up_ = false;
};

TEST_F(Lab, BoardsBootByBootpAndDownloadTheirCodeAndConfiguration) {
  for (int i = 1; i <= 2; ++i) {
    const std::string log = Console(i);
    // The first start finds no code: it downloads it and reboots; the second downloads the set.
    const char* const order[] = {
        "Bootp succeeded from server 10.77.0.1", "Checking CRC of /ata1/RC.SYS", "Downloading file boot/RC.SYS",
        "Downloaded /ata1/DNLOAD.SYS",           "reboot (start type 0x4)",      "/ata1/RC.SYS is up to date",
        "Downloading file boot/CFG.DAT",         "Downloaded /ata1/DNLOAD.CFG",  "Configuration successfully loaded"};
    std::size_t at = 0;
    for (const char* event : order) {
      at = log.find(event, at);
      ASSERT_NE(at, std::string::npos) << "board " << i << " lacks \"" << event << "\" in order:\n" << log;
    }
    const std::string show = Shell(i, "bootpShow");
    EXPECT_NE(show.find("Bootp Info (from 10.77.0.1)"), std::string::npos) << show;
    EXPECT_NE(show.find("Board IP Address         : 10.77.0.1" + std::to_string(i)), std::string::npos) << show;
    EXPECT_NE(show.find("Gateway IP Address       : 10.77.0.1\n"), std::string::npos) << show;
    EXPECT_NE(show.find("Subnet Mask              : 255.255.255.0"), std::string::npos) << show;
    EXPECT_NE(show.find("Host Configuration Name  : boot/CFG.DAT"), std::string::npos) << show;
    EXPECT_NE(show.find("Reboot Port              : 0x1e00"), std::string::npos) << show;
    EXPECT_TRUE(fs::exists(dir_ / ("b" + std::to_string(i)) / "ata1" / "BOOTP.DAT"));
  }
}

TEST_F(Lab, RebootCommandFromTheServerRestartsTheBoardAndOthersAreRefused) {
  // From board 2's address the command is refused and logged; board 1 stays up.
  auto refused = InBoard(2, Tool() + " command 10.77.0.11 0x1e00 REBOOT 02:00:00:00:10:01");
  ASSERT_EQ(refused.code, 0) << refused.out;
  ASSERT_TRUE(WaitFor(1, "Board command from 10.77.0.12 refused", 1)) << Console(1);
  EXPECT_EQ(Count(Console(1), "Reboot command received"), 0u);

  auto sent = InServer(Tool() + " command 10.77.0.11 0x1e00 REBOOT 02:00:00:00:10:01");
  ASSERT_EQ(sent.code, 0) << sent.out;
  ASSERT_TRUE(WaitFor(1, "Reboot command received--rebooting", 1)) << Console(1);
  ASSERT_TRUE(WaitFor(1, "Configuration successfully loaded", 2)) << Console(1);
  EXPECT_EQ(Count(Console(1), "Bootp succeeded"), 3u);
  EXPECT_EQ(Count(Console(2), "Reboot command received"), 0u);
}

// The control center's clear of persistent memory: the board marks its status table to be
// started empty, reboots, and comes up with an empty table saying why.
TEST_F(Lab, ClearPersistentMemoryCommandRestartsTheBoardWithAnEmptyStatusTable) {
  auto sent = InServer(Tool() + " command 10.77.0.11 0x1e00 CLRPMM 02:00:00:00:10:01");
  ASSERT_EQ(sent.code, 0) << sent.out;
  ASSERT_TRUE(WaitFor(1, "Configuration successfully loaded", 2)) << Console(1);
  EXPECT_TRUE(WaitFor(1, "Reinitializing status because persistent status clear was requested", 1)) << Console(1);
  EXPECT_EQ(Count(Console(2), "Reinitializing status"), 0u);
}

TEST_F(Lab, BoardInformationForThreeFunctionsComesInOneReply) {
  auto r = InServer(Tool() + " info 10.77.0.11 0x1e01 generalBoardInfo memBoardInfo crcBoardInfo");
  ASSERT_EQ(r.code, 0) << r.out;
  EXPECT_EQ(Count(r.out, "reply "), 1u) << r.out;
  EXPECT_NE(r.out.find("174 bytes, board 0"), std::string::npos) << r.out;
  EXPECT_NE(r.out.find("generalBoardInfo (88)"), std::string::npos) << r.out;
  EXPECT_NE(r.out.find("crcBoardInfo (4)"), std::string::npos) << r.out;
}

TEST_F(Lab, ConfigurationVersionRequestGetsOneAnswerPerBoard) {
  auto r = InServer(Tool() + " version 10.77.0.255 10.77.0.1 2");
  ASSERT_EQ(r.code, 0) << r.out;
  EXPECT_EQ(Count(r.out, "board 0 STUDIO   02:00:00:00:10:01 ip 10.77.0.11 reboot 0x1e00 comm 0x1f00"), 1u) << r.out;
  EXPECT_EQ(Count(r.out, "board 1 STUDIO   02:00:00:00:10:02 ip 10.77.0.12"), 1u) << r.out;
  EXPECT_EQ(Count(r.out, "current  LABSET   Wed Dec 16 12:00:00 2026"), 2u) << r.out;
}

// Shell functions for the scripts run in the lab's peer namespace. Each waits for what it needs,
// never for a fixed time; the bounds only keep a broken board from hanging a test.
//   sh TEXT                  the board's shell runs TEXT; its answer, once the board ends the session
//   send BYTES               one datagram to the board's ES port 420; the board's reply, as hex
//   wait_for FILE PATTERN    until FILE holds a line matching PATTERN
//   listening u|t ADDR PORT  until a UDP (u) or TCP (t) socket of the namespace is bound there
const char* const kPeerFunctions = R"SH(
sh() { printf "$1" | timeout 60 socat -t 60 - UNIX-CONNECT:$S; }
send() {
  # A datagram sent before the board's ES task holds its port is refused (an ICMP port
  # unreachable, read as "Connection refused") and taken by nobody: sent again until it is.
  for i in $(seq 600); do
    exec 3<>/dev/udp/$B/420
    printf "$1" >&3
    timeout 60 dd bs=65535 count=1 status=none <&3 >reply.bin 2>reply.err
    status=$?
    exec 3<&-
    if [ $status -eq 0 ]; then xxd -p reply.bin; return 0; fi
    grep -q refused reply.err || { cat reply.err; return 1; }
    sleep 0.1
  done
  echo "nothing takes datagrams on $B:420"; return 1
}
wait_for() {
  for i in $(seq 600); do grep -q -- "$2" "$1" 2>/dev/null && return 0; sleep 0.1; done
  echo "timed out: $2 in $1"; return 1
}
listening() {
  for i in $(seq 600); do [ -n "$(ss -Hln$1 "src $2:$3")" ] && return 0; sleep 0.1; done
  echo "nothing listens on $2:$3"; return 1
}
)SH";

}  // namespace

// The lab shell: one board on the two-router set, a shell in the peer namespace with the
// board's address, port, directory and shell socket and the TNP LAN panel's address set; the
// board answers on its shell socket and the panel's address takes a UDP echo.
TEST(LabShell, OpensAPeerShellWithTheBoardAndTheSetsLanAddresses) {
  if (::geteuid() != 0)
    GTEST_SKIP() << "network namespaces need root";
  const std::string commands = std::string(kPeerFunctions) +
                               "echo \"B=$B P=$P IF=$IF A=$A\"\n"
                               "sh 'bootpShow\\n'\n"
                               "socat UDP4-RECVFROM:7777,bind=$A,fork EXEC:cat &\n"
                               "listening u $A 7777\n"
                               "exec 3<>/dev/udp/$A/7777; echo ping >&3\n"
                               "timeout 60 dd bs=100 count=1 status=none <&3; exec 3<&-\n"
                               "kill %1\n";
  const fs::path input = fs::temp_directory_path() / ("labshell-" + std::to_string(::getpid()));
  std::ofstream(input) << commands;
  const Result r = RunCommand(std::string(LAB_SCRIPT) + " " + LAB_BUILD_DIR + " shell < " + input.string());
  fs::remove(input);
  if (r.code != 0 && r.out.find("netns") != std::string::npos)
    GTEST_SKIP() << r.out;
  ASSERT_EQ(r.code, 0) << r.out;
  EXPECT_NE(r.out.find("B=10.77.0.11 P=7936 IF=br0 A=10.77.0.16"), std::string::npos) << r.out;
  EXPECT_NE(r.out.find("10.77.0.11"), std::string::npos) << r.out;
  EXPECT_NE(r.out.find("ping\n"), std::string::npos) << r.out;
}

namespace {

// socat in the lab's peer namespace is an ES panel on the LAN of a board on the two-router set
// (real time): a read, an association, a take with its acknowledgement and the crosspoint it
// made, and a cycle of TTIM items until it is muted.
TEST(EsLanPanel, SocatIsAnsweredAndItsTakeIsInTheMatrix) {
  if (::geteuid() != 0)
    GTEST_SKIP() << "network namespaces need root";
  const fs::path input = fs::temp_directory_path() / ("eslanlab-" + std::to_string(::getpid()));
  // Each request waits for its reply; the take is looked for in the matrix until it is there; the
  // TTIM items are read until two have come, then the mute ends them.
  std::ofstream(input)
      << kPeerFunctions
      << "cd \"$(mktemp -d)\"; trap 'rm -rf \"$PWD\"' EXIT\n"
         "send '\\x01\\x00\\x03\\x00\\x03\\x00\\x00\\x00\\x00\\x07\\x02\\x22\\x41'\n"
         "send '\\x01\\x00\\x03\\x00\\x09\\x00\\x00\\x00\\x00\\x07\\x03\\x0b\\x00\\x05'\n"
         "send '\\x01\\x00\\x03\\x00\\x03\\x00\\x00\\x00\\x00\\x07\\x07\\x42\\x00\\x00\\x00\\x07\\x00\\x03'\n"
         "for i in $(seq 600); do sh 'matrixShow 0,3,1\\n' > matrix.txt; grep -q '^      3     7 ' matrix.txt && break;"
         " sleep 0.1; done\n"
         "cat matrix.txt\n"
         "exec 3<>/dev/udp/$B/420\n"
         "printf '\\x01\\x00\\x03\\x00\\x03\\x00\\x00\\x00\\x00\\x07\\x07\\x3f\\x08\\x00\\x00\\x01\\x00\\x24' >&3\n"
         "items=0\n"
         "for i in $(seq 30); do\n"
         "  n=$(timeout 60 dd bs=65535 count=1 status=none <&3 | xxd -p | tr -d '\\n' | grep -o '230124' | wc -l)\n"
         "  items=$((items + n)); [ $items -ge 2 ] && break\n"
         "done\n"
         "printf '\\x01\\x00\\x03\\x00\\x03\\x00\\x00\\x00\\x00\\x07\\x02\\x3f\\x09' >&3\n"
         "exec 3<&-\n"
         "echo \"ttim items $items\"\n";
  const Result r =
      RunCommand("timeout 280 " + std::string(LAB_SCRIPT) + " " + LAB_BUILD_DIR + " shell < " + input.string());
  fs::remove(input);
  if (r.code != 0 && r.out.find("netns") != std::string::npos)
    GTEST_SKIP() << "network namespaces cannot be made here: " << r.out;
  ASSERT_EQ(r.code, 0) << r.out;
  EXPECT_NE(r.out.find("\n01000300030000000007052301410002\n"), std::string::npos) << r.out;
  EXPECT_NE(r.out.find("\n01000900030000000007090c0002010003000502\n"), std::string::npos) << r.out;
  EXPECT_NE(r.out.find("\n0100030003000000000700\n"), std::string::npos) << "a header-only acknowledgement\n" << r.out;
  EXPECT_NE(r.out.find("\n      3     7 "), std::string::npos) << r.out;
  const auto items = r.out.find("ttim items ");
  ASSERT_NE(items, std::string::npos) << r.out;
  EXPECT_GE(std::stoi(r.out.substr(items + 11)), 2) << "one TTIM item a second until the mute\n" << r.out;
}

}  // namespace

namespace {

// socat in the lab's peer namespace plays the set's LAN routers: the ES router at C hears a take
// queued on L5 from the board's port 53, and the TNP router at T hears the client initialise it
// and the takes on L8 and L9 leave as one TJ frame with level mask 00000005.
TEST(LanRouters, TheEsAndTnpRoutersHearTheBoardsTakes) {
  if (::geteuid() != 0)
    GTEST_SKIP() << "network namespaces need root";
  const fs::path input = fs::temp_directory_path() / ("lanrouters-" + std::to_string(::getpid()));
  // The routers listen before the board is asked to send; the client is polled until its
  // initialisation has reached the TNP router, and the script ends once the takes have come.
  std::ofstream(input)
      << kPeerFunctions
      << "cd \"$(mktemp -d)\"; trap 'rm -rf \"$PWD\"' EXIT\n"
         "socat -u UDP4-RECVFROM:420,bind=$C,fork SYSTEM:'xxd -p | tr -d \"\\\\n\"; echo' > es.txt &\n"
         "socat -u TCP4-LISTEN:12345,bind=$T,reuseaddr,fork - > tnp.txt &\n"
         "listening u $C 420; listening t $T 12345\n"
         "sh 'escAddTake 5,5,3,4\\nescSendTakes\\n' >/dev/null\n"
         "for i in $(seq 600); do\n"
         "  grep -q $'N0SB[^\\x04]*\\x04' tnp.txt && break\n"
         "  sh 'npcSendPoll\\n' >/dev/null; sleep 0.1\n"
         "done\n"
         "sh 'npcAddTake 8,100,7,3\\nnpcAddTake 9,102,7,3\\nnpcSendTakes\\n' >/dev/null\n"
         "wait_for es.txt '0402$'; wait_for tnp.txt $'N0TJ[^\\x04]*\\x04'\n"
         "kill %1 %2; wait\n"
         "sed 's/^/es /' es.txt; echo; cat -v tnp.txt; echo\n";
  const Result r =
      RunCommand("timeout 280 " + std::string(LAB_SCRIPT) + " " + LAB_BUILD_DIR + " shell < " + input.string());
  fs::remove(input);
  if (r.code != 0 && r.out.find("netns") != std::string::npos)
    GTEST_SKIP() << "network namespaces cannot be made here: " << r.out;
  ASSERT_EQ(r.code, 0) << r.out;
  // 01, the device number twice, the sequence byte, three zeros, 00, length 09, the take body.
  EXPECT_TRUE(std::regex_search(r.out, std::regex("\nes 01(....)\\1..00000000"
                                                  "09014200050003000402\n")))
      << r.out;
  for (const char* frame :
       {"^AN0UB\tDJ54^D", "^AN0BK\tDA8^D", "^AN0QJE7^D", "^AN0SB\tDJ56^D", "^AN0TJ\t0003\t01\t0007\t00000005\t47^D"}) {
    EXPECT_NE(r.out.find(frame), std::string::npos) << frame << "\n" << r.out;
  }
}

// A scripted ES controller at C (socat with a few lines of shell) answers the poll 22 55 with
// an active state and everything else with an empty acknowledgement: escShow shows it Active.
// Stopped, the polls find it silent and the client turns to the standby C2. The script polls
// until the board shows each state, however slowly a loaded machine answers.
TEST(LanRouters, ASilentEsControllerTurnsTheClientToItsStandby) {
  if (::geteuid() != 0)
    GTEST_SKIP() << "network namespaces need root";
  const fs::path input = fs::temp_directory_path() / ("escontroller-" + std::to_string(::getpid()));
  std::ofstream(input) << kPeerFunctions << R"LAB(cd "$(mktemp -d)"; trap 'rm -rf "$PWD"' EXIT
cat > ctl.sh <<'CTL'
h=$(xxd -p | tr -d '\n'); s=${h:10:2}; d=${h:2:4}
head="\x01\x${d:0:2}\x${d:2:2}\x00\x00\x$s\x00\x00\x00\x00"
case ${h:22} in
  *2255*) printf "$head\x07\x23\x01\x55\x02\x01\x00\x02" ;;
  *) printf "$head\x00" ;;
esac
CTL
socat UDP4-RECVFROM:420,bind=$C,fork SYSTEM:'bash ./ctl.sh' &
poll_until() { for i in $(seq 2400); do sh 'escSendPoll\n' >/dev/null; sh 'escShow\n' | grep 'restart' | grep -q "^ *$1" && return; sleep 0.1; done; }
poll_until 'Active restart False master True'
sh 'escShow\n' | grep 'restart' | sed 's/^/answered /'
kill %1; wait %1 2>/dev/null
poll_until 'Active restart False master False'
sh 'escShow\n' | grep 'restart' | sed 's/^/silent /'
)LAB";
  const Result r =
      RunCommand("timeout 280 " + std::string(LAB_SCRIPT) + " " + LAB_BUILD_DIR + " shell < " + input.string());
  fs::remove(input);
  if (r.code != 0 && r.out.find("netns") != std::string::npos)
    GTEST_SKIP() << "network namespaces cannot be made here: " << r.out;
  ASSERT_EQ(r.code, 0) << r.out;
  EXPECT_NE(r.out.find("answered   Active restart False master True"), std::string::npos) << r.out;
  EXPECT_NE(r.out.find("silent   Active restart False master False"), std::string::npos) << r.out;
}

}  // namespace

namespace {

// The lab's PC installation (labnet.sh up ... --pc) and the suite's status servers started by
// the component layer in the server namespace: the board status server sees both boards'
// hallos and their general information, reports a stopped board silent and asks it again when
// it comes back; a PC take through the legacy link reaches the router status server's
// subscriber and its table; a machine report sent by netprobe reaches the machine status
// server's subscriber.
TEST(PcSuite, TheStatusServersFollowTheLabsBoards) {
  if (::geteuid() != 0)
    GTEST_SKIP() << "network namespaces need root";
  const fs::path input = fs::temp_directory_path() / ("pcsuite-" + std::to_string(::getpid()));
  std::ofstream(input)
      << R"lab(settings() { corvane-settings --root "$CORVANE_ROOT" set-number "HKEY_LOCAL_MACHINE\\SOFTWARE\\Tarnwood\\Corvane\\$1" "$2" "$3" >/dev/null; }
settings Components "Idle Delay" 600000
settings CardWatch "Board Watch Period" 3000
# Waits until file $1 holds $2 lines matching $3; the bound (240 s) only ends a hang: a board
# stopped long enough to be reported silent is reset by its watchdog when it goes on, and its
# new start (slower under the sanitizers, on a loaded machine) comes before its next hallo.
until_lines() { for ((t = 0; t < 2400; t++)); do [[ $(grep -c -- "$3" "$1") -ge $2 ]] && return 0; sleep 0.1; done; echo "timed out: $3 in $1"; cat "$1"; return 1; }
W=$(mktemp -d); trap 'rm -rf "$W"' EXIT
comtool subscribe Corvane.Board.Status.Server IBoardStat.advise -1 0x21 --sink IBoardNotify >$W/first &
# The boards may answer the server's first request before this subscription is made: ask again.
until_lines $W/first 1 'cookie' && comtool call Corvane.Board.Status.Server IBoardStat.requestAllBoardInfo >/dev/null
# A hallo is told only when it changes: one that came before the subscription is the server's own copy.
hallo='\\200\\000\\000\\000\\001\\0[02][01]'
until_hallo() {
  for ((t = 0; t < 600; t++)); do
    grep -q -- "boardNum = $1, infoType = 32, length = 16, info = \"$hallo" $W/first && return 0
    comtool call Corvane.Board.Status.Server IBoardStat.getHelloInfo $1 2>/dev/null | grep -q -- "halloInfo = \"$hallo" && return 0
    sleep 0.1
  done
  echo "timed out: the hallo of board $1"; cat $W/first; comtool call Corvane.Board.Status.Server IBoardStat.getHelloInfo $1; return 1
}
until_hallo 0 && until_hallo 1 &&
  until_lines $W/first 1 'boardNum = 0, infoType = 1,' && until_lines $W/first 1 'boardNum = 1, infoType = 1,' &&
  echo "both hallos and general information"
grep -q 'boardNum = 0, infoType = 1, length = 88, info = "[^"]*\\002\\000\\000\\000\\020\\001' $W/first && echo "board 0 ethernet ok"
grep -q 'boardNum = 1, infoType = 1, length = 88, info = "[^"]*\\002\\000\\000\\000\\020\\002' $W/first && echo "board 1 ethernet ok"
comtool subscribe Corvane.Board.Status.Server IBoardStat.advise 0 0x21 --sink IBoardNotify >$W/board0 &
until_lines $W/board0 1 'cookie'
source "$D/../lab.env"
for pid in $(ip netns pids "$board1"); do [[ "$(cat /proc/$pid/comm)" == routercontrol ]] && rc=$pid; done
kill -STOP $rc
until_lines $W/board0 1 'infoType = 32, length = 16, info = "\\200\\000\\000\\000\\000\\000' && echo "board 0 silent"
kill -CONT $rc
until_lines $W/board0 2 'infoType = 32' && until_lines $W/board0 1 'infoType = 1,' && echo "board 0 back with fresh information"
comtool subscribe Corvane.Router.Status.Server IRouterStatus.adviseAll --sink IRouterNotify >$W/router &
until_lines $W/router 1 'cookie'
echo 0016000d00198051802000003101000000010000000100000002000300050000 | xxd -r -p | socat -u - UDP4-DATAGRAM:225.0.0.32:$P
until_lines $W/router 1 'output = 3, input = 2, level = 0, flags = 1, panel = 5, rsp = 0' && echo "take told"
comtool call Corvane.Router.Status.Server IRouterStatus.getFullStatus 3 0 | tr '\n' ' '; echo
comtool subscribe Corvane.Machine.Status.Server IMachStat.advise -1 --sink IMachNotify >$W/machines &
until_lines $W/machines 1 'cookie'
netprobe send 0x8052 00183000000d000180528000700280000000$(printf '00%.0s' {1..16}) >/dev/null
until_lines $W/machines 1 'machineNum = 0, state = 2' && echo "machine 0 off"
comtool stop Corvane.Board.Status.Server >/dev/null 2>&1 || true
kill %1 %2 %3 %4 2>/dev/null
)lab";
  const Result r =
      RunCommand("timeout 300 " + std::string(LAB_SCRIPT) + " " + LAB_BUILD_DIR + " shell --pc < " + input.string());
  fs::remove(input);
  if (r.code != 0 && r.out.find("netns") != std::string::npos)
    GTEST_SKIP() << "network namespaces cannot be made here: " << r.out;
  for (const char* expected :
       {"both hallos and general information", "board 0 ethernet ok", "board 1 ethernet ok", "board 0 silent",
        "board 0 back with fresh information", "take told", "input = 2 flags = 1 panel = 5 rsp = 0", "machine 0 off"})
    EXPECT_NE(r.out.find(expected), std::string::npos) << expected << "\n" << r.out;
}

}  // namespace
