#include "Orin/crvtabs32/sets/VantorInputSet.h"

#include <gtest/gtest.h>

#include "Orin/crvtabs32/io/CompositeFile.h"
#include "Orin/crvtabs32/test/PanelSet.h"

namespace suite::crvtabs {
namespace {

// 20 categories: three in use (2, 0 and 1 inputs), the rest marked unused; then three
// inputs: selection, alias, internal flag per level (1, 2, 0, ...), input per level.
test::Bytes vantorInputSet() {
  test::Bytes bytes =
      test::concat({test::category8("NEWS", 0, 2), test::category8("EMPTY", 2, 0), test::category8("PROMOS", 2, 1)});
  for (int i = 3; i < 20; ++i) {
    bytes = test::concat({bytes, test::category8("", 0x7777, 0xFFFF)});
  }
  for (std::uint8_t n = 1; n <= 3; ++n) {
    bytes = test::concat({bytes,
                          {0x50, n},
                          test::name8("SRC" + std::to_string(n)),
                          {0x00, 0x01, 0x00, 0x02, 0x00, 0x00, 0x00, 0x01, 0x00, 0x00, 0x00, 0x00, 0x00, 0x01},
                          {0x60, n, 0x61, n, 0x62, n, 0x63, n, 0x64, n, 0x65, n, 0x66, n}});
  }
  return bytes;
}

class VantorInputSetTest : public test::InstallRootTest {};

TEST_F(VantorInputSetTest, CategoriesAndInputsOfOneList) {
  const auto path = root_ / "mcs.cfg";
  test::writeFile(path, test::container({{"MCSIN", vantorInputSet()}, {"SHORT", test::category8("A", 0, 1)}}));
  CompositeFile file(path.string());
  const VantorInputSet set(file, "MCSIN");
  EXPECT_EQ(set.GetNumCategories(), 20);
  EXPECT_EQ(set.GetTotalEntries(), 3) << "unused categories add nothing";
  EXPECT_EQ(set.GetTableSize(), 240u);
  EXPECT_EQ(set.GetIndex(2, 0), 2);
  EXPECT_EQ(set.GetIndex(0, 1), 1) << "the category's last input";
  EXPECT_THROW(set.GetIndex(0, 2), Error);
  EXPECT_THROW(set.GetIndex(20, 0), Error);

  const VantorInputTable& inputs = set;
  ASSERT_EQ(inputs.GetNumElements(), 3);
  EXPECT_EQ(inputs.GetSelection(2), 0x5003);
  EXPECT_EQ(std::string(inputs.GetAlias(2), 8), "SRC3    ");
  EXPECT_TRUE(inputs.IsInternal(2, 0));
  EXPECT_FALSE(inputs.IsInternal(2, 1)) << "a flag of 2 is not internal";
  EXPECT_TRUE(inputs.IsInternal(2, 6));
  EXPECT_EQ(inputs.GetInputNumber(2, 6), 0x6603);
  EXPECT_THROW(inputs.GetInputNumber(2, 7), Error);

  try {
    VantorInputSet shortSet(file, "SHORT");
    ADD_FAILURE();
  } catch (const Error& e) {
    EXPECT_STREQ(e.what(), "Specified element count doesn't fit in the list in RawTable::RawTable.");
  }
}

}  // namespace
}  // namespace suite::crvtabs
