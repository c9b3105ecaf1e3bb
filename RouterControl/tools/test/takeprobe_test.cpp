// End to end: takeprobe on a board made by scripts/two-router-board. A take goes from the probe
// device through the routing engine into the simulated matrix, and the answered list comes back
// with its frame; a take over tie lines is moved onto the tie line's input and lands five frames
// later; a data-router take with an off time breaks before it makes; a line it cannot read is
// reported with its number and skipped.
#include <arpa/inet.h>
#include <gtest/gtest.h>
#include <netinet/in.h>
#include <poll.h>
#include <sys/socket.h>
#include <sys/wait.h>
#include <unistd.h>

#include <thread>

#include <array>
#include <atomic>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <map>
#include <regex>
#include <sstream>
#include <string>
#include <vector>

#include "RouterControl/core/testing/programRun.h"
#include "cli/testing/programRun.h"

namespace {

namespace fs = std::filesystem;
using rc::test::RunCommand;
using rc::test::Slurp;

// Times of day and addresses differ from run to run: their values are masked. So is the frame
// in which the observers' task prints an answered list: it runs at routine priority, in the
// frame after the feedback pass or, on a loaded machine, one later. Switch ids count every
// list taken since the board started (the refresher's too, as many as the start-up's frames
// give it): they are masked as well.
std::string Masked(const std::string& text) {
  static const std::regex varying(
      R"(((time|task id|routerSwitch|routerStatus|&\(rcData\[0\]\)|switchId|Last Switch Id) = ).*)");
  static const std::regex answered(R"(frame [0-9]+: list answered)");
  static const std::regex row(R"(( {20,})[0-9]+(   [0-9]+ [0-9] [A-Z] \|))");
  const std::string masked =
      std::regex_replace(std::regex_replace(text, varying, "$1*"), answered, "frame *: list answered");
  static const std::regex storeRow(R"((\n  0 +)[0-9]+(   0 0 R))");
  return std::regex_replace(std::regex_replace(masked, row, "$1*$2"), storeRow, "$1*$2");
}

class TakeProbe : public ::testing::Test {
 protected:
  fs::path parent = fs::path(::testing::TempDir()) / ("rc_takeprobe_" + std::to_string(::getpid()));
  fs::path board = parent / "b1";
  void SetUp() override {
    fs::remove_all(parent);
    auto [made, code] =
        RunCommand(std::string(SOURCE_ROOT) + "/scripts/two-router-board " + board.string() + " " BUILD_ROOT " 2>&1");
    ASSERT_EQ(code, 0) << made;
  }
  void TearDown() override { fs::remove_all(parent); }

