#include "RouterControl/protocols/tnp/npReplyWriter.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace rc {
namespace {

using namespace std::string_literals;
using Entry = NpReplyWriter::StatusEntry;
using NameItem = NpReplyWriter::NameItem;

// Collects the messages a writer hands on; each must be a sound frame.
struct Replies {
  std::vector<std::string> messages;
  NpReplyWriter writer{[this](std::string_view m) { messages.emplace_back(m); }};

  // The messages without their checksum and EOT.
  std::vector<std::string> Bodies() const {
    std::vector<std::string> bodies;
    for (const auto& m : messages) {
      EXPECT_EQ(NpProtocol::FrameLength(m.data(), m.size()), static_cast<int>(m.size())) << m;
      bodies.push_back(m.substr(0, m.size() - 3));
    }
    return bodies;
  }
};

TEST(NpReplyWriter, AcknowledgementsAndErrorDefinitions) {
  Replies r;
  r.writer.Error(0, "BK");
  r.writer.ErrorDefinitions(0x8E);
  r.writer.ErrorDefinitions(0x20);  // not in the table: nothing
  EXPECT_EQ(r.messages,
            (std::vector<std::string>{"\x01N0ER\t00\tBK\tE3\x04"s, "\x01N0EQ\t008E\tChecksum error\t77\x04"s}));

  Replies all;
  all.writer.ErrorDefinitions(0xFFFF);
  const auto bodies = all.Bodies();
  ASSERT_EQ(bodies.size(), 53u);
  for (std::size_t i = 0; i < bodies.size(); ++i) EXPECT_EQ(bodies[i][2], i + 1 < bodies.size() ? '1' : '0') << i;
  EXPECT_EQ(bodies.front(), "\x01N1EQ\t0001\tDirected response error\t");
  EXPECT_EQ(bodies.back(), "\x01N0EQ\t009E\tInvalid salvo name\t");
}

TEST(NpReplyWriter, NameListsSplitByTheirKeyword) {
  std::vector<std::string> names;
  for (int i = 0; i < 12; ++i) names.push_back("SRC" + std::to_string(i) + std::string(4, ' '));
  std::vector<NameItem> items;
  for (int i = 0; i < 12; ++i)
    items.push_back({static_cast<std::uint16_t>(i), 1u << i, names[static_cast<std::size_t>(i)]});

  struct Case {
    std::int32_t keyword;
    std::size_t count;
    std::vector<std::string> heads;  // each message up to its first item's end
  };
  const Case cases[] = {
      {NpProtocol::QnS,
       12,
       {"\x01N1NQ\tS\t05\tSRC0\tN\t00000001", "\x01N1NQ\tS\t05\tSRC5\tN\t00000020",
        "\x01N0NQ\tS\t02\tSRC10\tN\t00000400"}},
      {NpProtocol::QnIS, 4, {"\x01N0NQ\tS\t04\tSRC0\t0000\tN\t00000001"}},
      {NpProtocol::QnXD, 5, {"\x01N1NQ\tXD\t04\t0000\tN\t00000001", "\x01N0NQ\tXD\t01\t0004\tN\t00000010"}},
      {NpProtocol::QnL, 3, {"\x01N0NQ\tL\t03\tSRC0\t00\tN"}},
      {NpProtocol::QnXL, 1, {"\x01N0NQ\tXL\t01\t00\tN\t"}},
      {NpProtocol::QnV, 1, {"\x01N0NQ\tV\t01\tSRC0\t"}},
  };
  for (const auto& c : cases) {
    Replies r;
    r.writer.NameList(c.keyword, std::span(items).first(c.count), static_cast<int>(c.count));
    const auto bodies = r.Bodies();
    ASSERT_EQ(bodies.size(), c.heads.size()) << c.keyword;
    for (std::size_t i = 0; i < bodies.size(); ++i) EXPECT_EQ(bodies[i].substr(0, c.heads[i].size()), c.heads[i]);
  }

  Replies unnamed;
  const NameItem blank[] = {{0, 1, "        "}};
  unnamed.writer.NameList(NpProtocol::QnD, blank, 1);
  EXPECT_EQ(unnamed.Bodies(), (std::vector<std::string>{"\x01N0NQ\tD\t01\tNoDst\tN\t00000001\t"}));
}

TEST(NpReplyWriter, DestinationStatusTwoEntriesPerMessage) {
  const Entry entries[] = {
      {0, 0x1, 7, "VTR7    ", ""},
      {NpReplyWriter::kProtected, 0x2, 8, "VTR8    ", "PANEL2  "},
      {NpReplyWriter::kNotConfirmed, 0x4, 9, "VTR9    ", ""},
  };
  Replies byName;
  byName.writer.StatusByName("QD", false, "DST3    ", 0x7, entries, true);
  EXPECT_EQ(byName.Bodies(),
            (std::vector<std::string>{"\x01N1DQ\tDST3\t02\tN\tN\tVTR7\t00000001\t\t\tP\tN\tVTR8\t00000002\tPANEL2\t\t",
                                      "\x01N0DQ\tDST3\t01\tN\tN\tVTR9\t00000004\t\t\t"}));

  // dQ and CQ name an unconfirmed source NO_XPT; CQ carries the destination's mask.
  Replies combined;
  combined.writer.StatusByName("QC", false, "DST3    ", 0x7, std::span(entries).subspan(2), false);
  EXPECT_EQ(combined.Bodies(), (std::vector<std::string>{"\x01N1CQ\tDST3\t00000007\tN\tN\tNO_XPT\t00000004\t\t\t"}));

  Replies update;
  update.writer.StatusByIndex("Qj", true, 3, std::span(entries).subspan(1), true);
  EXPECT_EQ(
      update.Bodies(),
      (std::vector<std::string>{"\x01N0NY\tDJ\t0003\t02\tP\tN\t0008\t00000002\tPANEL2\tN\tN\tFFFE\t00000004\t\t"}));

  Replies none;
  none.writer.StatusByIndex("QJ", false, 4, {}, true);
  EXPECT_EQ(none.Bodies(), (std::vector<std::string>{"\x01N0JQ\t0004\t00\t"}));

  Replies level;
  level.writer.StatusOnLevel("QI", 3, 1, entries[2]);
  level.writer.StatusOnLevel("Qi", 3, 1, entries[2]);
  level.writer.StatusOnLevel("QI", 3, 0, entries[0]);
  EXPECT_EQ(level.Bodies(),
            (std::vector<std::string>{"\x01N0IQ\t0003\t0001\tN\tN\t\t", "\x01N0iQ\t0003\t0001\tN\tN\tFFFE\t",
                                      "\x01N0IQ\t0003\t0000\tN\tN\t0007\t"}));
}

}  // namespace
}  // namespace rc
