#include "Orin/crvtabs32/sets/IOSet.h"

#include <gtest/gtest.h>

#include "Orin/crvtabs32/io/CompositeFile.h"
#include "Orin/crvtabs32/io/Error.h"
#include "Orin/crvtabs32/test/PanelSet.h"

namespace suite::crvtabs {
namespace {

using IOSetTest = test::PanelSetTest;

TEST_F(IOSetTest, CategoriesInUseAndTheirElements) {
  CompositeFile file(path_.string());
  const InputSet set(file, "wide");
  ASSERT_EQ(set.GetNumCategories(), 2) << "records marked unused are skipped";
  EXPECT_EQ(set.GetCategory(1), "EMPTY   ");
  EXPECT_EQ(set.GetIOElement(1, 0), std::nullopt) << "a category with no elements";
  EXPECT_EQ(set.GetIOElement(-1, 1), "CAM2    ") << "the whole set gives I/O names";
  EXPECT_EQ(set.GetIOElement(0, 1), "Cam-Two ") << "a category gives aliases";
  EXPECT_EQ(set.GetElementInfo(0, 1)->GetSelection(), 0x0202);
  EXPECT_EQ(set.AliasToLogical(" cam-two"), 0x22);
  EXPECT_EQ(set.AliasToInfo("nothing"), nullptr);
  EXPECT_EQ(std::string(set.LogicalToAlias(0x11), 8), "Cam-One ");
  EXPECT_EQ(set.LogicalToAlias(0x99), nullptr);
  EXPECT_THROW(set.LogicalToInfo(-1), Error);

  const InputSet none(file, "NOPE");
  EXPECT_EQ(none.GetCategory(0), std::nullopt);
}

TEST_F(IOSetTest, OutputSetsReadTheirLevelRecords) {
  CompositeFile file(path_.string());
  const OutputSet set(file, "WIDE");
  EXPECT_EQ(std::string(reinterpret_cast<const char*>(set.GetLevSetName(0, 1)), 8), "LEV4    ");
  EXPECT_EQ(set.GetLevSetName(0, 1)[9], 0x32);
  const OutputSet third(file, "WIDE3");
  EXPECT_EQ(std::string(reinterpret_cast<const char*>(third.GetLevSetName(0, 0)), 5), "THREE") << ".ls3";
  EXPECT_EQ(third.GetLevSetName(0, 2), nullptr);
}

TEST_F(IOSetTest, AListTooShortForItsRecordsIsAnError) {
  const auto path = root_ / "cut.cfg";
  test::writeFile(path, test::container({{"CUT", test::category8("ONLY", 0, 1)}}));
  CompositeFile cut(path.string());
  try {
    InputSet set(cut, "CUT");
    ADD_FAILURE();
  } catch (const Error& e) {
    EXPECT_STREQ(e.what(), "Error reading categories.");
  }
}

}  // namespace
}  // namespace suite::crvtabs
