// A board started on damaged disks: a configuration set that is empty, cut, garbage or a folder
// is refused with one console line naming why (the refused bytes shown as \xNN, never raw), and
// a status disk that cannot be written says so plainly and ends the board with exit code 1.
#include <gtest/gtest.h>
#include <signal.h>
#include <sys/stat.h>
#include <unistd.h>

#include <chrono>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>
#include <vector>

#include "tests/board/boardFolderTest.h"
#include "cli/testing/programRun.h"

namespace {

namespace fs = std::filesystem;

std::string Slurp(const fs::path& path) {
  std::ifstream in(path, std::ios::binary);
  std::stringstream text;
  text << in.rdbuf();
  return text.str();
}

// How often `part` occurs in `text`.
int Count(const std::string& text, const std::string& part) {
  int n = 0;
  for (auto at = text.find(part); at != std::string::npos; at = text.find(part, at + 1)) ++n;
  return n;
}

// A byte that is neither printable ASCII nor a line end or tab.
bool HasRawByte(const std::string& text) {
  for (const char c : text) {
    const auto byte = static_cast<unsigned char>(c);
    if ((byte < 0x20 && c != '\n' && c != '\t' && c != '\r') || byte >= 0x7F)
      return true;
  }
  return false;
}

// `n` bytes of a fixed pseudo-random sequence whose first byte is no printable character.
std::string RandomBytes(std::size_t n) {
  std::string bytes(n, '\0');
  std::uint32_t state = 0x2545F491;
  for (char& b : bytes) {
    state = state * 1664525u + 1013904223u;
    b = static_cast<char>(state >> 24);
  }
  bytes[0] = '\xAF';
  return bytes;
}

using BoardDisks = test::BoardFolderTest;

TEST_F(BoardDisks, AConfigurationSetThatCannotBeReadIsRefusedWithOneLineNamingWhy) {
  const fs::path good = root / "CONFIG.DAT";
  const auto built = test::Run({CFGBUILD, fs::path(SOURCE_ROOT) / "examples/sample-facility/facility.txt", good});
  ASSERT_EQ(built.code, 0) << built.err;
  const std::string whole = Slurp(good);
  ASSERT_GT(whole.size(), 200u);
  struct Case {
    const char* name;
    std::string bytes;  // the file's bytes; a folder when `folder`
    bool folder;
    std::string why;  // what the console line gives as the reason
  };
  const Case cases[] = {
      {"empty", "", false, "(the file is empty)"},
      {"cut", whole.substr(0, 100), false, "runs past the end of the file)"},
      {"cut in a header", whole.substr(0, 10), false, "is cut short)"},
      // Bytes that are no list header at the file's start: no compiled set, not a list named by them.
      {"garbage", std::string("\x01\x1b[2J\xff\x80garbage"), false, "(not a compiled set (no valid header))"},
      {"random", RandomBytes(4000), false, "(not a compiled set (no valid header))"},
      {"a folder", "", true, "(Is a directory)"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    const fs::path board = root / "b";
    fs::remove_all(board);
    fs::create_directories(board / "ata0");
    if (c.folder) {
      fs::create_directories(board / "ata0" / "CONFIG.DAT");
    } else {
      std::ofstream(board / "ata0" / "CONFIG.DAT", std::ios::binary) << c.bytes;
    }
    const auto outcome = test::Run(command(board), "configShow\n");
    EXPECT_EQ(outcome.code, 0) << outcome.err;
    const std::string line = "Configuration set /ata0/CONFIG.DAT refused (";
    EXPECT_EQ(Count(outcome.err, line), 1) << outcome.err;
    const auto at = outcome.err.find(line);
    const std::string said = at == std::string::npos ? "" : outcome.err.substr(at, outcome.err.find('\n', at) - at);
    EXPECT_NE(said.find(c.why), std::string::npos) << said;
    EXPECT_NE(said.find("): the board runs on its built-in defaults"), std::string::npos) << said;
    // The refused bytes reach neither the console nor the event log's text raw.
    EXPECT_FALSE(HasRawByte(outcome.out + outcome.err)) << outcome.out << outcome.err;
    EXPECT_FALSE(HasRawByte(Slurp(board / "board.log")));
  }
}

TEST_F(BoardDisks, AStatusFileThatCannotBeWrittenIsSaidPlainlyAndTheBoardExitsOne) {
  const fs::path board = root / "b";
  // A folder (not empty, so not cleared away) where a level file of the status table goes: not
  // writable as a file, even by root.
  fs::create_directories(board / "ata1" / "status" / "stat_idx.000" / "kept");
  const auto outcome = test::Run(command(board), "tickAdvance 10\n");
  EXPECT_EQ(outcome.code, 1) << outcome.err;
  EXPECT_EQ(Count(outcome.err, "cannot write the status on /ata1: is a directory\n"), 1) << outcome.err;
  EXPECT_NE(outcome.err.find("routercontrol: the board did not engage"), std::string::npos) << outcome.err;
  EXPECT_EQ(outcome.err.find("Assertion failed"), std::string::npos) << outcome.err;
}

TEST_F(BoardDisks, AFullAuxiliaryDiskIsSaidPlainlyAndTheBoardExitsOne) {
  // A small disk of its own, filled, mounted for the board alone in a mount namespace.
  if (::geteuid() != 0)
    GTEST_SKIP() << "mounting a small full disk needs root";
  const fs::path board = root / "b";
  fs::create_directories(board / "ata1");
  const std::string script =
      "mount -t tmpfs -o size=64k tmpfs \"$1/ata1\" || exit 99\n"
      "head -c 1048576 /dev/zero > \"$1/ata1/filler\" 2>/dev/null\n"
      "exec \"$2\" --board \"$1\" --virtual-time --exit-on-eof\n";
  const auto outcome = test::Run({"/usr/bin/unshare", "--mount", "--propagation", "private", "/bin/sh", "-c", script,
                                  "sh", board.string(), test::ProgramOfTheRun(ROUTERCONTROL)},
                                 "tickAdvance 10\n");
  if (outcome.code == 99 || outcome.err.find("unshare failed") != std::string::npos)
    GTEST_SKIP() << "no mount namespace here: " << outcome.err;
  EXPECT_EQ(outcome.code, 1) << outcome.err;
  EXPECT_EQ(Count(outcome.err, "cannot write the status on /ata1: no space left on device\n"), 1) << outcome.err;
  EXPECT_EQ(outcome.err.find("No such file or directory"), std::string::npos) << outcome.err;
  EXPECT_NE(outcome.err.find("routercontrol: the board did not engage"), std::string::npos) << outcome.err;
  EXPECT_EQ(outcome.err.find("Assertion failed"), std::string::npos) << outcome.err;
}

}  // namespace

// Whatever else than a plain file of its own is found at a name of the status folder that the
// start reads (the take journal, the whole-table mark, the stamp) is said, taken away and the
// board starts: a named pipe no longer holds the start for ever, a link is never followed (the
// file it names, outside the board's disks, is left as it was) and a folder no longer stops the
// board. A folder that holds something is set aside beside the name, not removed.
TEST_F(BoardDisks, WhatIsNoPlainFileInTheStatusFolderIsSaidAndTheBoardStarts) {
  const fs::path pristine = root / "pristine";
  const auto first = test::Run(command(pristine), "tickAdvance 10\n");
  ASSERT_EQ(first.code, 0) << first.err;
  ASSERT_TRUE(fs::exists(pristine / "ata1" / "status" / "Version")) << first.err;
  const fs::path outside = root / "outside";
  const std::string kept = "a file outside the board's disks\n";
  struct Case {
    const char* name;
    const char* kind;
    const char* said;
  };
  const Case cases[] = {
      {"Journal", "pipe", "/ata1/status/Journal was a named pipe, not a file of the board's own: removed"},
      {"Journal", "link", "/ata1/status/Journal was a link, not a file of the board's own: removed"},
      {"Journal", "folder", "/ata1/status/Journal was a folder, not a file of the board's own: removed"},
      {"Journal", "full folder",
       "/ata1/status/Journal was a folder, not a file of the board's own: set aside as /ata1/status/Journal.aside"},
      {"Replacing", "pipe", "/ata1/status/Replacing was a named pipe, not a file of the board's own: removed"},
      {"Replacing", "link", "/ata1/status/Replacing was a link, not a file of the board's own: removed"},
      {"Replacing", "folder", "/ata1/status/Replacing was a folder, not a file of the board's own: removed"},
      {"Stamp", "pipe", "/ata1/status/Stamp was a named pipe, not a file of the board's own: removed"},
      {"Stamp", "link", "/ata1/status/Stamp was a link, not a file of the board's own: removed"},
      {"Stamp", "folder", "/ata1/status/Stamp was a folder, not a file of the board's own: removed"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(std::string(c.name) + " a " + c.kind);
    const fs::path board = root / "b";
    fs::remove_all(board);
    fs::copy(pristine, board, fs::copy_options::recursive);
    std::ofstream(outside, std::ios::binary | std::ios::trunc) << kept;
    const fs::path at = board / "ata1" / "status" / c.name;
    fs::remove(at);
    const std::string kind = c.kind;
    if (kind == "pipe") {
      ASSERT_EQ(::mkfifo(at.c_str(), 0644), 0);
    } else if (kind == "link") {
      fs::create_symlink(outside, at);
    } else {
      fs::create_directories(at);
      if (kind == "full folder") {
        std::ofstream(at / "kept") << "kept\n";
      }
    }
    const auto outcome = test::Run(command(board), "tickAdvance 10\nupTime\n");
    EXPECT_EQ(outcome.code, 0) << outcome.err;
    EXPECT_EQ(Count(outcome.err, c.said), 1) << outcome.err;
    EXPECT_NE(outcome.out.find("value = "), std::string::npos) << outcome.out;
    EXPECT_EQ(Slurp(outside), kept);
    EXPECT_FALSE(fs::is_symlink(at));
    EXPECT_FALSE(fs::is_fifo(at));
    EXPECT_FALSE(fs::is_directory(at));
    if (kind == "full folder") {
      EXPECT_EQ(Slurp(board / "ata1" / "status" / "Journal.aside" / "kept"), "kept\n");
    }
  }
}

// A board with a serial card whose set is missing or damaged cannot start the card (the set
// names its programs): it gives up control and its tasks are suspended, some of them while
// woken, waiting for the processor or for the rendezvous. It says why, and still stops in order,
// at once, with the exit code of what ended it: the end of its input, SIGTERM or SIGINT, under
// virtual time and in real time.
TEST_F(BoardDisks, ABoardWhoseSerialCardCannotStartForWantOfASetStopsInOrder) {
  struct Set {
    const char* name;
    bool present;
    std::string bytes;
  };
  const Set sets[] = {{"no set", false, ""}, {"a set of random bytes", true, RandomBytes(5000)}};
  struct End {
    const char* name;
    int signal;  // 0: the end of input
  };
  const End ends[] = {{"end of input", 0}, {"SIGTERM", SIGTERM}, {"SIGINT", SIGINT}};
  for (const Set& set : sets) {
    for (const bool virtualTime : {true, false}) {
      for (const End& end : ends) {
        SCOPED_TRACE(std::string(set.name) + ", " + (virtualTime ? "virtual time" : "real time") + ", " + end.name);
        const fs::path board = root / "b";
        fs::remove_all(board);
        fs::create_directories(board / "ata0");
        std::ofstream(board / "serial-cards") << "0 router unused pty\n";
        if (set.present) {
          std::ofstream(board / "ata0" / "CONFIG.DAT", std::ios::binary) << set.bytes;
        }
        std::vector<std::string> argv = {test::ProgramOfTheRun(ROUTERCONTROL), "--board", board.string(),
                                         "--exit-on-eof"};
        if (virtualTime) {
          argv.push_back("--virtual-time");
        }
        test::Program program(argv);
        int code = -1;
        if (end.signal == 0) {
          program.Write("configShow\n");
          code = program.Finish(std::chrono::minutes(2)).code;
        } else {
          // The signal comes once the board has given up control: its card's start takes board
          // time, which the shell moves a tick at a time under virtual time.
          bool gaveUp = false;
          for (const auto bound = std::chrono::steady_clock::now() + std::chrono::minutes(2);
               !gaveUp && std::chrono::steady_clock::now() < bound;) {
            const std::size_t from = program.Seen();
            program.Write(virtualTime ? "tickAdvance 1\nrendezvousShow\n" : "rendezvousShow\n");
            ASSERT_TRUE(program.ReadUntil("------------------- Rendezvous --")) << program.err();
            gaveUp = program.Since(from).find("Suspending task: ") != std::string::npos;
            if (!gaveUp && !virtualTime) {
              ::usleep(10000);
            }
          }
          ASSERT_TRUE(gaveUp) << program.out();
          program.Signal(end.signal);
          code = program.WaitExit(std::chrono::minutes(2));
        }
        EXPECT_EQ(code, end.signal == 0 ? 0 : 128 + end.signal) << program.err();
        // Why the board gave up control is said before it stops. In real time the end of input
        // may come before the card's start has failed: then there is nothing to say.
        const int said = Count(program.err(), "Cannot load serial card for this board.");
        EXPECT_EQ(said, virtualTime || end.signal != 0 ? 1 : said) << program.err();
        EXPECT_LE(said, 1) << program.err();
        EXPECT_EQ(Count(program.err(), "RouterControlSystem stopped, steps shown: E0 E4 EC F0 F4 F8 F8 FF\n"), 1)
            << program.err();
        EXPECT_EQ(program.err().find("did not stop in order"), std::string::npos) << program.err();
        EXPECT_EQ(program.err().find("while the board stops"), std::string::npos) << program.err();
      }
    }
  }
}
