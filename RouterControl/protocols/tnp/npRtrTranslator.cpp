#include "RouterControl/protocols/tnp/npRtrTranslator.h"

#include <algorithm>
#include <cstring>

#include "RouterControl/host/logLib.h"

namespace rc {

std::int32_t parseMDebug = 0;
std::int32_t npRtrDebug = 0;
std::int32_t npRtrDevice = -1;
std::int32_t restartDebug = 0;

namespace {

constexpr std::int32_t kUnknownCommand = 0x80;

// Copies a parsed name into a record's 9-character field, cut to the 8 characters it holds.
void CopyName(char (&to)[9], const char* from) {
  std::memset(to, 0, sizeof to);
  std::memcpy(to, from, std::min(sizeof to - 1, std::strlen(from)));
}

NpRtrTranslator::DeviceMaker& deviceMaker() {
  static NpRtrTranslator::DeviceMaker maker;
  return maker;
}

}  // namespace

void NpRtrTranslator::SetDeviceMaker(DeviceMaker maker) {
  deviceMaker() = std::move(maker);
}

NpRtrTranslator::NpRtrTranslator(BoundaryInt* channel, std::uint16_t index, std::uint16_t cp)
    : deviceIndex(index), panel(cp), response(*this, channel, index) {
  if (deviceMaker())
    device = deviceMaker()(*this, response, index, cp);
  SetL4Echo(true);
  SetChanged(true);
}

NpRtrTranslator::~NpRtrTranslator() = default;

void NpRtrTranslator::ParseMessage(BoundaryInt::BoundaryMessage* message) {
  const char* block = reinterpret_cast<const char*>(message->body);
  std::size_t at = 0;
  while (at < message->length) {
    const int length = FrameLength(block + at, message->length - at);
    if (length <= 0)
      break;  // a bad frame ends the block unanswered
    char frame[kMaxFrame + 1];
    std::memcpy(frame, block + at, static_cast<std::size_t>(length));
    // A command word the protocol does not have is answered 80 "Unknown command".
    if (length < 8 || FindCommand(frame + 3) < 0) {
      response.ProtocolError(kUnknownCommand);
      response.EndOfMessage();
      at += static_cast<std::size_t>(length);
      continue;
    }
    const Request request = ParseCommand(frame, length);
    if (parseMDebug == 1)
      rtos::logMsg("\nParseMessage(0) command = %d", static_cast<int>(request));
    if (request != NO_COMMAND)
      Run(request, message);
    // Every command gets its own acknowledgement, whatever the one before it answered.
    response.EndOfMessage();
    at += static_cast<std::size_t>(length);
  }
}

void NpRtrTranslator::Run(PROTOCOL_COMMAND command, BoundaryInt::BoundaryMessage* message) {
  if (!device)
    return;
  if (npRtrDebug == 1 && (npRtrDevice == -1 || npRtrDevice == deviceIndex))
    rtos::logMsg("\nNpRtrTranslator(%d) %s request %d\n", deviceIndex, CommandWord(), static_cast<int>(command));
  current = command;
  device->DoCommand(&command, message);
  // A command that is itself the finish step is finished once.
  if (current == END_OF_MESSAGE)
    return;
  PROTOCOL_COMMAND end = END_OF_MESSAGE;
  device->DoCommand(&end, message);
}

void NpRtrTranslator::Reply(Request request) {
  response.AddResponse(request, nullptr);
}

int NpRtrTranslator::GetParameters(GenericDataType* data) {
  switch (current) {
    case CONNECT:
    case STATUS_REQUEST:
    case STATUS_BY_INDEX_REQUEST: {
      const IndexParameters& p = GetIndexParameters();
      data->router.matrix = 0;
      data->router.level = static_cast<std::uint16_t>(p.level);
      data->router.source = static_cast<std::uint16_t>(p.source);
      data->router.destination = static_cast<std::uint16_t>(p.destination);
      return 0;
    }
    case SUBSCRIBE_BY_INDEX:
    case UNSUBSCRIBE_BY_INDEX: {
      // One destination, or every destination when the command names none.
      const Subscription& s = GetSubscription();
      data->index.first = s.destination;
      data->index.second = kNoIndex;
      return 0;
    }
    case SUBSCRIBE_BY_NAME:
    case UNSUBSCRIBE_BY_NAME: {
      const Subscription& s = GetSubscription();
      data->name.levelSelector = -1;
      CopyName(data->name.name, s.name);
      return 0;
    }
    case CONNECT_BY_NAME:
    case PROTECT_BY_NAME:
    case UNPROTECT_BY_NAME: {
      // A protect names no source: its one entry carries the level mask with source index 0.
      const TakeByName& t = GetTakeByName();
      ByNameParameters& p = data->byName;
      const int count = std::min<int>(t.count, std::min<int>(kMaxSources, kMaxTakeSources));
      p.count = static_cast<std::uint16_t>(count);
      CopyName(p.destination, t.destination);
      for (int i = 0; i < count; ++i) {
        p.sources[i].index = 0;
        p.sources[i].levelMask = t.sources[i].mask;
        CopyName(p.sources[i].name, t.sources[i].name);
      }
      return 0;
    }
    case CONNECT_BY_INDEX:
    case PROTECT_BY_INDEX:
    case UNPROTECT_BY_INDEX: {
      const TakeByIndex& t = GetTakeByIndex();
      ByIndexParameters& p = data->byIndex;
      const int count = std::min<int>(t.count, std::min<int>(kMaxSources, kMaxTakeSources));
      p.destination = t.destination;
      p.count = static_cast<std::uint16_t>(count);
      for (int i = 0; i < count; ++i) {
        p.sources[i].index = t.sources[i].index;
        p.sources[i].levelMask = t.sources[i].mask;
      }
      return 0;
    }
    case SEQUENCE_CONNECT_BY_NAME:
      data->name.levelSelector = -1;
      CopyName(data->name.name, GetSalvoName());
      return 0;
    case STATUS_BY_NAME_REQUEST: {
      // The empty name asks for every destination.
      std::int32_t selector = -1;
      const char* name = GetNameParameters(selector);
      data->name.levelSelector = selector;
      CopyName(data->name.name, name);
      return 0;
    }
    default:
      return -1;
  }
}

void NpRtrTranslator::ConfigurationUpdate() {
  if (device)
    device->InitializeConfiguration();
}

void NpRtrTranslator::SetLastErrorStatus(COMMAND_ERROR_PARAMETERS* status) {
  lastErrorCode = status->code;
  lastErrorDetail = status->destination;
}

void NpRtrTranslator::Restart() {
  response.SetRestartFlag();
  SetChanged(true);
  if (restartDebug != 0)
    rtos::logMsg("\nNpRtrTranslator::Restart(0)");
}

}  // namespace rc
