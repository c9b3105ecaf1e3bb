#include "RouterControl/config/images/engine/corvaneConfigList.h"

#include <gtest/gtest.h>

#include <algorithm>

#include "RouterControl/config/testing/listFixture.h"

namespace {

using rc::CorvaneConfigList;
using rc::test::ListFixture;

TEST(CorvaneConfigListTest, FindsListsByNormalisedNameOverOddPads) {
  auto file = ListFixture()
                  .List("odd", {1, 2, 3})
                  .List(" sw_input", {9, 9})
                  .List("SW_INPUT  ", {4, 5, 6, 7, 8})
                  .List("sw_input", {0, 0})
                  .End();
  ASSERT_EQ(CorvaneConfigList::ByteSwap(file), 0);
  unsigned long count = 0;
  const std::uint8_t* list = CorvaneConfigList::GetList(file, "sw_input", 2, count, false);
  ASSERT_NE(list, nullptr);
  EXPECT_EQ(count, 2u);  // five bytes of two-byte elements; the fifth is ignored
  EXPECT_EQ(list[0], 4);
  EXPECT_EQ(list - file.data(), 18 + 4 + 18 + 2 + 18);
  EXPECT_EQ(CorvaneConfigList::GetList(file, "missing", 1, count, false), nullptr);
  EXPECT_EQ(count, 0u);
  std::vector<std::uint8_t> empty(18, 0);
  EXPECT_EQ(CorvaneConfigList::GetList(empty, "odd", 1, count, false), nullptr);
}

TEST(CorvaneConfigListTest, PutListFitsExactlyOrLeavesTheBufferAlone) {
  EXPECT_EQ(CorvaneConfigList::GetListOverhead(0), 18u);
  EXPECT_EQ(CorvaneConfigList::GetListOverhead(3), 72u);
  const std::uint8_t data[4] = {1, 2, 3, 4};
  std::vector<std::uint8_t> exact(18 + 4, 0), shortBy1(18 + 3, 0);
  EXPECT_EQ(CorvaneConfigList::PutList(exact, data, 4, "IP  ", false), 0);
  EXPECT_EQ(std::string(reinterpret_cast<char*>(exact.data())), "ip");
  EXPECT_EQ(CorvaneConfigList::PutList(shortBy1, data, 4, "ip", false), -1);
  EXPECT_EQ(shortBy1, std::vector<std::uint8_t>(21, 0));
}

TEST(CorvaneConfigListTest, ListsThatRunPastTheFileAreRefusedUntouched) {
  struct Case {
    const char* what;
    std::vector<std::uint8_t> file;
  };
  const auto good = ListFixture().List("ip", {1, 2, 3, 4}).End();
  const Case cases[] = {
      {"over-long list", ListFixture().Header("ip", 400).Data({1, 2, 3, 4}).End()},
      {"truncated list", std::vector<std::uint8_t>(good.begin(), good.begin() + 20)},
      {"cut header", std::vector<std::uint8_t>(good.begin(), good.begin() + 10)},
      {"no end header", std::vector<std::uint8_t>(good.begin(), good.end() - 18)},
      {"length near 4 GiB", ListFixture().Header("ip", 0xFFFFFFF0u).Data({1, 2}).End()},
  };
  for (const Case& c : cases) {
    auto file = c.file;
    std::string why;
    EXPECT_EQ(CorvaneConfigList::ByteSwap(file, &why), -1) << c.what;
    EXPECT_FALSE(why.empty()) << c.what;
    EXPECT_EQ(file, c.file) << c.what;
  }
  // A header cut inside its name: the refusal names only the bytes the file holds, never
  // what lies past its end (here letters left behind in the same allocation).
  for (const std::size_t keep : {std::size_t{1}, std::size_t{18 + 4 + 5}}) {
    auto file = ListFixture().List("ip", {1, 2, 3, 4}).List("sw_input", {1}).End();
    std::fill(file.begin() + static_cast<std::ptrdiff_t>(keep), file.end(), 'x');
    file.resize(keep);
    std::string why;
    EXPECT_EQ(CorvaneConfigList::ByteSwap(file, &why), -1) << keep;
    EXPECT_EQ(why.find("xx"), std::string::npos) << why;
  }
  auto overLong = cases[0].file;
  unsigned long count = 7;
  EXPECT_EQ(CorvaneConfigList::GetList(overLong, "ip", 4, count, false), nullptr);
  EXPECT_EQ(count, 0u);
}

}  // namespace
