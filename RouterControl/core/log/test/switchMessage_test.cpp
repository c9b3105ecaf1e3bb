#include "RouterControl/core/log/switchlog/switchMessage.h"

#include <gtest/gtest.h>

#include <vector>

namespace rc {
namespace {

TEST(SwitchMessage, RecordLayout) {
  SwitchList list;
  list.submitted = {0x11223344, 5};
  list.executed = {0x11223345, 29};
  list.cpid = 0x0102;
  list.entries = {{0x8001, 12, 300, 2}, {0, 0xFFFF, 7, 95}};
  const std::vector<std::uint8_t> expected = {
      40,   0,    0,    0,     // length 24 + 2 × 8
      0x44, 0x33, 0x22, 0x11,  // submit seconds
      5,    0,    0,    0,     // submit frame
      0x45, 0x33, 0x22, 0x11,  // execute seconds
      29,   0,    0,    0,     // execute frame
      0x02, 0x01,              // cpid
      2,    0,                 // entries
      0x01, 0x80, 12,   0,    0x2C, 0x01, 2,  0,  // response, input, output, level
      0,    0,    0xFF, 0xFF, 7,    0,    95, 0,  //
  };
  const auto records = SwitchMessage::Encode(list);
  ASSERT_EQ(records.size(), 1u);
  EXPECT_EQ(records[0], expected);
  const auto back = SwitchMessage::Decode(records[0]);
  ASSERT_TRUE(back);
  EXPECT_EQ(back->cpid, list.cpid);
  EXPECT_EQ(back->executed.frame, 29u);
  EXPECT_EQ(back->entries, list.entries);
}

// A list longer than one record holds is stored whole over several records.
TEST(SwitchMessage, LongListIsSplitInRecordsOfTwoHundred) {
  SwitchList list;
  list.executed = {100, 1};
  list.cpid = 9;
  for (std::uint16_t i = 0; i < 450; ++i) list.entries.push_back({0, i, static_cast<std::uint16_t>(i + 1), 3});
  const auto records = SwitchMessage::Encode(list);
  ASSERT_EQ(records.size(), 3u);
  EXPECT_EQ(records[0].size(), SwitchMessage::kMaxBytes);
  EXPECT_EQ(records[2].size(), 24u + 8 * 50);
  std::vector<SwitchEntry> joined;
  for (const auto& record : records) {
    const auto part = SwitchMessage::Decode(record);
    ASSERT_TRUE(part);
    EXPECT_EQ(part->cpid, 9);
    joined.insert(joined.end(), part->entries.begin(), part->entries.end());
  }
  EXPECT_EQ(joined, list.entries);
}

TEST(SwitchMessage, DecodeRefusesInconsistentRecords) {
  SwitchList list;
  list.entries = {{1, 2, 3, 4}};
  const auto good = SwitchMessage::Encode(list)[0];
  struct Case {
    const char* what;
    std::size_t at;
    std::uint8_t value;
    std::size_t keep;
  };
  const Case cases[] = {
      {"length unlike the count", 0, 33, good.size()},
      {"count above 200", 22, 201, good.size()},
      {"bytes missing", 0, 32, good.size() - 1},
  };
  for (const Case& c : cases) {
    auto bad = good;
    bad[c.at] = c.value;
    bad.resize(c.keep);
    EXPECT_FALSE(SwitchMessage::Decode(bad)) << c.what;
  }
  EXPECT_EQ(SwitchMessage::Encode(SwitchList{}).front().size(), 24u);
}

}  // namespace
}  // namespace rc
