#pragma once
// The board-information responder: the task tBrdInfo receives requests on the reboot
// port + 1 that list function names, calls each registered function whose name begins
// with a requested name, and answers with the collected results in datagrams of at
// most 256 bytes.
//
// Request: 14 header bytes, a 4-byte identifier, then names each ended by a zero byte
// and an empty name. Reply: 0 (u32), the board number (u16, big-endian), 8 zero bytes,
// the identifier, entries (name, zero byte, length byte, answer), two zero bytes.
//
// The function list is guarded by its own lock, which is not held while a function runs.

#include <cstdint>
#include <memory>
#include <mutex>
#include <string>
#include <vector>

#include "RouterControl/config/net/boardInformation.h"
#include "RouterControl/host/kernel/mutex.h"
#include "RouterControl/host/kernel/threadSafety.h"

namespace rc {

class UdpPort;

class BoardInfo {
 public:
  static constexpr int MAX_SYMBOL = 31;
  static constexpr std::size_t kHeaderSize = 14;
  static constexpr std::size_t kMaxReply = 256;
  static constexpr int kMaxRequest = 1500;
  using Function = void (*)(BoardInformation*);

  // `spawnTask` false builds the responder without its task (tests use ParseMsg).
  explicit BoardInfo(bool spawnTask = true);
  ~BoardInfo();

  // 0. A missing name or function, or a name of 31 characters or more, is an assertion.
  int RegisterFunction(const char* name, Function function);
  // 0 when a function was called, -1 when none matches.
  int CallFunctionByName(const char* name, BoardInformation* answer);
  // The reply datagrams to one request, given from byte 14 on with its received length.
  // Names are read only within those bytes; a request that matches nothing gets none.
  std::vector<std::vector<std::uint8_t>> ParseMsg(const std::uint8_t* payload, std::size_t length);

 private:
  struct Entry {
    std::string name;
    Function function;
  };

  void TaskMainLoop();

  rtos::Mutex functionListMutex_;
  std::vector<Entry> functions_ GUARDED_BY(functionListMutex_);
  std::unique_ptr<UdpPort> port_;
};


}  // namespace rc
