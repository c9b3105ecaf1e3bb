#include "RouterControl/drivers/lan/npLanControlTask.h"

#include <arpa/inet.h>

#include <algorithm>
#include <cstring>

#include "RouterControl/KX7000_BSP/kx7000Lib.h"
#include "RouterControl/config/boardConfig.h"
#include "RouterControl/config/images/network/networkDescriptionImage.h"
#include "RouterControl/config/images/switcher/switcherDescriptionImage.h"
#include "RouterControl/drivers/lan/lanClientCommands.h"
#include "RouterControl/drivers/lan/lanLevels.h"
#include "RouterControl/host/kernel/semLib.h"
#include "RouterControl/host/kernel/taskLib.h"
#include "RouterControl/host/kernel/wdLib.h"
#include "RouterControl/host/logLib.h"
#include "RouterControl/host/rtosAssert.h"
#include "RouterControl/host/shell/shell.h"
#include "RouterControl/routing/status/status.h"
#include "formats/tnp/npProtocol.h"

namespace rc {

std::int32_t startBypass = 0;
std::int32_t npcRouterPort = 12345;

namespace {

constexpr std::uint16_t kNpLanControlTaskNone = LanControlTask::kNoLevel;
constexpr std::uint16_t kNoSource = 0xFFFB;

NpLanControlTask::RouteSource npRouteSource;
NpLanControlTask::Feedback npFeedback;

NpLanControlTask::Routes NpLanControlTaskConfigRoutes() {
  NpLanControlTask::Routes routes;
  NetworkDescriptionImage* set =
      lanclient::ForEachServedLevel('f', routes.levels,
                                    [&](std::uint16_t level, std::uint16_t board, SwitcherDescriptionImage& description,
                                        NetworkDescriptionImage& network) {
                                      NpLanControlTask::LevelRoute route;
                                      route.level = level;
                                      route.hasBoard = board != kNpLanControlTaskNone;
                                      if (route.hasBoard) {
                                        route.address = ntohl(network.GetBoardIpAddress(board));
                                        const std::uint16_t equivalent = network.GetEquivalentBoardNo(board);
                                        if (equivalent != board && equivalent != kNpLanControlTaskNone)
                                          route.standby = ntohl(network.GetBoardIpAddress(equivalent));
                                      }
                                      route.physicalLevel = description.GetPhysLevel(level);
                                      routes.served.push_back(route);
                                    });
  if (set != nullptr)
    routes.controllers = set->GetNoNpLanControllers();
  return routes;
}

// The number field after the next TAB; false when there is none or it has no digits (a
// mask of FFFFFFFF is a value, not the missing field).
bool NumberField(const char*& text, std::uint32_t& value) {
  const char* tab = std::strchr(text, NpProtocol::TAB);
  if (tab == nullptr)
    return false;
  int digits = 0;
  value = static_cast<std::uint32_t>(NpProtocol::GetNum(tab + 1, digits));
  text = tab + 1 + digits;
  return digits > 0;
}

// A frame under construction: SOH N 0, the word, then fields.
struct FrameText {
  std::string text = std::string("\x01N0");
  explicit FrameText(const char* word) { text += word; }
  FrameText& Field(std::string_view field) {
    text += NpProtocol::TAB;
    text += field;
    return *this;
  }
  FrameText& Number(std::uint32_t value, int width) {
    char digits[8];
    const int n = NpProtocol::PutNum(digits, value, width);
    return Field(std::string_view(digits, static_cast<std::size_t>(n)));
  }
  // Appends the checksum and EOT.
  std::string Done() {
    const int count = static_cast<int>(text.size());
    text.resize(text.size() + 3);
    NpProtocol::BuildCkSum(text.data(), count);
    return text;
  }
};

}  // namespace

std::atomic<NpLanControlTask*> NpLanControlTask::thisInstance{nullptr};

const RealtimeTask::TaskParameters NpLanControlTask::taskParams = {"tNpCtrl", 20,  rtos::TASK_SHARES_CARRIER,
                                                                   16384,     500, 0};

void NpLanControlTask::SetRouteSource(RouteSource source) {
  npRouteSource = std::move(source);
}

void NpLanControlTask::SetFeedback(Feedback f) {
  npFeedback = std::move(f);
}

NpLanControlTask::NpLanControlTask() : LanControlTask(taskParams, npFeedback) {
  thisInstance = this;
  LanRouterDriverInt::Register('f', this);
  Release();
}

NpLanControlTask::~NpLanControlTask() {
  // The task must not run on into a destroyed object (a test's client, a restarted board).
  if (TaskId() > 0)
    rtos::taskDelete(TaskId());
  NpLanControlTask* self = this;
  if (thisInstance.compare_exchange_strong(self, nullptr))
    LanRouterDriverInt::Register('f', nullptr);
  stopping = true;
  for (auto& c : controllers) {
    if (c && c->task != 0)
      rtos::taskDelete(c->task);
  }
  if (queryDog != nullptr) {
    rtos::wdCancel(queryDog);
    rtos::wdDelete(queryDog);
  }
}

NpLanControlTask* NpLanControlTask::Instance() {
  NpLanControlTask* task = thisInstance.load();
  RTOS_ASSERT(task != nullptr);
  return task;
}

NpLanControlTask* NpLanControlTask::Existing() {
  return thisInstance.load();
}

NpLanControlTask::NpController* NpLanControlTask::Controller(int index) {
  return index >= 0 && index < Controllers() ? controllers[static_cast<std::size_t>(index)].get() : nullptr;
}

int NpLanControlTask::DependInit() {
  parseErrors = queueFull = added = extracted = processed = highWater = queryRuns = 0;
  debug = false;
  wake = rtos::semBCreate(rtos::SEM_Q_FIFO, rtos::SEM_EMPTY);
  {
    rtos::LockGuard guard(queueLock);
    writeIndex = readIndex = queued = 0;
  }
  start = true;
  queryDog = rtos::wdCreate();
  return 0;
}

void NpLanControlTask::InitControllers() {
  for (auto& c : controllers) {
    if (c && c->task != 0)
      rtos::taskDelete(c->task);
  }
  const Routes routes = npRouteSource ? npRouteSource() : NpLanControlTaskConfigRoutes();
  configured = std::max(routes.controllers, 0);
  // Each controller gets its connection, and, unless a test takes the frames, the
  // connection's task once the controller is in its slot.
  FileLevels(controllers, routes, [this](std::size_t slot, const LevelRoute& route) {
    auto c = std::make_unique<NpController>();
    c->master = route.address;
    c->standby = route.standby;
    c->port = static_cast<std::uint16_t>(npcRouterPort);
    c->firstLevel = route.level;
    c->connection = std::make_unique<NpRLanCtrl>(static_cast<int>(slot), c->master, c->standby, c->port);
    controllers[slot] = std::move(c);
    if (!npFeedback.sent && controllers[slot]->master != 0) {
      char name[16];
      std::snprintf(name, sizeof name, "tTcpRCtl%02d", static_cast<int>(slot));
      const int i = static_cast<int>(slot);
      controllers[slot]->task =
          rtos::taskSpawn(name, 100, rtos::TASK_SHARES_CARRIER, 10000, [this, i] { NpRHandler(this, i); });
    }
  });
}

int NpLanControlTask::NpRHandler(NpLanControlTask* self, int index) {
  NpRLanCtrl* connection = self->controllers[static_cast<std::size_t>(index)]->connection.get();
  std::string frames;
  while (!self->stopping) {
    if (!ActiveBoard()) {
      rtos::taskDelay(60);
      continue;
    }
    const int connected = connection->Connect();
    if (connected == NpRLanCtrl::kConnecting) {
      rtos::taskDelay(1);
      continue;
    }
    if (connected != 0 || connection->Receive(60, frames) != 0) {
      bsp::kx7000WatchDogRestart();
      rtos::taskDelay(60);
      continue;
    }
    if (!frames.empty()) {
      self->AddMessage(index, frames);
      rtos::semGive(self->wake);
    }
  }
  return 0;
}

void NpLanControlTask::AddMessage(int index, std::string_view frames) {
  rtos::LockGuard guard(queueLock);
  if (queued == kQueue) {
    ++queueFull;
    return;
  }
  if (index < 0 || index >= configured || !controllers[static_cast<std::size_t>(index)] || frames.size() > 2047)
    return;
  queue[writeIndex] = {index, std::string(frames)};
  writeIndex = (writeIndex + 1) % kQueue;
  ++queued;
  ++added;
  highWater = std::max<std::uint32_t>(highWater, static_cast<std::uint32_t>(queued));
}

int NpLanControlTask::WaitForEvent() {
  if (wake != nullptr)
    rtos::semTake(wake, rtos::WAIT_FOREVER);
  return 0;
}

int NpLanControlTask::EventWork() {
  // The routers' status goes into the status table: under its entries lock, taken before the
  // queue's and the driver's.
  rtos::LockGuard entries(Status::EntriesLock());
  if (queryTriggered.exchange(false))
    QueryForStatus();
  for (int n = 0; n < kPerWake; ++n) {
    Slot slot;
    {
      rtos::LockGuard guard(queueLock);
      if (queued == 0)
        break;
      slot = std::move(queue[readIndex]);
      readIndex = (readIndex + 1) % kQueue;
      --queued;
      ++extracted;
    }
    if (slot.controller >= configured || !controllers[static_cast<std::size_t>(slot.controller)])
      break;
    HandleBlock(slot.controller, slot.data);
    ++processed;
  }
  {
    rtos::LockGuard guard(queueLock);
    if (queued > 0 && wake != nullptr)
      rtos::semGive(wake);  // the rest at the next wake-up
  }
  HandOver();
  return 0;
}

void NpLanControlTask::HandleBlock(int index, std::string_view block) {
  std::size_t at = 0;
  while (at < block.size()) {
    const int length = NpProtocol::FrameLength(block.data() + at, block.size() - at);
    if (length <= 0)
      break;  // the frames before it keep their effect
    char frame[NpProtocol::kMaxFrame + 1];
    std::memcpy(frame, block.data() + at, static_cast<std::size_t>(length));
    frame[length - 3] = '\0';  // the fields end where the checksum begins
    if (Reply(index, frame, length) != 0)
      ++parseErrors;
    at += static_cast<std::size_t>(length);
  }
}

int NpLanControlTask::Reply(int index, const char* frame, int length) {
  if (length < 8)
    return 0;
  const char swapped[2] = {frame[4], frame[3]};
  const int command = NpProtocol::FindCommand(swapped);
  NpController& c = *controllers[static_cast<std::size_t>(index)];
  const char* text = frame + 5;
  switch (command) {
    case NpProtocol::BK: {  // KB
      const std::int32_t keyword = NpProtocol::ParseParameter(NpProtocol::NpBKArgs, text);
      const std::int32_t flags = NpProtocol::ParseNum(text);
      if (keyword != NpProtocol::BkF)
        return 0;
      if (flags < 0)
        return -1;
      constexpr std::uint32_t kRestartBits = 0x0004 | 0x0010 | 0x0020;
      if (flags & kRestartBits)
        c.restart = true;
      FrameText f("BK");
      f.Field("f").Number(~(static_cast<std::uint32_t>(flags) & ~kRestartBits) & 0xFFFF, 4).Field("");
      Send(index, f.Done());
      c.pollCountdown = 3;
      c.active = true;
      return 0;
    }
    case NpProtocol::QJ:  // JQ
      return Status(index, text);
    case NpProtocol::YN: {  // NY
      const std::int32_t keyword = NpProtocol::ParseParameter(NpProtocol::NpSBArgs, text);
      return keyword == NpProtocol::SbDJ ? Status(index, text) : -1;
    }
    case NpProtocol::RE: {  // ER
      const std::int32_t code = NpProtocol::ParseNum(text);
      char word[4] = {};
      if (NpProtocol::ParseName(word, 3, text) != 0)
        return -1;
      if (code == 0 && std::strcmp(word, "SB") == 0)
        c.statusQuery = false;
      return 0;
    }
    case NpProtocol::QN:  // NQ
      return Names(index, text);
    default:
      return 0;
  }
}

int NpLanControlTask::Status(int index, const char*& text) {
  const std::int32_t destination = NpProtocol::ParseNum(text);
  const std::int32_t entries = NpProtocol::ParseNum(text);
  if (destination < 0 || entries < 0)
    return -1;
  for (std::int32_t e = 0; e < entries; ++e) {
    char protect[4] = {}, chop[4] = {}, holder[NpProtocol::kMaxNameField + 1] = {};
    if (NpProtocol::ParseName(protect, 3, text) != 0 || NpProtocol::ParseName(chop, 3, text) != 0)
      return -1;
    std::uint32_t source = 0, mask = 0;
    if (!NumberField(text, source) || !NumberField(text, mask))
      return -1;                                                     // cut short
    NpProtocol::ParseName(holder, NpProtocol::kMaxNameField, text);  // the protecting panel
    NpProtocol::ParseName(holder, NpProtocol::kMaxNameField, text);  // the empty field after it
    const std::uint16_t flags =
        static_cast<std::uint16_t>((source == kNoSource ? NOT_CONFIRMED : 0) | (protect[0] == 'P' ? PROTECTED : 0));
    if (source > 0xFFFF)
      return -1;
    for (int b = NpProtocol::NextLevel(static_cast<std::uint32_t>(mask), -1); b >= 0;
         b = NpProtocol::NextLevel(static_cast<std::uint32_t>(mask), b)) {
      for (std::uint16_t level = 0; level < levelController.size(); ++level) {
        if (levelController[level] != index || levelNumber[level] != b || levelPhysical[level] == kNpLanControlTaskNone)
          continue;
        AddStatus({0, levelPhysical[level], static_cast<std::uint16_t>(source), static_cast<std::uint16_t>(destination),
                   flags});
        break;
      }
    }
  }
  return 0;
}

int NpLanControlTask::Names(int index, const char*& text) {
  NpController& c = *controllers[static_cast<std::size_t>(index)];
  const std::int32_t keyword = NpProtocol::ParseParameter(NpProtocol::NpQNArgs, text);
  std::vector<std::string>* names = keyword == NpProtocol::QnS || keyword == NpProtocol::QnIS   ? &c.sourceNames
                                    : keyword == NpProtocol::QnD || keyword == NpProtocol::QnID ? &c.destinationNames
                                    : keyword == NpProtocol::QnL                                ? &c.levelNames
                                                                                                : nullptr;
  if (names == nullptr)
    return -1;
  const bool masked = keyword != NpProtocol::QnL;
  const std::int32_t count = NpProtocol::ParseNum(text);
  for (std::int32_t i = 0; i < count; ++i) {
    char name[NpProtocol::kMaxNameField + 1] = {}, constant[4] = {};
    if (NpProtocol::ParseName(name, NpProtocol::kMaxNameField, text) != 0)
      return -1;
    const std::int32_t at = NpProtocol::ParseNum(text);
    if (at < 0 || at > 0xFFFF || NpProtocol::ParseName(constant, 3, text) != 0)
      return -1;
    std::uint32_t mask = 0;
    if (masked && !NumberField(text, mask))
      return -1;
    if (names->size() <= static_cast<std::size_t>(at))
      names->resize(static_cast<std::size_t>(at) + 1);
    (*names)[static_cast<std::size_t>(at)] = name;
  }
  return 0;
}

void NpLanControlTask::Send(int index, std::string frame) {
  if (debug)
    rtos::logMsg("tNpCtrl: %zu bytes to controller %d\n", frame.size(), index);
  if (npFeedback.sent) {
    npFeedback.sent(index, frame);
    return;
  }
  NpController* c = Controller(index);
  if (c != nullptr && c->connection)
    // A frame that could not be sent is counted by the connection, which connects again.
    (void)c->connection->SendMessage(frame);
}

int NpLanControlTask::AddTake(const TakeElement& take) {
  if (!ActiveBoard())
    return 0;
  if (take.level >= levelController.size() || levelController[take.level] == kNpLanControlTaskNone)
    return -1;  // a level without a controller
  NpController* c = Controller(levelController[take.level]);
  const std::uint16_t number = levelNumber[take.level];
  if (c == nullptr || number >= 32)
    return number >= 32 ? -1 : 0;
  const std::uint32_t bit = std::uint32_t{1} << number;
  Take* entry = std::find_if(c->takes, c->takes + c->takeCount,
                             [&](const Take& t) { return t.destination == take.physicalOutput; });
  if (entry == c->takes + c->takeCount) {
    if (c->takeCount == kDestinations)
      return -1;
    entry = &c->takes[c->takeCount++];
    entry->destination = take.physicalOutput;
    entry->count = 0;
  }
  auto* slot = std::find_if(entry->sources, entry->sources + entry->count,
                            [&](const Take::Source& s) { return s.source == take.physicalInput; });
  if (slot == entry->sources + entry->count) {
    if (entry->count == kSources)
      return -1;
    *slot = {take.physicalInput, 0};
    ++entry->count;
  }
  slot->mask |= bit;
  return 0;
}

int NpLanControlTask::SendTakes() {
  if (!ActiveBoard())
    return 0;
  bool query = false;
  for (std::size_t i = 0; i < controllers.size(); ++i) {
    NpController* c = controllers[i].get();
    if (c == nullptr || c->takeCount == 0)
      continue;
    for (int t = 0; t < c->takeCount; ++t) {
      const Take& take = c->takes[t];
      FrameText f("TJ");
      f.Number(take.destination, 4).Number(take.count, 2);
      for (int s = 0; s < take.count; ++s) f.Number(take.sources[s].source, 4).Number(take.sources[s].mask, 8);
      f.text += NpProtocol::TAB;
      Send(static_cast<int>(i), f.Done());
    }
    c->takeCount = 0;
    c->takePending = true;
    query |= c->statusQuery;
  }
  if (query)
    StartQueryTimer(kFirstQuery);
  return 0;
}

void NpLanControlTask::QueryTimer(rtos::Arg arg) {
  auto* self = reinterpret_cast<NpLanControlTask*>(arg);
  self->queryTriggered = true;
  if (self->wake != nullptr)
    rtos::semGive(self->wake);
}

void NpLanControlTask::StartQueryTimer(int ticks) {
  queryDue = ticks;
  if (queryDog != nullptr)
    rtos::wdStart(queryDog, ticks, &NpLanControlTask::QueryTimer, reinterpret_cast<rtos::Arg>(this));
}

void NpLanControlTask::QueryForStatus() {
  queryDue = -1;
  bool again = false;
  for (std::size_t i = 0; i < controllers.size(); ++i) {
    NpController* c = controllers[i].get();
    if (c == nullptr || !c->active)
      continue;
    if (c->takePending && c->statusQuery) {
      Send(static_cast<int>(i), FrameText("QJ").Done());
      c->takePending = false;
    }
    again |= c->statusQuery;
  }
  if (again)
    StartQueryTimer(kNextQuery);
  ++queryRuns;
}

int NpLanControlTask::SendPoll() {
  if (startBypass != 0)
    return 0;
  if (start) {
    InitControllers();
    start = false;
    return 0;
  }
  for (std::size_t i = 0; i < controllers.size(); ++i) {
    NpController* c = controllers[i].get();
    if (c == nullptr || c->master == 0)
      continue;
    const int index = static_cast<int>(i);
    if (c->restart || c->switched) {
      Send(index, FrameText("UB").Field("DJ").Done());
      Send(index, FrameText("BK").Field("D").Done());
      Send(index, FrameText("QJ").Done());
      Send(index, FrameText("SB").Field("DJ").Done());
      c->restart = c->switched = false;
    } else if (c->pollCountdown == 0) {
      c->useMaster = !c->useMaster;
      if (c->connection)
        c->connection->SetMasterFlag(c->useMaster);
      ControllerLost(index);
      c->switched = true;
      c->pollCountdown = 3;
      c->active = false;
      return 0;  // the other controllers wait for the next pass
    } else {
      --c->pollCountdown;
      Send(index, FrameText("BK").Field("F").Done());
    }
  }
  return 0;
}

int NpLanControlTask::NpcReset(int index) {
  if (index < 0 || index >= configured)
    return -1;
  Send(index, FrameText("UB").Field("DJ").Done());
  return 0;
}

int NpLanControlTask::SetRestartFlag(int index) {
  NpController* c = Controller(index);
  if (c == nullptr)
    return -1;
  c->restart = true;
  return 0;
}

int NpLanControlTask::SendNames(int index, const char* keyword) {
  if (Controller(index) == nullptr)
    return -1;
  Send(index, FrameText("QN").Field(keyword).Done());
  return 0;
}

int NpLanControlTask::Show() {
  rtos::shellPrintf("\nNpLanControlTask\n----------------\nNumber of controllers %d\n", configured);
  for (std::size_t i = 0; i < controllers.size(); ++i) {
    const NpController* c = controllers[i].get();
    if (c == nullptr || c->master == 0)
      continue;
    char master[INET_ADDRSTRLEN] = {}, standby[INET_ADDRSTRLEN] = {};
    const in_addr m{htonl(c->master)}, s{htonl(c->standby)};
    ::inet_ntop(AF_INET, &m, master, sizeof master);
    ::inet_ntop(AF_INET, &s, standby, sizeof standby);
    rtos::shellPrintf(
        "Controller %zu: master %s standby %s port %x\n  %s restart %s master %s QJ Querry %s take pending %s "
        "countdown %d QJDogRan %lu\n  Logical levels controlled\n",
        i, master, standby, c->port, c->active ? "Active" : "Not Active", c->restart ? "True" : "False",
        c->useMaster ? "True" : "False", c->statusQuery ? "True" : "False", c->takePending ? "True" : "False",
        c->pollCountdown, static_cast<unsigned long>(queryRuns));
    for (std::size_t level = 0; level < levelController.size(); ++level) {
      if (levelController[level] == i)
        rtos::shellPrintf("  ll %02zu pi = %d\n", level, levelNumber[level]);
    }
    if (c->connection)
      c->connection->Show();
  }
  rtos::LockGuard guard(queueLock);
  rtos::shellPrintf(
      "MessageBuffers %d added %lu extracted %lu processed %lu queue full %lu parse errors %lu high water %lu\n",
      queued, static_cast<unsigned long>(added), static_cast<unsigned long>(extracted),
      static_cast<unsigned long>(processed), static_cast<unsigned long>(queueFull),
      static_cast<unsigned long>(parseErrors), static_cast<unsigned long>(highWater));
  return 0;
}

namespace {

NpLanControlTask* NpLanControlTaskClient() {
  NpLanControlTask* task = NpLanControlTask::Existing();
  if (task == nullptr)
    rtos::shellPrintf("no TNP LAN router client\n");
  return task;
}

}  // namespace

void npcCommandsAdd() {
  rtos::Shell& shell = rtos::Shell::instance();
  shell.addFunction("npcShow", "the TNP LAN router client's controllers and queue",
                    &lanclient::Show<&NpLanControlTaskClient>);
  shell.addFunction("npcWatchListShow", "the outputs the TNP LAN router client watches",
                    &lanclient::WatchListShow<&NpLanControlTaskClient>);
  shell.addFunction("npcDebugOn", "trace the TNP LAN router client",
                    &lanclient::SetTrace<&NpLanControlTaskClient, &NpLanControlTask::NpcDebugOn>);
  shell.addFunction("npcDebugOff", "no TNP LAN router client traces",
                    &lanclient::SetTrace<&NpLanControlTaskClient, &NpLanControlTask::NpcDebugOff>);
  shell.addFunction("npcAddTake", "queue a take: npcAddTake logical level, physical level, input, output",
                    &lanclient::AddTake<&NpLanControlTaskClient>, 4, "npcAddTake logical level, physical level, input, output");
  shell.addFunction("npcSendTakes", "send the queued takes", &lanclient::SendTakes<&NpLanControlTaskClient>);
  shell.addFunction("npcAddOutput", "watch an output: npcAddOutput logical level, output",
                    &lanclient::AddOutput<&NpLanControlTaskClient>, 2, "npcAddOutput logical level, output");
  shell.addFunction("npcSendPoll", "one poll pass over the TNP controllers",
                    &lanclient::SendPoll<&NpLanControlTaskClient>);
  shell.addFunction(
      "npcReset", "unsubscribe a controller: npcReset index", +[](int index) {
        NpLanControlTask* t = NpLanControlTaskClient();
        return t ? t->NpcReset(index) : -1;
      }, 1, "npcReset index");
  for (const char* name : {"npcInit", "npcInitControllers"}) {
    shell.addFunction(
        name, "find the TNP controllers of the set again", +[] {
          NpLanControlTask* t = NpLanControlTaskClient();
          if (t == nullptr)
            return -1;
          t->InitControllers();
          return 0;
        });
  }
  shell.addFunction(
      "npcSetRestartFlag", "initialise a controller at the next poll: npcSetRestartFlag index", +[](int index) {
        NpLanControlTask* t = NpLanControlTaskClient();
        return t ? t->SetRestartFlag(index) : -1;
      }, 1, "npcSetRestartFlag index");
  shell.addVariable("startBypass", &startBypass);
  shell.addVariable("npcRouterPort", &npcRouterPort);
}

}  // namespace rc
