#include "RouterControl/drivers/serial/serialMsg.h"

#include <atomic>
#include <cinttypes>
#include <cstdio>
#include <cstring>
#include <string>

#include "RouterControl/KX7000_BSP/serial/serialLib.h"
#include "RouterControl/drivers/serial/dpmDriver.h"
#include "RouterControl/drivers/serial/infoChannelTask.h"
#include "RouterControl/host/kernel/taskLib.h"
#include "RouterControl/host/logLib.h"
#include "RouterControl/host/shell/shell.h"
#include "formats/littleEndian.h"

namespace rc {

std::int32_t MsgResponseWaitTime = 1000;

namespace {

std::atomic<std::uint32_t> idCounter{1};
SerialMsgResponse responses[kDpmModules];


// The message's text, cut at its first NUL or at the end of the message.
std::string textOf(const std::uint8_t* message, std::size_t length) {
  if (length <= kInfoHeaderBytes) return {};
  const char* text = reinterpret_cast<const char*>(message + kInfoHeaderBytes);
  return std::string(text, strnlen(text, length - kInfoHeaderBytes));
}

int cardWindowOk(int card) {
  return card >= 0 && card < bsp::serialNumOfCardsGet();
}

int request(std::uint32_t type, const char* text, int card) {
  const int counter = serialMsgSend(type, text, card);
  serialTick();
  return serialMsgResponseGet(counter, card);
}

int numberRequest(std::uint32_t type, int value, int card) {
  char text[16];
  std::snprintf(text, sizeof text, "%d", value);
  return serialMsgSend(type, text, card);
}

}  // namespace

void serialMsgReset() {
  idCounter = 1;
  for (auto& r : responses) r = SerialMsgResponse{};
}

int serialMsgSend(std::uint32_t type, const char* text, int card) {
  if (text == nullptr) text = "";
  if (!cardWindowOk(card)) return static_cast<int>(idCounter.load());
  const std::size_t length = std::strlen(text) + 1 + kInfoHeaderBytes + 1;  // the text's NUL, and one spare
  const std::uint32_t window = bsp::serialDpramAddrsGet(card);
  std::uint8_t* at = dpmWriteMalloc(window, INFO_CHANNEL, length, 5000, DPM_NEW_MESSAGE);
  if (at == nullptr) return static_cast<int>(idCounter.load());
  const std::uint32_t id = idCounter.fetch_add(1);
  std::memcpy(at, &id, 4);
  std::memcpy(at + 4, &type, 4);
  std::memcpy(at + 8, text, std::strlen(text) + 1);
  at[length - 1] = 0;
  dpmSend(window, INFO_CHANNEL);
  return static_cast<int>(id + 1);
}

int serialMsgReceive(const std::uint8_t* message, std::size_t length) {
  if (message == nullptr || length < kInfoHeaderBytes) return -1;
  const std::uint32_t type = formats::readLittleEndian32(message + 4);
  const std::string text = textOf(message, length);
  switch (type) {
    case 0: {
      int card = 0, value = 0;
      unsigned long id = 0;
      if (std::sscanf(text.c_str(), "%d: %lu: %d", &card, &id, &value) != 3) return -1;
      if (card >= 0 && card < kDpmModules) serialMsgResponseSet(card, static_cast<std::uint32_t>(id), value);
      return value;
    }
    case 1: {
      int number = 0;
      return std::sscanf(text.c_str(), "%d", &number) == 1 ? number : -1;
    }
    case 2:
      return rtos::shellPrintf("%s", text.c_str());
    case 3:
      return std::fprintf(stderr, "%s", text.c_str());
    case 4:
      return rtos::logMsg("%s", text.c_str());
    case 5:
      return serialLogEvent(text.c_str());
    default:
      return -1;
  }
}

void serialMsgReply(const std::uint8_t* message, std::size_t length, int value, int card) {
  if (message == nullptr || length < kInfoHeaderBytes) return;
  const std::uint32_t type = formats::readLittleEndian32(message + 4);
  if (type < 1 || type > 6) return;
  char text[48];
  std::snprintf(text, sizeof text, "%d: %u: %d", card, formats::readLittleEndian32(message), value);
  serialMsgSend(0, text, card);
}

void serialMsgResponseSet(int card, std::uint32_t id, std::int32_t value) {
  if (card < 0 || card >= kDpmModules) return;
  std::atomic_ref<std::int32_t>(responses[card].value).store(value);
  std::atomic_ref<std::uint32_t>(responses[card].id).store(id);
}

SerialMsgResponse serialMsgResponseRecord(int card) {
  if (card < 0 || card >= kDpmModules) return {};
  return {std::atomic_ref<std::uint32_t>(responses[card].id).load(),
          std::atomic_ref<std::int32_t>(responses[card].value).load()};
}

int serialMsgResponseGet(int counter, int card) {
  if (card < 0 || card >= kDpmModules) return -1;
  const std::uint32_t wanted = static_cast<std::uint32_t>(counter) - 1;
  for (std::int32_t waited = 0;; ++waited) {
    const SerialMsgResponse r = serialMsgResponseRecord(card);
    if (r.id == wanted) return r.value;
    if (MsgResponseWaitTime >= 0 && waited >= MsgResponseWaitTime) return -1;
    serialTick();
  }
}

int serialMsgResponseShow(int card) {
  const SerialMsgResponse r = serialMsgResponseRecord(card);
  rtos::shellPrintf("ID: 0x%lx\nVl: 0x%x\n", static_cast<unsigned long>(r.id), static_cast<unsigned>(r.value));
  return 0;
}

int msgTest(int number, int card) {
  char text[16];
  std::snprintf(text, sizeof text, "%d", number);
  return request(1, text, card);
}

int serialDebugSet(int value, int card) { return numberRequest(2, value, card); }
int serialDebugGet(int card) { return request(3, "", card); }
int serialLevelSet(int value, int card) { return numberRequest(4, value, card); }
int serialLevelGet(int card) { return request(5, "", card); }
int serialChannelSet(int value, int card) { return numberRequest(6, value, card); }
int serialChannelGet(int card) { return request(7, "", card); }
int serialDirectory(int card) { return request(8, "", card); }
int serialSysInfo(int card) { return request(9, "", card); }
int serialSysInfoA(int card, const char* text) { return request(9, text ? text : "", card); }

}  // namespace rc
