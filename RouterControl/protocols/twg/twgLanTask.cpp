#include "RouterControl/protocols/twg/twgLanTask.h"

#include <arpa/inet.h>
#include <sys/socket.h>
#include <unistd.h>

#include <cerrno>
#include <chrono>
#include <string>
#include <thread>

#include "RouterControl/KX7000_BSP/kx7000Lib.h"
#include "RouterControl/config/boardConfig.h"
#include "RouterControl/config/images/panels/switcherCpSpecImage.h"
#include "RouterControl/config/net/lanPorts.h"
#include "RouterControl/core/tasks/realtimeTask.h"
#include "RouterControl/core/tasks/rendezvous.h"
#include "RouterControl/host/kernel/ioWait.h"
#include "RouterControl/host/kernel/mutex.h"
#include "RouterControl/host/kernel/semLib.h"
#include "RouterControl/host/kernel/taskLib.h"
#include "RouterControl/host/logLib.h"
#include "RouterControl/host/shell/shell.h"
#include "RouterControl/protocols/tnp/npLanTask.h"
#include "RouterControl/protocols/twg/esParser.h"
#include "RouterControl/protocols/twg/esToTwgController.h"
#include "RouterControl/protocols/twg/twgParser.h"
#include "RouterControl/protocols/twg/twgRouter.h"
#include "RouterControl/routing/actors/standbyRule.h"
#include "RouterControl/routing/status/status.h"

