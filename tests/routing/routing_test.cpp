// The routing engine end to end, with real takeprobe processes one after the other on one board
// folder made by scripts/two-router-board: what a first process stored of its status table is
// loaded by the next unless the set or the program changed or a clear was asked for, and the
// held takes are re-sent by the new process's refresher into its own matrix.
#include <gtest/gtest.h>
#include <unistd.h>

#include <cstdio>
#include <filesystem>
#include <fstream>
#include <functional>
#include <map>
#include <regex>
#include <sstream>
#include <string>

#include "RouterControl/core/testing/programRun.h"

namespace {

namespace fs = std::filesystem;
using rc::test::RunCommand;
using rc::test::Slurp;

class Routing : public ::testing::Test {
 public:
  fs::path parent = fs::path(::testing::TempDir()) / ("rc_routing_e2e_" + std::to_string(::getpid()));
  fs::path board = parent / "b1";
  fs::path status = board / "ata1" / "status";
  void SetUp() override {
    fs::remove_all(parent);
    auto [made, code] =
        RunCommand(std::string(SOURCE_ROOT) + "/scripts/two-router-board " + board.string() + " " BUILD_ROOT " 2>&1");
    ASSERT_EQ(code, 0) << made;
  }
  void TearDown() override { fs::remove_all(parent); }