  // Standard output, or standard error with `errors`.
  std::pair<std::string, int> Probe(const std::string& input, bool errors = false, const std::string& options = "") {
    const fs::path in = parent / "probe.in";
    std::ofstream(in) << input;
    const std::string streams = errors ? " 2>&1 >/dev/null" : " 2>/dev/null";
    return RunCommand(std::string(TAKEPROBE_BINARY) + " --board " + board.string() + options + " < " + in.string() +
                      streams);
  }
};

// The demonstration: input 5 to output 2 of level 0 (level 1 follows) is in the matrix in the
// frame after the message and answered E_OK in that frame (printed before the frame's
// switches), carried by the status table with the
// probe's panel, and every list is home.
TEST_F(TakeProbe, ATakeReachesTheMatrixTheStatusTableAndItsRequester) {
  auto [out, code] = Probe("take 0 5 2\nend\nframes 6\nlogicalStatusShow 0,0,4,0\nswitchListStoreShow 0\n");
  EXPECT_EQ(code, 0) << out;
  EXPECT_NE(out.find("frame 1: list answered"), std::string::npos) << out;
  EXPECT_EQ(Masked(out), Slurp(fs::path(SOURCE_ROOT) / "RouterControl/tools/test/takeprobe_take.golden"));
}

// A take of input 9 (reached over a tie line from board 2's level) to output 3 of level 0: the
// source take on level 2 and the moved takes are passed on as not for this board, and the moved
// takes land in the matrix five frames later on the tie line's input.
// On PAL: the tie line's deferred take is timed by the time code, and on NTSC's drop-frame code
// a board that starts in the first second of most minutes skips two frame numbers on the way.
TEST_F(TakeProbe, ATakeOverATieLineIsSwitchedFiveFramesLater) {
  auto [out, code] = Probe("take 0 9 3\nend\nframes 9\nresolverShow\n", false, " --video PAL");
  EXPECT_EQ(code, 0) << out;
  for (const char* line : {
           "frame 1: matrix level 1 output 3 input 9\n",
           // The requested take names its panel (1) even where it is not for this board.
           "   0:     0     16     3     0    13     3     0 0400   0     1 0012 E_NOT_FOR_ME\n",
           "   2:     2      9    16     2     9    13     0 0401  99  8191 0012 E_NOT_FOR_ME\n",
           "frame 6: matrix level 0 output 3 input 13\n",
           "frame 6: matrix level 6 output 3 input 13\n",
           "   0:     0     16     3     0    13     3     0 2401   0     1 0000 \n",
           "Level 0 is followed by levels -- 1, \n",
           "TieLine Resolver",
       }) {
    EXPECT_NE(out.find(line), std::string::npos) << line << "\n" << out;
  }
}

// The demonstration of the path trace and the data router: group 0's tie line 0 carries input 9
// to output 3; on L3 (off time 0x10: ten frames) output 2 gets the safe input at once and input 5
// eleven frames later, with its reverse switch (input 2 to output 5) and the reverse mark.
TEST_F(TakeProbe, ADataRouterTakeBreaksBeforeItMakes) {
  auto [out, code] = Probe("take 0 9 3\nend\ntake 3 5 2\nend\nframes 20\npathTrace 0\nlogicalStatusShow 3,0,8,0\n");
  EXPECT_EQ(code, 0) << out;
  for (const char* line : {
           "frame 1: matrix level 3 output 2 input 0\n",
           "   0:     3      0     2     3     0     2     0 2001   0     1 0000 \n",
           "frame 12: matrix level 3 output 2 input 5\n",
           "frame 12: matrix level 3 output 5 input 2\n",
           "   0:     3      5     2     3     5     2     0 2801   0     1 0000 \n",
           "   1:     3      2     5     3     2     5     0 2001   0     1 0000 \n",
           "Tie line 0 Number of outputs = 1 Current Input = IN9     \nOUT3     \nTie line 1 Number of outputs = 0 \n",
           "0x0801 0005 IN5      0002 OUT2 ",
       }) {
    EXPECT_NE(out.find(line), std::string::npos) << line << "\n" << out;
  }
  EXPECT_EQ(out.find("frame 11: matrix level 3"), std::string::npos) << out;
}

TEST_F(TakeProbe, LinesItCannotReadAreReportedWithTheirNumberAndSkipped) {
  auto [err, code] = Probe(
      "take 0 5\ntake 0 5 9000\nframes 0\nevent 0 10:00:00:00\nevent 3 25:00:00:00\nlock 0\ntake 0 5 2\nend\n", true);
  EXPECT_EQ(code, 0) << err;
  for (const char* line :
       {"takeprobe: line 1: expected take L I O [CPID [PW]]", "takeprobe: line 2: bad output \"9000\" (0 to 8191)",
        "takeprobe: line 3: bad frame count \"0\" (1 to 100000)",
        "takeprobe: line 4: event 0 is already defined or not 1 to 255",
        "takeprobe: line 5: bad time \"25:00:00:00\" (HH:MM:SS:FF)",
        "takeprobe: line 6: expected lock L O [CPID [PW]]"}) {
    EXPECT_NE(err.find(line), std::string::npos) << line << "\n" << err;
  }
  EXPECT_EQ(err.find("line 7"), std::string::npos) << err;
  // Nothing of the bad lines was filed: the good take is the only list.
  auto [out, outCode] = Probe("take 0 5 9000\ntake 0 5 2\nend\nframes 6\nswitchListStoreShow 0\n");
  // (The board starts on the table the first run left, which it drives as a refresh.)
  EXPECT_NE(out.find("         1 (1OK) T1 - Switches successfully queued"), std::string::npos) << out;
  EXPECT_NE(out.find("frame 1: matrix level 0 output 2 input 5"), std::string::npos) << out;
}

// 13 and 30 messages of 16 takes on L0, which L1 follows, filed in one frame: each list becomes
// 32 crosspoints. The storyboard counts a list in its own takes (18 lists in the first frame of
// the bus's 300, 12 in each later one of its 67 %); the bank holds 400 crosspoints, so 12 lists a
// frame, and a list the loading bank has no room for waits for the next bank. Every crosspoint is
// made, the last list's input is the one each output keeps, and every list is answered with all
// its entries E_OK.
TEST_F(TakeProbe, MessagesBeyondTheBusWaitForLaterFramesAndAreAllMadeAndAnswered) {
  static const std::regex switched(R"(frame ([0-9]+): matrix level ([01]) output ([0-9]+) input ([0-9]+))");
  static const std::regex entry(R"(\n +[0-9]+: +[0-9]+ +[0-9]+ +[0-9]+ +[0-9]+ +[0-9]+ +[0-9]+ +[0-9]+ +[0-9A-F]{4} +[0-9]+ +[0-9]+ ([0-9A-F]{4}) )");
  for (const int messages : {13, 30}) {
    SCOPED_TRACE(messages);
    std::string input;
    for (int m = 0; m < messages; ++m) {
      for (int output = 0; output < 16; ++output)
        input += "take 0 " + std::to_string(1 + m % 8) + " " + std::to_string(output) + "\n";
      input += "end\n";
    }
    auto [out, code] = Probe(input + "frames 12\n");
    ASSERT_EQ(code, 0) << out;
    std::map<int, int> perFrame;
    std::map<std::pair<int, int>, int> last;  // the input last switched on each level and output
    int made = 0;
    for (auto it = std::sregex_iterator(out.begin(), out.end(), switched); it != std::sregex_iterator(); ++it) {
      ++perFrame[std::stoi((*it)[1])];
      last[{std::stoi((*it)[2]), std::stoi((*it)[3])}] = std::stoi((*it)[4]);
      ++made;
    }
    // The second run's board starts on the table the first left (16 outputs on L0 and L1) and
    // drives it onto its crosspoints before the takes.
    const int driven = messages == 13 ? 0 : 32;
    EXPECT_EQ(made, messages * 32 + driven) << "every crosspoint is made";
    ASSERT_FALSE(perFrame.empty()) << out;
    const int lastFrame = 1 + (messages - 1) / 12;
    EXPECT_EQ(perFrame.begin()->first, 1);
    EXPECT_EQ(perFrame.rbegin()->first, lastFrame) << "made within the frames the bus allows";
    for (const auto& [frame, count] : perFrame) EXPECT_LE(count, 400) << "frame " << frame << ": more than a bank holds";
    EXPECT_EQ(last.size(), 32u);
    for (const auto& [where, carried] : last) EXPECT_EQ(carried, 1 + (messages - 1) % 8) << where.first << "," << where.second;
    int answered = 0, entries = 0;
    for (std::size_t at = out.find("list answered"); at != std::string::npos; at = out.find("list answered", at + 1))
      ++answered;
    EXPECT_EQ(answered, messages);
    for (auto it = std::sregex_iterator(out.begin(), out.end(), entry); it != std::sregex_iterator(); ++it) {
      EXPECT_EQ((*it)[1], "0000") << it->str();
      ++entries;
    }
    EXPECT_EQ(entries, messages * 32);
    EXPECT_EQ(out.find("allResponsesOk = 0"), std::string::npos) << out;
  }
}

// Through panel 3's router device: one acknowledgement for the message, input 7 on output 3 of
// the switch-flagged levels in the next frame, and the status carries panel 3.
TEST_F(TakeProbe, APanelsConnectReachesTheMatrixThroughItsRouterDevice) {
  auto [out, code] =
      Probe("cmd CONNECT 0 255 7 3\nend\nframes 4\nlogicalStatusShow 0,0,4,0\ncmd NO_SUCH\n", false, " --panel 3");
  EXPECT_EQ(code, 0) << out;
  EXPECT_NE(out.find("frame 0: reply ACKNOWLEDGE"), std::string::npos) << out;
  EXPECT_NE(out.find("frame 1: matrix level 0 output 3 input 7"), std::string::npos) << out;
  EXPECT_NE(out.find("frame 1: matrix level 1 output 3 input 7"), std::string::npos) << out;
  // Level 1 is asked for and follows level 0: it is switched once.
  EXPECT_EQ(out.find("matrix level 1 output 3"), out.rfind("matrix level 1 output 3")) << out;
  EXPECT_NE(out.find("0x0001 0007 IN7      0003 OUT3     0003 DESK3"), std::string::npos) << out;
  auto [errors, ignored] = Probe("cmd CONNECT 2 0 7 3\ncmd NO_SUCH\n", true, " --panel 3");
  EXPECT_NE(errors.find("no command \"NO_SUCH\""), std::string::npos) << errors;
  // A refused command says why.
  auto [beyond, ok] = Probe("cmd CONNECT 0 255 9000 9000\n", false, " --panel 3");
  EXPECT_NE(beyond.find("frame 0: parameter error (refused with status 4 for destination 9000)"), std::string::npos)
      << beyond;
  // A panel the configuration does not hold is refused with the panels it does hold.
  auto [unknown, refused] = Probe("take 0 5 2\n", true, " --panel 99");
  EXPECT_EQ(refused, 1) << unknown;
  EXPECT_NE(unknown.find("takeprobe: no panel 99 in the board's configuration (it has 15 panels, 0 to 14)"),
            std::string::npos)
      << unknown;
}

}  // namespace

