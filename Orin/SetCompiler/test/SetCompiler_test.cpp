#include "Orin/SetCompiler/ISetCompiler.h"

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <algorithm>
#include <cstring>
#include <fstream>
#include <functional>
#include <map>
#include <regex>
#include <set>
#include <sstream>
#include <vector>

#include "Orin/SetCompiler/test/StudioSet.h"
#include "Orin/SetCompiler/testing/CommonFolder.h"
#include "Orin/TableModel/core/tables/IMultiTable.h"
#include "Orin/TableModel/core/tables/ITable.h"
#include "Orin/TableModel/core/values/ValueHelpers.h"
#include "Orin/TableModel/fixtures/FacilityFixture.h"
#include "Orin/TableModel/fixtures/FixtureRows.h"
#include "Orin/TableModel/fixtures/PanelSetFixture.h"
#include "Orin/TableModel/global/PanelSetTypes.h"
#include "Orin/TableModel/tables/machines/MachineControlTable.h"
#include "Orin/TableModel/tables/mastercontrol/ControlPanelDefaultTable.h"
#include "Orin/TableModel/tables/mastercontrol/MasterControlDescTable.h"
#include "Orin/TableModel/tables/network/NetworkDescriptionTable.h"
#include "Orin/TableModel/tables/panels/KPDDevicesTable.h"
#include "Orin/TableModel/tables/panelsets/SequenceSetTable.h"
#include "Orin/TableModel/tables/pathfinding/PathFindingTables.h"
#include "Orin/TableModel/tables/switchers/LogicalTables.h"
#include "Orin/TableModel/tables/switchers/SwitcherDescriptionTable.h"
#include "Orin/crvtabs32/io/CompositeFile.h"
#include "Orin/crvtabs32/sets/VantorInputSet.h"
#include "Orin/crvtabs32/sets/VantorLevelSet.h"
#include "Orin/crvtabs32/tables/PathFinding.h"
#include "Orin/crvtabs32/tables/SerialProtocol.h"
#include "Orin/crvtabs32/tables/SwitcherInput.h"
#include "Orin/crvtabs32/tables/SwitcherOutput.h"
#include "Orin/crvtabs32/tables/VantorControlPanelDefaultTable.h"
#include "Orin/crvtabs32/tables/VantorMasterControlDescription.h"
#include "Orin/crvtabs32/tables/VantorSystemDelegationTable.h"
#include "Orin/crvtabs32/tables/VantorSystemTable.h"

