// The router device's queries on the two-router set, with two more panels of this board: BIG
// (300 sources, 40 destinations, 40 levels, 70 overrides, 40 sequences) and ONE (one source
// that only its second level carries, 200 overrides).
#include <gtest/gtest.h>

#include <sstream>
#include <string>
#include <vector>

#include "RouterControl/protocols/device/test/deviceFixture.h"
#include "RouterControl/routing/paths/pathManager.h"

namespace rc {
namespace {

using PT = ProtocolTranslator;
using test::Name;
using test::Take;
using test::Words;

std::string Values(int count, int modulo) {
  std::string values;
  for (int i = 0; i < count; ++i) values += (i ? "," : "") + std::to_string(i % modulo);
  return values;
}

std::string Overrides(const std::string& list, int count) {
  std::string text;
  for (int i = 0; i < count; ++i) {
    text += "override list=" + list + " long=yes name=OV" + std::to_string(i) + " source=" + std::to_string(i % 16) +
            " levels=0\n";
  }
  return text;
}

class QueryTest : public test::DeviceTest {
 protected:
  std::string ExtraSet() override {
    std::string keys;
    for (int i = 0; i < 40; ++i)
      keys += (i ? "," : "") + std::string("K") + std::to_string(i) + ":" + std::to_string(i % 8);
    std::string sequences;
    for (int i = 0; i < 40; ++i)
      sequences += "sequence list=SQ40 form=wide name=SEQ" + std::to_string(i) + " takes=1>2@0\n";
    return "set-list name=BIGINS format=serial values=" + Values(300, 16) +
           "\nset-list name=OUTS40 format=serial values=" + Values(40, 16) + "\nlevel-set name=KEYS40 keys=" + keys +
           "\nset-list name=ONEIN format=serial values=18\nlevel-set name=KEYS2 keys=VID:0,ADV:6\n" +
           Overrides("OV70", 70) + Overrides("OV200", 200) + sequences +
           "panel number=15 name=BIG board=1 model=61167 id=12 input=BIGINS output=OUTS40 levels=KEYS40 "
           "overrides=OV70 sequences=SQ40\n"
           "panel number=16 name=ONE board=1 model=61167 id=13 input=ONEIN output=OUTS levels=KEYS2 overrides=OV200\n";
  }
  // The records of the replies of `command`, in order.
  std::vector<PT::GenericDataType> Records(PT::PROTOCOL_COMMAND command) const {
    std::vector<PT::GenericDataType> records;
    for (const auto& r : response.replies) {
      if (r.command == command)
        records.push_back(r.record);
    }
    return records;
  }
  std::unique_ptr<RouterDevice> Panel(std::uint16_t panel) {
    return std::make_unique<RouterDevice>(&translator, &response, panel, panel);
  }
  PT::PROTOCOL_COMMAND RunOn(RouterDevice& on, PT::PROTOCOL_COMMAND command) {
    return DeviceTest::RunOn(on, command, 0);
  }
  Status::PhysicalStatusStruct* Entry(std::uint16_t level, std::uint16_t output) {
    return StatusFactory::GetStatus()->GetStatus(level, output);
  }
};

TEST_F(QueryTest, NameListsComeInSlicesWithTheirFirstIndexAndTheMappedTotal) {
  struct Case {
    std::uint16_t panel;
    PT::PROTOCOL_COMMAND command;
    std::vector<std::uint16_t> counts, firsts;
    std::uint16_t total;
  };
  const Case cases[] = {
      {15, PT::SOURCE_NAME_ALL_REQUEST, {128, 128, 44}, {0, 128, 256}, 300},
      {3, PT::SOURCE_NAME_ALL_REQUEST, {15}, {0}, 15},  // index 15 maps to no input
      {15, PT::LEVEL_NAME_ALL_REQUEST, {32, 8}, {0, 32}, 40},
      {15, PT::DEST_NAME_ALL_REQUEST, {40}, {0}, 40},
  };
  for (const Case& c : cases) {
    response.replies.clear();
    auto panel = Panel(c.panel);
    EXPECT_EQ(RunOn(*panel, c.command), c.command);
    std::vector<std::uint16_t> counts, firsts;
    for (const auto& r : Records(c.command)) {
      counts.push_back(r.nameList.count);
      firsts.push_back(r.nameList.first);
      EXPECT_EQ(r.nameList.total, c.total) << c.panel;
    }
    EXPECT_EQ(counts, c.counts) << c.panel << " " << c.command;
    EXPECT_EQ(firsts, c.firsts) << c.panel << " " << c.command;
  }
  auto one = Panel(16);
  RunOn(*one, PT::SOURCE_NAME_ALL_REQUEST);
  ASSERT_EQ(Records(PT::SOURCE_NAME_ALL_REQUEST).back().nameList.count, 1);
  EXPECT_EQ(Records(PT::SOURCE_NAME_ALL_REQUEST).back().nameList.elements[0].levelMask, 2u)
      << "a source only on the second level";
}

TEST_F(QueryTest, SingleNamesAndTheConfigurationAnswerWhatIsMappedAndRefuseTheRest) {
  struct Case {
    PT::PROTOCOL_COMMAND command;
    PT::GenericDataType record;
    bool refused;
    std::size_t replies;
  };
  const Case cases[] = {
      {PT::SOURCE_NAME_REQUEST, Take(0, 0, 7, 0), false, 1},
      {PT::SOURCE_NAME_REQUEST, Take(0, 0, 15, 0), true, 0},  // maps to no input
      {PT::SOURCE_NAME_REQUEST, Take(0, 0, 0xFFFF, 0), false, 15},
      {PT::DEST_NAME_REQUEST, Take(0, 0, 0, 16), true, 0},
      {PT::DEST_NAME_REQUEST, Take(0, 0, 0, 0xFFFF), false, 16},
      {PT::LEVEL_NAME_REQUEST, Take(0, 8, 0, 0), true, 0},
      {PT::CONFIGURATION_REQUEST, Take(0, 0xFF, 0, 0), false, 8},
      {PT::CONFIGURATION_REQUEST, Take(0, 8, 0, 0), true, 0},
  };
  for (const Case& c : cases) {
    response.replies.clear();
    EXPECT_EQ(Run(c.command, c.record) == PT::COMMAND_ERROR, c.refused) << c.command;
    EXPECT_EQ(Records(c.command).size(), c.replies) << c.command;
  }
  Run(PT::SOURCE_NAME_REQUEST, Take(0, 0, 7, 0));
  EXPECT_STREQ(Records(PT::SOURCE_NAME_REQUEST).back().nameElement.name, "IN7     ");
  Run(PT::CONFIGURATION_REQUEST, Take(0, 2, 0, 0));
  const PT::ConfigurationElement level = Records(PT::CONFIGURATION_REQUEST).back().configuration;
  EXPECT_EQ(level.level, 2);
  EXPECT_EQ(level.lastInput, 15);
  EXPECT_EQ(level.lastOutput, 15);
  Run(PT::MATRIX_SIZE_REQUEST);
  const PT::MatrixSize size = Records(PT::MATRIX_SIZE_REQUEST).back().matrixSize;
  EXPECT_EQ(size.levels, 8);
  EXPECT_EQ(size.inputs, 16);
  EXPECT_EQ(size.outputs, 16);
  Run(PT::PASSWORD_LEVEL_REQUEST);
  EXPECT_EQ(Records(PT::PASSWORD_LEVEL_REQUEST).back().password.level, 90);
}

TEST_F(QueryTest, BoardInformationHasOneRecordPerBoardWithZeroLegacyValuesUntilTheLinkHearsIt) {
  Run(PT::BOARD_INFO_REQUEST);
  const auto boards = Records(PT::BOARD_INFO_REQUEST);
  ASSERT_EQ(boards.size(), 10u) << "the network description is indexed by board number, 0 to 9";
  for (std::size_t b = 0; b < boards.size(); ++b) {
    EXPECT_EQ(boards[b].boardInfo.board, b);
    EXPECT_EQ(boards[b].boardInfo.boards, 10);
    EXPECT_EQ(boards[b].boardInfo.legacy, 0);
    EXPECT_EQ(boards[b].boardInfo.ticks, 0u);
  }
  EXPECT_STREQ(boards[1].boardInfo.name, "ROUTER1 ");
  EXPECT_EQ(boards[1].boardInfo.equivalent, 1);
}

TEST_F(QueryTest, ALockHeldByTheAskingPanelIsTwoForLockedByPanelAndOneForLockedDestination) {
  Entry(0, 3)->status = 0x03;
  Entry(0, 3)->cpid = 3;
  Entry(0, 4)->status = 0x05;
  Entry(0, 4)->cpid = 4;
  struct Case {
    PT::PROTOCOL_COMMAND command;
    std::uint16_t destination, first, second;
  };
  const Case cases[] = {{PT::LOCKED_BY_PANEL_REQUEST, 3, 2, 0},
                        {PT::LOCKED_DEST_REQUEST, 3, 1, 0},
                        {PT::LOCKED_BY_PANEL_REQUEST, 4, 0, 1},
                        {PT::PROTECTED_DEST_REQUEST, 4, 1, 0}};
  for (const Case& c : cases) {
    response.replies.clear();
    EXPECT_EQ(Run(c.command, Take(0, 0, 0, c.destination)), c.command);
    ASSERT_EQ(Records(c.command).size(), 1u);
    const PT::RouterStatus r = Records(c.command)[0].status;
    EXPECT_EQ(r.confirmed, c.first) << c.command << " " << c.destination;
    EXPECT_EQ(r.status, c.second) << c.command << " " << c.destination;
  }
  response.replies.clear();
  EXPECT_EQ(Run(PT::LOCKED_DEST_REQUEST, Take(0, 0xFF, 0, 3)), PT::LOCKED_DEST_REQUEST);
  EXPECT_EQ(Records(PT::LOCKED_DEST_REQUEST).size(), 8u) << "every level of the destination";
  Entry(0, 3)->status = Entry(0, 4)->status = 0;
}

TEST_F(QueryTest, TheLockedByPanelNameQueryAnswersTheLevelAsked) {
  Entry(1, 3)->status = 0x03;
  Entry(1, 3)->cpid = 4;
  EXPECT_EQ(Run(PT::LOCKED_BY_PANEL_NAME_REQUEST, Take(0, 1, 0, 3)), PT::LOCKED_BY_PANEL_NAME_REQUEST);
  ASSERT_EQ(Records(PT::LOCKED_BY_PANEL_NAME_REQUEST).size(), 1u);
  const PT::RouterStatus r = Records(PT::LOCKED_BY_PANEL_NAME_REQUEST)[0].status;
  EXPECT_EQ(r.level, 1);
  EXPECT_EQ(r.confirmed, 1);
  EXPECT_STREQ(r.holderName, "DESK4   ");
  EXPECT_EQ(Run(PT::LOCKED_BY_PANEL_NAME_REQUEST, Take(0, 1, 0, 0xFFFF)), PT::COMMAND_ERROR);
  ASSERT_TRUE(outcome.refused);
  EXPECT_EQ(outcome.refusal.code, 4u);
  EXPECT_EQ(outcome.last.code, 4u);
  Entry(1, 3)->status = 0;
}

TEST_F(QueryTest, StatusByNameAfterAChangeOverrideReportsAndClearsTheChangedMarks) {
  translator.changeOverride = true;
  Entry(0, 2)->status = Entry(1, 2)->status = 0x01;
  Entry(0, 2)->input = Entry(1, 2)->input = 5;
  Entry(0, 2)->logicalInput = Entry(1, 2)->logicalInput = 5;
  EXPECT_EQ(Run(PT::STATUS_BY_NAME_REQUEST, Name("")), PT::STATUS_BY_NAME_REQUEST);
  auto records = Records(PT::STATUS_BY_NAME_REQUEST);
  ASSERT_EQ(records.size(), 16u);
  EXPECT_EQ(records[0].destinationStatus.changedCount, 16);
  EXPECT_EQ(records[2].destinationStatus.changed, 1);
  ASSERT_GE(records[2].destinationStatus.entries, 1);
  EXPECT_EQ(records[2].destinationStatus.entry[0].source, 5);
  EXPECT_EQ(records[2].destinationStatus.entry[0].levelMask & 0x3u, 0x3u) << "one entry for the levels that agree";
  translator.changeOverride = false;
  response.replies.clear();
  Run(PT::STATUS_BY_NAME_REQUEST, Name(""));
  records = Records(PT::STATUS_BY_NAME_REQUEST);
  EXPECT_EQ(records[0].destinationStatus.changedCount, 0) << "the marks were cleared as reported";
  response.replies.clear();
  EXPECT_EQ(Run(PT::STATUS_BY_NAME_REQUEST, Name("OUT1")), PT::STATUS_BY_NAME_REQUEST);
  EXPECT_EQ(Records(PT::STATUS_BY_NAME_REQUEST)[0].destinationStatus.destination, 1) << "the first that begins so";
  Entry(0, 2)->status = Entry(1, 2)->status = 0;
}

TEST_F(QueryTest, PacedCategoriesSendFourteenToASerialPanelAndAllToALanPanel) {
  auto big = Panel(15);
  struct Case {
    int lan;
    std::uint16_t offset;
    std::size_t sent;
  };
  for (const Case& c : {Case{0, 0, 14}, Case{0, 28, 12}, Case{1, 0, 40}, Case{0, 40, 0}}) {
    response.replies.clear();
    translator.lan = c.lan;
    records.push_back(Words(0, c.offset));
    EXPECT_EQ(RunOn(*big, PT::CATEGORY_OUTPUT_PACED_REQUEST), PT::CATEGORY_OUTPUT_PACED_REQUEST);
    EXPECT_EQ(Records(PT::CATEGORY_OUTPUT_ELEMENT_REQUEST).size(), c.sent) << c.lan << " " << c.offset;
  }
  response.replies.clear();
  records.push_back(Words(5));
  RunOn(*big, PT::CATEGORY_OUTPUT_ELEMENT_REQUEST);
  EXPECT_TRUE(response.replies.empty()) << "no such category";
}

TEST_F(QueryTest, OverridesAndSequencesComeInSlicesOfThirtyTwo) {
  struct Case {
    std::uint16_t panel;
    PT::PROTOCOL_COMMAND command;
    std::vector<std::uint16_t> counts, firsts;
  };
  const Case cases[] = {
      {15, PT::OVERRIDE_ELEMENT_REQUEST, {32, 32, 6}, {0, 32, 64}},
      {16, PT::OVERRIDE_ELEMENT_REQUEST, {32, 32, 32, 32}, {0, 32, 64, 96}},
      {3, PT::OVERRIDE_ELEMENT_REQUEST, {0}, {0}},
      {15, PT::SEQUENCE_NAME_ALL_REQUEST, {32, 8}, {0, 32}},
      {3, PT::SEQUENCE_NAME_ALL_REQUEST, {}, {}},
  };
  for (const Case& c : cases) {
    response.replies.clear();
    auto panel = Panel(c.panel);
    RunOn(*panel, c.command);
    std::vector<std::uint16_t> counts, firsts;
    for (const auto& r : Records(c.command)) {
      counts.push_back(c.command == PT::OVERRIDE_ELEMENT_REQUEST ? r.overrides.count : r.sequenceNames.count);
      firsts.push_back(c.command == PT::OVERRIDE_ELEMENT_REQUEST ? r.overrides.first : r.sequenceNames.first);
    }
    EXPECT_EQ(counts, c.counts) << c.panel << " " << c.command;
    EXPECT_EQ(firsts, c.firsts) << c.panel << " " << c.command;
  }
  response.replies.clear();
  auto big = Panel(15);
  RunOn(*big, PT::OVERRIDE_ELEMENT_REQUEST);
  EXPECT_EQ(response.replies[2].names.substr(0, 4), "OV64");
  EXPECT_EQ(response.replies[0].record.overrides.total, 70);
}

TEST_F(QueryTest, TieLineGroupsAreDescribedAndAGroupBeyondThemIsRefused) {
  Run(PT::PATH_CONFIG_REQUEST);
  const auto groups = Records(PT::PATH_CONFIG_REQUEST);
  ASSERT_EQ(groups.size(), 3u);
  EXPECT_EQ(groups[0].pathData.groups, 3);
  EXPECT_EQ(groups[0].pathData.tieLines, 2);
  EXPECT_EQ(groups[0].pathData.sourceLevel, 2);
  EXPECT_EQ(groups[0].pathData.destinationLevel, 0);
  EXPECT_STREQ(groups[0].pathData.groupName, "Group 00");
  EXPECT_EQ(Run(PT::PATH_STATUS_REQUEST, Words(0)), PT::PATH_STATUS_REQUEST);
  const auto lines = Records(PT::PATH_STATUS_REQUEST);
  ASSERT_EQ(lines.size(), 2u) << "each tie line once, none in use";
  EXPECT_EQ(lines[1].pathStatus.tieLine, 1);
  EXPECT_EQ(lines[1].pathStatus.count, 0);
  EXPECT_EQ(Run(PT::PATH_STATUS_REQUEST, Words(3)), PT::COMMAND_ERROR);
}

class NoTieLineTest : public test::DeviceTest {
 protected:
  std::string SetText() override {
    std::string text = DeviceTest::SetText(), kept;
    std::istringstream in(text);
    for (std::string line; std::getline(in, line);) {
      if (line.rfind("tieline ", 0) != 0)
        kept += line + "\n";
    }
    return kept;
  }
};

TEST_F(NoTieLineTest, APathConfigurationWithoutGroupsIsOneEmptyRecord) {
  Run(PT::PATH_CONFIG_REQUEST);
  ASSERT_EQ(response.replies.size(), 1u);
  const PT::PathDataParameters& p = response.replies[0].record.pathData;
  EXPECT_EQ(p.groups, 0);
  EXPECT_EQ(p.sourceLevel, 0xFFFF);
  EXPECT_EQ(Run(PT::PATH_STATUS_REQUEST, Words(0)), PT::COMMAND_ERROR);
}

}  // namespace
}  // namespace rc