namespace {

// Input 3 to output 1 of L4, the level of the serial router on card 0's port 0: the list is
// answered once the emulated router replied, carrying its status; a router that never
// replies has the list released unconfirmed after 15 refresh periods, later than the other.
TEST_F(TakeProbe, ATakeOnASerialRoutersLevelIsAnsweredAfterTheRoutersReply) {
  static const std::regex answered(R"(frame ([0-9]+): list answered)");
  struct Case {
    const char* cards;
    const char* row;  // the list's row: level, input, output, physical ones, status
    const char* status;
  } cases[] = {
      {"0 router unused pty\n", "   0:     4      3     1     4     3     1     0 2001",
       "0x0001 0003 IN3      0001 OUT1"},
      {"0 router:never unused pty\n", "   0:     4      3     1     4     3     1     0 3081", nullptr},
  };
  int frames[2] = {};
  for (int i = 0; i < 2; ++i) {
    std::ofstream(board / "serial-cards") << cases[i].cards;
    // Each case from an empty status table: the first case's answered take is on the disk.
    fs::remove_all(board / "ata1" / "status");
    auto [out, code] = Probe("tickAdvance 300\ntake 4 3 1\nend\nframes 40\nlogicalStatusShow 4,0,4,0\n");
    EXPECT_EQ(code, 0) << out;
    EXPECT_NE(out.find(cases[i].row), std::string::npos) << cases[i].cards << out;
    if (cases[i].status) {
      EXPECT_NE(out.find(cases[i].status), std::string::npos) << out;
    }
    std::smatch m;
    ASSERT_TRUE(std::regex_search(out, m, answered)) << out;
    frames[i] = std::stoi(m[1]);
  }
  EXPECT_GE(frames[1] - frames[0], 10) << "the silent router's list waits out its periods";
}

}  // namespace