namespace rc {

std::int32_t ProtocolHandlerDebug = 0;

namespace {

rtos::Mutex instanceMutex;
TWGLanTask* instance = nullptr;  // guarded by instanceMutex

std::string Dotted(std::uint32_t address) {
  char text[INET_ADDRSTRLEN] = {};
  in_addr a{address};
  inet_ntop(AF_INET, &a, text, sizeof text);
  return text;
}

// Whether this board serves TWG connections now: the active board does, a standby as the
// protocol's standby rule says.
bool Active() {
  return bsp::kx7000IsActiveBoard() || StandbyTakesConnections(ControlProtocol::kTwg);
}

}  // namespace

// ---- frames -----------------------------------------------------------------------------

ProtocolHandler::ProtocolHandler(BoundaryInt* owner, int panel)
    : channel(owner), router(std::make_unique<TWGRouter>(owner, panel)) {}

ProtocolHandler::~ProtocolHandler() = default;

void ProtocolHandler::Init() {
  router->Init();
  reader.Clear();
}

void ProtocolHandler::ProcessMessage(const char* data, std::size_t length) {
  if (ProtocolHandlerDebug != 0) {
    rtos::shellPrintf("\r<- %02d:%3d:", 0, static_cast<int>(length));
    for (std::size_t i = 0; i < length; ++i)
      rtos::shellPrintf("%02X%s", static_cast<unsigned char>(data[i]), (i + 1) % 16 == 0 ? "\n           " : "");
    rtos::shellPrintf("\n");
  }
  reader.Append(data, length);
  std::string_view bytes;
  for (NpFrameReader::Result r; (r = reader.Next(bytes)) != NpFrameReader::Result::kNone;) {
    if (r == NpFrameReader::Result::kRejected) {
      if (++badFrames <= 10 || badFrames % 1000 == 0)
        rtos::logMsg("tTcpWork: bad TWG frame dropped (%lu such)\n", static_cast<unsigned long>(badFrames.load()));
      continue;
    }
    if (r != NpFrameReader::Result::kFrame)
      continue;
    // Each frame is handled under the global work lock, as every other task's work is.
    rtos::SEM_ID gate = Rendezvous::Instance() != nullptr ? Rendezvous::Instance()->GetSemaphore() : nullptr;
    if (gate != nullptr)
      rtos::semTake(gate, rtos::WAIT_FOREVER);
    {
      // The frame's command reads and changes the status table: under its entries lock, taken
      // before the router's own.
      rtos::LockGuard entries(Status::EntriesLock());
      router->ParseCmd(bytes.data(), bytes.size());
    }
    if (gate != nullptr)
      rtos::semGive(gate);
  }
  if (ProtocolHandlerDebug > 1)
    rtos::shellPrintf("pending %zu bytes\n", reader.Pending());
}

// ---- one connection ---------------------------------------------------------------------

TWGLanCtrl::~TWGLanCtrl() = default;

int TWGLanCtrl::DependInit(int panel, int connection) {
  {
    rtos::LockGuard lock(sendMutex);
    socket = connection;
  }
  readSocket = connection;
  // The handler is made outside the lock: its router takes its own mutex, which is held
  // around a reply's send (that takes this one).
  if (ProtocolHandler* made = GetHandler()) {
    made->Init();
    return 0;
  }
  auto made = std::make_unique<ProtocolHandler>(this, panel);
  rtos::LockGuard lock(sendMutex);
  handler = std::move(made);
  return 0;
}

ProtocolHandler* TWGLanCtrl::GetHandler() {
  rtos::LockGuard lock(sendMutex);
  return handler.get();
}

int TWGLanCtrl::WaitForEvent() {
  // A shutdown of the socket (a replacing connection, the server forgotten) wakes the wait too.
  rtos::waitReadable(readSocket, rtos::WAIT_FOREVER);
  ssize_t n;
  do {
    n = ::recv(readSocket, data, sizeof data, MSG_DONTWAIT);
  } while (n < 0 && errno == EINTR);
  if (n <= 0) {
    length = 0;
    if (n < 0)
      ++receiveErrors;
    return -1;
  }
  length = static_cast<int>(n);
  ++received;
  return 0;
}

int TWGLanCtrl::EventWork() {
  if (length == 0)
    return -1;
  GetHandler()->ProcessMessage(data, static_cast<std::size_t>(length));
  return 0;
}

int TWGLanCtrl::SendMessage(BoundaryMessage* message) {
  rtos::LockGuard lock(sendMutex);
  if (socket <= 0) {
    ++sendErrors;
    return -1;
  }
  const ssize_t n = ::send(socket, message->body, message->length, MSG_NOSIGNAL);
  if (n != message->length) {
    ++sendErrors;
    return -1;
  }
  ++sent;
  messageSent = true;
  return 0;
}

void TWGLanCtrl::Disconnect() {
  rtos::LockGuard lock(sendMutex);
  socket = 0;
}

int TWGLanCtrl::Show(int) {
  rtos::shellPrintf("\nTWGLan Task ------------------------------------------\n");
  rtos::shellPrintf(
      "\nPackets Received      %lu\nPackets Sent          %lu\nPacket Sent Errors    %lu\nPacket Receive Errors %lu\n",
      static_cast<unsigned long>(received.load()), static_cast<unsigned long>(sent.load()),
      static_cast<unsigned long>(sendErrors.load()), static_cast<unsigned long>(receiveErrors.load()));
  if (ProtocolHandler* frames = GetHandler())
    rtos::shellPrintf("Bad Frames Dropped    %lu\n", static_cast<unsigned long>(frames->BadFrames()));
  return 0;
}

// ---- the server -------------------------------------------------------------------------

TWGLanTask::TWGLanTask() : channelsChanged(rtos::semBCreate(rtos::SEM_Q_FIFO, rtos::SEM_EMPTY)) {}

TWGLanTask::~TWGLanTask() {
  rtos::semDelete(channelsChanged);
}

TWGLanTask* TWGLanTask::Instance() {
  std::lock_guard lock(instanceMutex);
  return instance;
}

int TWGLanTask::TwgLanTask(int panel, std::uint32_t address) {
  TWGLanTask* task = nullptr;
  bool made = false;
  {
    std::lock_guard lock(instanceMutex);
    if (instance == nullptr) {
      instance = new TWGLanTask;
      made = true;
    }
    task = instance;
  }
  if (made) {
    task->taskId = rtos::taskSpawn("tTWGLan", 16, 0, 16384, [task] { task->TaskMainLoop(); });
    if (task->taskId == 0 || task->taskId == -1) {
      bsp::kx7000DiagDisplayPost(29);
      rtos::logMsg("tTWGLan: task creation failed (%s, line %d)\n", __FILE__, __LINE__);
      task->ended = true;
      return -1;
    }
  }
  return task->AddConnection(panel, address);
}

int TWGLanTask::TwgLanTaskStart() {
  int last = -1;
  for (const auto& p : NpLanTask::ConfiguredPanels()) last = TwgLanTask(p.panel, p.address);
  return last;
}

void TWGLanTask::Forget() {
  TWGLanTask* task = nullptr;
  {
    std::lock_guard lock(instanceMutex);
    task = instance;
    instance = nullptr;
  }
  if (task == nullptr)
    return;
  task->stopping = true;
  {
    rtos::LockGuard lock(task->tableMutex);
    for (Entry& e : task->table) {
      if (e.socket > 0)
        ::shutdown(e.socket, SHUT_RDWR);
    }
  }
  {
    // The server's task makes no listener once it sees `stopping` under this lock.
    rtos::LockGuard lock(task->serverMutex);
    if (task->server)
      task->server->Shutdown();
  }
  // The server's task and the connection tasks end on their failed accept and reads.
  const auto over = [task] {
    rtos::LockGuard lock(task->serverMutex);
    return task->ended && (!task->server || task->server->WorkTasks() == 0);
  };
  for (int i = 0; i < 500 && !over(); ++i) std::this_thread::sleep_for(std::chrono::milliseconds(10));
  if (over())
    delete task;
}

void TWGLanTask::TaskMainLoop() {
  // The listener in use; only this task replaces it, under the lock, so it reads it unlocked.
  TcpServer* listener = nullptr;
  {
    rtos::LockGuard lock(serverMutex);
    if (!stopping) {
      server = std::make_unique<TcpServer>(kBacklog, npLanPort, 0);
      listener = server.get();
    }
  }
  if (listener == nullptr) {
    ended = true;  // forgotten before it listened
    return;
  }
  port = listener->Port();
  if (port == 0) {
    rtos::logMsg(
        "tTWGLan: cannot listen on port %d: the TNP server holds it unless the board's settings say "
        "\"tnp-server = off\"; the TWG server ends\n",
        static_cast<int>(npLanPort));
    ended = true;
    return;
  }
  listening = true;
  while (!stopping) {
    const int connection = listener->Accept();
    if (connection < 0) {
      if (stopping)
        break;
      // One failed accept does not end the server: it listens again.
      rtos::logMsg("tTWGLan: accepting a TWG connection failed; listening again\n");
      if (listener->Port() == 0) {
        rtos::LockGuard lock(serverMutex);
        if (stopping)
          break;
        server = std::make_unique<TcpServer>(kBacklog, port, 0);
        listener = server.get();
      }
      if (listener->Port() == 0) {
        std::this_thread::sleep_for(std::chrono::milliseconds(100));
      }
      continue;
    }
    Admit(*listener, connection);
  }
  listening = false;
  ended = true;
}

void TWGLanTask::Admit(TcpServer& server, int connection) {
  const std::uint32_t address = server.GetAddress(connection);
  const std::string text = Dotted(address);
  if (!ConnectionAllowed(address)) {
    rtos::logMsg("NPi device connection refused from address: %s\n", text.c_str());
    server.CloseConnection(connection);
    return;
  }
  if (!Active()) {
    rtos::logMsg("NPi device connection refused on inactive board from address: %s\n", text.c_str());
    server.CloseConnection(connection);
    return;
  }
  rtos::logMsg("NPi device added fd: %d address: %s\n", connection, text.c_str());
  const int panel = GetConnectionCp(connection, address);
  if (server.ProcessConnection(&TWGLanTask::NPHandler, reinterpret_cast<rtos::Arg>(this), connection, panel, 0) != 0)
    CloseConnection(connection);
}

int TWGLanTask::NPHandler(rtos::Arg task, rtos::Arg connection, rtos::Arg panel, rtos::Arg) {
  reinterpret_cast<TWGLanTask*>(task)->Serve(static_cast<int>(connection), static_cast<int>(panel));
  return -1;
}

void TWGLanTask::Serve(int connection, int panel) {
  if (TWGLanCtrl* channel = TakeChannel(panel, connection); channel != nullptr) {
    channel->DependInit(panel, connection);
    for (;;) {
      channel->WaitForEvent();
      if (!Active() || channel->EventWork() == -1)
        break;
    }
    channel->Disconnect();
    LeaveChannel(channel);
  }
  CloseConnection(connection);
  ::close(connection);
}

TWGLanTask::Entry* TWGLanTask::Find(int panel, int connection) {
  for (Entry& e : table) {
    if (e.used && e.panel == panel && e.socket == connection)
      return &e;
  }
  return nullptr;
}

TWGLanCtrl* TWGLanTask::TakeChannel(int panel, int connection) {
  // The older connection of the panel was shut down when this one was admitted: its task ends
  // on its failed read and leaves the channel. Until then the reader, the read buffer and the
  // router status are its own.
  TWGLanCtrl* channel = nullptr;
  for (bool waited = false;; waited = true) {
    {
      rtos::LockGuard lock(tableMutex);
      Entry* entry = Find(panel, connection);
      if (entry == nullptr || !entry->serving) {
        if (entry != nullptr) {
          if (!entry->channel)
            entry->channel = std::make_unique<TWGLanCtrl>();
          entry->serving = true;
          channel = entry->channel.get();
        }
        if (!waited)
          return channel;
        break;
      }
    }
    rtos::semTake(channelsChanged, rtos::WAIT_FOREVER);
  }
  // Another connection may have missed the wake this one took.
  ChannelsChanged();
  return channel;
}

void TWGLanTask::LeaveChannel(TWGLanCtrl* channel) {
  {
    rtos::LockGuard lock(tableMutex);
    for (Entry& e : table) {
      if (e.channel.get() == channel)
        e.serving = false;
    }
  }
  ChannelsChanged();
}

void TWGLanTask::ChannelsChanged() {
  // The waiting connections look again; one that is about to wait finds the semaphore given.
  rtos::semFlush(channelsChanged);
  rtos::semGive(channelsChanged);
}

int TWGLanTask::AddConnection(int panel, std::uint32_t address) {
  rtos::LockGuard lock(tableMutex);
  // The address is looked for in every entry before the panel is: were the panel's entry (an
  // earlier one) moved to an address a later entry has, that address would be in two entries,
  // and its connections would reach the later entry's panel again once the panel moved on.
  int used = 0;
  while (used < kEntries && table[used].used) ++used;
  for (int i = 0; i < used; ++i) {
    if (table[i].address == address) {
      table[i].panel = panel;
      return i;
    }
  }
  for (int i = 0; i < used; ++i) {
    if (table[i].panel == panel) {
      table[i].address = address;
      return i;
    }
  }
  if (used == kEntries)
    return -1;
  table[used].used = true;
  table[used].panel = panel;
  table[used].address = address;
  return used;
}

bool TWGLanTask::ConnectionAllowed(std::uint32_t address) {
  rtos::LockGuard lock(tableMutex);
  for (const Entry& e : table) {
    if (e.used && e.panel >= 0 && e.address == address)
      return true;
  }
  return false;
}

int TWGLanTask::GetConnectionCp(int connection, std::uint32_t address) {
  rtos::LockGuard lock(tableMutex);
  for (Entry& e : table) {
    if (e.used && e.address == address) {
      if (e.socket > 0) {
        // The older connection's task ends on its failed read.
        ::shutdown(e.socket, SHUT_RDWR);
        if (e.channel)
          e.channel->Disconnect();
      }
      e.socket = connection;
      // A connection of the entry that waits for the channel sees it was replaced.
      ChannelsChanged();
      return e.panel;
    }
  }
  return -1;
}

int TWGLanTask::CloseConnection(int connection) {
  rtos::LockGuard lock(tableMutex);
  for (Entry& e : table) {
    if (e.used && e.socket == connection) {
      e.socket = 0;
      return 0;
    }
  }
  return -1;
}

TWGLanCtrl* TWGLanTask::GetCtrl(int index) {
  rtos::LockGuard lock(tableMutex);
  return index >= 0 && index < kEntries ? table[index].channel.get() : nullptr;
}

void TWGLanTask::Show(int n) {
  rtos::LockGuard lock(tableMutex);
  int count = 0;
  for (const Entry& e : table) count += e.used && e.address != 0 ? 1 : 0;
  if (n == 0) {
    rtos::shellPrintf("TW Native Protocol Lan connections: %d\n", count);
    if (count > 0)
      rtos::shellPrintf("Num  fd  CP       IP\n--- --- --- ---------------\n");
    for (int i = 0; i < count; ++i)
      rtos::shellPrintf("%3d %3d %3d %15s\n", i, table[i].socket, table[i].panel, Dotted(table[i].address).c_str());
    return;
  }
  if (n > count)
    return;
  rtos::shellPrintf("%15s:\n", Dotted(table[n - 1].address).c_str());
  if (table[n - 1].channel)
    table[n - 1].channel->Show(n - 1);
}

void TWGLanTask::CommandsAdd() {
  rtos::Shell& shell = rtos::Shell::instance();
  shell.addFunction(
      "twgLanTaskStart", "serve this board's TNP LAN panels with the TWG server", +[] { return TwgLanTaskStart(); });
  shell.addFunction(
      "twgLanTask", "register a TWG panel: panel, address (the first call starts the server)",
      +[](int panel, int address) {
        // The set is read once the board is engaged: until then the start-up puts it in.
        const Rendezvous* rendezvous = Rendezvous::Current();
        if (rendezvous == nullptr || !rendezvous->HasOccurred(SYSTEM_ENGAGED)) {
          rtos::shellPrintf("twgLanTask: the board is not engaged yet\n");
          return -1;
        }
        // Only a panel of the current set with an address: anything else starts nothing.
        const SwitcherCpSpecImage* spec = BoardConfig::Instance().GetSwitcherCpSpecImage();
        if (panel < 0 || address == 0 || spec == nullptr ||
            static_cast<unsigned long>(panel) >= spec->GetCurCpCount()) {
          rtos::shellPrintf("twgLanTask: usage: twgLanTask PANEL, ADDRESS (a panel of the set and its IPv4 address)\n");
          return -1;
        }
        return TwgLanTask(panel, static_cast<std::uint32_t>(address));
      },
      2, "twgLanTask panel, address");
  shell.addFunction(
      "twgShow", "the TWG connections (0), or one connection's counters (1..)", +[](int n) {
        if (TWGLanTask* task = Instance())
          task->Show(n);
        return 0;
      });
  shell.addFunction(
      "twgRouterShow", "a TWG connection's router picture: connection, detail", +[](int i, int detail) {
        if (TWGLanTask* task = Instance()) {
          if (TWGLanCtrl* channel = task->GetCtrl(i); channel != nullptr && channel->GetHandler() != nullptr)
            channel->GetHandler()->Router().Show(detail);
        }
        return 0;
      });
  shell.addCommand("twgSendMsg", "send a command frame of the text to a TWG connection: connection, text",
                   [](rtos::ShellCall& call) {
                     TWGLanTask* task = Instance();
                     const char* text = call.text(1);
                     if (task == nullptr || text == nullptr)
                       return 0;
                     TWGLanCtrl* channel = task->GetCtrl(static_cast<int>(call.number(0)));
                     if (channel == nullptr || channel->GetHandler() == nullptr)
                       return 0;
                     return channel->GetHandler()->Router().SendAMsg(text);
                   });
  for (auto [name, variable] : {std::pair{"ProtocolHandlerDebug", &ProtocolHandlerDebug},
                                {"twgRouterDebug", &twgRouterDebug},
                                {"twgParserDebug", &twgParserDebug},
                                {"esToTWGDebug", &esToTWGDebug},
                                {"esParserDebug", &esParserDebug},
                                {"esDeviceDebug", &esDeviceDebug}}) {
    shell.addVariable(name, variable);
  }
}

}  // namespace rc