  // A takeprobe process on the board: its standard output and error together.
  std::string Probe(const std::string& input) {
    const fs::path in = parent / "probe.in";
    std::ofstream(in) << input;
    auto [out, code] = RunCommand(std::string(TAKEPROBE_BINARY) + " --board " + board.string() + " < " +
                                  in.string() + " 2>&1");
    EXPECT_EQ(code, 0) << out;
    return out;
  }
};

// The row statusShow prints for output 2 of level 0 after "take 0 5 2" by panel 1 (its status
// word follows: a refresh may have it pending), and for an output nobody switched.
constexpr const char* kTakenRow = "\n   2    5    0     1 ";
constexpr const char* kEmptyRow = "\n   2    0    0     0 0000";
constexpr const char* kTake = "take 0 5 2\nend\nframes 6\n";

TEST_F(Routing, TheStatusTableSurvivesARestartUnlessTheSetOrTheProgramChangedOrAClearWasAsked) {
  struct Case {
    const char* name;
    std::string firstRun;                             // after the take, before the stop
    std::function<void(Routing&)> between;            // what happens to the board folder
    const char* reason;                               // of event 21; null: loaded
    const char* alsoLogged;
  };
  const Case cases[] = {
      {"unchanged", "", [](Routing&) {}, nullptr, nullptr},
      {"clear asked", "clearPersistence\n", [](Routing&) {}, "persistent status clear was requested", nullptr},
      {"a new set",
       "",
       [](Routing& t) {
         std::string text = Slurp(fs::path(SOURCE_ROOT) / "examples/two-router/facility.txt");
         const std::string level = "switcher=ADVISE name=VIDEO ";
         ASSERT_NE(text.find(level), std::string::npos);
         text.replace(text.find(level), level.size(), "switcher=ADVISE name=VIDEO2 ");
         std::ofstream(t.parent / "changed.txt") << text;
         auto [out, code] = RunCommand(std::string(CFGBUILD_BINARY) + " " + (t.parent / "changed.txt").string() + " " +
                                       (t.board / "ata0" / "CONFIG.DAT").string() + " 2>&1");
         ASSERT_EQ(code, 0) << out;
       },
       "the configuration changed", nullptr},
      {"a new program",
       "",
       [](Routing& t) {
         std::string version(256, '\0');
         version.replace(0, 40, "|0.0|2001-01-01 00:00:00|old|host|abc|");
         std::ofstream(t.status / "Version", std::ios::binary | std::ios::trunc) << version;
       },
       "the application changed", nullptr},
      {"a 2-byte CRC file",
       "",
       [](Routing& t) { fs::resize_file(t.status / "CRC", 2); },
       "the configuration changed", "Can't access status file \"/ata1/status/CRC\""},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    SetUp();
    const std::string first = Probe(std::string(kTake) + c.firstRun + "statusShow 0,0,4\nstopBoard\n");
    EXPECT_NE(first.find("Can't find header file \"/ata1/status/Version\" ... create a new one"), std::string::npos)
        << first;
    EXPECT_NE(first.find(kTakenRow), std::string::npos) << first;
    if (c.reason == nullptr) {
      // An empty disk got the directory, 24 level files, the version and the CRC.
      for (int slot = 0; slot < 24; ++slot) {
        char name[32];
        std::snprintf(name, sizeof name, "stat_idx.%03d", slot);
        EXPECT_EQ(fs::file_size(status / name), 106496u) << name;
      }
      EXPECT_EQ(fs::file_size(status / "Version"), 256u);
      EXPECT_EQ(fs::file_size(status / "CRC"), 4u);
    }
    c.between(*this);
    // The logger prints the start's events within its first two seconds.
    const std::string second = Probe("frames 60\nstatusShow 0,0,4\n");
    const std::string reason = c.reason == nullptr ? "" : std::string("Reinitializing status because ") + c.reason;
    if (c.reason == nullptr) {
      EXPECT_EQ(second.find("Reinitializing status"), std::string::npos) << second;
      EXPECT_NE(second.find(kTakenRow), std::string::npos) << second;
    } else {
      EXPECT_NE(second.find(reason), std::string::npos) << second;
      EXPECT_NE(second.find(kEmptyRow), std::string::npos) << second;
    }
    if (c.alsoLogged != nullptr) {
      EXPECT_NE(second.find(c.alsoLogged), std::string::npos) << second;
    }
    // A third start finds what the second wrote: nothing more to say.
    EXPECT_EQ(Probe("frames 60\n").find("Reinitializing status"), std::string::npos);
  }
}

// Takes on level 0 (level 1 follows), over a tie line of group 0 and on level 3, and a lock; the
// board stops in order. A second process on the same folder loads the status, and once the
// drivers are no longer busy (the serial router of level 4 answers its start-up request through
// the emulated card first) its new matrix holds every take of every bus level that the status
// table holds; every list but the one the refresher keeps is in the pool (read between two
// refresh periods, so that no refresh list is out with the drivers).
TEST_F(Routing, AnotherProcessLoadsTheStatusAndResendsTheHeldTakesIntoItsMatrix) {
  const std::string first =
      Probe("take 0 5 2\ntake 0 9 3\ntake 3 4 6\nlock 0 7\nend\nframes 12\nstatusShow 0,7,1\nstopBoard\n");
  EXPECT_NE(first.find("frame 1: matrix level 0 output 2 input 5"), std::string::npos) << first;
  EXPECT_NE(first.find("frame 1: matrix level 1 output 2 input 5"), std::string::npos) << first;
  EXPECT_NE(first.find("RouterControlSystem stopped"), std::string::npos) << first;

  const std::string second =
      Probe("frames 63\nstatusShow 0,0,16\nstatusShow 1,0,16\nstatusShow 3,0,16\nstatusShow 6,0,16\n"
            "switchListStoreShow 0\n");
  std::map<std::pair<int, int>, int> matrix;
  static const std::regex switched(R"(frame [0-9]+: matrix level ([0-9]+) output ([0-9]+) input ([0-9]+))");
  for (std::sregex_iterator it(second.begin(), second.end(), switched), end; it != end; ++it)
    matrix[{std::stoi((*it)[1]), std::stoi((*it)[2])}] = std::stoi((*it)[3]);

  std::map<std::pair<int, int>, int> held;
  std::map<std::pair<int, int>, unsigned> words;
  static const std::regex level(R"(Contents of level ([0-9]+) )");
  static const std::regex row(R"(^ *([0-9]+) +(-?[0-9]+) +[0-9]+ +[0-9]+ ([0-9A-F]{4})\|)");
  int current = -1;
  std::istringstream lines(second);
  for (std::string line; std::getline(lines, line);) {
    std::smatch m;
    if (std::regex_search(line, m, level)) {
      current = std::stoi(m[1]);
    } else if (current >= 0 && std::regex_search(line, m, row)) {
      const unsigned word = std::stoul(m[3], nullptr, 16);
      words[{current, std::stoi(m[1])}] = word;
      if ((word & 0x0001) != 0)
        held[{current, std::stoi(m[1])}] = std::stoi(m[2]);
    }
  }
  EXPECT_EQ(held.at({0, 2}), 5) << second;
  EXPECT_EQ(held.at({1, 2}), 5) << "the follow level's take was stored too\n" << second;
  EXPECT_TRUE(held.count({3, 6})) << second;
  EXPECT_NE(words.at({0, 7}) & 0x0002, 0u) << "the lock was stored\n" << second;
  EXPECT_EQ(matrix, held) << "the matrix equals the status table on every bus level\n" << second;
  EXPECT_NE(second.find("299 lists available out of 300 total in SwitchListStore:"), std::string::npos) << second;
}

// Level 4 is the one level of board 1 that the serial router driver serves, over port 0: once
// the serial card is up (virtual frames), its start-up request has been queued on the port's
// control, sent to the router and counted, and nothing else went out (the refresher is stopped).
TEST_F(Routing, TheSerialRoutersStartUpRequestReachesItsPortAndIsCounted) {
  const std::string shown = Probe("refreshStop\nframes 600\nserialControlShow 0\n");
  for (const char* line : {"Number of messages entered 1\n", "Number of message extracted 1\n", "Number sent 1\n",
                           "High Water mark 1\n", "Number in queue = 0\n"})
    EXPECT_NE(shown.find(line), std::string::npos) << line << shown;
}

}  // namespace
