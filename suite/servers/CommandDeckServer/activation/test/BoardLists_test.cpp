#include "suite/servers/CommandDeckServer/activation/BoardListWriter.h"

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include "formats/crc16.h"
#include "suite/lib/failure/Check.h"
#include "suite/servers/CommandDeckServer/activation/test/ActivationFixture.h"

namespace suite::commanddeck::test {
namespace {

namespace fs = std::filesystem;
using ::testing::ElementsAre;
using ::testing::HasSubstr;

// A panel element of "cp_spec0": board number, panel type, five set names.
std::vector<std::uint8_t> Panel(std::uint16_t board, std::array<std::uint8_t, 2> type, const std::string& inputs,
                                const std::string& outputs, const std::string& third = "") {
  std::vector<std::uint8_t> e(72, ' ');
  const auto b = U16(board);
  std::copy(b.begin(), b.end(), e.begin() + 10);
  e[18] = type[0];
  e[19] = type[1];
  const auto put = [&](std::size_t at, const std::string& name) {
    const auto p = Padded(name, 8);
    std::copy(p.begin(), p.end(), e.begin() + at);
  };
  put(24, inputs);
  put(32, outputs);
  put(40, third);
  return e;
}

// Boards: 0 SERIAL1 (S), 1 SERIAL1 R (S, its twin), 2 MCR (K), 3 PANEL2 (S), 4 PANEL3 (S).
std::vector<formats::ContainerList> Lists() {
  std::vector<std::uint8_t> mcsDesc(46, 0);
  const auto two = U16(2);
  std::copy(two.begin(), two.end(), mcsDesc.begin() + 12);
  const auto system = [](const std::string& at18, const std::string& at26, const std::string& at34) {
    return Concat({U16(0), Padded("", 16), Padded(at18, 8), Padded(at26, 8), Padded(at34, 8), Padded("UNDEF", 8)});
  };
  return {
      {"networkd", Concat({Board("SERIAL1", 'S', {2, 0, 0, 0, 0, 1}), Board("SERIAL1", 'S', {2, 0, 0, 0, 0, 2}, true),
                           Board("MCR", 'K', {2, 0, 0, 0, 0, 3}), Board("PANEL2", 'S', {2, 0, 0, 0, 0, 4}),
                           Board("PANEL3", 'S', {2, 0, 0, 0, 0, 5})})},
      {"password", Bytes("12345")},  // odd: a pad byte follows
      {"sw_descr", std::vector<std::uint8_t>(38, 0)},
      // Board 0's ports: protocol 7 (mapped for "S"), 7 again, 99; board 3: protocol 5.
      {"sb_portp", Concat({U16(0), {0, 7}, U16(0), {0, 7}, U16(0), {0, 99}, U16(3), {0, 5}})},
      {"protocol", Concat({Padded("proto7", 9), {7}, Padded("proto5", 9), {5}, Padded("proto99", 9), {99}})},
      {"proto7", Bytes("p7")},
      {"proto5", Bytes("p5")},
      {"proto99", Bytes("p99")},
      {"newproto", Bytes("np")},
      {"0000sbpt.cfg", Bytes("serial")},
      {"0000prot.cfg", Bytes("protocols")},
      {"0001sbpt.cfg", Bytes("serial of the twin")},
      {"0001prot.cfg", Bytes("protocols of the twin")},
      // Board 0: two panels sharing their sets; board 3: a panel of a type that needs no
      // input set (cp_type.exp); board 4: a panel whose input set is missing.
      {"cp_spec0", Concat({Panel(0, {0x12, 0x34}, "INSET", "OUTSET"), Panel(1, {0x12, 0x34}, "INSET", "OUTSET", "OVR"),
                           Panel(3, {0x55, 0x66}, "NOSUCH", ""), Panel(4, {0x12, 0x34}, "GONE", "")})},
      {"cp_type.exp", Concat({{0x55, 0x66}, U16(1), U16(0)})},
      {"INSET", Bytes("in")},
      {"OUTSET", Bytes("out")},
      {"OUTSET.lst", Concat({Padded("LEVELS", 12), Padded("NOFLG", 12)})},
      {"LEVELS", Bytes("lv")},
      {"LEVELS.flg", Bytes("fl")},
      {"NOFLG", Bytes("nf")},
      {"OVR", Bytes("ov")},
      {"mcs_desc", mcsDesc},
      {"mcs_syst", Concat({system("MACH", "UNDEF", "KEYS"), system("", "MAIN ONE", "UND")})},
      {"KEYS", Bytes("ks")},
      {"MAIN ONE", Bytes("mo")},
      {"MAIN.FIL", Bytes("fi")},
  };
}

struct BoardListFiles : ::testing::Test {
  Installation installation;
  CompositeSet composite;
  std::vector<std::string> warnings;
  std::unique_ptr<BoardListWriter> writer;

  void SetUp() override {
    const fs::path set = installation.Root() / "Comp" / "S.cfg";
    WriteFile(set, CompiledSet(Lists()));
    composite.CheckConfiguration(set, installation.Active() / "complete.cfg", 0x0A00000A, 7936);
    writer = std::make_unique<BoardListWriter>(composite, installation.Active(), installation.Common(),
                                               [this](const std::string& w) { warnings.push_back(w); });
    writer->LoadProtocolMap();
  }

