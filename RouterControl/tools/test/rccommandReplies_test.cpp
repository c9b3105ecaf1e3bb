// What rccommand prints of a board's memory answer: a count the board sends as all ones (it did
// not fit 32 bits) is shown as at least that many, any other count as it stands.
#include "RouterControl/tools/rccommandReplies.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <string>
#include <vector>

namespace {

std::vector<std::uint8_t> MemoryAnswer(std::uint32_t disk, std::uint32_t memory) {
  std::vector<std::uint8_t> reply(18, 0);
  reply[5] = 3;  // board 3
  const std::string name = "memBoardInfo";
  reply.insert(reply.end(), name.begin(), name.end());
  reply.push_back(0);
  reply.push_back(12);
  for (std::uint32_t v : {disk, memory, 0u})
    for (int shift = 24; shift >= 0; shift -= 8) reply.push_back(static_cast<std::uint8_t>(v >> shift));
  return reply;
}

TEST(RccommandReplies, AMemoryCountOfAllOnesIsShownAsAtLeastThatMany) {
  struct Case {
    std::uint32_t disk, memory;
    std::string diskLine, memoryLine;
  };
  const Case cases[] = {
      {123456, 0, "    disk free  123456 bytes\n", "    memory free 0 bytes\n"},
      {0xFFFFFFFFu, 0xFFFFFFFEu, "    disk free  4294967295 bytes or more (more than a 32-bit count holds)\n",
       "    memory free 4294967294 bytes\n"},
  };
  for (const Case& c : cases) {
    const std::string text = rc::tools::InfoReplyText(MemoryAnswer(c.disk, c.memory), "127.0.0.1");
    EXPECT_NE(text.find(c.diskLine), std::string::npos) << text;
    EXPECT_NE(text.find(c.memoryLine), std::string::npos) << text;
  }
}

}  // namespace