namespace orin::setcompiler::test {
namespace {

namespace fs = std::filesystem;
using namespace orin::model;
using ::testing::ElementsAre;
using ::testing::ElementsAreArray;
using ::testing::HasSubstr;
using ::testing::StartsWith;

std::vector<std::string> EventLogStarting(const std::vector<std::string>& lines, const std::string& prefix) {
  std::vector<std::string> found;
  for (const std::string& line : lines)
    if (line.rfind(prefix, 0) == 0)
      found.push_back(line);
  return found;
}

std::string ReadFile(const fs::path& file) {
  std::ifstream in(file, std::ios::binary);
  std::ostringstream s;
  s << in.rdbuf();
  return s.str();
}

void WriteFile(const fs::path& file, const std::string& text) {
  std::ofstream(file, std::ios::binary) << text;
}

// The installation with the sample's edits saved in Config/STUDIO, and a further edit.
void SaveEdited(const Installation& installation, const std::function<void(Document&)>& edit = {}) {
  auto doc = ImportSet(installation.Set());
  ASSERT_NE(doc, nullptr);
  EditStudio(*doc);
  if (edit)
    edit(*doc);
  ASSERT_TRUE(ExportSet(doc, installation.Set()));
  Shut(*doc);
}

RowPtr LevelRow(Document& doc, const char* switcher, const char* level) {
  return FindLevel(doc.Table(TABLE_SWITCHERDESCRIPTION), switcher, level);
}

// The errors of a run without the span marker "@start,count@".
std::vector<std::string> Errors(const std::vector<std::string>& lines) {
  std::vector<std::string> errors;
  for (const std::string& line : lines) {
    if (line.rfind("error ", 0) != 0)
      continue;
    const auto second = line.find('@', 7);
    errors.push_back(line[6] == '@' && second != std::string::npos ? line.substr(second + 1) : line.substr(6));
  }
  return errors;
}

TEST(SetCompiler, RefusesANameThatIsNoPlainSetNameAndARootWithoutConfig) {
  Installation installation;
  const struct {
    std::string name;
    const char* error;
  } cases[] = {
      {"../x", "the set name \"../x\" is not a plain name of 1 to 8 characters"},
      {"", "the set name \"\" is not a plain name of 1 to 8 characters"},
      {"NINECHARS", "the set name \"NINECHARS\" is not a plain name of 1 to 8 characters"},
      {"NOSET", "there is no set \"NOSET\" in "},
  };
  for (const auto& c : cases) {
    int32_t errors = 0;
    const auto lines = Compile(installation, c.name, &errors);
    EXPECT_EQ(errors, 1) << c.name;
    ASSERT_EQ(lines.size(), 1u) << c.name;
    EXPECT_THAT(lines[0], StartsWith(std::string("error ") + c.error));
  }
  fs::remove_all(installation.Root() / "Config");
  int32_t errors = 0;
  EXPECT_THAT(Compile(installation, "STUDIO", &errors),
              ElementsAre("error the installation folder " + installation.Root().string() + " has no Config folder"));
  EXPECT_EQ(errors, 1);
  EXPECT_TRUE(fs::is_empty(installation.Root() / "Comp"));
}

TEST(SetCompiler, TheShippedSampleCompiles) {
  Installation installation;
  int32_t errors = 0;
  const auto lines = Compile(installation, "STUDIO", &errors);
  EXPECT_EQ(errors, 0) << ::testing::PrintToString(Errors(lines));
  EXPECT_TRUE(fs::is_regular_file(installation.Compiled()));
}

// The sample as it was shipped before it compiled: its tie-line groups ran to physical output
// 32 of levels with 32 outputs (numbers count from 0), its DXC1 panel's device type was not
// among the installation's, and its panel's input and output sets shared the name STUDIO, which
// is one list.
void MakeTheOldSample(const Installation& installation) {
  const fs::path types = installation.Root() / "Config/Common/dev_type";
  std::string text = ReadFile(types);
  const auto at = text.find("DXC1-MI");
  ASSERT_NE(at, std::string::npos);
  text.erase(at, text.find('\n', at) + 1 - at);
  WriteFile(types, text);
  auto doc = ImportSet(installation.Set());
  ASSERT_NE(doc, nullptr);
  doc->BeginChanges();
  for (const char* level : {"VIDEO", "AUDIOL"}) {
    const RowPtr row = LevelRow(*doc, "STUDIO", level);
    row->SetValue(SWITDESC_PROP_OUTPUTS, Value(std::string("32")));
    row->Update(EVENTSOURCE_TABLEVIEW);
  }
  const TablePtr outputs = doc->Table(TABLE_OUTPUTSET, Value(std::string("STUDOUT")));
  ASSERT_NE(outputs, nullptr);
  const TablePtr copy = doc->CopyTable(AsIMultiTable(outputs), "STUDIO", EVENTSOURCE_TABLEVIEW);
  ASSERT_NE(copy, nullptr);
  for (const RowPtr& panel : doc->Table(TABLE_KPDDEVICES)->Rows()) {
    if (panel->Name() == "PANEL1") {
      panel->SetValue(KPDDEVICES_PROP_OUTPUTSET, Value(copy));
      panel->Update(EVENTSOURCE_TABLEVIEW);
    }
  }
  doc->EndChanges();
  ASSERT_TRUE(ExportSet(doc, installation.Set()));
  Shut(*doc);
}

TEST(SetCompiler, TheOldSampleIsRefusedWithRowsCountedFromOneAndAnOlderCompiledSetStays) {
  Installation installation;
  MakeTheOldSample(installation);
  if (HasFatalFailure())
    return;
  WriteFile(installation.Compiled(), "older");
  int32_t errors = 0;
  const auto lines = Compile(installation, "studio", &errors);
  const std::vector<std::string> pinned = {
      "pathdata row 1 TIELINE: physical output \"32\": line 4 is beyond the 32 outputs of STUDIO VIDEO",
      "pathdata row 2 TIEAUDIO: physical output \"32\": line 4 is beyond the 32 outputs of STUDIO AUDIOL",
      "dev_spec row 2 DXCPNL1: device type \"DXC1-MI\": not in the installation's dev_type",
      "cp_spec0 row 1 PANEL1: set \"STUDIO\": another set of that name is written already",
  };
  EXPECT_THAT(Errors(lines), ElementsAreArray(pinned));
  EXPECT_EQ(errors, static_cast<int32_t>(pinned.size()));
  EXPECT_EQ(ReadFile(installation.Compiled()), "older");
  // The span of every error covers the value in quotes.
  for (const std::string& line : lines) {
    if (line.rfind("error @", 0) != 0)
      continue;
    const std::size_t start = std::stoul(line.substr(7));
    const std::size_t count = std::stoul(line.substr(line.find(',') + 1));
    const std::string text = line.substr(line.find('@', 7) + 1);
    EXPECT_EQ(text.substr(start - 1, 1), "\"") << line;
    EXPECT_EQ(text.substr(start + count, 1), "\"") << line;
  }
}

TEST(SetCompiler, TheEditedSampleCompilesToAFileTheReadersOpen) {
  Installation installation;
  SaveEdited(installation);
  int32_t errors = 0;
  const auto lines = Compile(installation, "STUDIO", &errors);
  EXPECT_EQ(errors, 0) << ::testing::PrintToString(Errors(lines));
  ASSERT_TRUE(fs::exists(installation.Compiled()));
  suite::crvtabs::CompositeFile file(installation.Compiled().string());
  EXPECT_EQ(file.CompleteCfgCrc(), file.ContentsCrc());
  for (const char* list :
       {"testlist", "networkd", "ip",       "sw_descr", "aud_mode", "sw_descr.flg", "sw_input", "sw_outpu",
        "exclusin", "password", "timestd",  "videoref", "tal_rely", "tal_depn",     "pathdata", "cp_spec0",
        "sbprtnew", "sb_portp", "baudrate", "protonew", "dev_spec", "dev_type"})
    EXPECT_NE(file.FindList(list), -1) << list;
  // PANEL2, a CP6350/8, reads no sets from the configuration: its sets PNL6350 are not
  // written, and its model is among those listed as needing no input set, while PANEL1's
  // CP-7100 (EEE8), whose sets are written, is not.
  EXPECT_EQ(file.FindList("PNL6350"), -1);
  const long size = file.FindList("cp_type.exp");
  ASSERT_GT(size, 0);
  ASSERT_EQ(size % 6, 0);
  std::vector<unsigned char> types(static_cast<std::size_t>(size));
  ASSERT_EQ(file.Read(types.data(), size), size);
  std::map<unsigned, unsigned> setless;  // model -> bytes 2-3
  for (std::size_t at = 0; at < types.size(); at += 6)
    setless[types[at] << 8 | types[at + 1]] = types[at + 2] << 8 | types[at + 3];
  EXPECT_EQ(setless[0x6358], 1u);
  EXPECT_EQ(setless.count(0xEEE8), 0u);

  // cfgdump prints the router system as the set files describe it.
  const fs::path out = installation.Root() / "dump.txt";
  const auto cfgdump = fs::path(std::getenv("CORVANE_BINARY_DIR")) / "Orin/crvtabs32/cfgdump";
  const int status = std::system(("'" + cfgdump.string() + "' '" + installation.Compiled().string() +
                                  "' --boards --switchers --inputs --outputs --paths > '" + out.string() + "'")
                                     .c_str());
  EXPECT_EQ(status, 0);
  // (From the boards on: the file's CRC before them changes with the compile's date.)
  const std::string dump = ReadFile(out);
  EXPECT_EQ(dump.substr(std::min(dump.find("boards:"), dump.size())),
            ReadFile(SourceDir() / "Orin/SetCompiler/test/golden/studio.txt"));
}

// The edited sample compiled without errors into the installation, and its document.
void CompileEditedStudio(Installation& installation, std::shared_ptr<Document>& doc) {
  SaveEdited(installation);
  int32_t errors = 0;
  const auto lines = Compile(installation, "STUDIO", &errors);
  ASSERT_EQ(errors, 0) << ::testing::PrintToString(Errors(lines));
  doc = ImportSet(installation.Set());
  ASSERT_NE(doc, nullptr);
}

// The position of a named row in its table, as the compiled set numbers the rows.
int PositionOf(Document& doc, int32_t table, const std::string& name) {
  const auto rows = doc.Table(table)->Rows();
  for (std::size_t i = 0; i < rows.size(); ++i)
    if (rows[i]->Name() == name)
      return static_cast<int>(i);
  return -1;
}

// The serial ports go into two lists of the same ports, each in its reader's terms: "sbprtnew"
// with the boards' protocol codes, "sb_portp" with the protocols' numbers for the PC's tables.
TEST(SetCompiler, TheSerialPortsAreWrittenForTheBoardsAndForThePc) {
  Installation installation;
  std::shared_ptr<Document> doc;
  CompileEditedStudio(installation, doc);
  if (HasFatalFailure())
    return;
  suite::crvtabs::CompositeFile file(installation.Compiled().string());
  const auto list = [&](const char* name) {
    const long size = file.FindList(name);
    std::vector<unsigned char> bytes(static_cast<std::size_t>(std::max(size, 0L)));
    if (size > 0)
      file.Read(bytes.data(), size);
    return bytes;
  };
  const auto boards = list("sbprtnew"), pc = list("sb_portp");
  ASSERT_FALSE(boards.empty());
  ASSERT_EQ(boards.size() % 4, 0u);
  ASSERT_EQ(pc.size(), boards.size());
  for (std::size_t at = 0; at < boards.size(); at += 4)
    EXPECT_TRUE(std::equal(&boards[at], &boards[at + 3], &pc[at])) << "element " << at / 4;

  const auto board = [&](const char* name) {
    return static_cast<std::uint16_t>(PositionOf(*doc, TABLE_NETWORKDESCRIPTION, name) + 1);  // after CTRLA's twin
  };
  const std::uint16_t plboard = board("PLBOARD"), kelvor = board("KELVOR1");
  const suite::crvtabs::SerialProtocol ports(file);
  EXPECT_EQ(ports.GetProtocol(0, 0), SERPROT_PROTOCOL_ES);  // CTRLA, pair 1/2
  EXPECT_EQ(ports.GetProtocol(0, 3), SERPROT_PROTOCOL_SNY);
  EXPECT_EQ(ports.GetProtocol(kelvor, 2), SERPROT_PROTOCOL_TSL);
  // The party-line board's port 7 (pair 7/8): protocol 5, which no board program runs, so the
  // board's list gives it no protocol. The pairs before it have none: they are written as
  // ports without protocol (99 for the PC), so that the board's k-th entry is its port k.
  EXPECT_EQ(ports.GetProtocol(plboard, 7), 5);
  EXPECT_EQ(ports.GetProtocol(plboard, 0), 99);
  std::vector<int> plports;
  for (std::size_t at = 0; at < boards.size(); at += 4) {
    if ((boards[at] << 8 | boards[at + 1]) == plboard) {
      EXPECT_EQ(boards[at + 3], 'c') << "port " << int{boards[at + 2]};
      plports.push_back(boards[at + 2]);
    }
  }
  EXPECT_THAT(plports, ElementsAre(0, 1, 2, 3, 4, 5, 6, 7));

  // "protonew" names one program list for each protocol code a board runs, so that the board
  // finds the program of every port with a protocol: CTRLA's TNP ('P') and KELVOR1's KPD ('/').
  // CTRLA's Sony machine protocol ('1') runs on no port: a routing board holds no port
  // parameters for it, so its pair is written as none.
  const auto programs = list("protonew");
  ASSERT_EQ(programs.size() % 10, 0u);
  std::map<char, std::string> named;
  for (std::size_t at = 0; at < programs.size(); at += 10)
    named.emplace(static_cast<char>(programs[at + 9]), std::string(reinterpret_cast<const char*>(&programs[at]), 8));
  std::set<char> run;
  for (std::size_t at = 0; at < boards.size(); at += 4)
    if (boards[at + 3] != 'c')
      run.insert(static_cast<char>(boards[at + 3]));
  for (char code : run) EXPECT_TRUE(named.contains(code)) << "protocol code " << code;
  EXPECT_FALSE(named.contains('1'));
  EXPECT_EQ(named['P'], "TNP     ");
  EXPECT_EQ(named['/'], "KPD     ");
  EXPECT_EQ(named.size(), run.size());
}

// The serial card's programs that the set's ports need come from the installation's Serial
// folder into the compiled set, each as the card takes it (record and bytes): the loader, the
// operating system and the programs "protonew" names (CTRLA's TNP, KELVOR1's KPD; not SONY,
// whose port pair on CTRLA is written as none);
// "protocol" names
// each carried program by the protocol number "sb_portp" gives its ports. A program missing or
// not matching its record is named in a message and left out; the compile still succeeds.
TEST(SetCompiler, TheInstallationsCardProgramsAreCarriedAndAFaultyOneIsNamed) {
  const auto serial = [](const Installation& i) { return i.Root() / "Serial"; };
  const struct {
    const char* name;
    std::function<void(const Installation&)> spoil;
    std::string message;  // empty: none about the serial programs
    std::vector<std::string> carried;
  } cases[] = {
      {"every program", {}, "", {"cf_loadr", "cf_seril", "TNP", "KPD"}},
      {"TNP missing",
       [&](const Installation& i) { fs::remove(serial(i) / "TNP.bin"); },
       "serial programs: the protocol program \"TNP\" is not in the installation",
       {"cf_loadr", "cf_seril", "KPD"}},
      {"KPD changed",
       [&](const Installation& i) {
         std::string bytes = ReadFile(serial(i) / "KPD.bin");
         bytes[10] ^= 1;
         WriteFile(serial(i) / "KPD.bin", bytes);
       },
       "serial programs: the protocol program \"KPD\" does not match its attribute record",
       {"cf_loadr", "cf_seril", "TNP"}},
      {"a loader of another kind",
       [&](const Installation& i) {
         fs::copy_file(serial(i) / "cf_seril.sfa", serial(i) / "cf_loadr.sfa", fs::copy_options::overwrite_existing);
         fs::copy_file(serial(i) / "cf_seril.bin", serial(i) / "cf_loadr.bin", fs::copy_options::overwrite_existing);
       },
       "serial programs: the loader \"cf_loadr\" is of type \"APP\"",
       {"cf_seril", "TNP", "KPD"}},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    Installation installation;
    installation.AddSerialPrograms();
    if (HasFatalFailure())
      return;
    if (c.spoil)
      c.spoil(installation);
    SaveEdited(installation);
    int32_t errors = 0;
    const auto lines = Compile(installation, "STUDIO", &errors);
    ASSERT_EQ(errors, 0) << ::testing::PrintToString(Errors(lines));
    const auto messages = EventLogStarting(lines, "message serial programs:");
    if (c.message.empty()) {
      EXPECT_THAT(messages, ElementsAre());
    } else {
      ASSERT_EQ(messages.size(), 1u) << ::testing::PrintToString(messages);
      EXPECT_THAT(messages[0], HasSubstr(c.message));
    }
    suite::crvtabs::CompositeFile file(installation.Compiled().string());
    for (const char* program : {"cf_loadr", "cf_seril", "SONY", "TNP", "KPD"}) {
      const bool carried = std::find(c.carried.begin(), c.carried.end(), program) != c.carried.end();
      const long size = file.HasList(program) ? file.FindList(program) : -1;
      if (!carried) {
        EXPECT_EQ(size, -1) << program;
        continue;
      }
      std::vector<char> bytes(static_cast<std::size_t>(std::max(size, 0L)));
      if (size > 0)
        file.Read(bytes.data(), size);
      const std::string expected = ReadFile(serial(installation) / (std::string(program) + ".sfa")) +
                                   ReadFile(serial(installation) / (std::string(program) + ".bin"));
      EXPECT_EQ(std::string(bytes.begin(), bytes.end()), expected) << program;
    }
    // "protocol": the name (9 bytes, zero-padded), then the protocol number.
    std::map<int, std::string> named;
    if (file.HasList("protocol")) {
      const long size = file.FindList("protocol");
      std::vector<char> bytes(static_cast<std::size_t>(size));
      file.Read(bytes.data(), size);
      for (long at = 0; at + 10 <= size; at += 10)
        named.emplace(static_cast<unsigned char>(bytes[at + 9]), std::string(&bytes[at], strnlen(&bytes[at], 9)));
    }
    std::map<int, std::string> expected;
    for (const auto& [number, program] :
         {std::pair{int{SERPROT_PROTOCOL_SNY}, "SONY"}, {SERPROT_PROTOCOL_TNP, "TNP"}, {SERPROT_PROTOCOL_KPD, "KPD"}})
      if (std::find(c.carried.begin(), c.carried.end(), program) != c.carried.end())
        expected.emplace(number, program);
    EXPECT_EQ(named, expected);
  }
}

// A port pair of a routing board (RV) whose protocol the board type does not run (STUDIO's
// CTRLA and CTRLB give their pair 1 ES, their pair 2 the Sony machine protocol) is written as
// none with a warning, and the serial protocol table's validation, which the editor offers
// before a compile, names the same pairs.
TEST(SetCompiler, APortPairARoutingBoardCannotRunIsWrittenAsNoneAndValidationNamesIt) {
  Installation installation;
  int32_t errors = 0;
  const auto lines = Compile(installation, "STUDIO", &errors);
  ASSERT_EQ(errors, 0) << ::testing::PrintToString(Errors(lines));
  auto doc = ImportSet(installation.Set());
  ASSERT_NE(doc, nullptr);
  std::set<std::string> routing;
  for (const RowPtr& board : doc->Table(TABLE_NETWORKDESCRIPTION)->Rows())
    if (ToLong(board->GetValue(NETDESC_PROP_TYPE)) == NETDESC_TYPE_RV)
      routing.insert(board->Name());
  // "board CTRLA port pair 1" for each pair the compile wrote as none on a routing board.
  std::set<std::string> noneByCompile, namedByValidation;
  const std::regex note(
      R"(^message warning: sbprtnew: board (\S+) port pair ([1-8]): protocol \S+ cannot run on the control processor; written as none$)");
  for (const std::string& line : lines) {
    std::smatch m;
    if (std::regex_match(line, m, note) && routing.contains(m[1]))
      noneByCompile.insert("board " + m[1].str() + " port pair " + m[2].str());
  }
  for (const ErrorInfo& finding : doc->Table(TABLE_SERIALPROTOCOL)->Validate()) {
    const int32_t pair = finding.PropertyId() - SERPROT_PROP_PROTOCOL1 + 1;
    if (finding.ErrorType() == ERROR_TYPE_INVALIDPROTOCOL && finding.Row() && routing.contains(finding.Row()->Name()) &&
        pair >= 1 && pair <= 8) {
      EXPECT_THAT(finding.Description(), StartsWith("Only ALP, ASC, CET, DTK, KST, ESC, ESCP, ESW, NP,"));
      namedByValidation.insert("board " + finding.Row()->Name() + " port pair " + std::to_string(pair));
    }
  }
  Shut(*doc);
  // Pair 1 runs ES, which the board has no code for; pair 2 the Sony machine protocol, which
  // it holds no port parameters for.
  EXPECT_THAT(noneByCompile, ElementsAre("board CTRLA port pair 1", "board CTRLA port pair 2",
                                         "board CTRLB port pair 1", "board CTRLB port pair 2"));
  EXPECT_EQ(namedByValidation, noneByCompile);
}

// Every tie line's rows name the line's own crosspoints, and the tie-line list of the
// compiled set (its groups and the lines off their sequence) says the same of each line: the
// sample's move of TIEAUDIO's line 1 onto line 0's crosspoints is not taken (the line stays
// in the group's sequence, with a message); a move onto free crosspoints is written, and
// listed.
TEST(SetCompiler, EveryTieLineRowNamesItsOwnCrosspointsAsTheTieLineListDoes) {
  const struct {
    const char* name;
    std::function<void(Document&)> edit;
    std::vector<std::array<int, 4>> lines;  // group, line, physical output, physical input
  } cases[] = {
      {"the edited sample",
       {},
       {{0, 0, 29, 25},
        {0, 1, 30, 26},
        {0, 2, 31, 27},
        {0, 3, 32, 28},
        {1, 0, 29, 25},
        {1, 1, 30, 26},
        {1, 2, 31, 27},
        {1, 3, 32, 28}}},
      {"TIELINE's line 2 moved to output 40 and input 30",
       [](Document& doc) {
         const auto lines = doc.Table(TABLE_PATHFINDINGNONSEQ);
         const RowPtr row = lines->CreateRow();
         row->SetValue(PATHFINDINGNONSEQ_PROP_PATHFINDINGGROUP, Value(doc.Table(TABLE_PATHFINDINGSEQ)->Rows().at(0)));
         row->SetValue(PATHFINDINGNONSEQ_PROP_LINENUMBER, Value(std::string("2")));
         row->SetValue(PATHFINDINGNONSEQ_PROP_PHYSICALOUTPUT, Value(std::string("40")));
         row->SetValue(PATHFINDINGNONSEQ_PROP_PHYSICALINPUT, Value(std::string("30")));
         lines->AddRow(row, EVENTSOURCE_TABLEVIEW);
       },
       {{0, 0, 29, 25},
        {0, 1, 30, 26},
        {0, 2, 40, 30},
        {0, 3, 32, 28},
        {1, 0, 29, 25},
        {1, 1, 30, 26},
        {1, 2, 31, 27},
        {1, 3, 32, 28}}},
  };
  const std::string sampleMove =
      "message pathdata: group TIEAUDIO line 1: physical output 29 and input 25 are line 0's; the line is "
      "written in the group's sequence, output 30 and input 26";
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    Installation installation;
    SaveEdited(installation, c.edit);
    int32_t errors = 0;
    const auto lines = Compile(installation, "STUDIO", &errors);
    ASSERT_EQ(errors, 0) << ::testing::PrintToString(Errors(lines));
    // The sample's move of TIEAUDIO's line 1 is named once, in every case.
    EXPECT_EQ(std::count_if(lines.begin(), lines.end(),
                            [](const std::string& l) { return l.rfind("message pathdata:", 0) == 0; }),
              1);
    EXPECT_THAT(lines, ::testing::Contains(sampleMove));
    suite::crvtabs::CompositeFile file(installation.Compiled().string());
    const suite::crvtabs::SwitcherInput inputs(file);
    const suite::crvtabs::SwitcherOutput outputs(file);
    const suite::crvtabs::PathData groups(file);
    const suite::crvtabs::PathFinding paths(file);
    for (const auto& [group, line, output, input] : c.lines) {
      SCOPED_TRACE("group " + std::to_string(group) + " line " + std::to_string(line));
      std::uint16_t in[8], inLevel[8], out[8], outLevel[8];
      ASSERT_EQ(inputs.GetTieLines(static_cast<std::uint16_t>(group), in, inLevel, 8), 4);
      ASSERT_EQ(outputs.GetTieLines(static_cast<std::uint16_t>(group), out, outLevel, 8), 4);
      // The rows: the line's input on the group's destination level, its output on the source level.
      EXPECT_EQ(out[line], output);
      EXPECT_EQ(outLevel[line], groups.GetInputLevel(group));
      EXPECT_EQ(in[line], input);
      EXPECT_EQ(inLevel[line], groups.GetOutputLevel(group));
      // The tie-line list, from either end of the line.
      suite::crvtabs::path_info fromOutput;
      fromOutput.physicalOutput = static_cast<std::uint16_t>(output);
      fromOutput.sourceLevel = groups.GetInputLevel(group);
      ASSERT_EQ(paths.GetPathInfo(fromOutput), 1);
      EXPECT_EQ(fromOutput.group, group);
      EXPECT_EQ(fromOutput.line, line);
      EXPECT_EQ(fromOutput.physicalInput, input);
      suite::crvtabs::path_info fromInput;
      fromInput.physicalInput = static_cast<std::uint16_t>(input);
      fromInput.destinationLevel = groups.GetOutputLevel(group);
      ASSERT_EQ(paths.GetPathInfo(fromInput), 1);
      EXPECT_EQ(fromInput.line, line);
      EXPECT_EQ(fromInput.physicalOutput, output);
    }
  }
}

// The sample's master-control channel MCS1 (video processor MCRVID, delegated to MCPANEL's
// first button) and its system's input and level sets, read back by the configuration
// server's readers.
TEST(SetCompiler, TheMasterControlChannelItsSystemAndItsSetsAreWrittenForTheReaders) {
  Installation installation;
  std::shared_ptr<Document> doc;
  CompileEditedStudio(installation, doc);
  if (HasFatalFailure())
    return;
  suite::crvtabs::CompositeFile file(installation.Compiled().string());

  const suite::crvtabs::VantorMasterControlDescription channels(file);
  ASSERT_EQ(channels.NumChannels(), 1);
  EXPECT_EQ(std::string(channels.GetName(0), 8), "MCS1    ");
  EXPECT_EQ(channels.GetVideo(0), PositionOf(*doc, TABLE_NETWORKDESCRIPTION, "MCRVID") + 1);  // after CTRLA's twin
  EXPECT_EQ(channels.GetAudio12(0), 0xFFFF);
  EXPECT_EQ(channels.GetflipOrAutoCancel(0), ENDTRANS_AUTOCANCEL);
  EXPECT_EQ(channels.GetdurFast(0), 10);

  const suite::crvtabs::VantorSystemTable systems(file);
  ASSERT_EQ(systems.GetNumElements(), 1);
  EXPECT_EQ(systems.GetSystemNumber(0), 0);
  EXPECT_EQ(std::string(systems.GetInputSetName(0), 8), "CH1IN   ");
  EXPECT_EQ(std::string(systems.GetLevelSetName(0), 8), "CH1LVL  ");
  // Output and machine-control sets have no list: the system names none.
  EXPECT_EQ(std::string(systems.GetOutputSetName(0), 8), "UND     ");
  EXPECT_EQ(std::string(systems.GetMcsMachineControlTable(0), 8), "UND     ");

  const suite::crvtabs::VantorSystemDelegationTable delegations(file);
  ASSERT_EQ(delegations.GetNumElements(), 1);
  EXPECT_EQ(delegations.GetcpLBN(0), PositionOf(*doc, TABLE_NETWORKDESCRIPTION, "MCPANEL") + 1);
  EXPECT_EQ(delegations.GetmcsIndex(0, 0), 0);
  EXPECT_EQ(delegations.GetmcsIndex(0, 1), 0xFFFF);  // "OFF": no channel

  // MCPANEL's defaults: channel MCS1, Play and Stop on its first two buttons.
  const suite::crvtabs::VantorControlPanelDefaultTable defaults(file);
  ASSERT_EQ(defaults.GetNumElements(), 1);
  EXPECT_EQ(defaults.GetLogicalBoardNumber(0), PositionOf(*doc, TABLE_NETWORKDESCRIPTION, "MCPANEL") + 1);
  EXPECT_EQ(defaults.GetSystemNumber(0), 0);
  EXPECT_EQ(defaults.GetButtonFunction(0, 0), MCFUNCTION_PLAY);
  EXPECT_EQ(defaults.GetButtonFunction(0, 1), MCFUNCTION_STOP);
  for (int button = 2; button < 8; ++button) EXPECT_EQ(defaults.GetButtonFunction(0, button), MCFUNCTION_NONE);

  const suite::crvtabs::VantorLevelSet levels(file, "CH1LVL");
  EXPECT_EQ(levels.GetExternalLogicalLevel(0, 0), 3);  // MCR VIDEO, after STUDIO's three levels
  EXPECT_EQ(levels.GetExternalLogicalLevel(0, 2), 0xFFFF);

  const suite::crvtabs::VantorInputSet inputs(file, "CH1IN");
  ASSERT_EQ(inputs.GetTotalEntries(), 2);
  EXPECT_EQ(std::string(inputs.GetAlias(0), 8), "STUDIO 1");
  EXPECT_EQ(inputs.GetInputNumber(0, 0), PositionOf(*doc, TABLE_LOGICALINPUT, "STUDIO1"));
  EXPECT_EQ(inputs.GetInputNumber(1, 1), PositionOf(*doc, TABLE_LOGICALINPUT, "NETFEED"));
  EXPECT_EQ(inputs.GetInputNumber(1, 2), 0xFFFF);
  EXPECT_FALSE(inputs.IsInternal(0, 0));
  Shut(*doc);
}

RowPtr Named(Document& doc, int32_t table, const std::string& name) {
  for (const RowPtr& row : doc.Table(table)->Rows())
    if (row->Name() == name)
      return row;
  return nullptr;
}

// One case per refusal: an edit of the edited sample (or of its common set) and the one error
// it must give, naming list, row and field.
TEST(SetCompiler, EachRefusalIsOneErrorNamingListRowAndFieldAndWritesNothing) {
  const struct Case {
    const char* what;
    std::function<void(Document&)> edit;
    std::function<void(const Installation&)> common;
    const char* error;
  } cases[] = {
      {"a level without a board",
       [](Document& doc) {
         const RowPtr level = LevelRow(doc, "MCR", "AUDIO");
         level->SetValue(SWITDESC_PROP_BOARD, Value());
         level->Update(EVENTSOURCE_TABLEVIEW);
       },
       {},
       "sw_descr row 5 MCR AUDIO: board \"\": the level has no board"},
      {"a physical input beyond its level",
       [](Document& doc) {
         const RowPtr cam1 = doc.Table(TABLE_SWITCHERINPUT, Value(std::string("STUDIO")))->Rows().at(0);
         cam1->SetValue(LevelRow(doc, "STUDIO", "VIDEO")->Id(), Value(std::string("064")));
         cam1->Update(EVENTSOURCE_TABLEVIEW);
       },
       {},
       "sw_input row 1 CAM1: input on STUDIO VIDEO \"64\": beyond the 64 inputs of STUDIO VIDEO"},
      {"a crosspoint-bus level wider than the bus",
       [](Document& doc) {
         const RowPtr level = LevelRow(doc, "STUDIO", "VIDEO");
         level->SetValue(SWITDESC_PROP_OUTPUTS, Value(std::string("4097")));
         level->Update(EVENTSOURCE_TABLEVIEW);
       },
       {},
       "sw_descr row 1 STUDIO VIDEO: outputs \"4097\": outside 0 to 4096"},
      {"a LAN level wider than a board's status table",
       [](Document& doc) {
         const RowPtr level = LevelRow(doc, "STUDIO", "VIDEO");
         level->SetValue(SWITDESC_PROP_DRIVER, Value(int32_t{SWITDESC_DRIVER_ES_LAN}));
         level->SetValue(SWITDESC_PROP_INPUTS, Value(std::string("8193")));
         level->Update(EVENTSOURCE_TABLEVIEW);
       },
       {},
       "sw_descr row 1 STUDIO VIDEO: inputs \"8193\": outside 0 to 8192"},
      {"97 levels",
       [](Document& doc) {
         const auto levels = doc.Table(TABLE_SWITCHERDESCRIPTION);
         const RowPtr board = LevelRow(doc, "STUDIO", "VIDEO")->GetValue(SWITDESC_PROP_BOARD).Row();
         for (int i = levels->Count(); i < 97; ++i) {
           const RowPtr row = levels->CreateRow();
           row->SetValue(SWITDESC_PROP_SWITCHER, Value(std::string("EXTRA")));
           row->SetValue(SWITDESC_PROP_LEVEL, Value("L" + std::to_string(i)));
           row->SetValue(SWITDESC_PROP_BOARD, Value(board));
           row->SetValue(SWITDESC_PROP_INPUTS, Value(std::string("16")));
           row->SetValue(SWITDESC_PROP_OUTPUTS, Value(std::string("16")));
           row->SetValue(SWITDESC_PROP_PHYSICALLEVEL, Value(std::to_string(i)));
           row->SetValue(SWITDESC_PROP_DRIVER, Value(int32_t{SWITDESC_DRIVER_BINARY}));
           levels->AddRow(row, EVENTSOURCE_TABLEVIEW);
         }
       },
       {},
       "sw_descr row 97 EXTRA L96: level \"L96\": more than 96 levels"},
      {"a board address of three parts",
       [](Document& doc) {
         const RowPtr board = Named(doc, TABLE_NETWORKDESCRIPTION, "CTRLB");
         board->SetValue(NETDESC_PROP_ADDRESS, Value(std::string("10.10.1")));
         board->Update(EVENTSOURCE_TABLEVIEW);
       },
       {},
       "networkd row 2 CTRLB: address \"10.10.1\": neither 12 hexadecimal digits nor an address a.b.c.d"},
      {"a group of 120 lines",
       [](Document& doc) {
         const RowPtr group = doc.Table(TABLE_PATHFINDINGSEQ)->Rows().at(0);
         group->SetValue(PATHFINDINGSEQ_PROP_COUNT, Value(std::string("120")));
         group->Update(EVENTSOURCE_TABLEVIEW);
       },
       {},
       "pathdata row 1 TIELINE: count \"120\": more than 100 lines in a group"},
      {"two lines of a group on one crosspoint",
       [](Document& doc) {
         // Line 1 moves onto line 3's place; line 3 onto line 0's, so it stays in its place.
         const auto lines = doc.Table(TABLE_PATHFINDINGNONSEQ);
         for (const auto& [line, output, input] : {std::array<const char*, 3>{"1", "32", "28"}, {"3", "29", "25"}}) {
           const RowPtr row = lines->CreateRow();
           row->SetValue(PATHFINDINGNONSEQ_PROP_PATHFINDINGGROUP, Value(doc.Table(TABLE_PATHFINDINGSEQ)->Rows().at(0)));
           row->SetValue(PATHFINDINGNONSEQ_PROP_LINENUMBER, Value(std::string(line)));
           row->SetValue(PATHFINDINGNONSEQ_PROP_PHYSICALOUTPUT, Value(std::string(output)));
           row->SetValue(PATHFINDINGNONSEQ_PROP_PHYSICALINPUT, Value(std::string(input)));
           lines->AddRow(row, EVENTSOURCE_TABLEVIEW);
         }
       },
       {},
       "pathdata row 1 TIELINE: physical output \"32\": lines 1 and 3 of the group share it"},
      {"a panel type missing from cp_info",
       {},
       [](const Installation& i) {
         // The sample's models without CP6350/8.
         std::string models = ReadFile(i.Root() / "Config/Common/cp_info");
         const auto at = models.find("CP6350/8");
         models.erase(at, models.find('\n', at) + 1 - at);
         models[0] = static_cast<char>(models[0] - 1);
         WriteFile(i.Root() / "Config/Common/cp_info", models);
       },
       "cp_spec0 row 2 PANEL2: panel type \"CP6350/8\": not in the installation's cp_info"},
      {"no dev_type",
       {},
       [](const Installation& i) { fs::remove(i.Root() / "Config/Common/dev_type"); },
       "dev_spec: file \"Config/Common/dev_type\": missing or unreadable"},
      {"a dev_type line whose number is out of range",
       {},
       // After the sample's three types.
       [](const Installation& i) { i.AddDeviceType("Bad Mch   70000        0"); },
       "dev_spec: file \"Config/Common/dev_type\": line 4: the type's number is not 0 to 65535"},
      {"a set that a panel names six times, of another format than the panel that named it first",
       [](Document& doc) {
         // PANEL1 (a CP-7100) names SOFTLVL once; SOFT1 (a CP-ESLAN) names it as its level set
         // and as the level set of each of SOFTOUT's four buttons, five times in all.
         const TablePtr soft = doc.Table(TABLE_LEVELSET, Value(std::string("SOFTLVL")));
         ASSERT_NE(soft, nullptr);
         const RowPtr panel = Named(doc, TABLE_KPDDEVICES, "PANEL1");
         panel->SetValue(KPDDEVICES_PROP_LEVELSET, Value(soft));
         panel->Update(EVENTSOURCE_TABLEVIEW);
       },
       {},
       "cp_spec0 row 8 SOFT1: set \"SOFTLVL\": named by panels of two formats (wide Cp7100 and Cp7100)"},
      {"an exclusion of an input the set does not have",
       {},
       // As the user wrote it into the set file: the import finds no input BARX.
       [](const Installation& i) {
         std::string rows = ReadFile(i.Set() / "exclusin");
         rows.replace(rows.find("BARS "), 5, "BARX ");
         WriteFile(i.Set() / "exclusin", rows);
       },
       "exclusin row 1: input \"BARX\": not an input of the set"},
      {"a tally relay on an input the set does not have",
       {},
       [](const Installation& i) {
         std::string rows = ReadFile(i.Set() / "tal_rely");
         rows.replace(rows.find("CAM1 "), 5, "CAMX ");
         WriteFile(i.Set() / "tal_rely", rows);
       },
       "tal_rely row 1 CAM1TAL / 1: input \"CAMX\": not an input of the set"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    Installation installation;
    SaveEdited(installation, c.edit);
    if (c.common)
      c.common(installation);
    WriteFile(installation.Compiled(), "older");
    int32_t errors = 0;
    const auto lines = Compile(installation, "STUDIO", &errors);
    EXPECT_THAT(Errors(lines), ElementsAre(c.error));
    EXPECT_EQ(errors, 1);
    EXPECT_EQ(ReadFile(installation.Compiled()), "older");
  }
}

TEST(SetCompiler, AnErrorsTextIsWhatFollowsItsSpanMark) {
  const struct {
    const char* error;
    const char* text;
  } cases[] = {
      {"@41,2@pathdata row 1 TIELINE: x", "pathdata row 1 TIELINE: x"},
      {"@0,1@", ""},
      {"no mark", "no mark"},
      {"@41,2 no second mark", "@41,2 no second mark"},
      {"@41@ no count", "@41@ no count"},
      {"@,2@ no start", "@,2@ no start"},
      {"@4x,2@ not a number", "@4x,2@ not a number"},
      {"", ""},
  };
  for (const auto& c : cases) EXPECT_EQ(ErrorText(c.error), c.text) << c.error;
}

TEST(SetCompiler, ASetTheTranslatorsRefuseGivesTheirErrorsAndNoFile) {
  Installation installation;
  const fs::path broken = installation.Root() / "broken";
  ASSERT_EQ(std::system(("'" + (SourceDir() / "scripts/broken-set").string() + "' '" + broken.string() + "'").c_str()),
            0);
  fs::remove_all(installation.Set());
  fs::rename(broken / "STUDIO", installation.Set());
  int32_t errors = 0;
  const auto lines = Compile(installation, "STUDIO", &errors);
  EXPECT_GT(errors, 0);
  EXPECT_EQ(static_cast<int32_t>(Errors(lines).size()), errors);
  EXPECT_FALSE(fs::exists(installation.Compiled()));
}

// The lists of the edited sample in order, each row counted, the tables the configuration
// does not carry named once each.
TEST(SetCompiler, EventsNameEachListInOrderAndCountItsRows) {
  Installation installation;
  SaveEdited(installation);
  EventLog log;
  const auto compiler = CreateSetCompiler();
  compiler->Advise(log);
  compiler->DoCompile("STUDIO", installation.Root().string());
  ASSERT_EQ(compiler->ErrorCount(), 0);
  EXPECT_THAT(log.Starting("table "),
              ElementsAre("table import", "table testlist", "table networkd", "table sw_descr", "table sw_input",
                          "table sw_outpu", "table pathdata", "table exclusin", "table password", "table timestd",
                          "table videoref", "table tal_rely", "table tal_depn", "table sbprtnew", "table dev_spec",
                          "table cp_spec0", "table mcs_desc", "table mcs_syst", "table sys_delg", "table mcs_cpdc",
                          "table STUDIO", "table STUDOUT", "table ALL", "table OVR1", "table SEQ1", "table SOFTIN",
                          "table SOFTOUT", "table SOFTLVL", "table CH1IN", "table CH1LVL"));
  // After each list's start its rows count from 1; the total runs on over the lists.
  int32_t total = 0, row = 0;
  for (const std::string& line : log.lines) {
    if (line.rfind("table ", 0) == 0 && line != "table import")
      row = 0;
    if (line.rfind("stats ", 0) != 0)
      continue;
    EXPECT_EQ(line, "stats " + std::to_string(++row) + " " + std::to_string(++total));
  }
  EXPECT_GT(total, 40);
  const auto carried = log.Starting("message ");
  for (const char* table : {"Y-Lines", "Delegation Groups", "Party Line Description", "Status Display Header",
                            "Master Control Output Sets"}) {
    EXPECT_EQ(std::count(carried.begin(), carried.end(),
                         std::string("message ") + table + ": not carried by the control processor's configuration"),
              1)
        << table;
  }
}

// A sink that stops the compile from inside its own statistics event.
class Stopper final : public SetCompilerEvents {
 public:
  explicit Stopper(int32_t after) : after_(after) {}
  std::shared_ptr<ISetCompiler> compiler;
  EventLog log;
  void SetBeingCompiled(const std::string& n) override { log.SetBeingCompiled(n); }
  void CompileStats(int32_t l, int32_t t) override {
    log.CompileStats(l, t);
    if (t == after_)
      compiler->StopCompile();
  }
  void CompileMessage(const std::string& m) override { log.CompileMessage(m); }
  void CompileError(const std::string& m, bool f) override { log.CompileError(m, f); }
  void CompileStopped() override { log.CompileStopped(); }

 private:
  int32_t after_;
};

TEST(SetCompiler, StopCompileFromAStatsHandlerStopsAfterThatRowAndWritesNothing) {
  Installation installation;
  SaveEdited(installation);
  WriteFile(installation.Compiled(), "older");
  Stopper stopper(5);
  stopper.compiler = CreateSetCompiler();
  stopper.compiler->Advise(stopper);
  stopper.compiler->DoCompile("STUDIO", installation.Root().string());
  ASSERT_GE(stopper.log.lines.size(), 2u);
  EXPECT_EQ(stopper.log.lines.back(), "stopped");
  EXPECT_THAT(stopper.log.lines[stopper.log.lines.size() - 2], ::testing::EndsWith(" 5"));
  EXPECT_EQ(stopper.compiler->ErrorCount(), 0);
  EXPECT_EQ(ReadFile(installation.Compiled()), "older");
  EXPECT_TRUE(stopper.compiler->CompiledFile().empty());
}

// The facility fixture saved through the translators: every row of every carried table is
// mapped (one statistics event each), whatever the compiler refuses. The fixture as saved holds
// faults the board cannot take (boards whose type the set files cannot carry, levels without a
// board), so no file is written; the written file is checked on the edited sample above.
TEST(SetCompiler, TheFacilityFixtureIsMappedRowByRow) {
  Installation installation;
  auto doc = Document::Create();
  fixtures::FillFacility(*doc, 3000);
  ASSERT_TRUE(ExportSet(doc, installation.Set("FAC")));
  orin::setcompiler::testing::WriteCommonFolder(*doc, installation.Root() / "Config/Common");
  Shut(*doc);
  doc = ImportSet(installation.Set("FAC"));
  ASSERT_NE(doc, nullptr);
  const TieLines ties(*doc);
  const std::map<std::string, std::size_t> expected = {
      {"networkd", doc->Table(TABLE_NETWORKDESCRIPTION)->Count()},
      {"sw_descr", doc->Table(TABLE_SWITCHERDESCRIPTION)->Count()},
      {"sw_input", doc->Table(TABLE_LOGICALINPUT)->Count()},
      {"sw_outpu", doc->Table(TABLE_LOGICALOUTPUT)->Count()},
      {"pathdata", ties.Groups().size()},
      {"cp_spec0", doc->Table(TABLE_KPDDEVICES)->Count()},
      {"dev_spec", doc->Table(TABLE_MACHINECONTROL)->Count()},
  };
  Shut(*doc);
  std::map<std::string, std::size_t> rows;
  std::string list;
  for (const std::string& line : Compile(installation, "FAC")) {
    if (line.rfind("table ", 0) == 0)
      list = line.substr(6);
    else if (line.rfind("stats ", 0) == 0)
      ++rows[list];
  }
  for (const auto& [name, count] : expected) EXPECT_EQ(rows[name], count) << name;
  EXPECT_GT(rows["sw_input"], 100u);
}

// Sequence lists. A board reads every panel's sequence list in its own element size: 1610
// bytes (100 takes) on a router board or a matrix controller, 410 bytes (25 takes) on any
// other; every row of a sequence set with one mnemonic is a take of one sequence.

// The installation's panel models with `lines` added (its first line counts them).
void AddPanelModels(const Installation& installation, const std::vector<std::string>& lines) {
  const fs::path file = installation.Root() / "Config/Common/cp_info";
  std::string text = ReadFile(file);
  const std::size_t end = text.find_first_of("\r\n");
  text = std::to_string(std::stoi(text.substr(0, end)) + static_cast<int>(lines.size())) + text.substr(end);
  if (!text.empty() && text.back() != '\n')
    text += "\r\n";
  for (const std::string& line : lines) text += line + "\r\n";
  WriteFile(file, text);
}

struct Action {
  std::string mnemonic, input, output, levels;
};

// A CP7100 sequence set of the actions, one row each, in order.
TablePtr AddSequenceSet(Document& doc, const std::string& name, const std::vector<Action>& actions) {
  TablePtr set = model::fixtures::AddPanelSet(doc, TABLE_SEQUENCESET, name, CPSEQSETTYPE_7100);
  for (const Action& a : actions)
    model::fixtures::AddRow(set, {{SEQUENCESET_PROP_NAME, Value(a.mnemonic)},
                                  {SEQUENCESET_PROP_LOGICALINPUT, Value(Named(doc, TABLE_LOGICALINPUT, a.input))},
                                  {SEQUENCESET_PROP_LOGICALOUTPUT, Value(Named(doc, TABLE_LOGICALOUTPUT, a.output))},
                                  {SEQUENCESET_PROP_LEVELS, Value(a.levels)}});
  return set;
}

// A panel of `model` on `board` that names `sequences` and no other set, after the others.
void AddSalvoPanel(Document& doc, const std::string& name, int32_t model, const std::string& board,
                   const TablePtr& sequences) {
  model::fixtures::AddRow(doc.Table(TABLE_KPDDEVICES),
                          {{KPDDEVICES_PROP_NAME, Value(name)},
                           {KPDDEVICES_PROP_PANELTYPE, Value(model)},
                           {KPDDEVICES_PROP_BOARD, Value(Named(doc, TABLE_NETWORKDESCRIPTION, board))},
                           {KPDDEVICES_PROP_SEQUENCESET, Value(sequences)}});
}

// The models the cases name that the sample's cp_info lacks: a TNP panel (serial form) and an
// on-screen display (_8 form).
const std::vector<std::string> kSalvoModels = {"NP-LAN 8 8 20 EEEC 8 SOURCES DESTS", "OSD 8 8 0 7016 8 none none"};

struct ReadSequence {
  std::string name;
  std::vector<std::array<int, 3>> takes;  // source, destination, first byte of the level mask
  bool operator==(const ReadSequence&) const = default;
};

std::ostream& operator<<(std::ostream& out, const ReadSequence& q) {
  out << "\"" << q.name << "\"";
  for (const auto& t : q.takes) out << " " << t[0] << ">" << t[1] << "@" << t[2];
  return out;
}

// The sequences of `list` read as a board reads them, in elements of `element` bytes (1610:
// 100 takes, 410: 25); empty when the list is missing or not a whole number of elements.
std::optional<std::vector<ReadSequence>> SequencesOf(const fs::path& compiled, const std::string& list,
                                                     std::size_t element) {
  suite::crvtabs::CompositeFile file(compiled.string());
  const long length = file.FindList(list);
  if (length <= 0 || static_cast<std::size_t>(length) % element != 0)
    return std::nullopt;
  std::vector<std::uint8_t> bytes(static_cast<std::size_t>(length));
  file.Read(bytes.data(), length);
  const std::size_t slots = element == 1610 ? 100 : 25;
  const auto u16 = [&](std::size_t at) { return bytes[at] << 8 | bytes[at + 1]; };
  std::vector<ReadSequence> sequences;
  for (std::size_t at = 0; at < bytes.size(); at += element) {
    ReadSequence q{std::string(reinterpret_cast<const char*>(&bytes[at]), 8), {}};
    for (int t = 0; t < u16(at + 8); ++t)
      q.takes.push_back({u16(at + 10 + 2 * t), u16(at + 10 + 2 * slots + 2 * t), bytes[at + 10 + 4 * slots + 12 * t]});
    sequences.push_back(q);
  }
  return sequences;
}

// Each panel model on a router board, a matrix controller and a board of another type: the
// rows OPEN CAM1>TX1, CLOSE BLACK>TX1, OPEN CAM2>MON2 are two sequences, OPEN's two takes in
// row order, in the element size of the panel's board.
TEST(SetCompiler, ASequenceSetIsWrittenInTheElementSizeOfThePanelsBoardOneSequenceAMnemonic) {
  const struct {
    const char* model;
    int32_t type;
    const char* board;
    std::size_t element;
  } cases[] = {
      {"CP-7100 (wide Cp7100 form)", KPDDEVICES_TYPE_CP7100, "CTRLA", 1610},
      {"CP-7100 (wide Cp7100 form)", KPDDEVICES_TYPE_CP7100, "KELVOR1", 410},
      {"CP-ESLAN (Cp7100 form)", KPDDEVICES_TYPE_CP_ESLAN, "CTRLA", 1610},
      {"CP-ESLAN (Cp7100 form)", KPDDEVICES_TYPE_CP_ESLAN, "KELVOR1", 410},
      {"CP-ESLAN (Cp7100 form)", KPDDEVICES_TYPE_CP_ESLAN, "PLBOARD", 1610},  // made a matrix controller
      {"NP-LAN (serial form)", KPDDEVICES_TYPE_NPL, "CTRLB", 1610},
      {"NP-LAN (serial form)", KPDDEVICES_TYPE_NPL, "KELVOR1", 410},
      {"OSD (_8 form)", KPDDEVICES_TYPE_OSD, "CTRLA", 1610},
      {"OSD (_8 form)", KPDDEVICES_TYPE_OSD, "MCRVID", 410},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(std::string(c.model) + " on " + c.board);
    Installation installation;
    SaveEdited(installation, [&](Document& doc) {
      const RowPtr matrix = Named(doc, TABLE_NETWORKDESCRIPTION, "PLBOARD");
      matrix->SetValue(NETDESC_PROP_TYPE, Value(int32_t{NETDESC_TYPE_MX}));
      matrix->Update(EVENTSOURCE_TABLEVIEW);
      const TablePtr set = AddSequenceSet(
          doc, "SALVOS",
          {{"OPEN", "CAM1", "TX1", "YYNNN"}, {"CLOSE", "BLACK", "TX1", "YNNNN"}, {"OPEN", "CAM2", "MON2", "YNNNN"}});
      AddSalvoPanel(doc, "SALVO1", c.type, c.board, set);
    });
    AddPanelModels(installation, kSalvoModels);
    int32_t errors = 0;
    const auto lines = Compile(installation, "STUDIO", &errors);
    ASSERT_EQ(errors, 0) << ::testing::PrintToString(Errors(lines));
    auto doc = ImportSet(installation.Set());
    ASSERT_NE(doc, nullptr);
    const int cam1 = PositionOf(*doc, TABLE_LOGICALINPUT, "CAM1"), cam2 = PositionOf(*doc, TABLE_LOGICALINPUT, "CAM2");
    const int black = PositionOf(*doc, TABLE_LOGICALINPUT, "BLACK");
    const int tx1 = PositionOf(*doc, TABLE_LOGICALOUTPUT, "TX1"), mon2 = PositionOf(*doc, TABLE_LOGICALOUTPUT, "MON2");
    Shut(*doc);
    const auto read = SequencesOf(installation.Compiled(), "SALVOS", c.element);
    ASSERT_TRUE(read) << "no list SALVOS of " << c.element << "-byte elements";
    EXPECT_THAT(*read, ElementsAre(ReadSequence{"OPEN    ", {{cam1, tx1, 0x03}, {cam2, mon2, 0x01}}},
                                   ReadSequence{"CLOSE   ", {{black, tx1, 0x01}}}));
    // The element size of the other boards reads no whole list.
    EXPECT_FALSE(SequencesOf(installation.Compiled(), "SALVOS", c.element == 1610 ? 410 : 1610));
  }
}

// The sample's own sequence set SEQ1 on PANEL1, a wide panel on the SB board KELVOR1: two
// sequences in KELVOR1's 410-byte elements.
TEST(SetCompiler, TheSamplesSequenceSetIsWrittenForItsPanelsBoard) {
  Installation installation;
  std::shared_ptr<Document> doc;
  CompileEditedStudio(installation, doc);
  if (HasFatalFailure())
    return;
  const auto read = SequencesOf(installation.Compiled(), "SEQ1", 410);
  ASSERT_TRUE(read);
  ASSERT_EQ(read->size(), 2u);
  EXPECT_EQ((*read)[0].name, "OPEN    ");
  EXPECT_EQ((*read)[1].name, "CLOSE   ");
  Shut(*doc);
}

// A sequence set no board of its panels can read is refused, naming the panel, the set and
// the boards: one list for boards of both element sizes, or more takes than the board's
// element holds. (A mnemonic longer than the list's 8 characters cannot be saved in a set.)
TEST(SetCompiler, ASequenceSetNoBoardOfItsPanelsReadsIsRefused) {
  const auto many = [](const char* mnemonic, int takes) {
    std::vector<Action> actions;
    for (int t = 0; t < takes; ++t) actions.push_back({mnemonic, "CAM1", t % 2 ? "TX1" : "MON2", "YNNNN"});
    return actions;
  };
  const struct Case {
    const char* what;
    std::vector<Action> actions;
    std::vector<std::pair<const char*, const char*>> panels;  // name, board
    std::vector<std::string> errors;
  } cases[] = {
      {"one set for a router board and an SB board",
       {{"OPEN", "CAM1", "TX1", "YNNNN"}},
       {{"SALVO1", "CTRLA"}, {"SALVO2", "KELVOR1"}},
       {"cp_spec0 row 10 SALVO2: sequence set \"SALVOS\": board KELVOR1 reads 410-byte sequences, board CTRLA of "
        "panel SALVO1 1610-byte ones; no one list serves both"}},
      {"26 takes on an SB board",
       many("OPEN", 26),
       {{"SALVO1", "KELVOR1"}},
       {"SALVOS row 26 OPEN: mnemonic \"OPEN\": take 26 of the sequence; board KELVOR1 of panel SALVO1 reads 25 "
        "takes a sequence (410-byte elements)"}},
      {"101 takes on a router board",
       many("OPEN", 101),
       {{"SALVO1", "CTRLA"}},
       {"SALVOS row 101 OPEN: mnemonic \"OPEN\": take 101 of the sequence; board CTRLA of panel SALVO1 reads 100 "
        "takes a sequence (1610-byte elements)"}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    Installation installation;
    SaveEdited(installation, [&](Document& doc) {
      const TablePtr set = AddSequenceSet(doc, "SALVOS", c.actions);
      for (const auto& [name, board] : c.panels) AddSalvoPanel(doc, name, KPDDEVICES_TYPE_CP_ESLAN, board, set);
    });
    WriteFile(installation.Compiled(), "older");
    int32_t errors = 0;
    const auto lines = Compile(installation, "STUDIO", &errors);
    EXPECT_THAT(Errors(lines), ElementsAreArray(c.errors));
    EXPECT_TRUE(ReadFile(installation.Compiled()) == "older") << "a compiled set was written";
  }
  // 25 takes on the SB board and 100 on a router board are written whole.
  for (const auto& [board, takes, element] : {std::tuple{"KELVOR1", 25, 410u}, {"CTRLA", 100, 1610u}}) {
    SCOPED_TRACE(board);
    Installation installation;
    SaveEdited(installation, [&](Document& doc) {
      AddSalvoPanel(doc, "SALVO1", KPDDEVICES_TYPE_CP_ESLAN, board, AddSequenceSet(doc, "SALVOS", many("ALL", takes)));
    });
    int32_t errors = 0;
    const auto lines = Compile(installation, "STUDIO", &errors);
    ASSERT_EQ(errors, 0) << ::testing::PrintToString(Errors(lines));
    const auto read = SequencesOf(installation.Compiled(), "SALVOS", element);
    ASSERT_TRUE(read);
    ASSERT_EQ(read->size(), 1u);
    EXPECT_EQ((*read)[0].takes.size(), static_cast<std::size_t>(takes));
  }
}

}  // namespace
}  // namespace orin::setcompiler::test

namespace orin::setcompiler::test {
namespace {

// A sequence set that panels on boards of both element sizes name is the device table's
// finding before a compile and the compiler's refusal, on the same rows: the panels on a
// board other than RV or MX, once for each RV or MX panel that names the set, whatever the
// addresses (STUDIO's PANEL1 on KELVOR1 and SOFT1 on CTRLA are both at address 1). A panel
// on no board reads no list and clashes with none.
TEST(SetCompiler, ASequenceSetOfBoardsOfBothSizesIsMarkedAndRefusedOnTheSameRows) {
  const struct Case {
    const char* what;
    std::vector<std::pair<const char*, const char*>> added;  // panels naming SEQ1: name, board ("" none)
    bool soft1;                                              // SOFT1 (CTRLA) is given SEQ1 too
    std::vector<std::string> errors;
  } cases[] = {
      {"SOFT1 at PANEL1's address",
       {},
       true,
       {"cp_spec0 row 1 PANEL1: sequence set \"SEQ1\": board KELVOR1 reads 410-byte sequences, board CTRLA of panel "
        "SOFT1 1610-byte ones; no one list serves both"}},
      {"two router panels, and a panel on no board",
       {{"DESK2", "CTRLB"}, {"LOOSE", ""}},
       true,
       {"cp_spec0 row 1 PANEL1: sequence set \"SEQ1\": board KELVOR1 reads 410-byte sequences, board CTRLA of panel "
        "SOFT1 1610-byte ones; no one list serves both",
        "cp_spec0 row 1 PANEL1: sequence set \"SEQ1\": board KELVOR1 reads 410-byte sequences, board CTRLB of panel "
        "DESK2 1610-byte ones; no one list serves both"}},
      {"a router panel after a second panel on the SB board",
       {{"DESK3", "KELVOR1"}, {"DESK2", "CTRLB"}},
       false,
       {"cp_spec0 row 1 PANEL1: sequence set \"SEQ1\": board KELVOR1 reads 410-byte sequences, board CTRLB of panel "
        "DESK2 1610-byte ones; no one list serves both",
        "cp_spec0 row 9 DESK3: sequence set \"SEQ1\": board KELVOR1 reads 410-byte sequences, board CTRLB of panel "
        "DESK2 1610-byte ones; no one list serves both"}},
      {"the SB board's panels only", {{"DESK3", "KELVOR1"}}, false, {}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    Installation installation;
    SaveEdited(installation, [&](Document& doc) {
      const TablePtr seq1 = doc.Table(TABLE_SEQUENCESET, Value(std::string("SEQ1")));
      ASSERT_NE(seq1, nullptr);
      if (c.soft1) {
        const RowPtr soft1 = Named(doc, TABLE_KPDDEVICES, "SOFT1");
        soft1->SetValue(KPDDEVICES_PROP_SEQUENCESET, Value(seq1));
        soft1->Update(EVENTSOURCE_TABLEVIEW);
      }
      for (const auto& [name, board] : c.added) AddSalvoPanel(doc, name, KPDDEVICES_TYPE_CP_ESLAN, board, seq1);
    });
    // What the editor marks: the rows of the device table's sequence set findings.
    std::vector<std::string> marked;
    {
      auto doc = ImportSet(installation.Set());
      ASSERT_NE(doc, nullptr);
      for (const ErrorInfo& f : doc->Table(TABLE_KPDDEVICES)->Validate())
        if (f.Description() == "A Sequence used on an RV or MX boad cannot be used on any other board type.") {
          EXPECT_EQ(f.PropertyId(), KPDDEVICES_PROP_SEQUENCESET);
          marked.push_back(f.Row()->Name());
        }
      Shut(*doc);
    }
    int32_t errors = 0;
    const auto lines = Compile(installation, "STUDIO", &errors);
    std::vector<std::string> refused;
    for (const std::string& e : Errors(lines))
      if (e.find("no one list serves both") != std::string::npos)
        refused.push_back(e);
    EXPECT_THAT(refused, ::testing::ElementsAreArray(c.errors));
    std::vector<std::string> named;
    static const std::regex rowName(R"(^cp_spec0 row [0-9]+ ([^:]+):)");
    for (const std::string& e : refused) {
      std::smatch m;
      ASSERT_TRUE(std::regex_search(e, m, rowName)) << e;
      named.push_back(m[1]);
    }
    EXPECT_EQ(named, marked) << "the compiler names the rows the editor marks";
    if (c.errors.empty()) {
      EXPECT_EQ(errors, 0) << ::testing::PrintToString(Errors(lines));
    }
  }
}

}  // namespace
}  // namespace orin::setcompiler::test
