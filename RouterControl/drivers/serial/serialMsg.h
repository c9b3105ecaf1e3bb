#pragma once
// Text messages on the information channel of the serial-processor cards: {u32 id,
// u32 type, NUL-terminated text}. The control processor sends requests (types 1 to 9)
// and replies (type 0); a card sends responses (0), tests (1), information and error
// texts (2, 3), system-log texts (4) and event texts (5). Each card has one response
// record {id, value} that the card's type-0 responses set and requesters read.
//
// A received message is given with its length; its text is bounded by that length and
// is never used as a format.

#include <cstddef>
#include <cstdint>

namespace rc {

inline constexpr std::size_t kInfoHeaderBytes = 8;

struct SerialMsgResponse {
  std::uint32_t id = 0;
  std::int32_t value = 0;
};

// Ticks serialMsgResponseGet waits (0 none, negative without limit); 1000 at start.
extern std::int32_t MsgResponseWaitTime;

int serialMsgSend(std::uint32_t type, const char* text, int card);
int serialMsgReceive(const std::uint8_t* message, std::size_t length);
void serialMsgReply(const std::uint8_t* message, std::size_t length, int value, int card);
int serialMsgResponseGet(int counter, int card);
void serialMsgResponseSet(int card, std::uint32_t id, std::int32_t value);
SerialMsgResponse serialMsgResponseRecord(int card);
int serialMsgResponseShow(int card);
int msgTest(int number, int card);

int serialDebugSet(int value, int card);
int serialDebugGet(int card);
int serialLevelSet(int value, int card);
int serialLevelGet(int card);
int serialChannelSet(int value, int card);
int serialChannelGet(int card);
int serialDirectory(int card);
int serialSysInfo(int card);
int serialSysInfoA(int card, const char* text);

// Response records back to zero and the id counter back to 1.
void serialMsgReset();

}  // namespace rc
