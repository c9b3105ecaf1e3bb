#include "Orin/Common/DualKeyDictionary.h"

#include <gtest/gtest.h>

#include <string>
#include <variant>

#include "Orin/Common/RowIdentity.h"

namespace orin::common {
namespace {

using Key = std::variant<int, std::string>;

TEST(DualKeyDictionaryTest, PairsKeepOrderAndAskingAddsNothing) {
  DualKeyDictionary<Key, int> counts;
  counts.Item(std::string("a"), std::string("x"), 1);
  counts.Item(std::string("b"), std::string("y"), 2);
  counts.Item(std::string("a"), std::string("z"), 3);
  counts.Item(std::string("a"), std::string("x"), 4);

  EXPECT_EQ(counts.Keys(), (std::vector<Key>{std::string("a"), std::string("b")}));
  EXPECT_EQ(counts.Keys(std::string("a")), (std::vector<Key>{std::string("x"), std::string("z")}));
  EXPECT_TRUE(counts.Keys(std::string("c")).empty());
  EXPECT_EQ(counts.Item(std::string("a"), std::string("x")), 4);
  EXPECT_TRUE(counts.Exists(std::string("a")));
  EXPECT_FALSE(counts.Exists(std::string("a"), std::string("y")));
  // The number 1 and the text "1" are different keys.
  counts.Item(1, 1, 7);
  EXPECT_FALSE(counts.Exists(std::string("1")));

  EXPECT_EQ(counts.Item(std::string("c"), std::string("x")), 0);
  counts.NonExistant(-1);
  EXPECT_EQ(counts.Item(std::string("a"), std::string("q")), -1);
  EXPECT_EQ(counts.Keys().size(), 3u);
}

struct Row {
  RowIdentity identity;
  std::int32_t Id() const { return identity.value(); }
};

TEST(RowIdentityTest, RowsHaveDistinctFixedNumbersAndNoRowIsZero) {
  Row a, b;
  Row copy = a;
  // Every identity reads as a row: 65536 or more, so also above the small ids 0 to 3.
  for (const Row* row : {&a, &b, &copy})
    EXPECT_GE(row->Id(), 65536);
  EXPECT_NE(a.Id(), 0);
  EXPECT_NE(a.Id(), b.Id());
  EXPECT_NE(copy.Id(), a.Id());
  EXPECT_EQ(IRowToLong(&a), a.Id());
  EXPECT_EQ(IRowToLong<Row>(nullptr), 0);
}

}  // namespace
}  // namespace orin::common
