#include "suite/tools/vantorsim/Scenario.h"

#include <gtest/gtest.h>

namespace suite::vantorinfo {
namespace {

TEST(Scenario, StepsAreReadInOrderPassingOverBlankAndCommentLines) {
  const auto steps = ParseScenario(
      "# a comment\n"
      "\n"
      "slots 3 0 1 2 3 4 5 6 7 8 9 10 11 12 13 14 15 -1 -1\r\n"
      "\tdelegate 14 2\n"
      "wait 250");
  ASSERT_EQ(steps.size(), 3u);
  SlotsStep slots{3, {0, 1, 2, 3, 4, 5, 6, 7, 8, 9, 10, 11, 12, 13, 14, 15, -1, -1}};
  EXPECT_EQ(std::get<SlotsStep>(steps[0]), slots);
  EXPECT_EQ(std::get<DelegateStep>(steps[1]), (DelegateStep{14, 2}));
  EXPECT_EQ(std::get<WaitStep>(steps[2]), WaitStep{250});
}

TEST(Scenario, ABadLineIsNamedAndNothingIsReturned) {
  struct Case {
    const char* text;
    const char* error;
  };
  const Case cases[] = {
      {"slots 1 2 3\n", "line 1: \"slots\" takes a board and 18 slot values"},
      {"wait 1\ndelegate 15 0\n", "line 2: panel 15 is outside 0 to 14"},
      {"delegate 0 x\n", "line 1: state \"x\" is not a number"},
      {"slots 1 0 1 2 3 4 5 6 7 8 9 10 11 12 13 14 15 -2 -1\n", "line 1: slot value -2 is outside -1 to 32767"},
      {"slots 40000 0 1 2 3 4 5 6 7 8 9 10 11 12 13 14 15 -1 -1\n", "line 1: board 40000 is outside 0 to 32767"},
      {"wait 99999999999\n", "line 1: milliseconds \"99999999999\" is not a number"},
      {"\n\n  jump 3\n", "line 3: unknown command \"jump\" (slots, delegate or wait)"},
  };
  for (const auto& c : cases) {
    try {
      ParseScenario(c.text);
      ADD_FAILURE() << c.text;
    } catch (const ScenarioError& e) {
      EXPECT_STREQ(e.what(), c.error) << c.text;
    }
  }
}

}  // namespace
}  // namespace suite::vantorinfo
