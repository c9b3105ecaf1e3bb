#include "formats/tnp/npFrameReader.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace rc {
namespace {

using namespace std::string_literals;
using Result = NpFrameReader::Result;

const std::string bkN = "\x01N0BK\tN9E\x04"s;
const std::string ti = "\x01N0TI\t0003\t0007\t000080\x04"s;

struct Item {
  Result result;
  std::string bytes;
  bool operator==(const Item&) const = default;
};

std::vector<Item> drain(NpFrameReader& reader) {
  std::vector<Item> items;
  std::string_view bytes;
  for (Result r; (r = reader.Next(bytes)) != Result::kNone;) items.push_back({r, std::string(bytes)});
  return items;
}

std::vector<Item> readAll(const std::vector<std::string>& reads) {
  NpFrameReader reader;
  std::vector<Item> items;
  for (const auto& read : reads) {
    reader.Append(read.data(), read.size());
    for (auto& item : drain(reader)) items.push_back(item);
  }
  return items;
}

TEST(NpFrameReader, FramesSplitOverReadsAreJoined) {
  const std::vector<Item> both{{Result::kFrame, bkN}, {Result::kFrame, ti}};
  EXPECT_EQ(readAll({bkN + ti}), both);
  EXPECT_EQ(readAll({"\x01N0BK", "\tN9E\x04" + ti}), both);
  // Cut at every point, the same two frames come out.
  const std::string stream = bkN + ti;
  for (std::size_t cut = 1; cut < stream.size(); ++cut)
    EXPECT_EQ(readAll({stream.substr(0, cut), stream.substr(cut)}), both) << cut;
}

TEST(NpFrameReader, BadFramesAreDroppedUpToTheNextSoh) {
  const std::string badSum = "\x01N0BK\tN9F\x04"s;
  EXPECT_EQ(readAll({bkN + badSum + ti}),
            (std::vector<Item>{{Result::kFrame, bkN}, {Result::kRejected, badSum}, {Result::kFrame, ti}}));
  // A frame cut short by its sender is dropped when the next one arrives.
  EXPECT_EQ(readAll({"\x01N0B", ti}), (std::vector<Item>{{Result::kRejected, "\x01N0B"}, {Result::kFrame, ti}}));
  // Bytes outside frames, such as a line end after a frame, are skipped.
  EXPECT_EQ(readAll({bkN + "\r\n", ti}),
            (std::vector<Item>{{Result::kFrame, bkN}, {Result::kSkipped, "\r\n"}, {Result::kFrame, ti}}));
}

TEST(NpFrameReader, EachRejectedItemNamesItsFault) {
  using Fault = NpFrameReader::Fault;
  struct Case {
    std::string stream;
    Fault fault;
  } cases[] = {
      {"\x01N0BK\tN9F\x04"s, Fault::kChecksum},
      {"\x01N0BK\tN\x04"s, Fault::kChecksum},  // no checksum digits at all
      {"\x01N0QE\t" + std::string(130, '1') + "\x04"s, Fault::kOverLength},
      {"\x01X0BK\tN9E\x04"s, Fault::kIdentifier},
      {"\x01N0B"s + bkN, Fault::kEmbeddedSoh},
      {"\r\n" + bkN, Fault::kNoStart},
  };
  for (const Case& c : cases) {
    const auto items = readAll({c.stream});
    ASSERT_FALSE(items.empty()) << c.stream;
    EXPECT_NE(items[0].result, Result::kFrame) << c.stream;
    EXPECT_EQ(NpFrameReader::FaultOf(items[0].bytes), c.fault) << c.stream;
  }
}

TEST(NpFrameReader, UnfinishedFramesAreBounded) {
  NpFrameReader reader;
  const std::string noEnd = "\x01N0QN\t" + std::string(200, 'A');
  for (char c : noEnd) {
    reader.Append(&c, 1);
    drain(reader);
    EXPECT_LE(reader.Pending(), 122u);
  }
  reader.Append(bkN.data(), bkN.size());
  EXPECT_EQ(drain(reader).back(), (Item{Result::kFrame, bkN}));
  EXPECT_EQ(reader.Pending(), 0u);
}

}  // namespace
}  // namespace rc
