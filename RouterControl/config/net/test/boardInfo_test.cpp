#include "RouterControl/config/net/boardInfo.h"

#include <gtest/gtest.h>

#include "RouterControl/config/images/engine/configData.h"

#include <cstring>
#include <string>
#include <vector>

namespace rc {
namespace {

using Bytes = std::vector<std::uint8_t>;

// Answers of the lengths the board's own functions give, filled with a marker byte.
template <int Length, std::uint8_t Marker>
void Answer(BoardInformation* reply) {
  reply->brdInfoLen = Length;
  std::memset(reply->data, Marker, Length);
}

// A request payload (from byte 14): the identifier 00 00 12 34, then the names.
Bytes Request(std::initializer_list<std::string> names, bool closed = true) {
  Bytes p{0, 0, 0x12, 0x34};
  for (const std::string& n : names) {
    p.insert(p.end(), n.begin(), n.end());
    p.push_back(0);
  }
  if (closed) p.push_back(0);
  return p;
}

class BoardInfoTest : public ::testing::Test {
 protected:
  BoardInfoTest() : info_(false) {
    info_.RegisterFunction("generalBoardInfo", &Answer<88, 0x47>);
    info_.RegisterFunction("memBoardInfo", &Answer<16, 0x4D>);
    info_.RegisterFunction("crcBoardInfo", &Answer<4, 0x43>);
    info_.RegisterFunction("pendingRebootBoardInfo", &Answer<2, 0x50>);
  }
  BoardInfo info_;
};

TEST_F(BoardInfoTest, ThreeFunctionsComeInOneReply) {
  const Bytes request = Request({"generalBoardInfo", "memBoardInfo", "crcBoardInfo"});
  auto replies = info_.ParseMsg(request.data(), request.size());
  ASSERT_EQ(replies.size(), 1u);
  const Bytes& r = replies[0];
  ASSERT_EQ(r.size(), 18u + 17 + 1 + 88 + 13 + 1 + 16 + 13 + 1 + 4 + 2);
  // Head: u32 0, board number, 8 zero bytes, the identifier.
  const auto board = static_cast<std::uint16_t>(getMyBoardNo());
  EXPECT_EQ(Bytes(r.begin(), r.begin() + 18),
            (Bytes{0, 0, 0, 0, static_cast<std::uint8_t>(board >> 8), static_cast<std::uint8_t>(board), 0, 0, 0, 0, 0, 0,
                   0, 0, 0, 0, 0x12, 0x34}));
  EXPECT_EQ(std::string(reinterpret_cast<const char*>(&r[18])), "generalBoardInfo");
  EXPECT_EQ(r[35], 88);
  EXPECT_EQ(r[36], 0x47);
  EXPECT_EQ(std::string(reinterpret_cast<const char*>(&r[124])), "memBoardInfo");
  EXPECT_EQ(r[137], 16);
  EXPECT_EQ(Bytes(r.end() - 2, r.end()), (Bytes{0, 0}));
}

TEST_F(BoardInfoTest, NamesAreReadOnlyWithinTheReceivedBytes) {
  struct Case {
    const char* what;
    Bytes payload;
    std::size_t length;  // received bytes (the buffer may hold more)
    std::size_t replies;
    std::vector<std::string> answered;
  };
  const std::string longName = "crcBoardInfo" + std::string(28, 'x');  // 40 characters
  Bytes cut = Request({"crcBoardInfo", "memBoardInfo"});
  const Case cases[] = {
      {"unknown names get no reply", Request({"remapBoardInfo", "iosetBoardInfo"}), 0, 0, {}},
      {"a prefix calls the first match", Request({"crc", "pending"}), 0, 1, {"crc", "pending"}},
      {"a long name is cut to 30 and the rest read as the next name", Request({longName}), 0, 0, {}},
      {"a name cut by the end of the datagram ends the list", cut, cut.size() - 5, 1, {"crcBoardInfo"}},
      {"no closing empty name: the list ends at the datagram's end", Request({"crcBoardInfo"}, false), 0, 1,
       {"crcBoardInfo"}},
      {"shorter than the identifier", Bytes{0, 0}, 0, 0, {}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    const std::size_t length = c.length != 0 ? c.length : c.payload.size();
    auto replies = info_.ParseMsg(c.payload.data(), length);
    ASSERT_EQ(replies.size(), c.replies);
    if (replies.empty()) continue;
    std::vector<std::string> answered;
    for (std::size_t at = 18; replies[0][at] != 0; at += std::strlen(reinterpret_cast<const char*>(&replies[0][at])) + 2 + replies[0][at + std::strlen(reinterpret_cast<const char*>(&replies[0][at])) + 1]) {
      answered.emplace_back(reinterpret_cast<const char*>(&replies[0][at]));
    }
    EXPECT_EQ(answered, c.answered);
  }
}

TEST_F(BoardInfoTest, AnswersBeyond256BytesGoInASecondReplyWithTheSameIdentifier) {
  const Bytes request = Request({"generalBoardInfo", "generalBoardInfo", "generalBoardInfo"});
  auto replies = info_.ParseMsg(request.data(), request.size());
  ASSERT_EQ(replies.size(), 2u);
  EXPECT_EQ(replies[0].size(), 18u + 2 * (17 + 1 + 88) + 2);
  EXPECT_EQ(replies[1].size(), 18u + 17 + 1 + 88 + 2);
  for (const Bytes& r : replies) {
    EXPECT_LE(r.size(), 256u);
    EXPECT_EQ(r[16], 0x12);
    EXPECT_EQ(r[17], 0x34);
  }
}

}  // namespace
}  // namespace rc
