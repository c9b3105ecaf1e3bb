#include "RouterControl/core/shell/kx7000Help.h"

#include <gtest/gtest.h>

#include <set>
#include <string>

#include "RouterControl/core/testing/boardTest.h"
#include "RouterControl/core/testing/capturedOutput.h"
#include "RouterControl/host/shell/shell.h"

namespace rc {
namespace {

struct HelpRun {
  int result;
  std::string text;
};

HelpRun Help(const char* text) {
  test::CapturedOutput out;
  const int result = kx7000Help(text, out.File());
  return {result, out.Text()};
}

// Every command of the table registered (as the whole board registers them), or not.
void RegisterTable(bool registered) {
  for (const auto& entry : kx7000HelpArray) {
    if (registered) {
      rtos::Shell::instance().addCommand(entry.name, "", [](rtos::ShellCall&) { return 0; });
    } else {
      rtos::Shell::instance().remove(entry.name);
    }
  }
}

class Kx7000Help : public ::testing::Test {
 protected:
  void SetUp() override { RegisterTable(true); }
  void TearDown() override { RegisterTable(false); }
};

TEST_F(Kx7000Help, MatchesByTheBeginningOfTheName) {
  const HelpRun filter = Help("switchFilter");
  EXPECT_EQ(filter.result, 0);
  EXPECT_NE(filter.text.find("8 matches:\n"), std::string::npos);
  EXPECT_NE(filter.text.find(" 1 switchFilterAll()\n"), std::string::npos);
  EXPECT_NE(filter.text.find(" 4 switchFilterLevel(int start, int stop)\n"), std::string::npos);
  EXPECT_NE(filter.text.find(" 8 switchFilterShow()\n"), std::string::npos);
  EXPECT_EQ(filter.text.find("Set the filter"), std::string::npos) << "several matches show no help text";

  const HelpRun bootp = Help("bootp");
  EXPECT_EQ(bootp.text,
            "** KX7000 Help ****************************************************************\n"
            "bootpShow(void)\nDisplays the last Bootp response received from the file server.\n"
            "**************************************************************** KX7000 Help **\n");

  const HelpRun none = Help("zz");
  EXPECT_EQ(none.result, -1);
  EXPECT_NE(none.text.find("No match found for zz\n"), std::string::npos);
}

TEST_F(Kx7000Help, WithoutTextListsEveryNameTwoALine) {
  const HelpRun all = Help(nullptr);
  EXPECT_EQ(test::LinesWith(all.text, "bdump").front(), "bdump                       cardWatchShow              ");
  EXPECT_EQ(test::LinesWith(all.text, "webShow").front(), "webConfigShow               webShow                    ");
  std::set<std::string> names;
  for (const auto& entry : kx7000HelpArray) {
    EXPECT_TRUE(names.insert(entry.name).second) << entry.name;
    EXPECT_NE(all.text.find(entry.name), std::string::npos) << entry.name;
  }
}

TEST_F(Kx7000Help, CommandsThatAreNotRegisteredAreMarked) {
  rtos::Shell::instance().remove("cardWatchShow");
  rtos::Shell::instance().remove("bootpShow");
  const HelpRun all = Help(nullptr);
  EXPECT_EQ(test::LinesWith(all.text, "bdump").front(), "bdump                       cardWatchShow*             ");
  EXPECT_NE(all.text.find("* not in this build: the shell answers \"undefined symbol\"\n"), std::string::npos);
  EXPECT_NE(Help("bootp").text.find("bootpShow*(void)\n"), std::string::npos);
  RegisterTable(true);
  EXPECT_EQ(Help(nullptr).text.find("not in this build"), std::string::npos);
}

}  // namespace
}  // namespace rc