namespace {

// The two-router set's TNP panel TNPDESK (panel 11) through its TNP translator and router
// device: its name, an error definition, a TI that switches the crosspoint with its one
// ER 00, the source names split five to a message, and an unknown word left unanswered.
TEST_F(TakeProbe, ATnpPanelsCommandsAreAnsweredAsTnpFrames) {
  auto [out, code] = Probe("tnp BK d\ntnp QE 8E\ntnp TI 0003 0007 0000\nframes 3\ntnp QN S\ntnp qd\n", false,
                           " --panel 11 --reply tnp");
  EXPECT_EQ(code, 0) << out;
  for (const char* line : {
           "frame 0: tnp ^AN0KB^Id^ITNPDESK^I5D^D\n",
           "frame 0: tnp ^AN0EQ^I008E^IChecksum error^I77^D\n",
           "frame 0: tnp ^AN0ER^I00^ITI^ID3^D\n",
           "frame 1: matrix level 0 output 3 input 7\n",
           "tnp ^AN1NQ^IS^I05^ISAFE^IN^I000000FF^IIN1^I",
           "tnp ^AN0NQ^IS^I01^IIN15^IN^I000000FF^I02^D\n",
       }) {
    EXPECT_NE(out.find(line), std::string::npos) << line << "\n" << out;
  }
  EXPECT_EQ(out.find("Unknown command"), std::string::npos) << out;
  auto [errors, ignored] = Probe("tnp TI 3\n", true, " --panel 11");
  EXPECT_NE(errors.find("tnp needs --panel N --reply tnp"), std::string::npos) << errors;
}

// A panel subscribed to destination 3 by index hears the take to it unasked, as NY DJ with
// input 7 on levels 0 and 1, after the take's own ER 00.
TEST_F(TakeProbe, ATnpPanelSubscribedToADestinationHearsItsNewStatus) {
  auto [out, code] = Probe("tnp SB DJ 0003\ntnp TI 0003 0007 0000\nframes 6\n", false, " --panel 11 --reply tnp");
  EXPECT_EQ(code, 0) << out;
  const auto taken = out.find("tnp ^AN0ER^I00^ITI^ID3^D\n");
  const auto heard = out.find("tnp ^AN0NY^IDJ^I0003^I01^IN^IN^I0007^I00000003^I^IF2^D\n");
  ASSERT_NE(heard, std::string::npos) << out;
  EXPECT_LT(taken, heard) << out;
}

// Takes and protects by index and by name reach the device: each row's crosspoint or protect
// shows in the matrix and in the panel's own status query, not just in its ER 00.
TEST_F(TakeProbe, ATnpPanelsTakesAndProtectsByIndexAndByNameTakeEffect) {
  struct Case {
    const char* script;
    std::vector<const char*> expected;
  };
  const Case cases[] = {
      {"tnp TJ 0004 0001 0006 00000003\nframes 3\ntnp QJ 0004\n",
       {"matrix level 0 output 4 input 6", "tnp ^AN0JQ^I0004^I01^IN^IN^I0006^I00000003^I^I95^D"}},
      {"tnp TA OUT5 0001 IN9 00000002\nframes 3\ntnp QD OUT5\n",
       {"matrix level 1 output 5 input 9", "tnp ^AN0DQ^IOUT5^I01^IN^IN^IIN9^I00000002^I^I^I20^D"}},
      {"tnp TD OUT6 IN2 00000001\nframes 3\n", {"matrix level 0 output 6 input 2"}},
      {"tnp TJ 0004 0001 0006 00000003\nframes 3\ntnp PI 0004 00000003\nframes 3\ntnp QJ 0004\n",
       {"tnp ^AN0ER^I00^IPI^ID7^D", "tnp ^AN0JQ^I0004^I01^IP^IN^I0006^I00000003^ITNPDESK^I7A^D"}},
      {"tnp TD OUT7 IN3 00000003\nframes 3\ntnp PR OUT7 00000003\nframes 3\ntnp QD OUT7\n"
       "tnp UP OUT7 00000003\nframes 3\ntnp QD OUT7\n",
       {"tnp ^AN0DQ^IOUT7^I01^IP^IN^IIN3^I00000003^ITNPDESK^I^I08^D",
        "tnp ^AN0DQ^IOUT7^I01^IN^IN^IIN3^I00000003^I^I^I23^D"}},
  };
  for (const Case& c : cases) {
    auto [out, code] = Probe(c.script, false, " --panel 11 --reply tnp");
    EXPECT_EQ(code, 0) << c.script << out;
    for (const char* line : c.expected) EXPECT_NE(out.find(line), std::string::npos) << c.script << line << "\n" << out;
  }
}

// A list taken before the first video field (time stands still until the probe moves it)
// is stamped from the board clock: its submit time carries the board's date, not 1970, and
// does not come after its execute time. NTSC's drop-frame code runs up to two frames behind
// the clock's seconds late in a minute: a board set to such a second stamps the list as the
// first field will read the video time (08:00:58:29), not at 08:00:59:00.
TEST_F(TakeProbe, AListTakenBeforeTheFirstFieldIsStampedWithTheBoardsDate) {
  for (const char* date : {"", "date 12, 18, 2026, 8, 0, 59\n", "date 12, 18, 2026, 8, 1, 57\n"}) {
    auto [out, code] = Probe(std::string(date) + "take 0 7 3\nend\nframes 3\nswitchListShow 1\n");
    EXPECT_EQ(code, 0) << out;
    std::smatch submit, execute;
    ASSERT_TRUE(std::regex_search(out, submit, std::regex(R"(submit time = ([0-9]{8}\.[0-9]{6}:[0-9]{2}))"))) << out;
    ASSERT_TRUE(std::regex_search(out, execute, std::regex(R"(execute time = ([0-9]{8}\.[0-9]{6}:[0-9]{2}))")))
        << out;
    EXPECT_NE(submit[1].str().substr(0, 4), "1970") << out;
    EXPECT_LE(submit[1].str(), execute[1].str()) << date << out;
  }
}

// A protected destination names its protecting panel alike in the status query and in the
// update a subscribed panel hears, by index and by name.
TEST_F(TakeProbe, ATnpPanelHearsWhoProtectsADestinationAsItsQueryShowsIt) {
  auto [out, code] = Probe(
      "tnp TJ 0004 0001 0006 00000003\ntnp TD OUT7 IN3 00000003\nframes 3\n"
      "tnp SB DJ 0004\ntnp SB DS OUT7\ntnp PI 0004 00000003\ntnp PR OUT7 00000003\nframes 3\n"
      "tnp QJ 0004\ntnp QD OUT7\n",
      false, " --panel 11 --reply tnp");
  EXPECT_EQ(code, 0) << out;
  for (const char* line :
       {"NY^IDJ^I0004^I01^IP^IN^I0006^I00000003^ITNPDESK^I", "JQ^I0004^I01^IP^IN^I0006^I00000003^ITNPDESK^I",
        "NY^IDS^IOUT7^I01^IP^IN^IIN3^I00000003^ITNPDESK^I^I", "DQ^IOUT7^I01^IP^IN^IIN3^I00000003^ITNPDESK^I^I"}) {
    EXPECT_NE(out.find(line), std::string::npos) << line << "\n" << out;
  }
}

}  // namespace

