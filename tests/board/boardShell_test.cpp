// The board's shell as an operator meets it: a command that fails says why and answers -1 (never
// "value = 0" for a failure), names that climb out of the disks are refused, help of one name,
// a pasted megabyte is not echoed back whole, and stopBoard ends the board with exit code 0.
#include <gtest/gtest.h>
#include <netinet/in.h>
#include <sys/socket.h>
#include <unistd.h>

#include <cerrno>
#include <csignal>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <optional>
#include <string>
#include <vector>

#include "cli/testing/programRun.h"
#include "suite/lib/CorvaneSocket/test/NetNamespace.h"
#include "tests/board/boardFolderTest.h"

namespace {

namespace fs = std::filesystem;

class BoardShell : public test::BoardFolderTest {
 protected:
  std::vector<std::string> command() const { return BoardFolderTest::command(root / "b"); }

  // Sends one line and returns the board's answer up to its result line.
  static std::string ask(test::Program& board, const std::string& line) {
    const std::size_t from = board.Seen();
    board.Write(line + "\n");
    board.ReadUntil("value = ");
    board.ReadUntil("\n");
    return board.Since(from);
  }
};

TEST_F(BoardShell, AFailedCommandSaysWhyAndAnswersMinusOne) {
  test::Program board(command());
  struct Case {
    std::string line, said;
  };
  const Case cases[] = {
      // A board that found no set at its start says so, and how to give it one, where its status
      // shows would show nothing at all.
      {"logicalStatusShow 0,0,2,0", "logicalStatusShow: the board has no configuration set: no /ata0/CONFIG.DAT; "
                                    "give it one as /ata0/CONFIG.DAT and restart the board, or load one with "
                                    "configRestore \"FILE\", 1"},
      {"matrixShow 0,0,2", "matrixShow: no level 0 (the board has no levels: its set gives it none)"},
      {"more \"/ata1/NONE\"", "Input file /ata1/NONE not found."},
      {"more \"/etc/passwd\"", "Input file /etc/passwd is not on the board's disks."},
      {"dump \"/ata1/NONE\"", "Input file /ata1/NONE not found."},
      {"dump \"/ata1/LOG/STATE\", \"/etc/h72-dump\"", "Unable to open output file /etc/h72-dump."},
      {"dump \"/ata1/LOG/STATE\", \"/ata1/NODIR/X\"", "Unable to open output file /ata1/NODIR/X."},
      {"computeSize \"/ata0/NONE\"", "computeSize: Can't open \"/ata0/NONE\""},
      {"computeSize \"/etc/passwd\"", "computeSize: \"/etc/passwd\" is not on the board's disks"},
      {"dir \"../..\"", "is not on the board's disks"},
      {"dir \"../../etc/passwd\"", "is not on the board's disks"},
      {"configsShow \"/ata0/NONE\"", "configsShow: \"/ata0/NONE\" is not a folder on the board's disks"},
      {"configsShow \"/etc\"", "configsShow: \"/etc\" is not a folder on the board's disks"},
      {"fsSpaceAvailable \"/etc\"", "fsSpaceAvailable: \"/etc\" is not on the board's disks"},
      {"dpmRead 0,0,100", "dpmRead: no card's window 0x0 holds channel 0"},
      {"help \"nothing\"", "help: no command or variable nothing"},
  };
  for (const Case& c : cases) {
    const std::string answer = ask(board, c.line);
    EXPECT_NE(answer.find(c.said), std::string::npos) << c.line << ":\n" << answer;
    EXPECT_NE(answer.find("value = -1 = "), std::string::npos) << c.line << ":\n" << answer;
    EXPECT_EQ(answer.find("Directory listing"), std::string::npos) << c.line << ":\n" << answer;
  }
  EXPECT_FALSE(fs::exists("/etc/h72-dump"));
  const auto outcome = board.Finish();
  EXPECT_EQ(outcome.code, 0) << outcome.err;
}

// A board without a set of its own (none found, or one refused at its start) runs on the images'
// built-in defaults, and configShow shows them as it shows a set: why the board has no set and
// how to give it one first, then the BoardConfig block and the image asked for.
TEST_F(BoardShell, ConfigShowOfABoardOnItsDefaultsSaysWhyAndShowsThem) {
  const fs::path set = root / "CONFIG.DAT";
  const auto built = test::Run({CFGBUILD, fs::path(SOURCE_ROOT) / "examples/sample-facility/facility.txt", set});
  ASSERT_EQ(built.code, 0) << built.err;
  std::ifstream in(set, std::ios::binary);
  const std::string whole{std::istreambuf_iterator<char>(in), {}};
  std::string renamed = whole;  // the switcher input list under another name: a list not found
  const auto list = renamed.find("sw_input");
  ASSERT_NE(list, std::string::npos);
  renamed[list + 7] = 'X';
  struct Case {
    const char* name;
    std::optional<std::string> bytes;  // the set's bytes; none: no set
    std::string fault;
  };
  const Case cases[] = {
      {"no set", std::nullopt, "no /ata0/CONFIG.DAT"},
      {"a list not found", renamed, "/ata0/CONFIG.DAT was refused (its SwitcherInput image cannot be read)"},
      {"no compiled set", std::string("garbage"), "/ata0/CONFIG.DAT was refused (the header of list"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    const fs::path board = root / "b";
    fs::remove_all(board);
    fs::create_directories(board / "ata0");
    if (c.bytes)
      std::ofstream(board / "ata0" / "CONFIG.DAT", std::ios::binary) << *c.bytes;
    const auto outcome = test::Run(command(), "configShow 0,2\n");
    EXPECT_EQ(outcome.code, 0) << outcome.err;
    const std::string& said = outcome.out;
    const auto why = said.find("configShow: the board has no configuration set: " + c.fault);
    const auto remedy = said.find("; give it one as /ata0/CONFIG.DAT and restart the board, or load one with "
                                  "configRestore \"FILE\", 1\nconfigShow: the board runs on its built-in defaults, "
                                  "shown below\n");
    const auto block = said.find("\n== BoardConfig ======================\n");
    const auto image = said.find("Show Image : 2\n\n== SwitcherInputImage ===");
    ASSERT_NE(why, std::string::npos) << said;
    EXPECT_LT(why, remedy) << said;
    EXPECT_LT(remedy, block) << said;
    EXPECT_LT(block, image) << said;
    EXPECT_NE(said.find("Current Data:\n       Valid: True\n         CRC: 0\n", image), std::string::npos) << said;
    EXPECT_NE(said.find("    0 Default  \n", image), std::string::npos) << said;
    EXPECT_NE(said.find("====================== BoardConfig ==\nvalue = 0 = 0x0\n", image), std::string::npos)
        << said;
  }
}

TEST_F(BoardShell, AnswersThatAreNoFailureStayWhole) {
  test::Program board(command());
  // Help of one name gives its line.
  const std::string help = ask(board, "help \"date\"");
  EXPECT_NE(help.find("  date "), std::string::npos) << help;
  EXPECT_EQ(help.find("  dir "), std::string::npos) << "one line, not the list:\n" << help;
  EXPECT_NE(help.find("value = 0 = "), std::string::npos) << help;
  // Free space past what the 32-bit answer holds is held at its largest positive count, and said.
  const std::string space = ask(board, "fsSpaceAvailable \"/ata1\"");
  EXPECT_EQ(space.find("value = -"), std::string::npos) << space;
  if (space.find("more than the answer holds") != std::string::npos) {
    EXPECT_NE(space.find("value = 2147483647 = "), std::string::npos) << space;
  }
  // A pasted megabyte that names nothing is refused without echoing it back.
  const std::size_t from = board.Seen();
  board.Write(std::string(1 << 20, 'x') + "\n");
  board.ReadUntil("characters)\n");
  const std::string pasted = board.Since(from);
  EXPECT_NE(pasted.find("undefined symbol: " + std::string(64, 'x') + "... (1048576 characters)\n"), std::string::npos)
      << pasted.substr(0, 300);
  EXPECT_LT(pasted.size(), 300u);
}

// What a board on this machine says at its start, each once with its reason: with no
// communication port (no BOOTP answer, no legacy-port setting) the legacy link sends nothing
// rather than datagrams to port 0 that the host refuses, and the legacy server's port held by
// another program is said once.
TEST_F(BoardShell, StartNoticesAreSaidOnceWithTheirReasons) {
  const fs::path board = root / "b";
  fs::create_directories(board / "ata0");
  const auto built = test::Run(
      {CFGBUILD, fs::path(SOURCE_ROOT) / "examples/sample-facility/facility.txt", board / "ata0" / "CONFIG.DAT"});
  ASSERT_EQ(built.code, 0) << built.err;
  // The board and the holder below in a network namespace of the test's own (as root), where
  // no board of a test running alongside holds the legacy server's port: each board binds it
  // for as long as it runs. Without root the port is the machine's, as below.
  suite::socket::testing::NetNamespace ownNetwork;
  // The legacy server's port, held here as another board on this machine would hold it. In the
  // test's own namespace a board of a test running alongside cannot hold it; on the machine's own
  // network (without root) whatever holds it now may let it go before this board starts, or hold
  // it for as long as it runs (a board of the README, a test's board), so the test is skipped.
  const int holder = ::socket(AF_INET, SOCK_DGRAM | SOCK_CLOEXEC, 0);
  ASSERT_GE(holder, 0);
  sockaddr_in port{};
  port.sin_family = AF_INET;
  port.sin_port = htons(0x2000);
  if (::bind(holder, reinterpret_cast<sockaddr*>(&port), sizeof port) != 0) {
    const int error = errno;
    ::close(holder);
    ASSERT_EQ(error, EADDRINUSE) << std::strerror(error);
    ASSERT_FALSE(ownNetwork.available()) << "UDP port 8192 is held in the test's own network namespace";
    GTEST_SKIP() << "UDP port 8192 is held by another program on this machine, and the test has no network "
                    "namespace of its own to hold it in (" << ownNetwork.reason() << ")";
  }
  const auto outcome = test::Run(command(), "tickAdvance 600\ntickAdvance 600\n");
  ::close(holder);
  EXPECT_EQ(outcome.code, 0) << outcome.err;
  const std::string said = outcome.out + outcome.err;
  struct Case {
    std::string text;
    int times;
  };
  const Case cases[] = {
      {"Send failed for UDP port", 0},
      {"Could not bind UDP socket for port 0x2000", 0},
      {"tLegServ: UDP port 8192 is held by another program on this machine", 1},
      {"the legacy link sends nothing: the board has no communication port", 1},
      {"Can't find header file \"/ata1/status/Version\" ... create a new one", 1},
  };
  for (const Case& c : cases) {
    int n = 0;
    for (auto at = said.find(c.text); at != std::string::npos; at = said.find(c.text, at + 1)) ++n;
    EXPECT_EQ(n, c.times) << c.text << "\n" << said;
  }
}

// A take, a write or a setting typed with fewer words than it needs, or with more than it
// takes, is refused with its usage and acts on nothing: no crosspoint switches, no button is
// pressed and the display stays lit. The same take with its two words switches.
TEST_F(BoardShell, ACommandShortOfWordsOrWithWordsOverActsOnNothing) {
  const fs::path folder = root / "b";
  fs::create_directories(folder / "ata0");
  const auto built =
      test::Run({CFGBUILD, fs::path(SOURCE_ROOT) / "examples/two-router/facility.txt", folder / "ata0" / "CONFIG.DAT"});
  ASSERT_EQ(built.code, 0) << built.err;
  test::Program board(command());
  ASSERT_NE(ask(board, "tickAdvance 600").find("value = 600"), std::string::npos);
  const std::string switchesBefore = ask(board, "matrixLog 16");
  struct Case {
    std::string line, said;
  };
  const Case cases[] = {
      {"cellTake", "usage: cellTake input,output"},
      {"cellTake 5", "usage: cellTake input,output"},
      {"cellTake 5,1,2", "usage: cellTake input,output"},
      {"cellStatus 1,2", "usage: cellStatus output"},
      {"escAddTake 1,1,5", "usage: escAddTake logical level, physical level, input, output"},
      {"npcAddTake 1,1,5,1,9", "usage: npcAddTake logical level, physical level, input, output"},
      {"setvio 1,2", "usage: setvio level, main A output, main B output"},
      {"setpio 1", "usage: setpio level, output"},
      {"frontPanelPress", "usage: frontPanelPress button (0-3)"},
      {"kx7000DisplayVisible", "usage: kx7000DisplayVisible on (1 shows, 0 blanks)"},
      {"kx7000WatchDogSet", "usage: kx7000WatchDogSet count (1-127, in units of 18 ms)"},
      {"switchFilterLevel 3", "usage: switchFilterLevel low, high"},
      {"mdSetCaption 0,1", "usage: mdSetCaption device,output,\"text\""},
      {"matrixShow 1", "usage: matrixShow level, first output, count"},
      {"configShow 1,2,3", "usage: configShow level, image"},
      {"tickAdvance 5,5", "usage: tickAdvance TICKS"},
      {"reset 1", "reset takes no words, not 1"},
      // A level the board does not have is named with those it has.
      {"matrixShow 99,0,2", "matrixShow: no level 99 (levels 0, 1, 3, 4, 5, 6, 7, 100, 102, 104)"},
      {"matrixShow 2,0,2", "matrixShow: no level 2 (levels 0, 1, 3,"},
      {"logicalStatusShow 99,0,2,0", "logicalStatusShow: no level 99 (levels 0 to 10)"},
      {"logicalStatusShow 0,20,22,0", "logicalStatusShow: no output 20 (outputs 0 to 19)"},
  };
  for (const Case& c : cases) {
    const std::string answer = ask(board, c.line);
    EXPECT_NE(answer.find(c.said), std::string::npos) << c.line << ":\n" << answer;
    EXPECT_NE(answer.find("value = -1 = "), std::string::npos) << c.line << ":\n" << answer;
  }
  EXPECT_EQ(ask(board, "matrixLog 16"), switchesBefore);
  const std::string panel = ask(board, "frontPanelShow");
  EXPECT_NE(panel.find("Buttons  : 0 0 0 0"), std::string::npos) << panel;
  EXPECT_EQ(panel.find("(blank)"), std::string::npos) << panel;
  // The take with its words switches input 3 to output 1 of the web level.
  EXPECT_NE(ask(board, "cellTake 3,1").find("value = 0 = "), std::string::npos);
  EXPECT_NE(ask(board, "cellStatus 1").find("value = 3 = "), std::string::npos);
  EXPECT_NE(ask(board, "matrixLog 16"), switchesBefore);
  // Image 24 is image 0 shown without asking; an image number that is none at level 0 is refused.
  const std::string image0 = ask(board, "configShow 0,24");
  EXPECT_NE(image0.find("Show Image : 0\n"), std::string::npos) << image0;
  EXPECT_EQ(image0.find("Included Images:"), std::string::npos) << image0;
  EXPECT_EQ(image0.find("has not loaded"), std::string::npos) << image0;
  EXPECT_NE(image0.find("value = 0 = "), std::string::npos) << image0;
  const std::string image23 = ask(board, "configShow 0,23");
  EXPECT_NE(image23.find("Bad image number (23)"), std::string::npos) << image23;
  EXPECT_NE(image23.find("value = -1 = "), std::string::npos) << image23;
  EXPECT_EQ(board.Finish().code, 0);
}

// On a virtual clock never moved the logger's task has not run when the board stops: the start's
// events, first written at the stop, are the logger's lines under its own name, with their own
// stamps, not the stopping task's.
TEST_F(BoardShell, EventsHeldUntilTheStopAreSaidUnderTheLoggersName) {
  const fs::path folder = root / "b";
  fs::create_directories(folder / "ata0");
  ASSERT_EQ(
      test::Run({CFGBUILD, fs::path(SOURCE_ROOT) / "examples/two-router/facility.txt", folder / "ata0" / "CONFIG.DAT"})
          .code,
      0);
  const auto outcome = test::Run(command(), "tickGet\n");
  EXPECT_EQ(outcome.code, 0) << outcome.err;
  const auto at = outcome.err.find("Configuration successfully loaded");
  ASSERT_NE(at, std::string::npos) << outcome.err;
  const std::string line = outcome.err.substr(outcome.err.rfind('\n', at) + 1, at - outcome.err.rfind('\n', at) - 1);
  EXPECT_EQ(line.rfind("tLogger: ", 0), 0u) << line;
  EXPECT_NE(line.find(" UTC: "), std::string::npos) << line;
}

// The end of the shell's input without --exit-on-eof leaves the board running, and says so.
TEST_F(BoardShell, TheEndOfInputSaysTheBoardRunsOn) {
  test::Program board({test::ProgramOfTheRun(ROUTERCONTROL), "--board", (root / "b").string(), "--virtual-time"});
  ASSERT_NE(ask(board, "tickGet").find("value = "), std::string::npos);
  board.CloseInput();
  EXPECT_TRUE(board.ReadErrorUntil(
      "shell: end of input; the board runs on — Ctrl-C stops it, --exit-on-eof ends it\n"))
      << board.err();
  board.Signal(SIGTERM);
  EXPECT_EQ(board.WaitExit(), 128 + SIGTERM) << board.err();
}

TEST_F(BoardShell, StopBoardEndsTheBoardWithExitCodeZero) {
  test::Program board(command());
  ASSERT_NE(ask(board, "tickGet").find("value = "), std::string::npos);
  board.Write("stopBoard\n");
  // Standard input stays open: stopBoard alone ends the process.
  EXPECT_EQ(board.WaitExit(), 0) << board.out() << board.err();
  EXPECT_NE(board.err().find("RouterControlSystem stopped"), std::string::npos) << board.err();
  // Without --exit-on-eof, the input's end met after stopBoard says nothing of a board that runs
  // on: it has stopped.
  const auto piped = test::Run(
      {test::ProgramOfTheRun(ROUTERCONTROL), "--board", (root / "b").string(), "--virtual-time"}, "stopBoard\n");
  EXPECT_EQ(piped.code, 0) << piped.err;
  EXPECT_NE(piped.err.find("RouterControlSystem stopped"), std::string::npos) << piped.err;
  EXPECT_EQ(piped.err.find("shell: end of input"), std::string::npos) << piped.err;
}

}  // namespace
