// Requests of the control network to the board: board information (the names after the
// 14-byte header), the configuration-version request of the upload responder, and a board
// command from a sender that is not allowed (its address list is walked, nothing obeyed).
#include <arpa/inet.h>

#include <cstdint>
#include <cstring>

#include "RouterControl/config/net/boardInfo.h"
#include "RouterControl/config/net/cfgUpload.h"
#include "RouterControl/config/net/commandDeck.h"
#include "fuzz/fuzzBoard.h"

namespace {

template <std::uint8_t kLength, std::uint8_t kFill>
void Answer(rc::BoardInformation* answer) {
  answer->brdInfoLen = kLength;
  std::memset(answer->data, kFill, kLength);
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  fuzz::Board();
  static rc::BoardInfo* info = [] {
    auto* responder = new rc::BoardInfo(false);
    responder->RegisterFunction("generalBoardInfo", &Answer<88, 0x47>);
    responder->RegisterFunction("memBoardInfo", &Answer<16, 0x4D>);
    responder->RegisterFunction("crcBoardInfo", &Answer<4, 0x43>);
    responder->RegisterFunction("pendingRebootBoardInfo", &Answer<2, 0x50>);
    return responder;
  }();
  for (const auto& reply : info->ParseMsg(data, size))
    fuzz::Require(reply.size() <= rc::BoardInfo::kMaxReply, "a board-information reply fits 256 bytes");

  static rc::CfgUpload* upload = new rc::CfgUpload;
  if (const auto answer = upload->Answer(data, size))
    fuzz::Require((*answer)[0] == rc::CfgUpload::kAnswerMode, "an answer is marked as one");

  static rc::CommandDeck* deck = new rc::CommandDeck(false);
  in_addr stranger{};
  inet_pton(AF_INET, "127.0.0.99", &stranger);
  deck->ParseMsg(data, static_cast<int>(size), stranger);
  return 0;
}