namespace {

// A take on L5 goes out as an ES take datagram to its router (board LAN of the two-router set,
// 127.0.0.3), played by this test on a port of its own; the router's STOD reply confirms the
// output in the status table, and the list is answered once.
TEST_F(TakeProbe, ATakeOnAnEsLanRoutersLevelIsConfirmedByItsReply) {
  const int router = ::socket(AF_INET, SOCK_DGRAM | SOCK_CLOEXEC, 0);
  sockaddr_in address{};
  address.sin_family = AF_INET;
  address.sin_addr.s_addr = htonl(0x7F000003);
  socklen_t size = sizeof address;
  ASSERT_EQ(::bind(router, reinterpret_cast<sockaddr*>(&address), sizeof address), 0);
  ::getsockname(router, reinterpret_cast<sockaddr*>(&address), &size);
  std::vector<std::vector<std::uint8_t>> takes;
  std::thread player([&] {
    // Datagrams until the take: registration and polls are answered with nothing.
    for (;;) {
      pollfd p{router, POLLIN, 0};
      if (::poll(&p, 1, 300000) <= 0)  // the hang guard
        return;
      std::uint8_t d[1500];
      sockaddr_in from{};
      socklen_t n = sizeof from;
      const ssize_t got = ::recvfrom(router, d, sizeof d, 0, reinterpret_cast<sockaddr*>(&from), &n);
      if (got < 13 || d[11] != 0x01 || d[12] != 0x42)
        continue;
      takes.emplace_back(d, d + got);
      // STOD: matrix 0, ES level 5, destination 4, source 3.
      std::vector<std::uint8_t> reply = {1,    d[3], d[4], d[1], d[2], d[5], d[6], d[7], d[8], 0, 11,  0x23,
                                         0x01, 0x47, 0x00, 5,    0,    4,    0,    1,    0,    3, 0x02};
      ::sendto(router, reply.data(), reply.size(), 0, reinterpret_cast<sockaddr*>(&from), n);
      return;
    }
  });
  // The router answers in real time: the board's clock waits for its reply (the probe reads no
  // further input until the router has answered), so the reply is read at the same frame on
  // every run however slow the machine.
  test::Program probe({TAKEPROBE_BINARY, "--board", board.string()});
  probe.Write("escRouterPort = " + std::to_string(ntohs(address.sin_port)) +
              "\ntickAdvance 30\ntake 5 3 4\nend\nframes 10\n");
  player.join();
  ::close(router);
  probe.Write("frames 30\nlogicalStatusShow 5,0,5,0\n");
  auto outcome = probe.Finish(std::chrono::seconds(120));
  const std::string& out = outcome.out;
  EXPECT_EQ(outcome.code, 0) << out;
  ASSERT_EQ(takes.size(), 1u) << out;
  EXPECT_EQ(std::vector<std::uint8_t>(takes[0].begin() + 10, takes[0].end()),
            (std::vector<std::uint8_t>{9, 0x01, 0x42, 0x00, 5, 0, 3, 0, 4, 0x02}))
      << "body length 9, then the take of ES level 5";
  EXPECT_NE(out.find("0x0001 0003 IN3      0004 OUT4"), std::string::npos) << out;
  std::size_t answered = 0;
  for (std::size_t at = out.find("list answered"); at != std::string::npos; at = out.find("list answered", at + 1))
    ++answered;
  EXPECT_EQ(answered, 1u) << out;
}

}  // namespace

