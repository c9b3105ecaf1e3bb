#pragma once
// The TWG server, started from the shell: it serves the board's TNP LAN panels on the TNP
// port with the TWG command set. Its table holds 16 registered panels with their addresses;
// a connection is admitted only from a registered address and only on the active board, and
// is served by a work task of its own (NPHandler), which reads the panel's bytes, cuts them
// into frames (a bad frame is dropped up to the next SOH and counted) and hands each frame,
// under the global work lock, to the connection's TWG router.
//
// Thread-safety: the table has its own mutex; a connection's channel lives in its table entry
// from its first connection until the server is forgotten, and writes to its socket under a
// mutex of its own (replies of the connection's task, late ES replies, the shell). A channel's
// reader, read buffer and router status are one connection's at a time: a panel's new
// connection shuts the older one down and takes the channel only once the older one's task has
// left it (a connection replaced again meanwhile ends without taking it).

#include <array>
#include <atomic>
#include <cstdint>
#include <memory>
#include <mutex>

#include "RouterControl/core/net/tcpServer.h"
#include "RouterControl/drivers/boundaryInt.h"
#include "RouterControl/host/kernel/mutex.h"
#include "RouterControl/host/kernel/semLib.h"
#include "RouterControl/host/kernel/threadSafety.h"
#include "formats/tnp/npFrameReader.h"

namespace rc {

class TWGRouter;

// Shell switch: not 0 dumps every received block, above 1 also the reader's state.
extern std::int32_t ProtocolHandlerDebug;

// Frames of one connection to its router.
class ProtocolHandler {
 public:
  ProtocolHandler(BoundaryInt* channel, int panel);
  ~ProtocolHandler();
  // A new connection of the same panel: the router's status is reset and the reader starts
  // empty.
  void Init();
  // One read's bytes: every whole frame goes to the router in arrival order.
  void ProcessMessage(const char* data, std::size_t length);
  TWGRouter& Router() { return *router; }
  std::uint32_t BadFrames() const { return badFrames; }

 private:
  BoundaryInt* channel;
  std::unique_ptr<TWGRouter> router;
  NpFrameReader reader;
  std::atomic<std::uint32_t> badFrames{0};
};

// One panel's connection: reads, the frame handling and the replies' writes.
class TWGLanCtrl : public BoundaryInt {
 public:
  static constexpr int kReadBytes = 1024;
  TWGLanCtrl() = default;
  ~TWGLanCtrl() override;
  TWGLanCtrl(const TWGLanCtrl&) = delete;
  TWGLanCtrl& operator=(const TWGLanCtrl&) = delete;

  int DependInit(int panel, int socket);
  // Reads up to 1024 bytes: 0, or -1 (the length is 0) when the read failed or the peer closed.
  int WaitForEvent();
  // -1 when the last read brought nothing; otherwise its frames are handled.
  int EventWork();
  // Writes the reply's data in one write; 0, or -1 (counted).
  int SendMessage(BoundaryMessage* message) override;
  // The connection ends: later replies are not written.
  void Disconnect();
  int Show(int index);
  // The connection's frame handling, made by its first DependInit; null before.
  ProtocolHandler* GetHandler() EXCLUDES(sendMutex);
  bool GetMessageSent() const { return messageSent; }
  bool SetMessageSent(bool sent) { return messageSent.exchange(sent); }
  std::uint32_t PacketsReceived() const { return received; }
  std::uint32_t PacketsSent() const { return sent; }

 private:
  rtos::Mutex sendMutex;
  int socket GUARDED_BY(sendMutex) = 0;
  int readSocket = 0;
  std::atomic<bool> messageSent{false};
  char data[kReadBytes] = {};
  int length = 0;
  // Made by the first connection's task, read by the shell's (twgShow, twgSendMsg).
  std::unique_ptr<ProtocolHandler> handler GUARDED_BY(sendMutex);
  std::atomic<std::uint32_t> received{0}, receiveErrors{0}, sent{0}, sendErrors{0};
};

class TWGLanTask {
 public:
  static constexpr int kEntries = 16;
  static constexpr int kBacklog = 4;

  // A server that listens on nothing: TwgLanTask spawns its task; on its own, its table
  // answers registrations and admissions (the admission checks of the fuzz target).
  TWGLanTask();
  ~TWGLanTask();
  TWGLanTask(const TWGLanTask&) = delete;
  TWGLanTask& operator=(const TWGLanTask&) = delete;

  // The server, or null before the first twgLanTask.
  static TWGLanTask* Instance();
  // The first call makes the server (its task listens on npLanPort); every call registers.
  static int TwgLanTask(int panel, std::uint32_t address);
  // Registers every TNP LAN panel of this board with its address.
  static int TwgLanTaskStart();
  // Stops the server and forgets it (a board restarted within one process, tests).
  static void Forget();

  // Registers `panel` at `address`: the entry that has the address takes the panel; failing
  // that, the panel's entry takes the address; failing both, a free entry takes the pair. An
  // address is in one entry at most, so its connections always reach the panel registered there
  // last. The entry's index, or -1 when all 16 are in use by other panels and addresses.
  int AddConnection(int panel, std::uint32_t address);
  bool ConnectionAllowed(std::uint32_t address);
  // The panel of the entry with this address, which takes the socket (an older socket of
  // it is shut down); -1 when none.
  int GetConnectionCp(int socket, std::uint32_t address);
  int CloseConnection(int socket);
  TWGLanCtrl* GetCtrl(int index);
  void Show(int n);
  // The listening port; 0 while nothing listens.
  std::uint16_t Port() const { return port; }
  bool Listening() const { return listening; }

  static void CommandsAdd();

 private:
  void TaskMainLoop();
  void Admit(TcpServer& server, int socket);
  static int NPHandler(rtos::Arg task, rtos::Arg socket, rtos::Arg panel, rtos::Arg);
  void Serve(int socket, int panel);

  struct Entry {
    int socket = 0;
    int panel = 0;
    std::uint32_t address = 0;
    std::unique_ptr<TWGLanCtrl> channel;
    bool used = false;
    bool serving = false;  // a connection's task has the channel
  };
  // The entry of `panel` whose socket is `connection`, or null.
  Entry* Find(int panel, int connection) REQUIRES(tableMutex);
  // The connection's task takes the entry's channel once no other task has it: null when the
  // connection was replaced or ended meanwhile.
  TWGLanCtrl* TakeChannel(int panel, int connection);
  void LeaveChannel(TWGLanCtrl* channel);

  // Wakes the connections that wait for a channel: a task left its channel, or a connection
  // was replaced.
  void ChannelsChanged();

  rtos::Mutex tableMutex;
  rtos::SEM_ID channelsChanged = nullptr;  // binary, given and flushed by ChannelsChanged
  std::array<Entry, kEntries> table GUARDED_BY(tableMutex);
  // The listener, made and replaced by the server's task, shut down by Forget's.
  rtos::Mutex serverMutex;
  std::unique_ptr<TcpServer> server GUARDED_BY(serverMutex);
  std::atomic<std::uint16_t> port{0};
  std::atomic<bool> listening{false};
  std::atomic<bool> stopping{false};
  std::atomic<bool> ended{false};
  int taskId = -1;
};

}  // namespace rc
