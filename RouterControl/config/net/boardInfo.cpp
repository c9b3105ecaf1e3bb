#include "RouterControl/config/net/boardInfo.h"

#include <cstring>

#include "RouterControl/KX7000_BSP/board/kxAssert.h"
#include "RouterControl/KX7000_BSP/kx7000Lib.h"
#include "RouterControl/config/images/engine/configData.h"
#include "RouterControl/config/net/runGate.h"
#include "RouterControl/config/net/udpPort.h"
#include "RouterControl/core/log/events/exlogLib.h"
#include "RouterControl/host/kernel/taskLib.h"

namespace rc {

BoardInfo::BoardInfo(bool spawnTask) : port_(std::make_unique<UdpPort>()) {
  if (spawnTask && rtos::taskSpawn("tBrdInfo", 250, 0, 9236, [this] { TaskMainLoop(); }) == rtos::ERROR) {
    bsp::kx7000DiagDisplayPost(29);
    logEvent(Severity::ERROR, Component::LEGACY, Effects::OPERATIONS, 29, {"tBrdInfo"});
  }
}

BoardInfo::~BoardInfo() = default;

int BoardInfo::RegisterFunction(const char* name, Function function) {
  KX_ASSERT(name);
  KX_ASSERT(strlen(name) < MAX_SYMBOL);
  KX_ASSERT(function);
  rtos::LockGuard lock(functionListMutex_);
  functions_.push_back({name, function});
  return 0;
}

int BoardInfo::CallFunctionByName(const char* name, BoardInformation* answer) {
  Function found = nullptr;
  {
    rtos::LockGuard lock(functionListMutex_);
    const std::size_t length = std::strlen(name);
    for (const Entry& e : functions_) {
      if (e.name.compare(0, length, name) == 0 && e.name.size() >= length) {
        found = e.function;
        break;
      }
    }
  }
  if (found == nullptr) return -1;
  found(answer);
  return 0;
}

std::vector<std::vector<std::uint8_t>> BoardInfo::ParseMsg(const std::uint8_t* payload, std::size_t length) {
  std::vector<std::vector<std::uint8_t>> replies;
  if (length < 4) return replies;
  std::vector<std::uint8_t> head(kHeaderSize + 4, 0);
  const auto board = static_cast<std::uint16_t>(getMyBoardNo());
  head[4] = static_cast<std::uint8_t>(board >> 8);
  head[5] = static_cast<std::uint8_t>(board);
  std::memcpy(head.data() + kHeaderSize, payload, 4);
  std::vector<std::uint8_t> reply = head;
  auto close = [&] {
    reply.push_back(0);
    reply.push_back(0);
    replies.push_back(reply);
    reply = head;
  };
  std::size_t at = 4;
  for (;;) {
    // A name whose terminator is not within the received bytes ends the list.
    const void* end = at < length ? std::memchr(payload + at, 0, length - at) : nullptr;
    if (end == nullptr) break;
    const std::size_t full = static_cast<std::size_t>(static_cast<const std::uint8_t*>(end) - (payload + at));
    if (full == 0) break;
    const std::size_t used = std::min<std::size_t>(full, MAX_SYMBOL - 1);
    std::string name(reinterpret_cast<const char*>(payload + at), used);
    at += used + 1;
    BoardInformation answer{};
    if (CallFunctionByName(name.c_str(), &answer) != 0 || answer.brdInfoLen == 0) continue;
    KX_ASSERT(answer.brdInfoLen < MAX_RESP_SIZE);
    const std::size_t entry = name.size() + 2 + answer.brdInfoLen;
    if (reply.size() + entry + 2 > kMaxReply) {
      if (reply.size() > head.size()) close();
      if (reply.size() + entry + 2 > kMaxReply) continue;  // too long for any reply
    }
    reply.insert(reply.end(), name.begin(), name.end());
    reply.push_back(0);
    reply.push_back(static_cast<std::uint8_t>(answer.brdInfoLen));
    reply.insert(reply.end(), answer.data, answer.data + answer.brdInfoLen);
  }
  if (reply.size() > head.size()) close();
  return replies;
}

void BoardInfo::TaskMainLoop() {
  RunGate gate;
  if (port_->OpenRelative(1, UdpPort::REBOOT_BASE) != 0) {
    bsp::kx7000DiagDisplayPost(11);
    logEvent(Severity::ERROR, Component::LEGACY, Effects::OPERATIONS, 11);
    return;
  }
  std::uint8_t request[kMaxRequest];
  for (;;) {
    if (gate.Waiting([&] { return port_->GenericReceive(request, sizeof request, 0); }) != 0) continue;
    const int length = port_->ReceivedLength();
    if (length < static_cast<int>(kHeaderSize)) continue;
    for (const auto& reply : ParseMsg(request + kHeaderSize, static_cast<std::size_t>(length) - kHeaderSize)) {
      port_->GenericSend(reply.data(), static_cast<int>(reply.size()), nullptr, 0, 0);
    }
  }
}

}  // namespace rc
