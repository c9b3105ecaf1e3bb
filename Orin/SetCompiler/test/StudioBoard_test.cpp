// The sample set compiled for a board, end to end: the set edited through the object model as
// a table view commits, saved, compiled by orin-compile into a board file, a routercontrol
// board in virtual time booted from it as CTRLA, and a take through takeprobe that reaches the
// simulated crosspoint. The same for the board folder that scripts/studio-board makes; a take
// over each tie line; and the sample sets booted with every list their board reads.
#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <arpa/inet.h>
#include <fcntl.h>
#include <netinet/in.h>
#include <poll.h>
#include <sys/socket.h>
#include <termios.h>
#include <unistd.h>

#include <array>
#include <cerrno>
#include <cstring>
#include <fstream>
#include <functional>
#include <iterator>
#include <map>
#include <random>
#include <regex>
#include <set>
#include <sstream>

#include "Orin/SetCompiler/test/StudioSet.h"
#include "Orin/TableModel/core/tables/ITable.h"
#include "Orin/TableModel/core/tables/IWriter.h"
#include "Orin/TableModel/core/values/ValueHelpers.h"
#include "Orin/TableModel/global/PanelSetTypes.h"
#include "Orin/TableModel/global/SerialPortTypes.h"
#include "Orin/TableModel/tables/network/NetworkDescriptionTable.h"
#include "Orin/TableModel/tables/panels/KPDDevicesTable.h"
#include "Orin/TableModel/tables/panelsets/SequenceSetTable.h"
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

// A TNP frame: SOH, N0, the body, the two hexadecimal digits that make the bytes from N on add
// up to 0 modulo 256, EOT.
std::string TnpFrame(const std::string& body) {
  const std::string f = "N0" + body;
  unsigned sum = 0;
  for (unsigned char c : f) sum += c;
  char digits[3];
  std::snprintf(digits, sizeof digits, "%02X", (256 - sum % 256) % 256);
  return "\x01" + f + digits + "\x04";
}

// A free loopback port of `type` below the kernel's ephemeral ports (which any socket on the
// machine may be given meanwhile), for the board to bind.
std::uint16_t FreePort(int type) {
  std::mt19937 pick(std::random_device{}() ^ static_cast<unsigned>(::getpid()));
  for (int attempt = 0; attempt < 1000; ++attempt) {
    const auto port = static_cast<std::uint16_t>(10000 + pick() % 20000);
    const int fd = ::socket(AF_INET, type | SOCK_CLOEXEC, 0);
    sockaddr_in at{};
    at.sin_family = AF_INET;
    at.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
    at.sin_port = htons(port);
    const bool free = ::bind(fd, reinterpret_cast<sockaddr*>(&at), sizeof at) == 0;
    ::close(fd);
    if (free)
      return port;
  }
  return 0;
}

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

