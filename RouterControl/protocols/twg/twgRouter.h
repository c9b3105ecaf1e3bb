#pragma once
// One TWG connection's router: the cached picture of the router as its panel sees it
// (written by the ES bridge through GenericDevice), the two-stage handling of each frame
// (the parser performs the command through the bridge, then the reply is built from the
// picture) and the replies, which leave through the connection's channel.
//
// Thread-safety: the picture is guarded by `modelMutex`; ES replies that the translator sends
// later from other tasks take it too. A frame is handled by the connection's task; the
// translator is called without the mutex held (its replies take it).

#include <cstdint>
#include <memory>
#include <mutex>
#include <string>
#include <vector>

#include "RouterControl/drivers/boundaryInt.h"
#include "RouterControl/host/kernel/mutex.h"
#include "RouterControl/host/kernel/threadSafety.h"
#include "RouterControl/protocols/twg/genericDevice.h"
#include "RouterControl/protocols/twg/twgModel.h"
#include "RouterControl/protocols/twg/twgProtocol.h"

namespace rc {

class TWGParser;

// Shell switch: bit 1 each command and message sent, bit 2 each reply built, bit 8 each
// dispatch result.
extern std::int32_t twgRouterDebug;

class TWGRouter : public TWGProtocol, public GenericDevice {
 public:
  static constexpr int kWorkBuffer = 120;
  // Makes the controller the router uses (tests put a double in place of the ES bridge).
  using ControllerMaker = std::unique_ptr<GenericController> (*)(TWGRouter& router, int panel);
  static void SetControllerMaker(ControllerMaker maker);

  // Builds the picture: the bridge asks the ES translator for the matrix size and the names.
  TWGRouter(BoundaryInt* channel, int panel);
  ~TWGRouter() override;
  TWGRouter(const TWGRouter&) = delete;
  TWGRouter& operator=(const TWGRouter&) = delete;

  // A reconnection: every status unknown and changed, flags 0xFFFF, refresh on.
  void Init();
  static int GetCmdLen(const char* bytes, std::size_t available);
  // Handles one whole frame; the parser's result.
  int ParseCmd(const char* frame, std::size_t length);
  // A command frame of `text` sent to the client (the shell's twgSendMsg).
  int SendAMsg(const char* text);
  int SwErr(int code, const char* word) REQUIRES(modelMutex);
  void Show(int detail);

  // GenericDevice.
  bool GetConfirmStatus(int destination, int level) override;
  int GetLockStatus(int destination, int level) override;
  int GetProtectStatus(int destination, int level) override { return GetLockStatus(destination, level); }
  int GetInput(int destination, int level) override;
  void SetMyName(const char* name, int length) override;
  // These three name the picture's current level, destination or source.
  void SetLevelName(const char* name, int length) override;
  void SetOutputName(const char* name, int length) override;
  void SetInputName(const char* name, int length) override;
  void SetLevelName(const char* name, int length, int level) override;
  void SetOutputName(const char* name, int length, int destination) override;
  void SetInputName(const char* name, int length, int source) override;
  int Connect(int destination, int source, int level) override;
  int MatrixSize(int levels, int sources, int destinations) override;
  int Status(int level, int destination, int source, int confirmed) override;
  int ProtectDest(int destination, int level) override;
  int Unprotect(int destination, int level) override;
  int Chop(int, int, int, int) override { return 1; }
  int LockStatus(int destination, int source, int level, int status) override;
  void SystemStatus(int active, int reset) override;

  // The groups of a destination's confirmed levels (same source and protection), in order
  // of their first level; empty for a destination outside the picture.
  std::vector<TwgModel::Group> GetStatusEntries(int destination);
  std::string DeviceName();

  // The picture, under its mutex, for the bridge, the parser and tests.
  rtos::RecursiveMutex& Mutex() RETURN_CAPABILITY(modelMutex) { return modelMutex; }
  TwgModel& Model() { return model; }
  GenericController* Controller() { return controller.get(); }
  const std::string& SystemName() const { return systemName; }

 private:
  using Reply = void (TWGRouter::*)(const char* word);
  void NotImplemented(const char*) {}
  void ReplyER(const char* word);
  void ReplyKB(const char* word);
  void ReplyEQ(const char* word);
  void ReplyNQ(const char* word);
  void ReplyDestinations(const char* word);
  void ReplyIQ(const char* word);
  // Writes the closing TAB, the checksum and EOT at `end` and hands the message to the channel.
  // The message is built in `response` under the mutex: the shell's twgSendMsg and the
  // connection's own replies share it.
  int SendMsg(char* end) REQUIRES(modelMutex);
  // Hands a copy of the message to the channel once the changes filed before it are kept (see
  // AnswerGate); one that waits past the router's end is dropped.
  int MessageSent(BoundaryInt::BoundaryMessage* message);
  char* Data() REQUIRES(modelMutex) { return reinterpret_cast<char*>(response.data() + BoundaryInt::kHeaderBytes); }
  void ResetStatus() REQUIRES(modelMutex);
  void SetName(char* field, const char* name, int length);

  Reply replies[kCommands];
  std::vector<std::uint8_t> response GUARDED_BY(modelMutex);
  std::unique_ptr<GenericController> controller;
  std::unique_ptr<TWGParser> parser;
  BoundaryInt* channel;
  // The channel as the replies that wait reach it: cleared, under its lock, when the router ends.
  struct Outlet {
    rtos::Mutex mutex;
    BoundaryInt* channel GUARDED_BY(mutex) = nullptr;
  };
  std::shared_ptr<Outlet> outlet;
  TwgModel model GUARDED_BY(modelMutex);
  // The device's own name, as the ES translator reports it.
  char myName[kNameBytes] GUARDED_BY(modelMutex) = {};
  char work[kWorkBuffer] = {};
  std::string systemName;
  rtos::RecursiveMutex modelMutex;
};

}  // namespace rc
