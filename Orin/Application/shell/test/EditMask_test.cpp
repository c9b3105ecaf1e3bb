#include <gtest/gtest.h>

#include <random>
#include <string>

#include "Orin/Application/shell/modGlobal.h"
#include "Orin/Application/shell/test/EditorTraceFixture.h"

namespace orin::editor {
namespace {

using namespace modGlobal;

class EditMaskTest : public testing::EditorTraceFixture {};

TEST_F(EditMaskTest, TextsAgainstLengthAndMask) {
  struct Case {
    const char* mask;
    int16_t max;
    std::string text;
    bool valid;
    const char* reason;  // "" when valid
  };
  const std::string accented = "caf\xc3\xa9";  // é as its UTF-8 bytes
  const Case cases[] = {
      // The masks the views use.
      {"9(", 0, "", true, ""},
      {"9(", 0, "0", true, ""},
      {"9(", 0, "1234567890", true, ""},
      {"9(", 0, "-1", false, "M9("},
      {"9(", 0, "12a", false, "M9("},
      {"99", 0, "7", true, ""},
      {"99", 0, "42", true, ""},
      {"99", 0, "123", false, "M99"},
      {"99", 0, "4a", false, "M99"},
      {"999", 0, "123", true, ""},
      {"999", 0, "1234", false, "M999"},
      {"9999", 0, "1234", true, ""},
      {"9999", 0, "12", true, ""},
      {"9999", 0, "12345", false, "M9999"},
      {"9pppp", 0, "1p", true, ""},
      {"9pppp", 0, "1i2", true, ""},
      {"9pppp", 0, "3P4I", true, ""},
      {"9pppp", 0, "12345", true, ""},
      {"9pppp", 0, "p1", false, "M9pppp"},
      {"9pppp", 0, "123456", false, "M9pppp"},
      {"9pppp", 0, "1a", false, "M9pppp"},
      {"FFFFFFFF", 0, "SET_01", true, ""},
      {"FFFFFFFF", 0, "A-B", true, ""},
      {"FFFFFFFF", 0, "CfgSet1", true, ""},
      {"FFFFFFFF", 0, "My Set", false, "MFFFFFFFF"},
      {"FFFFFFFF", 0, "ABC.DEF", false, "MFFFFFFFF"},
      {"FFFFFFFF", 0, "ABCDEFGHI", false, "MFFFFFFFF"},
      {"9CC99", 0, "1:", true, ""},
      {"9CC99", 0, "12:30", true, ""},
      {"9CC99", 0, "1::00", true, ""},
      {"9CC99", 0, "1:3:0", false, "M9CC99"},
      {"9CC99", 0, "1a", false, "M9CC99"},
      // Quantifiers.
      {"#(", 0, "-12", true, ""},
      {"#(", 0, "+3", true, ""},
      {"#(", 0, "1-2", true, ""},
      {"L(9(", 0, "ab12", true, ""},
      {"L(9(", 0, "ab", true, ""},
      {"L(9(", 0, "12", true, ""},
      {"L(9(", 0, "a1b", false, "ML(9("},
      {"L[9(", 0, "ab12", true, ""},
      {"L[9(", 0, "a1", true, ""},
      {"L[9(", 0, "12", false, "ML[9("},
      {"L]9999", 0, "a123", true, ""},
      {"L]9999", 0, "1234", true, ""},
      {"L]9999", 0, "ab", false, "ML]9999"},
      {"9(A", 0, "12A", true, ""},
      {"9(A", 0, "A", true, ""},
      {"9(A", 0, "12AB", false, "M9(A"},
      // Edge cases.
      {"X9", 0, "1", false, "MX9"},
      {"L[", 0, "a1", false, "ML["},
      {"", 8, "12345678", true, ""},
      {"", 8, "123456789", false, "L8"},
      {"9", 2, "abc", false, "L2"},  // the length fails first: one beep, the mask unread
      {"", 0, std::string(100000, 'x'), true, ""},
      {"L(", 0, accented, false, "ML("},
      {"A(", 0, accented, false, "MA("},
      {"F(", 0, accented, false, "MF("},
      {"?(", 0, accented, true, ""},
  };
  for (const Case& c : cases) {
    const int before = ui_.beeps();
    std::string reason = "untouched";
    EXPECT_EQ(IsValidLengthAndMask(c.text, c.max, c.mask, reason), c.valid) << c.mask << " " << c.text;
    EXPECT_EQ(reason, c.valid ? "untouched" : c.reason) << c.mask << " " << c.text;
    EXPECT_EQ(ui_.beeps() - before, c.valid ? 0 : 1) << c.mask << " " << c.text;
  }
}

TEST_F(EditMaskTest, AnElementThatIsNoClassAdmitsNothingAndIsAsserted) {
  startTrace();
  EXPECT_FALSE(IsValidForMask("1", "X9"));
  EXPECT_TRUE(IsValidForMask("1", "X(9"));  // passed over like any element its quantifier lets go
  EXPECT_EQ(messages(),
            (std::vector<std::string>{"Assertion Failed: EditMaskMode=0", "Assertion Failed: EditMaskMode=0"}));
}

TEST_F(EditMaskTest, TheStepsOfACheckWalkTheElements) {
  ResetEditMask("9]L(");
  EXPECT_TRUE(IsValidCharacterForMask('a'));  // 9] passed over, L( admits
  EXPECT_TRUE(IsValidCharacterForMask('b'));
  EXPECT_FALSE(IsValidCharacterForMask('1'));
  ResetEditMask("99");
  EXPECT_EQ(EditMaskMode(), 3);  // the second element
  EXPECT_EQ(EditMaskMode(), 0);  // past the end
  EXPECT_EQ(ui_.beeps(), 0) << "the steps do not beep; the whole-text check does";
}

// Over random masks and texts: every beginning of a valid text is valid, and the
// length-and-mask check agrees with the mask check whenever the length passes.
TEST_F(EditMaskTest, EveryBeginningOfAValidTextIsValid) {
  std::mt19937 random(20261217);
  const std::string maskChars = "p#9LACF?([]X";
  const std::string textChars = "0123456789ipPIabzAZ-+:.* \x80\xe9";
  auto pick = [&](const std::string& from, int most) {
    std::string s(random() % (most + 1), ' ');
    for (char& c : s) c = from[random() % from.size()];
    return s;
  };
  int valid = 0;
  for (int i = 0; i < 3000; ++i) {
    const std::string mask = pick(maskChars, 8), text = pick(textChars, 6);
    const bool whole = IsValidForMask(text, mask);
    std::string reason;
    EXPECT_EQ(IsValidLengthAndMask(text, 0, mask, reason), mask.empty() || whole) << mask << " " << text;
    if (!whole)
      continue;
    ++valid;
    for (std::size_t n = 0; n < text.size(); ++n)
      EXPECT_TRUE(IsValidForMask(text.substr(0, n), mask)) << mask << " " << text << " at " << n;
  }
  EXPECT_GT(valid, 300) << "the property was tried on valid texts";
}

}  // namespace
}  // namespace orin::editor