  std::vector<formats::ContainerList> Written(std::size_t board, BoardListFile* info = nullptr, bool* pads = nullptr) {
    const BoardListFile file = writer->Write(board);
    if (info)
      *info = file;
    return ListsOf(Bytes(ReadFile(file.path)), pads);
  }
};

TEST_F(BoardListFiles, ASerialBoardTakesItsTypeListsMappedProtocolsAndPanelSetsEachOnce) {
  BoardListFile info;
  bool padsAreFF = false;
  const auto lists = Written(0, &info, &padsAreFF);
  // brdlists gives IP (again: written once), networkd and password for "S"; protocol 7
  // is mapped for "S" to newproto; the panels' sets are shared by the twin's panel.
  EXPECT_THAT(NamesOf(lists), ElementsAre("IP", "COMMPORT", "networkd", "password", "newproto", "sbprtnew", "protonew",
                                          "INSET", "OUTSET", "OUTSET.lst", "LEVELS", "LEVELS.flg", "NOFLG", "OVR"));
  EXPECT_TRUE(padsAreFF);
  EXPECT_EQ(lists[5].body, Bytes("serial"));
  EXPECT_EQ(lists[6].body, Bytes("protocols"));
  // The twin's panel shares the output set: its levels are looked at once.
  EXPECT_THAT(warnings, ElementsAre("Could not find level set NOFLG.flg for an output set (old output set?)"));
  EXPECT_EQ(info.path, installation.Active() / "000001.cfg");
  const std::string bytes = ReadFile(info.path);
  EXPECT_EQ(info.crc, formats::crc16Update(formats::kCrc16Start, bytes.data(), bytes.size()));
  EXPECT_EQ(info.blocks, (bytes.size() + 511) / 512);
  EXPECT_EQ(bytes.substr(bytes.size() - 18), std::string(14, '\0') + std::string(4, '\xFF'));
}

TEST_F(BoardListFiles, TheTwinOfARedundantPairGetsTheListsOfBoth) {
  const auto names = NamesOf(Written(1));
  EXPECT_THAT(names, ::testing::IsSupersetOf({"newproto", "sbprtnew", "INSET", "OUTSET", "OVR"}));
}

TEST_F(BoardListFiles, AMasterControlBoardSkipsUndNames) {
  EXPECT_THAT(NamesOf(Written(2)), ElementsAre("IP", "COMMPORT", "KEYS", "MAIN ONE", "MAIN.FIL"));
}

TEST_F(BoardListFiles, APanelTypeOfCpTypeExpNeedsNoInputSetAndAMissingOneFailsAfterItsWarning) {
  EXPECT_THAT(NamesOf(Written(3)), ElementsAre("IP", "COMMPORT", "networkd", "password", "proto5"));
  EXPECT_TRUE(warnings.empty());
  try {
    writer->Write(4);
    ADD_FAILURE() << "no failure";
  } catch (const common::FailureText& e) {
    EXPECT_STREQ(e.what(), "Could not copy control panel lists");
  }
  EXPECT_THAT(warnings, ElementsAre("Could not find input set GONE."));
}

TEST_F(BoardListFiles, CopyListNormalisesTheNameAndRefusesAMissingRequiredList) {
  // An absent list is answered before anything is written.
  EXPECT_FALSE(writer->CopyList("absent", false));
  try {
    writer->CopyList("  absentlistname.x", true);
    ADD_FAILURE() << "no failure";
  } catch (const common::FailureText& e) {
    EXPECT_STREQ(e.what(), "Could not find list absent");
  }
}

TEST(BoardListConfig, LinesWithoutTheirFieldsAreSkippedAndReported) {
  std::vector<std::string> skipped;
  const auto note = [&](const std::string& why) { skipped.push_back(why); };
  const auto lists = ParseBoardLists(
      "sw_descr    1 RS\r\n"
      "bad line without flag\r\n"
      "password    0 R\r\n"
      "short\r\n"
      "after_short 1 R\r\n",
      note);
  ASSERT_EQ(lists.size(), 2u);
  EXPECT_EQ(lists[0].name, "sw_descr");
  EXPECT_TRUE(lists[0].required);
  EXPECT_EQ(lists[0].types, "RS");
  EXPECT_FALSE(lists[1].required);
  EXPECT_THAT(skipped, ElementsAre(HasSubstr("brdlists line 2")));
  EXPECT_EQ(ParseBoardLists("no_line_end 1 R", note).size(), 0u);

  skipped.clear();
  const auto map = ParseProtocolMap(
      "# comment\n"
      "7 8 S newproto_long\n"
      "300 1 S toolarge\n"
      "x 1 S bad\n"
      "4 4 Sx four\n"
      "\n"
      "9 9 S unread\n",
      note);
  ASSERT_EQ(map.size(), 2u);
  EXPECT_EQ(map[0].code, 7);
  EXPECT_EQ(map[0].substitute, 8);
  EXPECT_EQ(map[0].type, 'S');
  EXPECT_EQ(map[0].list, "newproto");
  EXPECT_EQ(map[1].type, 'S');
  EXPECT_THAT(skipped, ElementsAre(HasSubstr("protomap line 3"), HasSubstr("protomap line 4")));
}

}  // namespace
}  // namespace suite::commanddeck::test
