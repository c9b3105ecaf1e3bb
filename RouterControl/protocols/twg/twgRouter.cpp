#include "RouterControl/protocols/twg/twgRouter.h"

#include <algorithm>
#include <atomic>
#include <cstring>
#include <vector>

#include "RouterControl/config/systemName.h"
#include "RouterControl/core/storyboard/answerGate.h"
#include "RouterControl/host/shell/shell.h"
#include "RouterControl/protocols/twg/esToTwgController.h"
#include "RouterControl/protocols/twg/twgParser.h"

namespace rc {

std::int32_t twgRouterDebug = 0;

namespace {

std::unique_ptr<GenericController> MakeBridge(TWGRouter& router, int panel) {
  return std::make_unique<EsToTWGController>(&router, panel);
}

std::atomic<TWGRouter::ControllerMaker> controllerMaker{&MakeBridge};

char* Field(char* at, const char* text) {
  *at++ = NpProtocol::TAB;
  return at + NpProtocol::PutStr(at, text);
}

char* Number(char* at, std::uint32_t value, int width) {
  *at++ = NpProtocol::TAB;
  return at + NpProtocol::PutNum(at, value, width);
}

}  // namespace

void TWGRouter::SetControllerMaker(ControllerMaker maker) {
  controllerMaker = maker != nullptr ? maker : &MakeBridge;
}

TWGRouter::TWGRouter(BoundaryInt* owner, int panel)
    : response(BoundaryInt::kHeaderBytes + 1024), channel(owner), outlet(std::make_shared<Outlet>()) {
  {
    rtos::LockGuard lock(outlet->mutex);
    outlet->channel = owner;
  }
  for (Reply& r : replies) r = &TWGRouter::NotImplemented;
  for (int c : {TA, TD, TI, PR, UP, CH}) replies[c] = &TWGRouter::ReplyER;
  replies[BK] = &TWGRouter::ReplyKB;
  replies[QE] = &TWGRouter::ReplyEQ;
  replies[QN] = &TWGRouter::ReplyNQ;
  for (int c : {QC, QD, Qd, QJ, Qj}) replies[c] = &TWGRouter::ReplyDestinations;
  replies[QI] = replies[Qi] = &TWGRouter::ReplyIQ;

  controller = controllerMaker.load()(*this, panel);
  parser = std::make_unique<TWGParser>(controller.get(), &model, &modelMutex);
  {
    rtos::LockGuard lock(modelMutex);
    model.levels = std::clamp(model.levels, 0, TwgModel::kMaxLevels);
    model.destinations = std::clamp(model.destinations, 0, TwgModel::kMaxDestinations);
    model.sources = std::clamp(model.sources, 0, TwgModel::kMaxSources);
    model.destinationTable.assign(static_cast<std::size_t>(model.destinations), {});
    for (TwgModel::Destination& d : model.destinationTable) d.status.assign(static_cast<std::size_t>(model.levels), {});
    model.sourceTable.assign(static_cast<std::size_t>(model.sources), {});
    model.levelTable.assign(static_cast<std::size_t>(model.levels), {});
    ResetStatus();
    model.interval = 0;
    model.echo = 1;
  }
  controller->GetNames();
  systemName = getSystemName();
}

TWGRouter::~TWGRouter() {
  rtos::LockGuard lock(outlet->mutex);
  outlet->channel = nullptr;
}

void TWGRouter::ResetStatus() {
  for (TwgModel::Destination& d : model.destinationTable) {
    for (TwgModel::LevelStatus& s : d.status) s = TwgModel::LevelStatus{};
    d.changed = 1;
  }
  model.flags = 0xFFFF;
  model.refresh = 1;
}

void TWGRouter::Init() {
  rtos::LockGuard lock(modelMutex);
  ResetStatus();
}

int TWGRouter::GetCmdLen(const char* bytes, std::size_t available) {
  return TWGParser::GetCmdLen(bytes, available);
}

int TWGRouter::ParseCmd(const char* bytes, std::size_t length) {
  char frame[kMaxFrame + 1] = {};
  const std::size_t n = std::min<std::size_t>(length, kMaxFrame);
  std::memcpy(frame, bytes, n);
  if ((twgRouterDebug & 1) != 0)
    rtos::shellPrintf("\nTWGRouter: command %.*s", static_cast<int>(n > 5 ? 2 : 0), frame + 3);
  const int result = parser->ParseCmd(frame, n);
  if ((twgRouterDebug & 8) != 0)
    rtos::shellPrintf("\nTWGRouter: dispatch result %d", result);
  // The received command letters name the command in the ER replies.
  const char word[3] = {n > 4 ? frame[3] : '\0', n > 4 ? frame[4] : '\0', '\0'};
  if (result == 0) {
    controller->GetResponse(work);
    const char* own = TWGCmds[parser->GetCmd()].word;
    (this->*replies[parser->GetCmd()])(own);
  } else if (result == -4) {
    rtos::LockGuard lock(modelMutex);
    SwErr(5, word);
  } else if (result == -5) {
    rtos::LockGuard lock(modelMutex);
    SwErr(0x80, word);
  }
  return result;
}

int TWGRouter::MessageSent(BoundaryInt::BoundaryMessage* message) {
  if ((twgRouterDebug & 1) != 0) {
    rtos::shellPrintf("\nTWGRouter: sent ");
    for (int i = 0; i < message->length; ++i) {
      const char c = reinterpret_cast<const char*>(message->body)[i];
      if (c < ' ')
        rtos::shellPrintf("\\%02x", c);
      else
        rtos::shellPrintf("%c", c);
    }
  }
  if (channel == nullptr)
    return 0;
  // The client hears of nothing its board could still lose: the reply leaves once the changes
  // filed before it are kept, a copy waiting meanwhile.
  const auto* bytes = reinterpret_cast<const std::uint8_t*>(message);
  std::vector<std::uint8_t> copy(bytes, bytes + BoundaryInt::kHeaderBytes + message->length);
  AnswerGate::Send([outlet = outlet, copy = std::move(copy)]() mutable {
    rtos::LockGuard lock(outlet->mutex);
    if (outlet->channel != nullptr)
      outlet->channel->SendMessage(reinterpret_cast<BoundaryInt::BoundaryMessage*>(copy.data()));
  });
  return 0;
}

int TWGRouter::SendMsg(char* end) {
  *end++ = TAB;
  const int count = static_cast<int>(end - Data());
  BuildCkSum(Data(), count);
  auto* message = reinterpret_cast<BoundaryInt::BoundaryMessage*>(response.data());
  message->type = 0;
  message->port = 0;
  message->index = 0;
  message->acknowledge = 0;
  message->length = static_cast<std::uint16_t>(count + 3);
  return MessageSent(message);
}

int TWGRouter::SwErr(int code, const char* word) {
  char* at = Data() + BuildRespHeader(Data(), "RE", 0);
  at = Number(at, static_cast<std::uint32_t>(code), 2);
  at = Field(at, word);
  return SendMsg(at);
}

int TWGRouter::SendAMsg(const char* text) {
  rtos::LockGuard lock(modelMutex);
  char* data = Data();
  const std::size_t room = kMaxSpan - 4;
  const std::size_t n = std::min(std::strlen(text), room);
  std::string bounded(text, n);
  const int header = BuildCmdHeader(data, bounded.c_str(), 0);
  // The command frame has no closing TAB of its own.
  BuildCkSum(data, header);
  auto* message = reinterpret_cast<BoundaryInt::BoundaryMessage*>(response.data());
  message->type = message->port = message->index = message->acknowledge = 0;
  message->length = static_cast<std::uint16_t>(header + 3);
  return MessageSent(message);
}

// ---- replies ----------------------------------------------------------------------------

void TWGRouter::ReplyER(const char* word) {
  rtos::LockGuard lock(modelMutex);
  SwErr(0, word);
}

void TWGRouter::ReplyKB(const char* word) {
  rtos::LockGuard lock(modelMutex);
  const int keyword = parser->GetArg();
  const auto keyBody = [&](char letter) REQUIRES(modelMutex) {
    char* at = Data() + BuildRespHeader(Data(), word, 0);
    *at++ = TAB;
    *at++ = letter;
    return at;
  };
  switch (keyword) {
    case BkN:
      SendMsg(Field(keyBody('N'), systemName.c_str()));
      return;
    case BkR:
      SendMsg(Field(keyBody('R'), PRevision));
      return;
    case BkT:
      SendMsg(Field(keyBody('T'), AppTitle));
      return;
    case Bkt:
      SendMsg(Field(keyBody('t'), ProtocolTitle));
      return;
    case BkF:
      SendMsg(Number(keyBody('F'), model.flags, 4));
      return;
    case BkI:
      SendMsg(Number(keyBody('I'), model.interval, 2));
      return;
    case BkE:
      SendMsg(Field(keyBody('E'), model.echo != 0 ? "ON" : "OFF"));
      return;
    case Bkd: {
      const std::string name = DeviceName();
      SendMsg(Field(keyBody('d'), name.c_str()));
      return;
    }
    case Bkf:
    case BkD:
      if (model.echo != 0)
        SwErr(0, word);
      return;
    case Bk2:
      return;
    default:
      SwErr(0, word);
      return;
  }
}

void TWGRouter::ReplyEQ(const char* word) {
  rtos::LockGuard lock(modelMutex);
  const auto send = [&](const NpError& e, int continuation) REQUIRES(modelMutex) {
    char* at = Data() + BuildRespHeader(Data(), word, continuation);
    at = Number(at, static_cast<std::uint32_t>(e.code), 4);
    SendMsg(Field(at, e.text));
  };
  if (model.errorDefinition == 0xFFFF) {
    const int n = NumErrCodes();
    for (int i = 0; i < n; ++i) send(NpErrors[i], i + 1 < n ? 1 : 0);
    return;
  }
  for (const NpError* e = NpErrors; e->code != kEndErrorCode; ++e) {
    if (e->code == model.errorDefinition) {
      send(*e, 0);
      return;
    }
  }
}

void TWGRouter::ReplyNQ(const char* word) {
  rtos::LockGuard lock(modelMutex);
  const int keyword = parser->GetArg();
  char letter = 'S';
  int perMessage = 5;
  int count = 0;
  bool indexed = keyword == QnIS || keyword == QnID;
  if (keyword == QnS || keyword == QnIS) {
    count = model.sources;
  } else if (keyword == QnD || keyword == QnID) {
    letter = 'D';
    count = model.destinations;
  } else {
    letter = 'L';
    count = model.levels;
    perMessage = 7;
  }
  if (indexed)
    perMessage = 4;
  for (int first = 0; first < count; first += perMessage) {
    const int n = std::min(perMessage, count - first);
    char* at = Data() + BuildRespHeader(Data(), word, first + n < count ? 1 : 0);
    *at++ = TAB;
    *at++ = letter;
    at = Number(at, static_cast<std::uint32_t>(n), 2);
    for (int i = first; i < first + n; ++i) {
      if (letter == 'L') {
        at = Field(at, model.levelTable[i].name);
        at = Number(at, static_cast<std::uint32_t>(i), 2);
        at = Field(at, model.levelTable[i].restricted != 0 ? "R" : "N");
        continue;
      }
      const char* name = letter == 'S' ? model.sourceTable[i].name : model.destinationTable[i].name;
      const int tie = letter == 'S' ? model.sourceTable[i].tieLine : model.destinationTable[i].tieLine;
      const std::uint32_t mask = letter == 'S' ? model.sourceTable[i].levelMask : model.destinationTable[i].levelMask;
      at = Field(at, name);
      if (indexed)
        at = Number(at, static_cast<std::uint32_t>(i), 4);
      at = Field(at, tie != 0 ? "T" : "N");
      at = Number(at, mask, 8);
    }
    SendMsg(at);
  }
}

void TWGRouter::ReplyDestinations(const char* word) {
  rtos::LockGuard lock(modelMutex);
  const int command = parser->GetCmd();
  const bool byIndex = command == QJ || command == Qj;
  const int asked = parser->GetArg();
  std::vector<int> range;
  const bool single = asked >= 0;
  if (single) {
    // An index outside the picture has no entry: no status message for it.
    if (!model.ValidDestination(asked))
      return;
    range.push_back(asked);
  } else {
    for (int d = 0; d < model.destinations; ++d) {
      if (model.refresh != 0 || model.destinationTable[d].changed != 0)
        range.push_back(d);
    }
  }
  int counter = 0;
  for (int d : range) counter += model.destinationTable[d].changed != 0 ? 1 : 0;
  bool sent = false;
  for (std::size_t r = 0; r < range.size(); ++r) {
    const int d = range[r];
    TwgModel::Destination& destination = model.destinationTable[d];
    const std::vector<TwgModel::Group> groups = GetStatusEntries(d);
    const std::size_t messages = groups.empty() ? 1 : (groups.size() + 1) / 2;
    for (std::size_t m = 0; m < messages; ++m) {
      const std::size_t first = m * 2, n = std::min<std::size_t>(2, groups.size() - std::min(first, groups.size()));
      const bool moreGroups = m + 1 < messages;
      const int continuation = (r + 1 < range.size() && counter != 0) || moreGroups ? 1 : 0;
      char* at = Data() + BuildRespHeader(Data(), word, continuation);
      if (command == QC) {
        at = Field(at, destination.name);
        at = Number(at, destination.levelMask, 8);
      } else if (byIndex) {
        at = Number(at, static_cast<std::uint32_t>(d), 4);
        at = Number(at, static_cast<std::uint32_t>(n), 2);
      } else {
        at = Field(at, destination.name);
        at = Number(at, static_cast<std::uint32_t>(n), 2);
      }
      for (std::size_t g = first; g < first + n; ++g) {
        const TwgModel::Group& group = groups[g];
        at = Field(at, group.protectedLevel ? "P" : "N");
        at = Field(at, "N");
        const bool known = model.ValidSource(group.source);
        if (command == QJ)
          at = Number(at, static_cast<std::uint32_t>(group.source) & 0xFFFF, 4);
        else if (command == Qj)
          at = Number(at, known ? static_cast<std::uint32_t>(group.source) : 0xFFFE, 4);
        else
          at = Field(at, known ? model.sourceTable[group.source].name : (command == QD ? "" : "NO_XPT"));
        at = Number(at, group.mask, 8);
        const int lock = destination.status[group.firstLevel].lock;
        at = Field(at, group.protectedLevel ? (lock == 2 ? "Me" : "Other") : "");
        at = Field(at, "");
      }
      SendMsg(at);
      sent = true;
    }
    if (destination.changed != 0 && counter > 0)
      --counter;
    destination.changed = 0;
  }
  if (!single && (model.echo != 0 || !sent))
    SwErr(0, word);
  model.refresh = 0;
}

void TWGRouter::ReplyIQ(const char* word) {
  rtos::LockGuard lock(modelMutex);
  const bool lower = parser->GetCmd() == Qi;
  const int d = model.currentDestination;
  // An index outside the picture (an absent one included) has no entry: no status message.
  if (!model.ValidDestination(d))
    return;
  const int asked = model.currentLevel;
  const int first = model.ValidLevel(asked) ? asked : 0;
  const int last = model.ValidLevel(asked) ? asked : model.levels - 1;
  for (int level = first; level <= last; ++level) {
    const TwgModel::LevelStatus& s = model.destinationTable[d].status[level];
    char* at = Data() + BuildRespHeader(Data(), word, level < last ? 1 : 0);
    at = Number(at, static_cast<std::uint32_t>(d), 4);
    at = Number(at, static_cast<std::uint32_t>(level), 4);
    at = Field(at, s.lock > 0 ? "P" : "N");
    at = Field(at, "N");
    if (s.confirmed != 0)
      at = Number(at, static_cast<std::uint32_t>(s.source) & 0xFFFF, 4);
    else
      at = Field(at, lower ? "FFFE" : "");
    SendMsg(at);
  }
}

// ---- the picture ------------------------------------------------------------------------

std::vector<TwgModel::Group> TWGRouter::GetStatusEntries(int destination) {
  rtos::LockGuard lock(modelMutex);
  std::vector<TwgModel::Group> groups;
  if (!model.ValidDestination(destination))
    return groups;
  const TwgModel::Destination& d = model.destinationTable[destination];
  for (int level = 0; level < model.levels; ++level) {
    const TwgModel::LevelStatus& s = d.status[level];
    if (s.confirmed == 0)
      continue;
    const bool protectedLevel = s.lock > 0;
    auto found = std::find_if(groups.begin(), groups.end(), [&](const TwgModel::Group& g) {
      return g.source == s.source && g.protectedLevel == protectedLevel;
    });
    if (found == groups.end())
      groups.push_back({1u << level, level, s.source, protectedLevel});
    else
      found->mask |= 1u << level;
  }
  return groups;
}

bool TWGRouter::GetConfirmStatus(int destination, int level) {
  rtos::LockGuard lock(modelMutex);
  return model.ValidDestination(destination) && model.ValidLevel(level) &&
         model.destinationTable[destination].status[level].confirmed != 0;
}

int TWGRouter::GetLockStatus(int destination, int level) {
  rtos::LockGuard lock(modelMutex);
  return model.ValidDestination(destination) && model.ValidLevel(level)
             ? model.destinationTable[destination].status[level].lock
             : 0;
}

int TWGRouter::GetInput(int destination, int level) {
  rtos::LockGuard lock(modelMutex);
  return model.ValidDestination(destination) && model.ValidLevel(level)
             ? model.destinationTable[destination].status[level].source
             : -1;
}

void TWGRouter::SetMyName(const char* name, int length) {
  rtos::LockGuard lock(modelMutex);
  const int n = std::clamp(length, 0, kNameBytes);
  std::memset(myName, ' ', kNameBytes);
  std::memcpy(myName, name, static_cast<std::size_t>(n));
  myName[kNameBytes - 1] = '\0';
}

std::string TWGRouter::DeviceName() {
  rtos::LockGuard lock(modelMutex);
  return std::string(myName, strnlen(myName, kNameBytes));
}

void TWGRouter::SetName(char* field, const char* name, int length) {
  const int n = std::clamp(length, 0, TwgModel::kNameSize - 1);
  std::memcpy(field, name, static_cast<std::size_t>(n));
  field[n] = '\0';
}

void TWGRouter::SetLevelName(const char* name, int length, int level) {
  rtos::LockGuard lock(modelMutex);
  if (model.ValidLevel(level) && static_cast<std::size_t>(level) < model.levelTable.size())
    SetName(model.levelTable[level].name, name, length);
}

void TWGRouter::SetOutputName(const char* name, int length, int destination) {
  rtos::LockGuard lock(modelMutex);
  if (model.ValidDestination(destination) && static_cast<std::size_t>(destination) < model.destinationTable.size())
    SetName(model.destinationTable[destination].name, name, length);
}

void TWGRouter::SetInputName(const char* name, int length, int source) {
  rtos::LockGuard lock(modelMutex);
  if (model.ValidSource(source) && static_cast<std::size_t>(source) < model.sourceTable.size())
    SetName(model.sourceTable[source].name, name, length);
}

// The current entry is read under the same hold of the mutex that sets its name, so a panel's
// command that moves the current entry meanwhile cannot send the name elsewhere.
void TWGRouter::SetLevelName(const char* name, int length) {
  rtos::LockGuard lock(modelMutex);
  SetLevelName(name, length, model.currentLevel);
}
void TWGRouter::SetOutputName(const char* name, int length) {
  rtos::LockGuard lock(modelMutex);
  SetOutputName(name, length, model.currentDestination);
}
void TWGRouter::SetInputName(const char* name, int length) {
  rtos::LockGuard lock(modelMutex);
  SetInputName(name, length, model.currentSource);
}

int TWGRouter::Connect(int destination, int source, int level) {
  rtos::LockGuard lock(modelMutex);
  if (!model.ValidDestination(destination) || !model.ValidSource(source) || !model.ValidLevel(level) ||
      model.destinationTable.empty())
    return -1;
  model.destinationTable[destination].status[level].source = source;
  return 0;
}

int TWGRouter::MatrixSize(int levels, int sources, int destinations) {
  rtos::LockGuard lock(modelMutex);
  // The counts are taken once, before the tables are made; later reports change nothing.
  if (model.destinationTable.empty() && model.sourceTable.empty() && model.levelTable.empty()) {
    model.levels = levels;
    model.sources = sources;
    model.destinations = destinations;
  }
  return 0;
}

int TWGRouter::Status(int level, int destination, int source, int confirmed) {
  rtos::LockGuard lock(modelMutex);
  if (!model.ValidDestination(destination) || !model.ValidLevel(level) || source < -1 || source >= model.sources ||
      model.destinationTable.empty())
    return -1;
  TwgModel::Destination& d = model.destinationTable[destination];
  TwgModel::LevelStatus& s = d.status[level];
  const std::uint8_t now = confirmed != 0 ? 1 : 0;
  if (s.source != source || s.confirmed != now) {
    d.levelMask |= 1u << level;
    s.changed = 1;
    d.changed = 1;
  }
  s.source = source;
  s.confirmed = now;
  return 0;
}

int TWGRouter::ProtectDest(int destination, int level) {
  rtos::LockGuard lock(modelMutex);
  if (!model.ValidDestination(destination) || !model.ValidLevel(level) || model.destinationTable.empty())
    return -1;
  model.destinationTable[destination].status[level].lock = 1;
  return 0;
}

int TWGRouter::Unprotect(int destination, int level) {
  rtos::LockGuard lock(modelMutex);
  if (!model.ValidDestination(destination) || !model.ValidLevel(level) || model.destinationTable.empty())
    return -1;
  model.destinationTable[destination].status[level].lock = 0;
  return 0;
}

int TWGRouter::LockStatus(int destination, int source, int level, int status) {
  rtos::LockGuard lock(modelMutex);
  if (!model.ValidDestination(destination) || !model.ValidSource(source) || !model.ValidLevel(level) ||
      model.destinationTable.empty())
    return -1;
  TwgModel::Destination& d = model.destinationTable[destination];
  if (d.status[level].lock != status) {
    d.status[level].changed = 1;
    d.changed = 1;
  }
  d.status[level].lock = status;
  return 0;
}

void TWGRouter::SystemStatus(int active, int reset) {
  rtos::LockGuard lock(modelMutex);
  model.flags = static_cast<std::uint16_t>(reset != 0 ? model.flags | 0x0001 : model.flags & ~0x0001);
  model.flags = static_cast<std::uint16_t>(active == 0 ? model.flags | 0x8000 : model.flags & ~0x8000);
}

void TWGRouter::Show(int detail) {
  rtos::LockGuard lock(modelMutex);
  rtos::shellPrintf(
      "TWGRouter:\n  Inputs: %d\n Outputs: %d\n  Levels: %d\n Current Dest: %d\n          Src: %d\n        Level: %d\n",
      model.sources, model.destinations, model.levels, model.currentDestination, model.currentSource,
      model.currentLevel);
  if (detail < 1)
    return;
  rtos::shellPrintf("Levels:\n");
  for (int l = 0; l < model.levels; ++l)
    rtos::shellPrintf(" %d: %s %sRestricted\n", l, model.levelTable[l].name,
                      model.levelTable[l].restricted == 0 ? "Not " : "");
  rtos::shellPrintf("Inputs:\n");
  for (int s = 0; s < model.sources; ++s)
    rtos::shellPrintf(" %d: %-8s tie: %d levels:0x%x\n", s, model.sourceTable[s].name, model.sourceTable[s].tieLine,
                      model.sourceTable[s].levelMask);
  rtos::shellPrintf("Outputs:\nndx Name      Source Confirm Machine Chop src  tieline protect salvo     levels\n");
  for (int d = 0; d < model.destinations; ++d) {
    const TwgModel::Destination& x = model.destinationTable[d];
    int protect = 0;
    for (const TwgModel::LevelStatus& s : x.status) {
      if (s.lock > 0) {
        protect = s.lock;
        break;
      }
    }
    const int source = x.status.empty() ? -1 : x.status[0].source;
    const int confirmed = x.status.empty() ? 0 : x.status[0].confirmed;
    rtos::shellPrintf("%2d:%9s%8d%8d%8d%4d %4d %8d%8d%6d 0x%08X\n", d, x.name, source, confirmed, x.machine, x.chop,
                      x.chopSource, x.tieLine, protect, x.salvo, x.levelMask);
  }
  if (detail < 2)
    return;
  rtos::shellPrintf("Output xpt:\nndx Name      Level Source Confirm Changed ProtBy\n");
  for (int d = 0; d < model.destinations; ++d) {
    const TwgModel::Destination& x = model.destinationTable[d];
    rtos::shellPrintf("%2d:%9s                      %8d\n", d, x.name, x.changed);
    for (int l = 0; l < model.levels; ++l)
      rtos::shellPrintf("               %d: %8d%8d%8d %6d\n", l, x.status[l].source, x.status[l].confirmed,
                        x.status[l].changed, x.status[l].lock);
  }
}

}  // namespace rc
