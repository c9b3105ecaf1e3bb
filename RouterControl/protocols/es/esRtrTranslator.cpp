#include "RouterControl/protocols/es/esRtrTranslator.h"

#include <algorithm>
#include <chrono>
#include <cstring>

#include "RouterControl/KX7000_BSP/kx7000Lib.h"
#include "RouterControl/core/time/localTime.h"
#include "RouterControl/core/time/realTimeClock.h"
#include "RouterControl/core/time/timeKeeper.h"
#include "RouterControl/host/clock/boardClock.h"
#include "RouterControl/host/logLib.h"
#include "RouterControl/host/shell/shell.h"
#include "RouterControl/protocols/device/routerDevice.h"
#include "RouterControl/protocols/modular/modularDevice.h"
#include "RouterControl/routing/status/routerObserver.h"

namespace rc {

std::int32_t esRtrDebug = 0;

const char EsRtrTranslator::OUTPUT_PROTECTED[] = "OUTPUT:  %04d LEVEL:  %02d IS PROTECTED";

namespace {

constexpr std::uint32_t kOff = 0, kSubscribed = 1, kPending = 2;

// Holds the router observer's mutex, which every router-device command and every status
// report to the panels also holds: the translator's own items and the cycles' items then
// never meet those in the one reply message being built. The cycle handler is never called
// with it held, so the cycles' order (their mutex, then this one) cannot deadlock.
class ReplyLock {
 public:
  ReplyLock() : observer(RouterObserver::Instance()) { observer.StartResponse(); }
  ~ReplyLock() { observer.StopResponse(); }
  ReplyLock(const ReplyLock&) = delete;
  ReplyLock& operator=(const ReplyLock&) = delete;