// A salvo the engineer gives the panels of CTRLA in the editor: SALVOS's rows OPEN CAM1>TX1,
// CLOSE BLACK>TX1 and OPEN CAM2>MON2 are two salvos, OPEN of two outputs, in CTRLA's 1610-byte
// elements. The board reads both for SOFT1 (ES over the LAN), SERDESK (ES on the serial line
// of port 7) and the TNP panel TNPDESK, and each panel's OPEN (ES salvo 0, TNP's TS by a
// prefix of its name) switches both of its outputs in one frame.
TEST(StudioBoard, ASalvoOfTheEditorFiresWholeFromTheBoardsEsPanelsAndItsTnpPanel) {
  Installation scratch;
  const fs::path dir = scratch.Root() / "studio";
  const auto made = ::test::Run({(SourceDir() / "scripts/studio-board").string(), dir.string(), CORVANE_BUILD_ROOT});
  ASSERT_EQ(made.code, 0) << made.out << made.err;
  {
    auto doc = ImportSet(dir / "Config/STUDIO");
    ASSERT_NE(doc, nullptr);
    const auto named = [&](int32_t table, const std::string& name) {
      for (const RowPtr& row : doc->Table(table)->Rows())
        if (row->Name() == name)
          return row;
      return RowPtr();
    };
    TablePtr salvos = doc->CreateTable(TABLE_SEQUENCESET);
    salvos->SetValue(SEQUENCESET_TPROP_NAME, Value(std::string("SALVOS")));
    salvos->SetValue(SEQUENCESET_TPROP_CPSETTYPE, Value(int32_t{CPSEQSETTYPE_7100}));
    doc->AddTable(salvos, EVENTSOURCE_TABLEVIEW);
    for (const auto& [mnemonic, input, output] :
         {std::array<const char*, 3>{"OPEN", "CAM1", "TX1"}, {"CLOSE", "BLACK", "TX1"}, {"OPEN", "CAM2", "MON2"}}) {
      const RowPtr row = salvos->CreateRow();
      row->SetValue(SEQUENCESET_PROP_NAME, Value(std::string(mnemonic)));
      row->SetValue(SEQUENCESET_PROP_LOGICALINPUT, Value(named(TABLE_LOGICALINPUT, input)));
      row->SetValue(SEQUENCESET_PROP_LOGICALOUTPUT, Value(named(TABLE_LOGICALOUTPUT, output)));
      row->SetValue(SEQUENCESET_PROP_LEVELS, Value(std::string("YNNNN")));
      salvos->AddRow(row, EVENTSOURCE_TABLEVIEW);
    }
    // The TNP panel TNPDESK on CTRLA, its host a native-protocol board of the network
    // description at 127.0.0.30 (a panel finds its address by its name).
    const RowPtr host = doc->Table(TABLE_NETWORKDESCRIPTION)->CreateRow();
    host->SetValue(NETDESC_PROP_NAME, Value(std::string("TNPDESK")));
    host->SetValue(NETDESC_PROP_TYPE, Value(int32_t{NETDESC_TYPE_NP}));
    host->SetValue(NETDESC_PROP_ADDRESS, Value(std::string("127.0.0.30")));
    doc->Table(TABLE_NETWORKDESCRIPTION)->AddRow(host, EVENTSOURCE_TABLEVIEW);
    const RowPtr tnpdesk = doc->Table(TABLE_KPDDEVICES)->CreateRow();
    tnpdesk->SetValue(KPDDEVICES_PROP_NAME, Value(std::string("TNPDESK")));
    tnpdesk->SetValue(KPDDEVICES_PROP_PANELTYPE, Value(int32_t{KPDDEVICES_TYPE_NPL}));
    tnpdesk->SetValue(KPDDEVICES_PROP_BOARD, Value(named(TABLE_NETWORKDESCRIPTION, "CTRLA")));
    doc->Table(TABLE_KPDDEVICES)->AddRow(tnpdesk, EVENTSOURCE_TABLEVIEW);
    for (const char* panel : {"SOFT1", "SERDESK", "TNPDESK"}) {
      const RowPtr row = named(TABLE_KPDDEVICES, panel);
      ASSERT_NE(row, nullptr) << panel;
      row->SetValue(KPDDEVICES_PROP_SEQUENCESET, Value(salvos));
      // The password level of STUDIO's destinations.
      row->SetValue(KPDDEVICES_PROP_PASSWORD, Value(std::string("1")));
      row->Update(EVENTSOURCE_TABLEVIEW);
    }
    ASSERT_TRUE(ExportSet(doc, dir / "Config/STUDIO"));
    Shut(*doc);
  }
  {
    // The installation's models with the TNP panel's (its first line counts them).
    const fs::path models = dir / "Config/Common/cp_info";
    std::ifstream in(models, std::ios::binary);
    std::string text((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
    in.close();
    const std::size_t end = text.find_first_of("\r\n");
    text = std::to_string(std::stoi(text.substr(0, end)) + 1) + text.substr(end);
    if (text.back() != '\n')
      text += "\r\n";
    std::ofstream(models, std::ios::binary) << text << "NP-LAN 8 8 20 EEEC 8 SOURCES DESTS\r\n";
  }
  const auto compiled = ::test::Run({Program("Orin/SetCompiler/orin-compile"), "STUDIO", "--root", dir.string(),
                                     "--board-file", (dir / "ata0/CONFIG.DAT").string()});
  ASSERT_EQ(compiled.code, 0) << compiled.out << compiled.err;
  ASSERT_THAT(compiled.out, HasSubstr("Errors = 0"));
  const auto dump = ::test::Run({Program("Orin/crvtabs32/cfgdump"), (dir / "Comp/STUDIO.cfg").string()});
  EXPECT_THAT(dump.out, ::testing::ContainsRegex("\n  SALVOS +3220  CRC ")) << dump.out;

  // ES over the LAN on a port of the test's own.
  const int panel = ::socket(AF_INET, SOCK_DGRAM | SOCK_CLOEXEC, 0);
  ASSERT_GE(panel, 0);
  struct Close {
    int fd;
    ~Close() { ::close(fd); }
  } closePanel{panel};
  sockaddr_in at{};
  at.sin_family = AF_INET;
  at.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
  ASSERT_EQ(::bind(panel, reinterpret_cast<sockaddr*>(&at), sizeof at), 0);
  const std::uint16_t esPort = FreePort(SOCK_DGRAM), tnpPort = FreePort(SOCK_STREAM);
  std::ofstream(dir / "settings", std::ios::app) << "es-lan-port = " << esPort << "\ntnp-port = " << tnpPort << "\n";

  VirtualBoard board(dir);
  board.Ask("tickAdvance 600");
  // Both panels have the two salvos, as the board reads CTRLA's element size.
  const std::string panels = board.Ask("configShow 2,6");
  for (const char* name : {"SOFT1", "SERDESK", "TNPDESK"}) {
    std::smatch m;
    EXPECT_TRUE(std::regex_search(panels, m,
                                  std::regex(std::string("name: ") + name + "[^\n]*\n(?:.*\n){0,12}? no of seq: 2\n")))
        << name << ":\n"
        << panels;
  }
  // The frame, level, output and input of each switch the board made after its first `skip`.
  const auto switches = [&](std::size_t skip) {
    std::vector<std::array<long, 4>> rows;
    const std::string log = board.Ask("matrixLog 100000");
    static const std::regex row(R"(\n([0-9]+) ([0-9]+) ([0-9]+) ([0-9]+) ([0-9A-F]{4})(?=\n| ))");
    for (std::sregex_iterator m(log.begin(), log.end(), row), end; m != end; ++m)
      rows.push_back({std::stol((*m)[1]), std::stol((*m)[2]), std::stol((*m)[3]), std::stol((*m)[4])});
    rows.erase(rows.begin(), rows.begin() + static_cast<long>(std::min(skip, rows.size())));
    return rows;
  };
  // OPEN on STUDIO VIDEO (crosspoint level 1): CAM1 (input 1) to TX1 (output 3), CAM2 (2) to
  // MON2 (2), both in one frame.
  const auto fired = [&](std::size_t skip) {
    std::vector<std::array<long, 4>> open;
    for (int round = 0; round < 200 && open.size() < 2; ++round) {
      board.Ask("tickAdvance 2");
      open.clear();
      for (const auto& r : switches(skip))
        if (r[1] == 1 && ((r[2] == 3 && r[3] == 1) || (r[2] == 2 && r[3] == 2)))
          open.push_back(r);
    }
    ASSERT_EQ(open.size(), 2u) << board.Ask("matrixShow 1,1,4") << board.Process().err();
    EXPECT_EQ(open[0][0], open[1][0]) << "TX1 and MON2 in one frame";
  };
  // Each salvo from outputs that carry something else first: BLACK (6) on both, by SOFT1's take.
  const auto esDatagram = [](const std::vector<std::uint8_t>& body) {
    std::vector<std::uint8_t> d = {
        0x01, 0x00, 0x01, 0x00, 0x01, 0x11, 0x00, 0x00, 0x00, 0x00, static_cast<std::uint8_t>(body.size())};
    d.insert(d.end(), body.begin(), body.end());
    return d;
  };
  sockaddr_in to{};
  to.sin_family = AF_INET;
  to.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
  to.sin_port = htons(esPort);
  const auto sendEs = [&](const std::vector<std::uint8_t>& body) {
    const auto d = esDatagram(body);
    ASSERT_EQ(::sendto(panel, d.data(), d.size(), 0, reinterpret_cast<const sockaddr*>(&to), sizeof to),
              static_cast<ssize_t>(d.size()));
    board.Ask("tickAdvance 10");
  };
  const auto black = [&] {
    // SOFTIN's BLACK is entry 6, SOFTOUT's MON2 and TX1 entries 1 and 2.
    sendEs({0x42, 0x00, 0x00, 0x00, 0x06, 0x00, 0x01});
    sendEs({0x42, 0x00, 0x00, 0x00, 0x06, 0x00, 0x02});
    board.Ask("tickAdvance 20");
  };
  black();
  std::size_t before = switches(0).size();
  sendEs({0x62, 0x00, 0x00});  // SOFT1's salvo 0
  fired(before);
  if (::testing::Test::HasFatalFailure())
    return;

  black();
  const int line = ::open((dir / "port7").c_str(), O_RDWR | O_NOCTTY | O_NONBLOCK);
  ASSERT_GE(line, 0) << "no line at " << (dir / "port7") << ": " << board.Process().err();
  struct Close closeLine {
    line
  };
  termios mode{};
  ::tcgetattr(line, &mode);
  ::cfmakeraw(&mode);
  ::tcsetattr(line, TCSANOW, &mode);
  before = switches(0).size();
  const auto salvo = PanelFrame(1, {0x01, 0x62, 0x00, 0x00, 0x02});  // SERDESK's salvo 0
  ASSERT_EQ(::write(line, salvo.data(), salvo.size()), static_cast<ssize_t>(salvo.size()));
  fired(before);
  if (::testing::Test::HasFatalFailure())
    return;

  // TNPDESK from its host: TS of OPEN by the prefix OP, answered ER 00.
  black();
  const int tnp = ::socket(AF_INET, SOCK_STREAM | SOCK_CLOEXEC, 0);
  ASSERT_GE(tnp, 0);
  struct Close closeTnp {
    tnp
  };
  sockaddr_in from{};
  from.sin_family = AF_INET;
  from.sin_addr.s_addr = htonl(0x7F00001E);  // 127.0.0.30
  sockaddr_in tnpAt{};
  tnpAt.sin_family = AF_INET;
  tnpAt.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
  tnpAt.sin_port = htons(tnpPort);
  ASSERT_EQ(::bind(tnp, reinterpret_cast<sockaddr*>(&from), sizeof from), 0);
  ASSERT_EQ(::connect(tnp, reinterpret_cast<sockaddr*>(&tnpAt), sizeof tnpAt), 0) << std::strerror(errno);
  before = switches(0).size();
  const std::string ts = TnpFrame("TS\tOP"), answer = TnpFrame("ER\t00\tTS\t");
  ASSERT_EQ(::write(tnp, ts.data(), ts.size()), static_cast<ssize_t>(ts.size()));
  std::string heard;
  for (int round = 0; round < 200 && heard.find(answer) == std::string::npos; ++round) {
    board.Ask("tickAdvance 2");
    pollfd p{tnp, POLLIN, 0};
    while (::poll(&p, 1, 20) == 1) {
      char chunk[256];
      const ssize_t n = ::read(tnp, chunk, sizeof chunk);
      if (n <= 0)
        break;
      heard.append(chunk, static_cast<std::size_t>(n));
    }
  }
  EXPECT_NE(heard.find(answer), std::string::npos) << "the TS was answered \"" << heard << "\"";
  fired(before);
}

}  // namespace
}  // namespace orin::setcompiler::test
