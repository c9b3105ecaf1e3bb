#include "suite/programs/LinkProbe/Mapping.h"

#include <gtest/gtest.h>

#include "suite/programs/LinkProbe/test/TableServers.h"

namespace linkprobe {
namespace {

TEST(MappingInputs, OnlyDirectInputsOfTheLevelUpToTheFirstDoubleUnderscore) {
  testing::TableServers s;
  s.inputs = {{"CAM1", {{0, 4}}},       {"CAM2", {{0, 5}}, true},  {"GRP", {{0, 6}}, false, true},
              {"AUDIO", {{1, 7}}},      {"CAM3", {{0, 8}}},         {"__END", {{0, 9}}},
              {"AFTER", {{0, 10}}}};
  const auto list = LoadInputList(s, 0);
  ASSERT_EQ(list.size(), 2u);
  EXPECT_EQ(list[0].name, "CAM1");
  EXPECT_EQ(list[0].physical, 4);
  EXPECT_EQ(list[1].name, "CAM3");
  EXPECT_EQ(list[1].logical, 4);
}

TEST(MappingSearch, OutputsAndLevelsCarryingTheInput) {
  testing::TableServers s;
  s.outputNames = {"OUT1", "OUT2", "OUT3", "__HIDDEN", "OUT5"};
  s.routed[{3, 0}] = 7;  // output named with "__": never listed
  s.routed[{2, 0}] = 7;
  s.routed[{2, 2}] = 7;
  s.routed[{4, 1}] = 8;
  std::vector<int> steps;
  std::vector<MappingRow> rows;
  std::vector<int> reported;
  const auto report = [&](const ServerError& e) { reported.push_back(e.component); };
  EXPECT_EQ(FindOutputsUsingInput(s, 7, [&](int o) { return steps.push_back(o), false; }, report, rows), SearchEnd::Done);
  EXPECT_EQ(steps, (std::vector<int>{0, 1, 2, 3, 4}));  // the progress runs over every output
  ASSERT_EQ(rows.size(), 2u);
  EXPECT_EQ(rows[0].outputName, "OUT3");
  EXPECT_EQ(rows[0].levelName, "VIDEO");
  EXPECT_EQ(rows[0].physicalOutput, 12);
  EXPECT_EQ(rows[1].switcherName, "TIE");
  // Cancelled at the third output: the rows found before stay.
  rows.clear();
  EXPECT_EQ(FindOutputsUsingInput(s, 7, [](int o) { return o == 2; }, report, rows), SearchEnd::Cancelled);
  EXPECT_TRUE(rows.empty());
  // A failing router-status call ends the search with its report.
  s.failComponent = 7002;
  EXPECT_EQ(FindOutputsUsingInput(s, 7, [](int) { return false; }, report, rows), SearchEnd::Failed);
  EXPECT_EQ(reported, std::vector<int>{7002});
}

}  // namespace
}  // namespace linkprobe
