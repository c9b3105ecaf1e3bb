#include "RouterControl/protocols/tnp/npRtrTranslator.h"

#include <algorithm>
#include <cstring>

#include "RouterControl/host/logLib.h"
#include "RouterControl/protocols/tnp/npArguments.h"
#include "RouterControl/protocols/tnp/npRejects.h"

namespace rc {

std::int32_t parseMDebug = 0;
std::int32_t npRtrDebug = 0;
std::int32_t npRtrDevice = -1;
std::int32_t restartDebug = 0;

namespace {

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
    // A command word the protocol does not have has no effect and no reply; the frames
    // after it are still handled.
    if (length < 8 || FindCommand(frame + 3) < 0) {
      NpRejects::Count(panel, NpRejects::kUnknownWord, std::string_view(frame, static_cast<std::size_t>(length)));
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
  // A frame that asks for nothing but the end of the message (a BK keyword the protocol does
  // not have) runs no command of its own.
  if (command != END_OF_MESSAGE) {
    DeviceRequest request;
    request.command = command;
    request.decoded = tnp::DecodeArguments(command, *this, request.arguments);
    // A refused command has answered for itself: the frame is finished all the same.
    (void)device->DoCommand(request, message);
  }
  // A TNP frame is a message of its own and carries no end command: it is finished here.
  device->FinishMessage(message, ProtocolDevice::Acknowledge::kAsAsked);
}

void NpRtrTranslator::Reply(Request request) {
  response.AddResponse(request, nullptr);
}

void NpRtrTranslator::ConfigurationUpdate() {
  if (device)
    device->InitializeConfiguration();
}

void NpRtrTranslator::Restart() {
  response.SetRestartFlag();
  SetChanged(true);
  if (restartDebug != 0)
    rtos::logMsg("\nNpRtrTranslator::Restart(0)");
}

}  // namespace rc
