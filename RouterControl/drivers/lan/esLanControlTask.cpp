#include "RouterControl/drivers/lan/esLanControlTask.h"

#include <arpa/inet.h>
#include <fcntl.h>
#include <sys/socket.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>

#include "RouterControl/config/boardConfig.h"
#include "RouterControl/config/images/network/networkDescriptionImage.h"
#include "RouterControl/config/images/switcher/switcherDescriptionImage.h"
#include "RouterControl/config/net/lanPorts.h"
#include "RouterControl/drivers/lan/lanClientCommands.h"
#include "RouterControl/drivers/lan/lanLevels.h"
#include "RouterControl/host/kernel/ioWait.h"
#include "RouterControl/host/kernel/taskLib.h"
#include "RouterControl/host/logLib.h"
#include "RouterControl/host/rtosAssert.h"
#include "RouterControl/host/shell/shell.h"
#include "RouterControl/routing/status/status.h"

namespace rc {

std::int32_t escPollDebug = 0;
std::int32_t escRouterPort = 420;

namespace {

constexpr int kHeader = 11;
constexpr int kMaxBody = 255;
constexpr std::uint16_t kNone = LanControlTask::kNoLevel;
constexpr std::uint8_t kSecurityKeywords[4] = {0x44, 0x45, 0x7B, 0x7C};

EsLanControlTask::RouteSource routeSource;
EsLanControlTask::Feedback feedback;

// The levels of the current set that this board serves with driver letter 'e'.
EsLanControlTask::Routes ConfigRoutes() {
  EsLanControlTask::Routes routes;
  NetworkDescriptionImage* set =
      lanclient::ForEachServedLevel('e', routes.levels,
                                    [&](std::uint16_t level, std::uint16_t board, SwitcherDescriptionImage& description,
                                        NetworkDescriptionImage& network) {
                                      EsLanControlTask::LevelRoute route;
                                      route.level = level;
                                      route.hasBoard = board != kNone;
                                      route.address = route.hasBoard ? ntohl(network.GetBoardIpAddress(board)) : 0;
                                      route.device = description.GetOption1(level);
                                      route.physicalLevel = description.GetPhysLevel(level);
                                      routes.served.push_back(route);
                                    });
  if (set != nullptr)
    routes.controllers = set->GetNoEsLanControllers();
  return routes;
}

std::string Dotted(std::uint32_t address) {
  char text[INET_ADDRSTRLEN] = {};
  const in_addr a{htonl(address)};
  ::inet_ntop(AF_INET, &a, text, sizeof text);
  return text;
}

const char* ErrorText(std::uint8_t code, char* buffer, std::size_t size) {
  static const char* const kTexts[] = {"Parse Error",     "Cannot Do",       "Insufficiently Equipped",
                                       "Buffer Overflow", "Invalid keyword", "Invalid key arg",
                                       "Locked"};
  if (code < 7)
    return kTexts[code];
  if (code == 0xFF)
    return "Protected";
  std::snprintf(buffer, size, "Unknown error code 0x%x", code);
  return buffer;
}

}  // namespace

std::atomic<EsLanControlTask*> EsLanControlTask::thisInstance{nullptr};

const RealtimeTask::TaskParameters EsLanControlTask::taskParams = {"tEsCont", 20, 0, 24576, 500, 0};

void EsLanControlTask::SetRouteSource(RouteSource source) {
  routeSource = std::move(source);
}

void EsLanControlTask::SetFeedback(Feedback f) {
  feedback = std::move(f);
}

EsLanControlTask::EsLanControlTask() : LanControlTask(taskParams, feedback) {
  thisInstance = this;
  LanRouterDriverInt::Register('e', this);
  Release();
}

EsLanControlTask::~EsLanControlTask() {
  // The task must not run on into a destroyed object (a test's client, a restarted board).
  if (TaskId() > 0)
    rtos::taskDelete(TaskId());
  EsLanControlTask* self = this;
  if (thisInstance.compare_exchange_strong(self, nullptr))
    LanRouterDriverInt::Register('e', nullptr);
  if (socket >= 0)
    ::close(socket);
}

EsLanControlTask* EsLanControlTask::Instance() {
  EsLanControlTask* task = thisInstance.load();
  RTOS_ASSERT(task != nullptr);
  return task;
}

EsLanControlTask* EsLanControlTask::Existing() {
  return thisInstance.load();
}

const EsLanControlTask::EsController* EsLanControlTask::Controller(int index) const {
  return index >= 0 && index < Controllers() ? controllers[static_cast<std::size_t>(index)].get() : nullptr;
}

int EsLanControlTask::DependInit() {
  socket = ::socket(AF_INET, SOCK_DGRAM | SOCK_CLOEXEC | SOCK_NONBLOCK, 0);
  sockaddr_in local{};
  local.sin_family = AF_INET;
  local.sin_addr.s_addr = htonl(INADDR_ANY);
  local.sin_port = htons(static_cast<std::uint16_t>(esLanClientPort));
  socklen_t size = sizeof local;
  if (socket < 0 || ::bind(socket, reinterpret_cast<sockaddr*>(&local), sizeof local) != 0 ||
      ::getsockname(socket, reinterpret_cast<sockaddr*>(&local), &size) != 0) {
    const int error = errno;
    rtos::logMsg("tEsCont: cannot bind UDP port %d: %s (%s the ES LAN router client with the board's "
                 "es-client-port setting; 0 lets the system pick)\n",
                 static_cast<int>(esLanClientPort), std::strerror(error),
                 error == EADDRINUSE ? "another program holds it: end it, or move"
                 : error == EACCES   ? "only root may bind it: run as root, or move"
                                     : "move");
    if (socket >= 0)
      ::close(socket);
    socket = -1;
    return -1;
  }
  localPort = ntohs(local.sin_port);
  InitControllers();
  for (Pending& p : pending) p = Pending{};
  pendingNext = 0;
  debug = errorDebug = false;
  packetsSent = packetsReceived = failedReceives = sendErrors = receiveErrors = parseErrors = responseErrors = 0;
  return 0;
}

void EsLanControlTask::InitControllers() {
  // The standby controller answers at the next address of the master's subnet.
  FileLevels(controllers, routeSource ? routeSource() : ConfigRoutes(),
             [this](std::size_t slot, const LevelRoute& route) {
               auto c = std::make_unique<EsController>();
               c->master = route.address;
               c->standby = (route.address & 0xFFFFFF00u) | ((route.address + 1) & 0xFFu);
               c->port = static_cast<std::uint16_t>(escRouterPort);
               c->device = route.device;
               controllers[slot] = std::move(c);
             });
}

void EsLanControlTask::StartDatagram(EsController& c) {
  c.sequence = static_cast<std::uint8_t>(c.sequence + 1);
  std::memset(c.buffer, 0, kHeader);
  c.buffer[0] = 1;
  c.buffer[1] = c.buffer[3] = static_cast<std::uint8_t>(c.device >> 8);
  c.buffer[2] = c.buffer[4] = static_cast<std::uint8_t>(c.device);
  c.buffer[5] = c.sequence;
  c.length = kHeader;
  c.open = true;
}

void EsLanControlTask::SendDatagram(int index) {
  EsController& c = *controllers[static_cast<std::size_t>(index)];
  c.buffer[10] = static_cast<std::uint8_t>(c.length - kHeader);
  sockaddr_in to{};
  to.sin_family = AF_INET;
  to.sin_addr.s_addr = htonl(c.useMaster ? c.master : c.standby);
  c.port = static_cast<std::uint16_t>(escRouterPort);
  to.sin_port = htons(c.port);
  const ssize_t n =
      ::sendto(socket, c.buffer, static_cast<std::size_t>(c.length), 0, reinterpret_cast<sockaddr*>(&to), sizeof to);
  if (n == c.length) {
    ++packetsSent;
  } else {
    ++sendErrors;
  }
  if (debug)
    rtos::logMsg("tEsCont: %d bytes to %s\n", c.length, Dotted(c.useMaster ? c.master : c.standby).c_str());
  c.open = false;
}

void EsLanControlTask::ClosePending(int index) {
  EsController& c = *controllers[static_cast<std::size_t>(index)];
  c.buffer[c.length++] = 0x02;
  Pending& p = pending[pendingNext];
  p.inUse = true;
  p.sequence = c.sequence;
  p.length = static_cast<std::uint8_t>(c.length - kHeader);
  p.controller = index;
  std::memcpy(p.body, c.buffer + kHeader, p.length);
  pendingNext = (pendingNext + 1) % kTakesPending;
  SendDatagram(index);
}

int EsLanControlTask::AddTake(const TakeElement& take) {
  if (!ActiveBoard())
    return 0;
  return takeList->Add(take) ? 0 : -1;
}

int EsLanControlTask::AddSecurity(const SecurityElement& request) {
  if (!ActiveBoard())
    return 0;
  return securityList->Add(request) ? 0 : -1;
}

int EsLanControlTask::ControllerOf(std::uint16_t level) const {
  if (level >= levelController.size() || levelController[level] == kNone)
    return -1;
  const EsController* c = controllers[levelController[level]].get();
  return c != nullptr && c->master != 0 ? static_cast<int>(levelController[level]) : -1;
}

void EsLanControlTask::CloseSecurity(int index) {
  EsController& c = *controllers[static_cast<std::size_t>(index)];
  c.buffer[c.length++] = 0x02;
  SendDatagram(index);
}

void EsLanControlTask::AddCommand(std::uint8_t keyword, std::uint16_t level, std::uint16_t input, std::uint16_t output,
                                  void (EsLanControlTask::*close)(int)) {
  const int index = ControllerOf(level);
  if (index < 0)
    return;
  EsController& c = *controllers[static_cast<std::size_t>(index)];
  if (!c.open) {
    StartDatagram(c);
    c.buffer[c.length++] = 0x01;
  }
  const std::uint8_t command[7] = {keyword,
                                   0x00,
                                   static_cast<std::uint8_t>(levelNumber[level]),
                                   static_cast<std::uint8_t>(input >> 8),
                                   static_cast<std::uint8_t>(input),
                                   static_cast<std::uint8_t>(output >> 8),
                                   static_cast<std::uint8_t>(output)};
  std::memcpy(c.buffer + c.length, command, sizeof command);
  c.length += sizeof command;
  if (c.length - kHeader > kTakeBodyClose)
    (this->*close)(index);
}

void EsLanControlTask::CloseOpen(void (EsLanControlTask::*close)(int)) {
  for (std::size_t i = 0; i < controllers.size(); ++i) {
    if (controllers[i] && controllers[i]->open)
      (this->*close)(static_cast<int>(i));
  }
}

int EsLanControlTask::SendTakes() {
  if (socket < 0 || !ActiveBoard()) {
    takeList->count = 0;
    return 0;
  }
  for (int i = 0; i < takeList->count; ++i) {
    const TakeElement& t = takeList->element[i];
    AddCommand(0x42, t.level, t.physicalInput, t.physicalOutput, &EsLanControlTask::ClosePending);
  }
  CloseOpen(&EsLanControlTask::ClosePending);
  takeList->count = 0;
  return 0;
}

int EsLanControlTask::SendSecurity() {
  if (socket < 0 || !ActiveBoard()) {
    securityList->count = 0;
    return 0;
  }
  // An unknown request type refuses the whole list before anything is sent: it stays queued.
  for (int i = 0; i < securityList->count; ++i) {
    if (securityList->element[i].type > UNPROTECT)
      return -1;
  }
  for (int i = 0; i < securityList->count; ++i) {
    const SecurityElement& r = securityList->element[i];
    AddCommand(kSecurityKeywords[r.type], r.level, r.physicalInput, r.physicalOutput, &EsLanControlTask::CloseSecurity);
  }
  CloseOpen(&EsLanControlTask::CloseSecurity);
  securityList->count = 0;
  return 0;
}

int EsLanControlTask::EscReset(int index) {
  if (index < 0 || index >= Controllers() || !controllers[static_cast<std::size_t>(index)] || socket < 0)
    return -1;
  EsController& c = *controllers[static_cast<std::size_t>(index)];
  if (c.open)
    SendDatagram(index);
  StartDatagram(c);
  c.buffer[c.length++] = 0x3F;
  c.buffer[c.length++] = 0x09;
  SendDatagram(index);
  return 0;
}

int EsLanControlTask::RegisterOutputs(int index) {
  if (EscReset(index) != 0)
    return -1;
  EsController& c = *controllers[static_cast<std::size_t>(index)];
  int blocks = 0;
  for (int i = 0; i < watchList->count; ++i) {
    const WatchElement& w = watchList->element[i];
    if (w.level >= levelController.size() || levelController[w.level] != index)
      continue;
    if (c.open && blocks == kRegisterBlocks)
      SendDatagram(index);
    if (!c.open) {
      StartDatagram(c);
      blocks = 0;
    }
    const std::uint8_t block[16] = {0x60,
                                    0x01,
                                    0x41,
                                    0x00,
                                    0x42,
                                    static_cast<std::uint8_t>(levelNumber[w.level]),
                                    0x43,
                                    0x00,
                                    0x00,
                                    0x44,
                                    static_cast<std::uint8_t>(w.output >> 8),
                                    static_cast<std::uint8_t>(w.output),
                                    0x02,
                                    0x3F,
                                    0x07,
                                    0x68};
    std::memcpy(c.buffer + c.length, block, sizeof block);
    c.length += sizeof block;
    ++blocks;
  }
  if (c.open)
    SendDatagram(index);
  return 0;
}

int EsLanControlTask::SendPoll() {
  if (socket < 0)
    return 0;
  for (std::size_t i = 0; i < controllers.size(); ++i) {
    EsController* c = controllers[i].get();
    if (c == nullptr || c->master == 0)
      continue;
    const int index = static_cast<int>(i);
    if (!c->restart && !c->lost) {
      if (c->pollCountdown == 0) {
        // Three polls unanswered: the other address, and the levels' outputs unconfirmed.
        c->useMaster = !c->useMaster;
        ControllerLost(index);
        c->lost = true;
        c->pollCountdown = 3;
      }
      if (!c->active)
        c->useMaster = !c->useMaster;
      --c->pollCountdown;
      if (escPollDebug != 0)
        rtos::logMsg("tEsCont: poll controller %d at %s, %d left\n", index,
                     Dotted(c->useMaster ? c->master : c->standby).c_str(), c->pollCountdown);
      StartDatagram(*c);
      c->buffer[c->length++] = 0x22;
      c->buffer[c->length++] = 0x55;
      SendDatagram(index);
    } else {
      RegisterOutputs(index);
      c->restart = c->lost = false;
    }
  }
  return 0;
}

int EsLanControlTask::CheckTakesPending() const {
  for (const Pending& p : pending) {
    if (p.inUse)
      return -1;
  }
  return 0;
}

int EsLanControlTask::WaitForEvent() {
  received = -1;
  if (socket < 0 || rtos::waitReadable(socket, rtos::WAIT_FOREVER) != rtos::OK)
    return 0;
  sockaddr_in from{};
  socklen_t size = sizeof from;
  const ssize_t n =
      ::recvfrom(socket, receiveBuffer, sizeof receiveBuffer, 0, reinterpret_cast<sockaddr*>(&from), &size);
  if (n < 0) {
    if (errno != EAGAIN && errno != EWOULDBLOCK)
      ++failedReceives;
    return 0;
  }
  ++packetsReceived;
  received = static_cast<int>(n);
  sender = ntohl(from.sin_addr.s_addr);
  return 0;
}

int EsLanControlTask::EventWork() {
  if (swap || received < 0)
    return 0;
  {
    // The routers' status goes into the status table: under its entries lock, taken first.
    rtos::LockGuard entries(Status::EntriesLock());
    HandleDatagram(sender, receiveBuffer, static_cast<std::size_t>(received));
  }
  received = -1;
  return 0;
}

void EsLanControlTask::HandleDatagram(std::uint32_t from, const std::uint8_t* data, std::size_t size) {
  if (swap)
    return;
  int index = -1;
  for (std::size_t i = 0; i < controllers.size() && index < 0; ++i) {
    const EsController* c = controllers[i].get();
    if (c != nullptr && c->master != 0 && (c->master == from || c->standby == from))
      index = static_cast<int>(i);
  }
  if (index < 0 || size < kHeader ||
      ((data[1] << 8) | data[2]) != controllers[static_cast<std::size_t>(index)]->device) {
    ++receiveErrors;
    if (debug)
      rtos::logMsg("tEsCont: a datagram of %zu bytes from %s dropped: no controller of ours\n", size,
                   Dotted(from).c_str());
    return;
  }
  EsController& c = *controllers[static_cast<std::size_t>(index)];
  const std::size_t body = data[10];
  if (kHeader + body > size) {
    ++receiveErrors;  // cut short: what it holds is not read
    rtos::logMsg("tEsCont: a datagram from %s states %zu body bytes and holds %zu; dropped\n", Dotted(from).c_str(),
                 body, size - kHeader);
    return;
  }
  if (body == 0) {
    if (data[5] == c.sequence) {
      for (Pending& p : pending) {
        if (p.inUse && p.controller == index && p.sequence == data[5])
          p.inUse = false;
      }
    }
    return;
  }
  if (!ParseBody(index, data + kHeader, body))
    ++parseErrors;
  HandOver();
}

bool EsLanControlTask::MapLevel(int index, std::uint8_t esLevel, std::uint16_t* physical) const {
  for (std::uint16_t level = 0; level < levelController.size(); ++level) {
    if (levelController[level] == index && levelNumber[level] == esLevel) {
      *physical = levelPhysical[level];
      return *physical != kNone;
    }
  }
  return false;
}

void EsLanControlTask::HandingOver(int count) {
  if (debug)
    rtos::logMsg("tEsCont: %d status elements to the LAN router driver\n", count);
}

bool EsLanControlTask::ParseBody(int index, const std::uint8_t* body, std::size_t size) {
  EsController& c = *controllers[static_cast<std::size_t>(index)];
  std::size_t at = 0;
  // The next n bytes of the item, or false when the body ends first.
  auto take = [&](std::size_t n, const std::uint8_t** bytes) {
    if (size - at < n)
      return false;
    *bytes = body + at;
    at += n;
    return true;
  };
  auto word = [](const std::uint8_t* p) { return static_cast<std::uint16_t>((p[0] << 8) | p[1]); };
  auto destinationItem = [&](const std::uint8_t* p, std::uint16_t* physical) {
    if (p[0] != 0x00 && p[0] != 0xFF) {
      if (debug)
        rtos::logMsg("tEsCont: matrix error 0x%02x\n", p[0]);
      return false;
    }
    return MapLevel(index, p[1], physical);
  };
  while (at < size) {
    const std::uint8_t keyword = body[at++];
    const std::uint8_t* p = nullptr;
    switch (keyword) {
      case 0x47:    // STOD
      case 0x51: {  // LSTD
        std::uint16_t physical = 0;
        if (!take(6, &p) || !destinationItem(p, &physical))
          return false;
        StatusElement e{0, physical, 0, word(p + 2), 0};
        const bool source = p[4] != 0 || p[5] != 0;
        if (source) {
          if (!take(2, &p))
            return false;
          e.physicalInput = word(p);
        }
        if (keyword == 0x47) {
          e.flags = source ? 0 : NOT_CONFIRMED;
        } else {
          // Without a source the element says so, else the driver would take input 0.
          e.flags = static_cast<std::uint16_t>(0x8000 | (source ? LOCKED : NOT_CONFIRMED));
        }
        AddStatus(e);
        break;
      }
      case 0x68: {  // RSTA
        std::uint16_t physical = 0;
        if (!take(6, &p) || !destinationItem(p, &physical))
          return false;
        const std::uint16_t status = word(p + 4);
        StatusElement e{0, physical, 0, word(p + 2), status};
        if (status & 0x07) {
          if (!take(2, &p))
            return false;
          e.physicalInput = word(p);
        } else {
          e.flags = static_cast<std::uint16_t>(e.flags | NOT_CONFIRMED);
        }
        if (status & 0x0006) {
          // The owner's name: every byte the count states is skipped, within the body.
          if (!take(1, &p) || !take(*p, &p))
            return false;
        }
        AddStatus(e);
        break;
      }
      case 0x55:  // MSTA
        if (!take(3, &p) || p[0] != 0x02)
          return false;
        c.active = p[1] != 0;
        c.restart = p[2] != 0;
        c.pollCountdown = 3;
        c.lost = false;
        break;
      case 0x29: {  // error
        if (!take(2, &p))
          return false;
        const std::uint8_t code = p[0], count = p[1];
        if (!take(count, &p))
          return false;
        ++responseErrors;
        if (errorDebug) {
          char buffer[40];
          std::string text = std::string("\n") + ErrorText(code, buffer, sizeof buffer) + "\n";
          for (int i = 0; i < count; ++i) {
            char hex[8];
            std::snprintf(hex, sizeof hex, " %02x", p[i]);
            text += hex;
            if ((i + 1) % 60 == 0)
              text += "\n";
          }
          rtos::shellPrintf("%s\n", text.c_str());
        }
        break;
      }
      default:
        break;  // block headers, the closing 0x02 and items of no interest
    }
  }
  return true;
}

int EsLanControlTask::Show() {
  rtos::shellPrintf("\nEsLanControlTask\n----------------\nNumber of controllers %d\n", Controllers());
  for (std::size_t i = 0; i < controllers.size(); ++i) {
    const EsController* c = controllers[i].get();
    if (c == nullptr || c->master == 0)
      continue;
    rtos::shellPrintf(
        "Controller %zu: master %s standby %s port %x device %u buffer %p\n  %s restart %s master %s\n"
        "  Logical levels controlled\n",
        i, Dotted(c->master).c_str(), Dotted(c->standby).c_str(), c->port, c->device,
        static_cast<const void*>(c->buffer), c->active ? "Active" : "In Active", c->restart ? "True" : "False",
        c->useMaster ? "True" : "False");
    for (std::size_t level = 0; level < levelController.size(); ++level) {
      if (levelController[level] == i)
        rtos::shellPrintf("  ll %02zu pi = %d\n", level, levelNumber[level]);
    }
  }
  rtos::shellPrintf(
      "packets sent %lu\npackets received %lu\npackets received errors %lu\nsend errors %lu\nreceive errors %lu\n"
      "parse errors %lu\nresponse errors %lu\nTakes Pending\n",
      static_cast<unsigned long>(packetsSent), static_cast<unsigned long>(packetsReceived),
      static_cast<unsigned long>(failedReceives), static_cast<unsigned long>(sendErrors),
      static_cast<unsigned long>(receiveErrors), static_cast<unsigned long>(parseErrors),
      static_cast<unsigned long>(responseErrors));
  for (const Pending& p : pending) {
    if (!p.inUse)
      continue;
    const EsController* c = controllers[static_cast<std::size_t>(p.controller)].get();
    rtos::shellPrintf("Take Pending controller ip = %s sequence no = %d\nbyteCount = %d\nMsg = %p\n",
                      Dotted(c->useMaster ? c->master : c->standby).c_str(), p.sequence, p.length,
                      static_cast<const void*>(p.body));
  }
  return 0;
}

namespace {

// The client the commands act on: the one the system built, or a message.
EsLanControlTask* Client() {
  EsLanControlTask* task = EsLanControlTask::Existing();
  if (task == nullptr)
    rtos::shellPrintf("no ES LAN router client\n");
  return task;
}

}  // namespace

void escCommandsAdd() {
  rtos::Shell& shell = rtos::Shell::instance();
  shell.addFunction("escShow", "the ES LAN router client's controllers, counters and takes pending",
                    &lanclient::Show<&Client>);
  shell.addFunction("escWatchListShow", "the outputs the ES LAN router client watches",
                    &lanclient::WatchListShow<&Client>);
  shell.addFunction("escDebugOn", "trace the ES LAN router client's sends, parsing and status",
                    &lanclient::SetTrace<&Client, &EsLanControlTask::EscDebugOn>);
  shell.addFunction("escDebugOff", "no ES LAN router client traces",
                    &lanclient::SetTrace<&Client, &EsLanControlTask::EscDebugOff>);
  shell.addFunction("escErrorDebugOn", "print the error items the ES controllers send",
                    &lanclient::SetTrace<&Client, &EsLanControlTask::EscErrorDebugOn>);
  shell.addFunction("escErrorDebugOff", "do not print the ES controllers' error items",
                    &lanclient::SetTrace<&Client, &EsLanControlTask::EscErrorDebugOff>);
  shell.addFunction("escAddTake", "queue a take: escAddTake logical level, physical level, input, output",
                    &lanclient::AddTake<&Client>, 4, "escAddTake logical level, physical level, input, output");
  shell.addFunction("escSendTakes", "send the queued takes", &lanclient::SendTakes<&Client>);
  shell.addFunction("escAddOutput", "watch an output: escAddOutput logical level, output (65535 all)",
                    &lanclient::AddOutput<&Client>, 2, "escAddOutput logical level, output (65535 all)");
  shell.addFunction("escSendPoll", "one poll pass over the ES controllers", &lanclient::SendPoll<&Client>);
  shell.addFunction(
      "escReset", "send the mute body to a controller: escReset index", +[](int index) {
        EsLanControlTask* t = Client();
        return t ? t->EscReset(index) : -1;
      }, 1, "escReset index");
  shell.addFunction(
      "escCheckTakesPending", "-1 while a take datagram is unacknowledged", +[] {
        EsLanControlTask* t = Client();
        return t ? t->CheckTakesPending() : -1;
      });
  shell.addVariable("escPollDebug", &escPollDebug);
  shell.addVariable("escRouterPort", &escRouterPort);
}

}  // namespace rc