namespace rc {
namespace {

// 250 more outputs (on the data router of L7), each fed by tie line 0 of group 0 and none in
// panel 3's set; one of them named like a gateway output.
class BusyTieLineTest : public test::DeviceTest {
 protected:
  std::string SetText() override {
    std::string text = DeviceTest::SetText();
    const std::string level = "physical=7 inputs=16 outputs=16";
    text.replace(text.find(level), level.size(), "physical=7 inputs=16 outputs=300");
    for (int n = 0; n < 250; ++n) {
      const std::string name = n == 0 ? "__G05X07" : "M" + std::to_string(n);
      text += "output name=" + name + " L7=" + std::to_string(16 + n) + "\n";
    }
    return text;
  }
};

TEST_F(BusyTieLineTest, ATieLineWithManyUsersIsReportedInSlicesOfAHundred) {
  PathManager* paths = PathManager::Instance();
  for (std::uint16_t o = 20; o < 270; ++o) paths->AddOutput({0, 0, o});
  EXPECT_EQ(Run(PT::PATH_STATUS_REQUEST, Words(0)), PT::PATH_STATUS_REQUEST);
  std::vector<std::uint16_t> counts, sent;
  std::vector<std::uint16_t> first;
  for (const auto& r : response.replies) {
    if (r.record.pathStatus.tieLine != 0)
      continue;
    counts.push_back(r.record.pathStatus.count);
    sent.push_back(r.record.pathStatus.sent);
    EXPECT_EQ(r.record.pathStatus.users, 250);
    if (first.empty())
      first = r.words;
  }
  EXPECT_EQ(counts, (std::vector<std::uint16_t>{100, 100, 50}));
  EXPECT_EQ(sent, (std::vector<std::uint16_t>{0, 100, 200}));
  ASSERT_EQ(first.size(), 100u);
  EXPECT_EQ(first[0], 0x8000 + 5 * 256 + 7) << "a gateway output: group and tie line from its name";
  EXPECT_EQ(first[1], 0xFFFF) << "an output the panel does not have";
}

}  // namespace
}  // namespace rc
