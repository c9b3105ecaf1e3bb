#include "Orin/crvtabs32/tables/Password.h"

#include <gtest/gtest.h>

#include "Orin/crvtabs32/io/CompositeFile.h"
#include "Orin/crvtabs32/test/RouterSet.h"

namespace suite::crvtabs {
namespace {

class PasswordTest : public test::InstallRootTest {
 protected:
  Password load(const test::Bytes& body) {
    const auto path = root_ / "pw.cfg";
    test::writeFile(path, test::container({{"password", body}}));
    file_ = std::make_unique<CompositeFile>(path.string());
    return Password(*file_);
  }
  std::unique_ptr<CompositeFile> file_;
};

// Records of 8 bytes as the boards read them: six characters NUL-padded, the level, a reserved
// byte (the third record blank-padded, as an older writer padded it).
TEST_F(PasswordTest, LevelsByPassword) {
  const auto passwords = load(
      {'1', '2', '3', 0, 0, 0, 0x05, 0, 'A', 'B', 'C', 'D', 'E', 'F', 0x63, 0, 'X', 'Y', ' ', ' ', ' ', ' ', 0x0A, 0});
  ASSERT_EQ(passwords.GetNumElements(), 3);
  EXPECT_EQ(passwords.GetLevel(0), 5);
  EXPECT_EQ(passwords.GetLevel(1), 99) << "the second record starts at byte 8";
  EXPECT_EQ(passwords.GetLevel(2), 10);
  EXPECT_EQ(passwords.GetLevel("123"), 5);
  EXPECT_EQ(passwords.GetLevel("ABCDEF"), 99);
  EXPECT_EQ(passwords.GetLevel("ABCDEFG"), 99) << "only six characters count";
  EXPECT_EQ(passwords.GetLevel("XY"), 10);
  EXPECT_EQ(passwords.GetLevel("abcdef"), -1) << "case counts";
  EXPECT_EQ(passwords.GetLevel("12"), -1);
  EXPECT_EQ(std::string(passwords.GetPassword(0), 6), std::string("123\0\0\0", 6));
  EXPECT_EQ(std::string(passwords.GetPassword(1), 6), "ABCDEF");
}

TEST_F(PasswordTest, DefaultListLooksForTheConfiguredDefaultPassword) {
  struct Case {
    const char* what;
    test::Bytes body;
    int defaultList;
  };
  const Case cases[] = {
      {"the default at 99", {'4', '6', '2', '0', '5', '1', 99, 0}, 1},
      {"the default at 98", {'4', '6', '2', '0', '5', '1', 98, 0}, 0},
      {"a second password", {'4', '6', '2', '0', '5', '1', 99, 0, '1', '1', '1', '1', '1', '1', 1, 0}, 0},
      {"another password", {'1', '1', '1', '1', '1', '1', 99, 0}, 0},
  };
  for (const auto& c : cases) {
    EXPECT_EQ(load(c.body).DefaultList(), c.defaultList) << c.what;
  }

  struct OtherDefault : test::RootSettings {
    using RootSettings::RootSettings;
    std::string DefaultPassword() const override { return "111111"; }
  };
  Settings::Use(std::make_shared<OtherDefault>(root_));
  EXPECT_EQ(load({'1', '1', '1', '1', '1', '1', 99, 0}).DefaultList(), 1);
  EXPECT_EQ(load({'4', '6', '2', '0', '5', '1', 99, 0}).DefaultList(), 0);
}

}  // namespace
}  // namespace suite::crvtabs
