#include "Orin/TableModel/enums/EnumerationMap.h"

#include <gtest/gtest.h>

#include "Orin/TableModel/core/test/TraceRecorder.h"

namespace orin::model {
namespace {

TEST(EnumerationMap, ANewMapIsEmptyWithItsInitialDefaults) {
  EnumerationMap map;
  EXPECT_EQ(map.Count(), 0);
  EXPECT_EQ(map.DefaultExport(), "");
  EXPECT_EQ(map.DefaultImport(), 0);
  EXPECT_EQ(map.DefaultValue(), 0);
  EXPECT_EQ(map.Item(int32_t{1}), nullptr);
  EXPECT_EQ(map.Item("0"), nullptr);
}

TEST(EnumerationMap, LookupsByKeyAndByPosition) {
  test::TraceRecorder trace;
  EnumerationMap map;
  map.Add(0, "zero");
  map.Add(1, "one", std::string("1"));
  map.Add(2, "two", std::string());
  map.Add(-1, "minus one");
  map.Add(7, "seven");
  struct Case {
    Value key;
    const char* text;  // nullptr: no item
  };
  const Case cases[] = {
      {"2", "two"},         // the value's decimal text
      {int32_t{2}, "one"},  // a number is a position, from 1
      {int16_t{1}, "zero"},
      {2.0, "one"},
      {"-1", "minus one"},  // a negative value under its minus sign
      {int32_t{4}, "minus one"},
      {"07", nullptr},  // a leading zero finds nothing
      {" 7", nullptr},
      {"+7", nullptr},
      {"7", "seven"},
      {int32_t{0}, nullptr},  // positions outside the map
      {int32_t{6}, nullptr},
      {2.5, nullptr},
      {"", nullptr},
      {Value(), nullptr},  // keys of another kind
      {Value::Null(), nullptr},
  };
  for (const auto& c : cases) {
    auto item = map.Item(c.key);
    if (!c.text) {
      EXPECT_EQ(item, nullptr) << c.key.Type();
      continue;
    }
    ASSERT_NE(item, nullptr) << c.text;
    EXPECT_EQ(item->TableText, c.text);
  }
  // A missing export value takes the table text; an empty one stays empty.
  EXPECT_EQ(map.Item("0")->ExportValue, "zero");
  EXPECT_EQ(map.Item("1")->ExportValue, "1");
  EXPECT_EQ(map.Item("2")->ExportValue, "");
  EXPECT_TRUE(trace.errors.empty());
  EXPECT_TRUE(trace.assertions.empty());

  // A second Add of a value is refused and traced; the first item stays.
  map.Add(2, "again", std::string("x"));
  EXPECT_EQ(map.Count(), 5);
  EXPECT_EQ(map.Item("2")->TableText, "two");
  EXPECT_EQ(trace.errors.size(), 1u);
  std::vector<int32_t> order;
  for (const auto& item : map.Items()) order.push_back(item->EnumeratedValue);
  EXPECT_EQ(order, (std::vector<int32_t>{0, 1, 2, -1, 7}));
}

}  // namespace
}  // namespace orin::model
