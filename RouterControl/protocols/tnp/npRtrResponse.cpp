#include "RouterControl/protocols/tnp/npRtrResponse.h"

#include <cstring>
#include <vector>

#include "RouterControl/config/boardConfig.h"
#include "RouterControl/host/logLib.h"
#include "RouterControl/protocols/tnp/npReplyWriter.h"

namespace rc {

std::int32_t npResponseDebug = 0;

namespace {

constexpr std::uint8_t kReplyType = 0x10;
constexpr std::uint8_t kReplyAcknowledge = 8;
constexpr const char* kRevision = "1.0";
constexpr const char* kAppTitle = "Raveiln";
constexpr const char* kProtocolTitle = "Native";

}  // namespace

NpRtrResponse::NpRtrResponse(NpCommandParser& t, BoundaryInt* c, std::uint16_t index)
    : translator(t), channel(c), deviceIndex(index) {}

void NpRtrResponse::SendMsg(std::string_view message, bool answer) {
  if (answer)
    answered = true;
  std::vector<std::uint8_t> buffer(BoundaryInt::kHeaderBytes + message.size());
  auto* m = reinterpret_cast<BoundaryInt::BoundaryMessage*>(buffer.data());
  m->type = kReplyType;
  m->port = static_cast<std::uint8_t>(escpSlot);
  m->index = static_cast<std::uint8_t>(deviceIndex);
  m->acknowledge = kReplyAcknowledge;
  m->length = static_cast<std::uint16_t>(message.size());
  std::memcpy(buffer.data() + BoundaryInt::kHeaderBytes, message.data(), message.size());
  if (npResponseDebug == 2)
    rtos::logMsg("\nNpRtrResponse::SendMsg(0) byteCount %zu", message.size());
  if (channel != nullptr)
    channel->SendMessage(m);
}

int NpRtrResponse::AddResponse(ProtocolTranslator::PROTOCOL_COMMAND command,
                               const ProtocolTranslator::GenericDataType*) {
  if (npResponseDebug == 2)
    rtos::logMsg("\nNpRtrResponse::AddResponse(0) com = %d", static_cast<int>(command));
  current = command;
  const char* word = translator.CommandWord();
  NpReplyWriter replies([this](std::string_view m) { SendMsg(m, true); });
  switch (command) {
    case ProtocolTranslator::ACKNOWLEDGE:
    case ProtocolTranslator::CONNECT_BY_NAME:
      replies.Error(0, word);
      break;
    case ProtocolTranslator::NOT_IMPLEMENTED:
      replies.Error(5, word);
      break;
    case ProtocolTranslator::ERROR_DEFINITIONS:
      replies.ErrorDefinitions(translator.GetErrorCode());
      break;
    case ProtocolTranslator::BACKGROUND:
      Background();
      break;
    default:
      break;
  }
  return 0;
}

void NpRtrResponse::Background() {
  NpReplyWriter replies([this](std::string_view m) { SendMsg(m, true); });
  char digits[8];
  switch (translator.GetArgument()) {
    case NpProtocol::BkN:
      replies.Background('N', getCurrentConfigVersion());
      break;
    case NpProtocol::BkR:
      replies.Background('R', kRevision);
      break;
    case NpProtocol::BkT:
      replies.Background('T', kAppTitle);
      break;
    case NpProtocol::Bkt:
      replies.Background('t', kProtocolTitle);
      break;
    case NpProtocol::BkF:
      replies.Background('F',
                         std::string_view(digits, static_cast<std::size_t>(PutNum(digits, translator.GetFlags(), 4))));
      break;
    case NpProtocol::Bkf:
      if (translator.L4Echo())
        replies.Error(0, translator.CommandWord());
      break;
    case NpProtocol::BkD:
      replies.Error(0, translator.CommandWord());
      break;
    case NpProtocol::BkI:
      replies.Background(
          'I', std::string_view(digits, static_cast<std::size_t>(
                                            PutNum(digits, static_cast<std::uint32_t>(translator.GetInterval())))));
      break;
    case NpProtocol::BkE:
      replies.Background('E', translator.L4Echo() ? "ON" : "OFF");
      break;
    default:
      break;
  }
}

int NpRtrResponse::AddError(const ErrorResponse*) {
  if (!open)
    Open();
  return 0;
}

bool NpRtrResponse::IfMessageOpen() {
  if (answered.exchange(false))
    return true;
  return open;
}

int NpRtrResponse::Open() {
  open = true;
  return 0;
}

int NpRtrResponse::Send() {
  open = false;
  return 0;
}

}  // namespace rc
