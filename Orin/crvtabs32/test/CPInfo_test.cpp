#include "Orin/crvtabs32/sets/CPInfo.h"

#include <gtest/gtest.h>

#include "Orin/crvtabs32/io/Error.h"
#include "Orin/crvtabs32/test/PanelSet.h"

namespace suite::crvtabs {
namespace {

TEST(cpitem, ParsesAModelLine) {
  struct Case {
    const char* line;
    const char* name;
    std::uint16_t mnemonic, category, categories, model, level;
    const char* in;
    const char* out;
  };
  const Case cases[] = {
      {"KP8 8 8 20 EEEE 8 INCAT OUTCAT", "KP8", 8, 8, 20, 0xEEEE, 8, "INCAT", "OUTCAT"},
      {"kp4\t4 4 2 1a 4 none none", "kp4", 4, 4, 2, 0x1A, 4, "", ""},
      {"LONGMODELNAME 4 8 2 3 8 CATEGORYNAME none", "LONGMODE", 4, 8, 2, 3, 8, "CATEGORY", ""},
      {"SHORT 4 8", "SHORT", 4, 8, 0, 0, 0, "", ""},
  };
  for (const auto& c : cases) {
    const cpitem model(c.line);
    EXPECT_EQ(model.GetName(), c.name) << c.line;
    EXPECT_EQ(model.GetMnemonicLength(), c.mnemonic) << c.line;
    EXPECT_EQ(model.GetCategoryLength(), c.category) << c.line;
    EXPECT_EQ(model.GetNumCategories(), c.categories) << c.line;
    EXPECT_EQ(model.GetModelNo(), c.model) << c.line;
    EXPECT_EQ(model.GetLevelLength(), c.level) << c.line;
    EXPECT_EQ(model.GetInCatName(), c.in) << c.line;
    EXPECT_EQ(model.GetOutCatName(), c.out) << c.line;
  }
  EXPECT_TRUE(cpitem("Kp8 8 8 2 1 8 a b") == std::string_view("KP8"));
}

using CPInfoTest = test::PanelSetTest;

TEST_F(CPInfoTest, ReadsTheInstallationsModels) {
  const CPInfo models;
  ASSERT_EQ(models.GetNumCPs(), 5);
  EXPECT_EQ(models[1].GetName(), "KP4");
  EXPECT_EQ(models[1].GetOutCatName(), "OUTCAT") << "the line's CR is not part of the name";
  EXPECT_EQ(models.Find(0x3C4D), 1);
  EXPECT_EQ(models.Find(0xEEEE), 2) << "the first model of a number";
  EXPECT_EQ(models.Find(0x9999), -1);
}

TEST_F(CPInfoTest, FewerModelsThanAnnouncedAndNoFile) {
  const std::string text = "4\nKP8 8 8 2 1A2B 8 none none\n";
  test::writeFile(root_ / "short_info", test::Bytes(text.begin(), text.end()));
  EXPECT_EQ(CPInfo(root_ / "short_info").GetNumCPs(), 1);

  std::filesystem::remove_all(root_ / "Config");
  try {
    CPInfo models;
    ADD_FAILURE();
  } catch (const Error& e) {
    EXPECT_EQ(std::string(e.what()), "Could not open " + (root_ / "config" / "common" / "cp_info").string());
  }
}

}  // namespace
}  // namespace suite::crvtabs