 private:
  RouterObserver& observer;
};

EsRtrTranslator::DeviceMaker& deviceMaker() {
  static EsRtrTranslator::DeviceMaker maker;
  return maker;
}

// The board runs on its own clock: no time keeper yet, or one whose source is the clock chip.
bool OwnClock() {
  const TimeKeeper* keeper = TimeKeeper::Instance();
  return keeper == nullptr || keeper->CurrentTimeSource() == TimeSource::RTC_CHIP;
}

}  // namespace

void esTranslatorCommandsAdd() {
  auto& shell = rtos::Shell::instance();
  shell.addVariable("esRtrDebug", &esRtrDebug);
  shell.addVariable("esResponseDebug", &esResponseDebug);
}

void EsRtrTranslator::SetDeviceMaker(DeviceMaker maker) {
  deviceMaker() = std::move(maker);
}

EsRtrTranslator::EsRtrTranslator(BoundaryInt* channel, std::uint32_t number, std::uint16_t panel,
                                 ES_PANEL_TYPE panelType)
    : EsRtrTranslator(channel, number, panel, panelType,
                      panelType == ES_LAN_DEVICE      ? ControlProtocol::kEsLan
                      : panelType == ES_CONTROL_PANEL ? ControlProtocol::kEscp
                                                      : ControlProtocol::kEsSerial) {}

EsRtrTranslator::EsRtrTranslator(BoundaryInt* channel, std::uint32_t number, std::uint16_t panel,
                                 ES_PANEL_TYPE panelType, ControlProtocol protocol_)
    : type(panelType),
      protocol(protocol_),
      response(std::make_unique<EsRtrResponse>(channel, static_cast<std::uint8_t>(number), panelType)) {
  if (deviceMaker())
    device = deviceMaker()(*this, *response, static_cast<std::uint16_t>(number), panel);
  else
    device = std::make_unique<RouterDevice>(this, response.get(), static_cast<std::uint16_t>(number), panel);
  if (type == ES_LAN_DEVICE)
    modular = std::make_unique<ModularDevice>(this, response.get(), static_cast<std::uint16_t>(number));
  cycles = std::make_unique<CycleHandler>(this);
}

EsRtrTranslator::~EsRtrTranslator() {
  // The cycles go first: a due cycle adds to the response the device's replies also use.
  cycles.reset();
  modular.reset();
  device.reset();
  response.reset();
}

void EsRtrTranslator::ParseMessage(BoundaryInt::BoundaryMessage* message) {
  PROTOCOL_COMMAND command;
  modularAnswered = false;
  // One request for the body's commands: each command's decoder clears the record it fills,
  // and a command without arguments reads none. A command the device refuses is answered
  // with the parameter error.
  Request request;
  ErrorRecord(es::ERROR_PARAMETER, message, parameterError);
  request.refusal = &parameterError;
  do {
    request.command = static_cast<PROTOCOL_COMMAND>(FindNextCommand(message));
    command = request.command;
    if (esRtrDebug >= 1)
      rtos::logMsg("EsRtrTranslator Found Command %u", static_cast<unsigned>(command));
    if (command == END_OF_MESSAGE) {
      // The body's end keyword ends the message. When the modular device has answered the
      // body (with its acknowledgement when one was asked), the router device only schedules
      // what the body collected before it.
      device->FinishMessage(message, modularAnswered ? ProtocolDevice::Acknowledge::kNone
                                                     : ProtocolDevice::Acknowledge::kAsAsked);
      break;
    }
    es::BodyReader in = Reader();
    request.decoded = es::DecodeArguments(command, in, GetPointers(), es::BinaryTime(type), request.arguments);
    const Outcome outcome = device->DoCommand(request, message);
    TakeOutcome(outcome);
    if (outcome.failed)
      command = COMMAND_ERROR;
  } while (command != COMMAND_ERROR);
  newBody = true;
}

void EsRtrTranslator::TakeOutcome(const Outcome& outcome) {
  if (outcome.refused)
    SetLastErrorStatus(&outcome.refusal);
  if (outcome.reported)
    SetLastErrorStatus(&outcome.last);
}

EsRtrTranslator::Command EsRtrTranslator::FindNextCommand(BoundaryInt::BoundaryMessage* message) {
  if (newBody) {
    body = message->body;
    end = message->length;
    position = 0;
    currentMessage = message;
    parseState = SCANNING;
    extendedState = 0;
    newBody = false;
    if (esRtrDebug >= 2)
      rtos::logMsg("EsRtrTranslator new body: %zu bytes", end);
  }
  Command result = kContinue;
  // A block resumed after a router-device command: a failure brings no error item of its
  // own, the device's failure path sends code 5.
  if (parseState == READ_BLOCK) {
    result = Read();
  } else if (parseState == EXTENDED) {
    result = CommandExtend();
  } else {
    result = kEnd;
    while (position < end) {
      const std::uint8_t keyword = body[position++];
      const es::Keyword& entry = es::CommandKeyword(keyword);
      Command code = kContinue;
      switch (entry.action) {
        case es::Action::Skip:
          continue;
        case es::Action::End:
          code = kEnd;
          break;
        case es::Action::Command:
          code = entry.command;
          break;
        case es::Action::Refused:
          code = kFailed;
          break;
        case es::Action::Handler:
        case es::Action::Unknown:
          code = IfCommandExecute(keyword);
          break;
      }
      if (code == kNoHandler) {
        SendMessageError(es::ERROR_UNKNOWN);
        code = kFailed;
      } else if (code == kFailed) {
        SendMessageError(es::ERROR_REFUSED);
      }
      if (code != kContinue) {
        result = code;
        break;
      }
    }
  }
  if (result == kEnd || result == kFailed)
    newBody = true;
  return result;
}

EsRtrTranslator::Command EsRtrTranslator::IfCommandExecute(std::uint8_t keyword) {
  switch (keyword) {
    case es::KW_RESET:
      return CReset();
    case es::KW_READ:
      return Read();
    case es::KW_EXTENDED:
      return CommandExtend();
    case es::KW_SPECIFIC_MUTE:
      return SpecificMute();
    case es::KW_PRESET:
      return Preset();
    case es::KW_EXTENSION:
      return Extend();
    default:
      return kNoHandler;
  }
}

void EsRtrTranslator::AddWord(PROTOCOL_COMMAND command, std::uint16_t value) {
  GenericDataType data{};
  data.index.first = value;
  response->AddResponse(command, &data);
}

void EsRtrTranslator::AddStateItem(std::uint8_t item) {
  switch (item) {
    case es::FIELD_LAST_ERROR: {
      GenericDataType data{};
      data.errorStatus.code = lastError.code;
      data.errorStatus.destination = lastError.destination;
      response->AddResponse(CEST, &data);
      break;
    }
    case es::FIELD_MATRIX:
      AddWord(MATRIX_POINTER, matrixPointer);
      break;
    case es::FIELD_LEVEL:
      AddWord(LEVEL_POINTER, levelPointer);
      break;
    case es::FIELD_SOURCE:
      AddWord(SOURCE_POINTER, sourcePointer);
      break;
    case es::FIELD_DESTINATION:
      AddWord(DESTINATION_POINTER, destinationPointer);
      break;
    default:
      break;
  }
}

void EsRtrTranslator::RunUpdates() {
  ReplyLock lock;
  for (std::uint8_t k = 0; k < updates.size(); ++k) {
    if (updates[k] != kPending)
      continue;
    AddStateItem(k);
    updates[k] = kSubscribed;
  }
}

EsRtrTranslator::Command EsRtrTranslator::CReset() {
  lastError.code = 0;
  lastError.destination = 0;
  matrixPointer = levelPointer = sourcePointer = sequencePointer = 0;
  cycles->ClearAllCycles();
  updates.fill(kOff);
  return RESET_DEVICE;
}

EsRtrTranslator::Command EsRtrTranslator::Read() {
  ReplyLock lock;
  Command result = kContinue;
  while (position < end) {
    const std::uint8_t sub = body[position++];
    switch (sub) {
      case es::kBlockStart:
        parseState = READ_BLOCK;
        break;
      case es::kEnd:
        result = kEnd;
        break;
      case es::FIELD_LAST_ERROR:
      case es::FIELD_MATRIX:
      case es::FIELD_LEVEL:
      case es::FIELD_SOURCE:
      case es::FIELD_DESTINATION:
        AddStateItem(sub);
        break;
      case es::FIELD_SEQUENCE:
        AddWord(SEQP, sequencePointer);
        break;
      default:
        if (const es::ReadField* field = es::FindRead(sub)) {
          if (field->device) {
            result = field->command;
          } else {
            response->AddResponse(field->command, nullptr);
          }
        }
        break;
    }
    if (result != kContinue || parseState != READ_BLOCK)
      break;
  }
  return result;
}

EsRtrTranslator::Command EsRtrTranslator::CommandExtend() {
  if (extendedState == 1)
    return Update(true);
  if (extendedState != 0 || position >= end)
    return kFailed;
  switch (body[position++]) {
    case es::EXT_FUNCTION_POLL:
      return FunctionPoll();
    case es::EXT_FIELD_POLL:
      return FieldPoll();
    case es::EXT_UPDATE:
      return Update(false);
    case es::EXT_CYCLE:
      return Cycle();
    case es::EXT_MUTE:
      return Mute();
    case es::EXT_STATUS_READ:
      return SiRead();
    case es::EXT_EXTENSION:
      return Extend();
    default:
      return kFailed;
  }
}

EsRtrTranslator::Command EsRtrTranslator::Update(bool resumed) {
  bool block = resumed;
  Command result = kContinue;
  while (position < end && result == kContinue) {
    const std::uint8_t sub = body[position++];
    switch (sub) {
      case es::kBlockStart:
        block = true;
        break;
      case es::kEnd:
        block = false;
        result = kEnd;
        break;
      case es::KW_EXTENDED:
      case es::KW_EXTENSION:
        break;
      default: {
        const es::UpdateField* field = es::FindUpdate(sub);
        if (field == nullptr) {
          result = kFailed;
          break;
        }
        updates[sub] = kPending;
        if (field->command == NO_COMMAND) {
          RunUpdates();
        } else {
          result = field->command;
        }
        break;
      }
    }
  }
  if (block) {
    parseState = EXTENDED;
    extendedState = 1;
  } else {
    parseState = SCANNING;
    extendedState = 0;
  }
  return result;
}

EsRtrTranslator::Command EsRtrTranslator::Preset() {
  bool block = false;
  do {
    if (position >= end)
      break;
    const std::uint8_t sub = body[position++];
    std::uint16_t value = 0;
    std::uint16_t* pointer = nullptr;
    switch (sub) {
      case es::kBlockStart:
        block = true;
        continue;
      case es::kEnd:
        block = false;
        continue;
      case es::kPresetTime:
        if (const Command result = SetTime(); result != kContinue)
          return result;
        continue;
      case es::FIELD_MATRIX:
        pointer = &matrixPointer;
        break;
      case es::FIELD_LEVEL:
        pointer = &levelPointer;
        break;
      case es::FIELD_SOURCE:
        pointer = &sourcePointer;
        break;
      case es::FIELD_DESTINATION:
        pointer = &destinationPointer;
        break;
      case es::FIELD_SEQUENCE:
        pointer = &sequencePointer;
        break;
      default:
        return kFailed;
    }
    // A pointer cut short by the end of the body is refused; the pointer keeps its value.
    if (!(es::PresetDataBytes(sub) == 1 ? Take8(value) : Take16(value)))
      return kFailed;
    *pointer = value;
    if (updates[sub] != kOff)
      updates[sub] = kPending;
  } while (block);
  RunUpdates();
  return kContinue;
}

EsRtrTranslator::Command EsRtrTranslator::SetTime() {
  if (!OwnClock()) {
    SendMessageError(es::ERROR_REFUSED);
    return kFailed;
  }
  if (Left() <= 3) {
    SendMessageError(es::ERROR_PARAMETER);
    return kFailed;
  }
  std::uint8_t field[3];
  for (int i = 0; i < 3; ++i) {
    const std::uint8_t b = body[position + static_cast<std::size_t>(i)];
    if (es::BinaryTime(type) && b > es::kMaxBinaryTimeByte) {
      SendMessageError(es::ERROR_PARAMETER);
      return kFailed;
    }
    field[i] = es::BinaryTime(type) ? b : es::BcdToBin(b);
  }
  // A time of day out of range would be carried into the date (an hour of 99 moves the board's
  // clock four days on, and repeated sets walk it out of the clock's range): refused as the
  // binary bytes above 60 are.
  if (field[0] > 23 || field[1] > 59 || field[2] > 60) {
    SendMessageError(es::ERROR_PARAMETER);
    return kFailed;
  }
  position += 4;  // the frames are not used
  std::tm local = LocalTime::Broken(rtos::BoardClock::seconds());
  local.tm_hour = field[0];
  local.tm_min = field[1];
  local.tm_sec = field[2];
  local.tm_isdst = -1;
  const std::time_t when = LocalTime::Make(local);
  const std::tm set = LocalTime::Broken(when);
  // The board's clock and its battery clock; the host's clock is never touched.
  RealTimeClock::Instance()->SetClock(&set);
  rtos::BoardClock::set(std::chrono::system_clock::from_time_t(when));
  if (bsp::syncIsInitialized() != 0)
    bsp::syncVideoTimeCalibrate();
  return kContinue;
}

EsRtrTranslator::Command EsRtrTranslator::Cycle() {
  std::uint32_t cycleTime = 0;
  if (!TakeTime(cycleTime))
    return kFailed;
  bool block = false;
  do {
    if (position >= end)
      break;
    const std::uint8_t sub = body[position++];
    if (sub == es::kBlockStart) {
      block = true;
    } else if (sub == es::kEnd) {
      block = false;
    } else if (es::CycleItem(sub) != NO_COMMAND) {
      CycleHandler::CYCLE_PARAMETERS cycle{};
      cycle.cycleTime = cycleTime;
      cycle.interfaceCode = sub;
      cycles->AddCycle(&cycle);
    }
  } while (block);
  cycles->AddCyclesToSchedule();
  return kContinue;
}

EsRtrTranslator::Command EsRtrTranslator::Mute() {
  cycles->ClearAllCycles();
  updates.fill(kOff);
  return OBSERVER_DELETE_ALL;
}

EsRtrTranslator::Command EsRtrTranslator::SpecificMute() {
  if (position >= end)
    return kFailed;
  const std::uint8_t k = body[position++];
  if (k >= es::kFields)
    return kFailed;
  updates[k] = kOff;
  cycles->ClearCycle(k);
  switch (k) {
    case es::FIELD_MATRIX:
    case es::FIELD_LEVEL:
      matrixPointer = levelPointer = 0;
      return kContinue;
    case es::FIELD_SOURCE:
      levelPointer = 0;  // the source pointer keeps its value, as panels have always seen it
      return kContinue;
    case es::FIELD_DESTINATION:
      destinationPointer = 0;
      return OBSERVER_DELETE_ALL;
    case es::FIELD_STATUS:
      return OBSERVER_DELETE;
    default:
      return kContinue;
  }
}

EsRtrTranslator::Command EsRtrTranslator::SiRead() {
  ReplyLock lock;
  response->AddResponse(SRDR, nullptr);
  return Read();
}

EsRtrTranslator::Command EsRtrTranslator::FunctionPoll() {
  return Poll(true);
}
EsRtrTranslator::Command EsRtrTranslator::FieldPoll() {
  return Poll(false);
}

EsRtrTranslator::Command EsRtrTranslator::Poll(bool function) {
  if (position >= end || body[position] != es::kBlockStart)
    return kFailed;
  ++position;
  GenericDataType data{};
  KeywordList& list = data.keywords;
  // Up to the closing 0x02, which is left to end the body, or the first 64 keywords.
  while (list.count < es::kMaxPolled) {
    if (position >= end)
      return kFailed;
    const std::uint8_t b = body[position];
    if (b == es::kEnd)
      break;
    ++position;
    if (function ? es::FunctionAnswered(b) : es::FieldAnswered(b))
      list.keywords[list.count++] = b;
  }
  ReplyLock lock;
  response->AddResponse(function ? FNRE : FDRE, &data);
  return kContinue;
}

EsRtrTranslator::Command EsRtrTranslator::Extend() {
  if (position >= end)
    return kContinue;
  const std::uint8_t x = body[position++];
  if (x == es::kModularExtension) {
    // LAN panels hand the rest of the body to their modular device, which answers and
    // closes the reply; on other panels the keyword is skipped.
    if (modular == nullptr)
      return kContinue;
    const std::size_t from = position;
    position = end;
    modularAnswered = true;
    return static_cast<Command>(modular->DoCommand(body + from, end - from, currentMessage));
  }
  const es::Extension* extension = es::FindExtension(x);
  if (extension == nullptr)
    return kContinue;
  return extension->command;
}

void EsRtrTranslator::ErrorRecord(std::uint8_t code, const BoundaryInt::BoundaryMessage* message,
                                  Response::ErrorResponse& record) {
  record.code = code;
  const std::size_t length = message != nullptr ? message->length : 0;
  record.length = static_cast<std::uint8_t>(length);
  if (record.length > 0)
    std::memcpy(record.data, message->body, record.length);
}

void EsRtrTranslator::SendMessageError(std::uint8_t code) {
  ReplyLock lock;
  ErrorRecord(code, currentMessage, errorRecord);
  response->AddError(&errorRecord);
}

void EsRtrTranslator::SendSecurityError(SECURITY_ERROR error, GenericDataType* data) {
  if (data == nullptr)
    return;
  const RouterParameters& p = data->router;
  if (error == 0) {
    errorRecord.code = es::ERROR_PROTECTED;
    errorRecord.length = static_cast<std::uint8_t>(es::ProtectedText(p.destination, p.level, errorRecord.data));
    response->AddError(&errorRecord);
  } else if (error == 1) {
    GenericDataType locked{};
    locked.status.matrix = p.matrix;
    locked.status.level = p.level;
    locked.status.source = p.source;
    locked.status.destination = p.destination;
    locked.status.confirmed = 1;
    response->AddResponse(LOCKED_DEST_REQUEST, &locked);
  }
}

void EsRtrTranslator::ConfigurationUpdate() {
  device->InitializeConfiguration();
  if (IsTypeSerial()) {
    ReplyLock lock;
    response->AddResponse(STUR, nullptr);
    response->Close();
  }
}

void EsRtrTranslator::SetLastErrorStatus(const COMMAND_ERROR_PARAMETERS* status) {
  lastError.code = status->code;
  lastError.destination = status->destination;
  if (status->code != 0 && updates[es::FIELD_LAST_ERROR] != kOff)
    updates[es::FIELD_LAST_ERROR] = kPending;
}

bool EsRtrTranslator::AutoUpdate(PROTOCOL_COMMAND command) {
  switch (command) {
    case STATUS_REPLY:
      return updates[es::FIELD_STATUS] != kOff;
    case LOCKED_DEST_REQUEST:
      return updates[es::FIELD_LOCKED] != kOff;
    case PROTECTED_DEST_REQUEST:
      return updates[es::FIELD_PROTECTED] != kOff;
    case STATUS_LOCK_PROTECT_REQUEST:
      return updates[es::FIELD_LOCK_PROTECT_STATUS] != kOff;
    default:
      return false;
  }
}

void EsRtrTranslator::UpdateCycles(CycleHandler::CYCLE_PARAMETERS* cycle) {
  const PROTOCOL_COMMAND item = es::CycleItem(cycle->interfaceCode);
  if (item != NO_COMMAND) {
    ReplyLock lock;
    response->AddResponse(item, nullptr);
  }
}

int EsRtrTranslator::CloseCycleReply() {
  ReplyLock lock;
  return response->Close();
}

}  // namespace rc