namespace {

// L8 and L9 of the two-router set, two levels of a TNP router (board TNPRTR at 127.0.0.5,
// physical levels 100 and 102: level numbers 0 and 2); this test plays the router on a port of
// its own. The client connects, initialises it (UB DJ, BK D, QJ, SB DJ), and a take of input 7
// to output 3 on both levels leaves as one TJ with level mask 00000005.
TEST_F(TakeProbe, TakesOnATnpRoutersLevelsLeaveAsOneTjFrame) {
  const int listener = ::socket(AF_INET, SOCK_STREAM | SOCK_CLOEXEC, 0);
  sockaddr_in address{};
  address.sin_family = AF_INET;
  address.sin_addr.s_addr = htonl(0x7F000005);
  socklen_t size = sizeof address;
  ASSERT_EQ(::bind(listener, reinterpret_cast<sockaddr*>(&address), sizeof address), 0);
  ::getsockname(listener, reinterpret_cast<sockaddr*>(&address), &size);
  ASSERT_EQ(::listen(listener, 2), 0);
  std::string heard;
  std::atomic<bool> done{false};
  std::thread router([&] {
    pollfd p{listener, POLLIN, 0};
    if (::poll(&p, 1, 300000) <= 0)  // the hang guard
      return;
    const int fd = ::accept(listener, nullptr, nullptr);
    while (!done) {
      pollfd q{fd, POLLIN, 0};
      if (::poll(&q, 1, 100) <= 0)
        continue;
      char buffer[512];
      const ssize_t n = ::read(fd, buffer, sizeof buffer);
      if (n <= 0)
        break;
      heard.append(buffer, static_cast<std::size_t>(n));
    }
    ::close(fd);
  });
  // The serial router of L4 answers its start-up request with its outputs, whose refresh
  // would keep the refresher busy between the TNP client's polls: bypassed here.
  auto [out, code] = Probe("serialRefreshBypass = 1\nnpcRouterPort = " + std::to_string(ntohs(address.sin_port)) +
                           "\ntickAdvance 1200\ntake 8 7 3\ntake 9 7 3\nend\nframes 10\ntickAdvance 60\n");
  done = true;
  router.join();
  ::close(listener);
  EXPECT_EQ(code, 0) << out;
  for (const std::string frame : {"\x01N0UB\tDJ54\x04", "\x01N0BK\tDA8\x04", "\x01N0QJE7\x04", "\x01N0SB\tDJ56\x04",
                                  "\x01N0TJ\t0003\t01\t0007\t00000005\t47\x04"}) {
    EXPECT_NE(heard.find(frame), std::string::npos) << frame << "\n" << heard;
  }
}

}  // namespace
