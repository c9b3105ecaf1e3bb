// The two-router set every routing test runs on: the set builder writes it, board 1 starts
// from it with its eight levels and a full pool, and its panels' password levels read back.

#include <gtest/gtest.h>

#include <unistd.h>

#include <cstdio>
#include <filesystem>
#include <string>

#include "RouterControl/config/images/network/networkDescriptionImage.h"
#include "RouterControl/config/images/panels/switcherCpSpecImage.h"
#include "RouterControl/config/images/switcher/switcherDescriptionImage.h"
#include "RouterControl/routing/test/routingFixture.h"

namespace rc {
namespace {

// Runs `command` through the shell and returns what it printed on both streams.
std::string RunCommand(const std::string& command) {
  std::string text;
  if (std::FILE* pipe = ::popen((command + " 2>&1").c_str(), "r")) {
    char chunk[4096];
    for (std::size_t n; (n = std::fread(chunk, 1, sizeof chunk, pipe)) > 0;) text.append(chunk, n);
    ::pclose(pipe);
  }
  return text;
}

TEST(TwoRouterSet, BoardOneStartsFromItWithElevenLevelsAndAFullPool) {
  const std::filesystem::path dir = std::filesystem::path(::testing::TempDir()) / ("two-router-b1-" + std::to_string(::getpid()));
  std::filesystem::remove_all(dir);
  const std::string made =
      RunCommand(std::string(CORVANE_SOURCE_ROOT) + "/scripts/two-router-board " + dir.string() + " " + BUILD_DIR);
  EXPECT_NE(made.find("7 boards, 11 levels, 22 inputs, 20 outputs"), std::string::npos) << made;
  const std::string shown =
      RunCommand("printf 'tickAdvance 120\\nlogPrint\\nconfigShow 1,1\\nswitchListStoreShow 0\\n' | " +
                 std::string(ROUTERCONTROL) + " --board " + dir.string() + " --virtual-time --exit-on-eof");
  EXPECT_NE(shown.find("Configuration successfully loaded"), std::string::npos) << shown;
  for (const char* row : {"yes    0    0 MAIN     VIDEO", "yes    1    1 MAIN     AUDIO", "no     2    2 PEER",
                          "yes    3    3 DATA     CONTROL", "yes    4    4 SERIAL", "yes    5    5 LAN",
                          "yes    6    6 ADVISE", "yes    7    7 DATA     ADVISE", "yes    8  100 TNPRTR   VIDEO",
                          "yes    9  102 TNPRTR   AUDIO", "yes   10  104 LAWO     VIDEO"}) {
    EXPECT_NE(shown.find(row), std::string::npos) << row;
  }
  // The refresher holds one refresh list at all times; every other list is in the pool.
  EXPECT_NE(shown.find("299 lists available out of 300 total in SwitchListStore:"), std::string::npos) << shown;
  std::filesystem::remove_all(dir);
}

class TwoRouterSetTest : public test::RoutingTest {};

TEST_F(TwoRouterSetTest, PanelPasswordLevelsReadBackAndThePeersLevelIsNotThisBoards) {
  RestoreSet(test::TwoRouterText());
  EXPECT_TRUE(sink_.events.empty()) << "the set restores without complaint";
  // Panels by their place in the list, which is their number: 3, 4 on this board, 7 on the peer.
  const SwitcherCpSpecImage& panels = *Config().GetSwitcherCpSpecImage();
  EXPECT_EQ(panels.GetCpPasswordLevel(3), 90);
  EXPECT_EQ(panels.GetCpPasswordLevel(4), 40);
  EXPECT_EQ(panels.GetCpPasswordLevel(7), 0);
  EXPECT_EQ(panels.GetCpPasswordLevel(15), 0) << "a panel beyond the table reads as none";
  EXPECT_EQ(panels.GetCpBoardNo(0xFFFE), 0);
  ASSERT_EQ(StatusFactory::GetStatus()->Initialize(), 0);
  EXPECT_EQ(RouterControlBase::NumberOfLevels(), 10) << "the set's eleven levels but the peer's L2";
  EXPECT_FALSE(RouterControlBase::RangeIsValid(2, 0));
  EXPECT_TRUE(RouterControlBase::RangeIsValid(6, 15));
  test::ExpectAllListsHome();
}

// The network description is indexed by board number: boards 1, 2, 5, 8 and 9 are found at their own
// numbers, and the numbers between them are no board of any kind.
TEST_F(TwoRouterSetTest, EachBoardIsFoundAtItsOwnNumber) {
  RestoreSet(test::TwoRouterText());
  const NetworkDescriptionImage& boards = *Config().GetNetworkDescriptionImage();
  EXPECT_EQ(boards.GetNumberOfBoards(), 10);
  EXPECT_EQ(boards.GetBoardNo(), 1);
  EXPECT_EQ(boards.GetBoardType(std::uint16_t{2}), 'W');
  EXPECT_EQ(boards.GetBoardType(std::uint16_t{5}), 'L');
  EXPECT_EQ(boards.GetBoardType(std::uint16_t{8}), 'E');
  EXPECT_EQ(boards.GetBoardType(std::uint16_t{9}), 'f');
  EXPECT_EQ(boards.GetBoardType(std::uint16_t{3}), ' ');
  char name[9] = {};
  boards.GetBoardName(2, name);
  EXPECT_STREQ(name, "ROUTER2 ");
}

}  // namespace
}  // namespace rc
