// The sample set compiled for a board, end to end: the set edited through the object model as
// a table view commits, saved, compiled by orin-compile into a board file, a routercontrol
// board in virtual time booted from it as CTRLA, and a take through takeprobe that reaches the
// simulated crosspoint. The same for the board folder that scripts/studio-board makes; a take
// over each tie line; and the sample sets booted with every list their board reads.
#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <fcntl.h>
#include <poll.h>
#include <termios.h>
#include <unistd.h>

#include <fstream>
#include <functional>
#include <iterator>
#include <map>
#include <regex>
#include <set>
#include <sstream>

#include "Orin/SetCompiler/test/StudioSet.h"
#include "Orin/TableModel/core/tables/ITable.h"
#include "Orin/TableModel/core/tables/IWriter.h"
#include "Orin/TableModel/core/values/ValueHelpers.h"
#include "Orin/TableModel/tables/network/NetworkDescriptionTable.h"
#include "Orin/TableModel/tables/switchers/LogicalTables.h"
#include "Orin/TableModel/tables/switchers/SwitcherDescriptionTable.h"
#include "cli/testing/programRun.h"

namespace orin::setcompiler::test {
namespace {

namespace fs = std::filesystem;
using namespace orin::model;
using ::testing::HasSubstr;
using ::testing::Not;

// CTRLA's address 10.10.1.11 as the board's own Ethernet address (a board reached by IP).
constexpr const char* kCtrlA = "00:00:0a:0a:01:0b";

std::string Program(const std::string& relative) {
  return (fs::path(CORVANE_BUILD_ROOT) / relative).string();
}

// The number cfgdump prints before a name (a pattern) in one of its sections ("  12  CAM4 ...").
int NumberOf(const std::string& dump, const std::string& section, const std::string& name) {
  const auto at = dump.find(section);
  if (at == std::string::npos)
    return -1;
  std::smatch m;
  const std::string rest = dump.substr(at);
  if (!std::regex_search(rest, m, std::regex("\n +([0-9]+)  " + name + " ")))
    return -1;
  return std::stoi(m[1]);
}

// Boots the board of `board` as CTRLA: its version, then CAM4 to MON3 on STUDIO VIDEO.
void BootAndTake(const fs::path& board, const std::string& takeInput) {
  const auto shown = ::test::Run({Program("RouterControl/app/routercontrol"), "--board", board.string(), "--mac",
                                  kCtrlA, "--virtual-time", "--exit-on-eof"},
                                 "configShow 1,23\n");
  EXPECT_THAT(shown.out, HasSubstr("Version: STUDIO")) << shown.out << shown.err;
  const auto take =
      ::test::Run({Program("RouterControl/tools/takeprobe"), "--board", board.string(), "--mac", kCtrlA}, takeInput);
  EXPECT_EQ(take.code, 0) << take.err;
  EXPECT_THAT(take.out, HasSubstr("frame 1: matrix level 1 output 4 input 7")) << take.out << take.err;
}

// Compiles the installation's STUDIO with orin-compile into the board folder's CONFIG.DAT,
// making the board's two disks.
auto CompileForBoard(const Installation& installation, const fs::path& board) {
  fs::create_directories(board / "ata0");
  fs::create_directories(board / "ata1");
  return ::test::Run({Program("Orin/SetCompiler/orin-compile"), "STUDIO", "--root", installation.Root().string(),
                      "--board-file", (board / "ata0/CONFIG.DAT").string()});
}

TEST(StudioBoard, TheEditedSampleBootsABoardThatSwitchesCam4ToMon3) {
  Installation installation;
  {
    auto doc = ImportSet(installation.Set());
    ASSERT_NE(doc, nullptr);
    EditStudio(*doc);
    ASSERT_TRUE(ExportSet(doc, installation.Set()));
    Shut(*doc);
  }
  const fs::path board = installation.Root() / "B";
  const auto compiled = CompileForBoard(installation, board);
  ASSERT_EQ(compiled.code, 0) << compiled.out << compiled.err;
  EXPECT_THAT(compiled.out, HasSubstr("Errors = 0"));

  const auto dump = ::test::Run(
      {Program("Orin/crvtabs32/cfgdump"), installation.Compiled().string(), "--switchers", "--inputs", "--outputs"});
  ASSERT_EQ(dump.code, 0) << dump.err;
  const int level = NumberOf(dump.out, "switcher levels:", "STUDIO +VIDEO");
  const int input = NumberOf(dump.out, "inputs:", "CAM4");
  const int output = NumberOf(dump.out, "outputs:", "MON3");
  ASSERT_GE(level, 0) << dump.out;
  ASSERT_GE(input, 0) << dump.out;
  ASSERT_GE(output, 0) << dump.out;
  BootAndTake(board, "take " + std::to_string(level) + " " + std::to_string(input) + " " + std::to_string(output) +
                         "\nend\nframes 6\n");
}

TEST(StudioBoard, TheScriptMakesABoardFolderThatBootsAndSwitches) {
  Installation scratch;
  const fs::path dir = scratch.Root() / "studio";
  const auto made = ::test::Run({(SourceDir() / "scripts/studio-board").string(), dir.string(), CORVANE_BUILD_ROOT});
  ASSERT_EQ(made.code, 0) << made.out << made.err;
  EXPECT_THAT(made.out, HasSubstr("Errors = 0"));
  ASSERT_TRUE(fs::exists(dir / "ata0/CONFIG.DAT"));
  ASSERT_TRUE(fs::is_directory(dir / "ata1"));
  std::ifstream in(dir / "take.txt");
  const std::string take((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
  BootAndTake(dir, take);
}

// A board of the folder in virtual time with its shell on a pipe, asked one command at a time.
class VirtualBoard {
 public:
  explicit VirtualBoard(const fs::path& dir)
      : board_({Program("RouterControl/app/routercontrol"), "--board", dir.string(), "--mac", kCtrlA, "--virtual-time",
                "--exit-on-eof"}) {}
  // The command's output up to its result line.
  std::string Ask(const std::string& command) {
    const std::size_t from = board_.Seen();
    board_.Write(command + "\n");
    EXPECT_TRUE(board_.ReadUntil("value = ")) << command << "\n" << board_.out() << board_.err();
    return board_.Since(from);
  }
  const ::test::Program& Process() const { return board_; }

 private:
  ::test::Program board_;
};

// An ES control panel's frame on its line: 02, its address, the body's length, the body and
// the byte that makes every byte after the 02 add up to 0 modulo 256.
std::vector<std::uint8_t> PanelFrame(std::uint8_t address, const std::vector<std::uint8_t>& body) {
  std::vector<std::uint8_t> frame = {0x02, address, static_cast<std::uint8_t>(body.size())};
  frame.insert(frame.end(), body.begin(), body.end());
  unsigned sum = 0;
  for (std::size_t i = 1; i < frame.size(); ++i) sum += frame[i];
  frame.push_back(static_cast<std::uint8_t>((256 - sum % 256) % 256));
  return frame;
}

// The board folder of scripts/studio-board, booted from the set orin-compile made of STUDIO
// in virtual time: its serial card (DIR/serial-cards, from the set's ports) starts with the
// loader, operating system and protocol programs the installation gave the set; every port
// with a protocol has its program; and the CP-7100 panel SERDESK on the ES control panel
// line of port 7 (the pseudo-terminal at DIR/port7) takes CAM1 (entry 0 of its input set) to
// TX1 (entry 1 of its output set), is answered on its line and switches the crosspoint
// (VIDEO output 3, input 1). No port is opened without its protocol's port parameters.
TEST(StudioBoard, ItsSerialCardRunsTheSetsProgramsAndASerialPanelTakes) {
  Installation scratch;
  const fs::path dir = scratch.Root() / "studio";
  const auto made = ::test::Run({(SourceDir() / "scripts/studio-board").string(), dir.string(), CORVANE_BUILD_ROOT});
  ASSERT_EQ(made.code, 0) << made.out << made.err;
  std::ifstream cardsFile(dir / "serial-cards");
  const std::string cards((std::istreambuf_iterator<char>(cardsFile)), std::istreambuf_iterator<char>());
  // Ports 0 and 1 the ES control line of AUDIOL's serial router, 4 and 5 TNP, 6 and 7 the panels.
  EXPECT_EQ(cards, "0 router router unused unused router router pty pty\n");

  VirtualBoard board(dir);
  board.Ask("tickAdvance 600");
  const std::string channel = board.Ask("serialChannelShow 1");
  for (const char* shown :
       {"loader started              = yes 1", "protocols started           = yes", "No Protocol Load Errors."})
    EXPECT_THAT(channel, HasSubstr(shown)) << channel;
  const std::string verified = board.Ask("configVerify \"/ata0/CONFIG.DAT\"");
  EXPECT_THAT(verified, Not(::testing::ContainsRegex("Can't find (protocol|loader|os) file"))) << verified;
  // The serial protocol image's ports: board, port, protocol, baud, program, its bytes.
  const std::string ports = board.Ask("configShow 1,5");
  std::map<int, std::pair<int, int>> programs;  // port: protocol, bytes
  std::istringstream lines(ports);
  const std::regex port(R"(^ +0 +([0-9]+) +([0-9]+) +[0-9]+ +([A-Z0-9]*) +([0-9]+) [0-9a-f]{8}.*)");
  for (std::string line; std::getline(lines, line);) {
    std::smatch m;
    if (std::regex_match(line, m, port))
      programs[std::stoi(m[1])] = {std::stoi(m[2]), std::stoi(m[4])};
  }
  ASSERT_EQ(programs.size(), 8u) << ports;
  for (const auto& [number, program] : programs) {
    if (program.first != 99) {  // 99: 'c', no protocol
      EXPECT_GT(program.second, 0) << "port " << number << "\n" << ports;
    }
  }

  // The panel's take on its line, answered by an acknowledgement frame (02 00 00).
  const int line = ::open((dir / "port7").c_str(), O_RDWR | O_NOCTTY | O_NONBLOCK);
  ASSERT_GE(line, 0) << "no line at " << (dir / "port7") << ": " << board.Process().err();
  struct Close {
    int fd;
    ~Close() { ::close(fd); }
  } closing{line};
  termios mode{};
  ::tcgetattr(line, &mode);
  ::cfmakeraw(&mode);
  ::tcsetattr(line, TCSANOW, &mode);
  const auto take = PanelFrame(1, {0x01, 0x42, 0x00, 0x00, 0x00, 0x00, 0x00, 0x01, 0x02});
  ASSERT_EQ(::write(line, take.data(), take.size()), static_cast<ssize_t>(take.size()));
  std::vector<std::uint8_t> heard;
  for (int round = 0; round < 200 && heard.size() < 3; ++round) {
    board.Ask("tickAdvance 2");
    std::uint8_t buffer[64];
    for (ssize_t n; (n = ::read(line, buffer, sizeof buffer)) > 0;) heard.insert(heard.end(), buffer, buffer + n);
  }
  EXPECT_EQ(heard, (std::vector<std::uint8_t>{0x02, 0x00, 0x00})) << board.Process().err();
  std::string matrix;
  for (int round = 0; round < 60 && matrix.find("      3     1") == std::string::npos; ++round) {
    board.Ask("tickAdvance 2");
    matrix = board.Ask("matrixShow 1,3,1");
  }
  EXPECT_THAT(matrix, HasSubstr("      3     1")) << matrix;
  // Every port with a protocol was opened with the port parameters the board holds for it.
  EXPECT_THAT(board.Process().out() + board.Process().err(), Not(HasSubstr("Bad config request")));
}

// The table view's hold on the write flag.
class LevelsView final : public IWriter {
 public:
  bool ReleaseFlag(IWriter&) override { return true; }
  std::string Name() const override { return "table view"; }
};

// Every level of the sample on CTRLA with the board's own crosspoint bus (the master-control
// levels on physical levels 4 and 5), so that both ends of each tie line are crosspoints of
// the board's simulated matrix; AIR open to every panel.
void EveryLevelOnCtrlA(Document& doc) {
  auto view = std::make_shared<LevelsView>();
  ASSERT_TRUE(doc.RequestFlag(view));
  RowPtr ctrla;
  for (const RowPtr& board : doc.Table(TABLE_NETWORKDESCRIPTION)->Rows())
    if (board->Name() == "CTRLA")
      ctrla = board;
  ASSERT_NE(ctrla, nullptr);
  int physical = 4;
  for (const RowPtr& level : doc.Table(TABLE_SWITCHERDESCRIPTION)->Rows()) {
    level->SetValue(SWITDESC_PROP_DRIVER, Value(int32_t{SWITDESC_DRIVER_BINARY}));
    if (ToText(level->GetValue(SWITDESC_PROP_SWITCHER)) == "MCR") {
      level->SetValue(SWITDESC_PROP_BOARD, Value(ctrla));
      level->SetValue(SWITDESC_PROP_PHYSICALLEVEL, Value(std::to_string(physical++)));
    }
    level->Update(EVENTSOURCE_TABLEVIEW);
  }
  // AIR, the destination of the takes from the lines' inputs, without a password.
  for (const RowPtr& output : doc.Table(TABLE_LOGICALOUTPUT)->Rows()) {
    if (output->Name() != "AIR")
      continue;
    output->SetValue(LOGOUT_PROP_PASSWORD, Value(std::string()));
    output->Update(EVENTSOURCE_TABLEVIEW);
  }
  doc.RelinquishFlag(view);
}

// A take over each line of each tie-line group, from its source level's side (CAM1 to the
// line's output) and from its destination level's side (the line's input to AIR): the
// crosspoint the board makes is the line's own, as the set's tie-line list gives it (group 0
// from STUDIO VIDEO outputs 29.. to MCR VIDEO inputs 25..; group 1 the same from STUDIO AUDIOL
// to MCR AUDIO, whose line 1 the sample moves onto line 0's crosspoints, which it keeps).
TEST(StudioBoard, ATakeOverEachTieLineMakesThatLinesCrosspoints) {
  Installation installation;
  {
    auto doc = ImportSet(installation.Set());
    ASSERT_NE(doc, nullptr);
    EditStudio(*doc);
    EveryLevelOnCtrlA(*doc);
    ASSERT_TRUE(ExportSet(doc, installation.Set()));
    Shut(*doc);
  }
  const fs::path board = installation.Root() / "B";
  const auto compiled = CompileForBoard(installation, board);
  ASSERT_EQ(compiled.code, 0) << compiled.out << compiled.err;
  const auto dump = ::test::Run(
      {Program("Orin/crvtabs32/cfgdump"), installation.Compiled().string(), "--switchers", "--inputs", "--outputs"});
  ASSERT_EQ(dump.code, 0) << dump.err;
  const int cam1 = NumberOf(dump.out, "inputs:", "CAM1"), air = NumberOf(dump.out, "outputs:", "AIR");
  ASSERT_GE(cam1, 0) << dump.out;
  ASSERT_GE(air, 0) << dump.out;
  const struct {
    const char* source;
    const char* destination;
    int sourcePhysical, destinationPhysical;  // the levels' physical numbers
  } groups[] = {{"STUDIO +VIDEO", "MCR +VIDEO", 1, 4}, {"STUDIO +AUDIOL", "MCR +AUDIO", 2, 5}};
  std::string takes;
  std::vector<std::string> expected;
  for (int g = 0; g < 2; ++g) {
    const int from = NumberOf(dump.out, "switcher levels:", groups[g].source);
    const int to = NumberOf(dump.out, "switcher levels:", groups[g].destination);
    ASSERT_GE(from, 0) << dump.out;
    ASSERT_GE(to, 0) << dump.out;
    for (int m = 0; m < 4; ++m) {
      const std::string line = "__G0" + std::to_string(g) + "_0" + std::to_string(m);
      const int output = NumberOf(dump.out, "outputs:", line), input = NumberOf(dump.out, "inputs:", line);
      ASSERT_GE(output, 0) << line << "\n" << dump.out;
      ASSERT_GE(input, 0) << line << "\n" << dump.out;
      takes += "take " + std::to_string(from) + " " + std::to_string(cam1) + " " + std::to_string(output) +
               "\nend\nframes 6\n";
      takes +=
          "take " + std::to_string(to) + " " + std::to_string(input) + " " + std::to_string(air) + "\nend\nframes 6\n";
      // CAM1 is physical input 1 and AIR physical output 1 of their levels.
      expected.push_back("matrix level " + std::to_string(groups[g].sourcePhysical) + " output " +
                         std::to_string(29 + m) + " input 1");
      expected.push_back("matrix level " + std::to_string(groups[g].destinationPhysical) + " output 1 input " +
                         std::to_string(25 + m));
    }
  }
  const auto take =
      ::test::Run({Program("RouterControl/tools/takeprobe"), "--board", board.string(), "--mac", kCtrlA}, takes);
  EXPECT_EQ(take.code, 0) << take.err;
  std::vector<std::string> made;
  std::istringstream lines(take.out);
  for (std::string line; std::getline(lines, line);) {
    const auto at = line.find(": matrix level ");
    if (line.rfind("frame ", 0) == 0 && at != std::string::npos)
      made.push_back(line.substr(at + 2));
  }
  EXPECT_THAT(made, ::testing::ElementsAreArray(expected)) << take.out << take.err;
}

// The sample sets compiled and booted: STUDIO as scripts/studio-board edits it, compiled by
// orin-compile (also without serial ports for its routing board CTRLB, which then finds its
// first port pair without protocol), and the sample facility, whose description the set
// builder compiles. The
// board's check of the set file (configVerify, every image restored aloud) and its start name
// no list the set should hold. orin-compile carries the serial card's programs from the
// installation; what a board of the set builder's description still looks for is the programs
// that "protonew" names, with the cards' loader and operating system.
TEST(StudioBoard, TheSampleSetsBootWithEveryListTheirBoardReads) {
  const struct {
    const char* name;
    std::function<void(const fs::path&)> make;
    const char* mac;
    std::vector<std::string> programs;  // the protocol programs the board looks for
    bool cardSystem;                    // whether it finds the loader and operating system
  } cases[] = {
      {"STUDIO",
       [](const fs::path& dir) {
         const auto made =
             ::test::Run({(SourceDir() / "scripts/studio-board").string(), dir.string(), CORVANE_BUILD_ROOT});
         ASSERT_EQ(made.code, 0) << made.out << made.err;
       },
       kCtrlA,
       {},
       true},
      {"STUDIO without CTRLB's serial ports, booted as CTRLB",
       [](const fs::path& dir) {
         const auto made =
             ::test::Run({(SourceDir() / "scripts/studio-board").string(), dir.string(), CORVANE_BUILD_ROOT});
         ASSERT_EQ(made.code, 0) << made.out << made.err;
         const fs::path table = dir / "Config/STUDIO/sb_portp";
         std::ifstream in(table, std::ios::binary);
         std::string kept;
         for (std::string line; std::getline(in, line);)
           if (line.rfind("CTRLB ", 0) != 0)
             kept += line + "\n";
         in.close();
         std::ofstream(table, std::ios::binary) << kept;
         const auto compiled = ::test::Run({Program("Orin/SetCompiler/orin-compile"), "STUDIO", "--root", dir.string(),
                                            "--board-file", (dir / "ata0/CONFIG.DAT").string()});
         ASSERT_EQ(compiled.code, 0) << compiled.out << compiled.err;
         EXPECT_THAT(compiled.out, HasSubstr("message sbprtnew: board CTRLB has no serial ports in the set"));
       },
       "00:00:0a:0a:01:0c",
       {},
       true},
      {"the sample facility",
       [](const fs::path& dir) {
         fs::create_directories(dir / "ata0");
         fs::create_directories(dir / "ata1");
         const auto built = ::test::Run({Program("RouterControl/tools/cfgbuild"),
                                         (SourceDir() / "examples/sample-facility/facility.txt").string(),
                                         (dir / "ata0/CONFIG.DAT").string()});
         ASSERT_EQ(built.code, 0) << built.out << built.err;
       },
       "02:00:00:00:00:01",
       {"ESSW"},
       false},
  };
  // Every text with which a board's images name a list they did not find, or a list that
  // does not fit the set.
  const char* const missing[] = {"Can't find configuration image",
                                 "Can't find file name in list",
                                 "No Serial Protocols defined",
                                 "No Serial Ports defined",
                                 "Cannot find this board number",
                                 "Mismatch in",
                                 "doesn't match baud port count",
                                 "Couldn't find main panel",
                                 "image is invalid",
                                 "Didn't find board",
                                 "Cannot swap to alternate configuration image"};
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    Installation scratch;
    const fs::path dir = scratch.Root() / "board";
    c.make(dir);
    if (HasFatalFailure())
      return;
    const auto booted = ::test::Run({Program("RouterControl/app/routercontrol"), "--board", dir.string(), "--mac",
                                     c.mac, "--virtual-time", "--exit-on-eof"},
                                    "configVerify \"/ata0/CONFIG.DAT\"\n");
    const std::string log = booted.out + booted.err;
    EXPECT_EQ(booted.code, 0) << log;
    EXPECT_THAT(log, HasSubstr("==> Done")) << log;
    for (const char* text : missing) EXPECT_THAT(log, ::testing::Not(HasSubstr(text))) << log;
    // What the board still looks for: the programs, by the names "protonew" gives them.
    std::set<std::string> looked;
    std::istringstream lines(log);
    const std::regex program(R"(^  Can't find protocol file "([A-Z0-9]+) *"$)");
    for (std::string line; std::getline(lines, line);) {
      if (line.find("Can't find") == std::string::npos || line.find("Can't find header file") != std::string::npos)
        continue;
      std::smatch m;
      if (std::regex_match(line, m, program))
        looked.insert(m[1]);
      else
        EXPECT_TRUE(!c.cardSystem &&
                    (line == "  Can't find loader file \"cf_loadr\"" || line == "  Can't find os file \"cf_seril\""))
            << line;
    }
    EXPECT_EQ(looked, std::set<std::string>(c.programs.begin(), c.programs.end())) << log;
  }
}

}  // namespace
}  // namespace orin::setcompiler::test
