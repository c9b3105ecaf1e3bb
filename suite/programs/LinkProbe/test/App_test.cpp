#include "suite/programs/LinkProbe/App.h"

#include <gtest/gtest.h>

#include "suite/programs/LinkProbe/test/TableServers.h"

namespace linkprobe {
namespace {

TEST(SwitcherMap, LevelsOfOneSwitcherShareAnEntryInLevelOrder) {
  testing::TableServers servers;
  std::int16_t count = -1;
  auto map = BuildSwitcherMap(servers, count);
  EXPECT_EQ(count, 3);
  ASSERT_EQ(map.size(), 2u);
  EXPECT_EQ(map["MAIN"].levelNames, (std::vector<std::string>{"VIDEO", "AUDIO"}));
  EXPECT_EQ(map["MAIN"].levelNumbers, (std::vector<unsigned>{0, 1}));
  EXPECT_EQ(map["TIE"].levelNumbers, (std::vector<unsigned>{2}));

  servers.levels.clear();
  EXPECT_TRUE(BuildSwitcherMap(servers, count).empty());
  EXPECT_EQ(count, 0);
  servers.failComponent = 7000;
  EXPECT_THROW(BuildSwitcherMap(servers, count), ServerError);
}

TEST(ErrorBox, MessageOfTheComponentAndTheDetail) {
  auto r = FormatError(7017, 0, std::nullopt, nullptr, 0);
  EXPECT_EQ(r.message, "Unable to determine the active set.");
  EXPECT_NE(r.detail.find("Error Code: (0x0)"), std::string::npos);
  EXPECT_NE(r.detail.find("DCOM Error Msg: \r\n"), std::string::npos);  // no component text
  r = FormatError(7002, static_cast<std::int32_t>(0x80004005), std::string("loglevel < numlevels"), "Walk.cpp", 12);
  EXPECT_EQ(r.message, "Error occurred when reading the Router Status Server.");
  EXPECT_NE(r.detail.find("Error Code: (0x80004005)"), std::string::npos);
  EXPECT_NE(r.detail.find("DCOM Error Msg: loglevel < numlevels\r\nFile: Walk.cpp\r\nLine# 12"), std::string::npos);
  EXPECT_EQ(FormatError(0, 1, std::nullopt, nullptr, 0).message, "Please click DETAIL button to see detail message.");
}

}  // namespace
}  // namespace linkprobe
