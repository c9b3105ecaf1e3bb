#include "RouterControl/protocols/tnp/npRtrResponse.h"

#include <algorithm>
#include <cstring>
#include <vector>

#include "RouterControl/config/boardConfig.h"
#include "RouterControl/core/storyboard/answerGate.h"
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
// "Internal system error": the code a command is answered with when the board took it but
// could not schedule what it asked for.
constexpr int kNotScheduled = 0x03;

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
  // The reply leaves once the changes filed before it are kept (BoundaryInt::Reply).
  if (channel != nullptr)
    channel->Reply(*m);
}

int NpRtrResponse::AddResponse(ProtocolTranslator::PROTOCOL_COMMAND command,
                               const ProtocolTranslator::GenericDataType* data) {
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
    case ProtocolTranslator::NEGATIVE_ACKNOWLEDGE:
      // The storyboard refused the command's actors: nothing was switched or protected, and
      // the panel hears so instead of waiting for an acknowledgement that never comes.
      replies.Error(kNotScheduled, word);
      break;
    case ProtocolTranslator::ERROR_DEFINITIONS:
      replies.ErrorDefinitions(translator.GetErrorCode());
      break;
    case ProtocolTranslator::BACKGROUND:
      Background();
      break;
    case ProtocolTranslator::PANEL_NAME_REQUEST:
      if (data != nullptr)
        replies.Background('d', NpReplyWriter::Trimmed(Name(data->nameElement.name)));
      break;
    case ProtocolTranslator::SOURCE_NAME_ALL_REQUEST:
    case ProtocolTranslator::DEST_NAME_ALL_REQUEST:
    case ProtocolTranslator::LEVEL_NAME_ALL_REQUEST:
      if (data != nullptr)
        NameList(data->nameList);
      break;
    case ProtocolTranslator::SEQUENCE_NAME_ALL_REQUEST:
      if (data != nullptr)
        SequenceNames(data->sequenceNames);
      break;
    case ProtocolTranslator::STATUS_REPLY:
      if (data != nullptr)
        StatusOnLevel(data->status);
      break;
    case ProtocolTranslator::STATUS_BY_NAME_REQUEST:
    case ProtocolTranslator::STATUS_UPDATE_BY_NAME:
    case ProtocolTranslator::STATUS_BY_INDEX_REQUEST:
    case ProtocolTranslator::STATUS_UPDATE_BY_INDEX:
      if (data != nullptr)
        DestinationStatus(command, data->destinationStatus);
      break;
    default:
      break;
  }
  return 0;
}

std::string_view NpRtrResponse::Name(const char (&name)[9]) {
  return std::string_view(name, strnlen(name, 8));
}

void NpRtrResponse::NameList(const ProtocolTranslator::NameList& list) {
  const std::size_t count = std::min<std::size_t>(list.count, ProtocolTranslator::kNameListElements);
  std::vector<NpReplyWriter::NameItem> items;
  items.reserve(count);
  for (std::size_t i = 0; i < count; ++i) {
    const auto& e = list.elements[i];
    items.push_back({e.index, e.levelMask, Name(e.name)});
  }
  // Level items carry their running list index.
  if (translator.GetArgument() == QnL || translator.GetArgument() == QnXL) {
    for (std::size_t i = 0; i < items.size(); ++i) items[i].index = static_cast<std::uint16_t>(list.first + i);
  }
  NpReplyWriter replies([this](std::string_view m) { SendMsg(m, true); });
  replies.NameList(translator.GetArgument(), items, list.total > list.first ? list.total - list.first : 0);
}

void NpRtrResponse::SequenceNames(const ProtocolTranslator::SequenceNameList& list) {
  const std::size_t count = std::min<std::size_t>(list.count, ProtocolTranslator::kNameSlice);
  std::vector<NpReplyWriter::NameItem> items;
  for (std::size_t i = 0; i < count; ++i)
    items.push_back({static_cast<std::uint16_t>(list.first + i), 0, Name(list.names[i])});
  NpReplyWriter replies([this](std::string_view m) { SendMsg(m, true); });
  replies.NameList(QnV, items, list.total > list.first ? list.total - list.first : 0);
}

void NpRtrResponse::StatusOnLevel(const ProtocolTranslator::RouterStatus& status) {
  NpReplyWriter replies([this](std::string_view m) { SendMsg(m, true); });
  const std::uint16_t word = static_cast<std::uint16_t>(
      status.confirmed ? status.status & ~NpReplyWriter::kNotConfirmed : status.status | NpReplyWriter::kNotConfirmed);
  replies.StatusOnLevel(translator.CommandWord(), status.destination, status.level, {word, 0, status.source, {}, {}});
}

void NpRtrResponse::DestinationStatus(ProtocolTranslator::PROTOCOL_COMMAND command,
                                      const ProtocolTranslator::DestinationStatus& d) {
  const bool byName =
      command == ProtocolTranslator::STATUS_BY_NAME_REQUEST || command == ProtocolTranslator::STATUS_UPDATE_BY_NAME;
  const bool update =
      command == ProtocolTranslator::STATUS_UPDATE_BY_NAME || command == ProtocolTranslator::STATUS_UPDATE_BY_INDEX;
  const char* word = translator.CommandWord();
  const bool all = translator.GetArgument() == -1;
  const bool last = d.destination + 1 >= d.destinations;
  // The query's final acknowledgement: the name forms end every all-destination answer
  // with it, the index forms only Qj.
  const bool endAck =
      byName ? (std::strcmp(word, "QC") == 0 || std::strcmp(word, "QD") == 0 || std::strcmp(word, "Qd") == 0)
             : std::strcmp(word, "Qj") == 0;
  // An update is no answer: it leaves the answered flag of the command being handled alone.
  NpReplyWriter replies([this, update](std::string_view m) { SendMsg(m, !update); });
  if (!translator.ChangeOverride() && d.changed == 0 && all) {
    if (last && endAck)
      replies.Error(0, word);
    return;
  }
  const int remaining = d.changedCount > 0 ? d.changedCount - 1 : 0;
  std::vector<NpReplyWriter::StatusEntry> entries;
  for (int i = 0; i < ProtocolTranslator::kStatusEntries && entries.size() < d.entries; ++i) {
    const auto& e = d.entry[i];
    if (e.source == 0xFFFF)
      continue;
    entries.push_back({e.status, e.levelMask, e.source, Name(e.sourceName), Name(e.panelName)});
  }
  const bool final = last || remaining == 0;
  if (byName) {
    replies.StatusByName(word, update, NpReplyWriter::Trimmed(Name(d.name)), d.levelMask, entries, final);
  } else {
    replies.StatusByIndex(word, update, d.destination, entries, final);
  }
  if (all && translator.L4Echo() && last)
    replies.Error(0, word);
  if (translator.ChangeOverride() && last)
    translator.SetChanged(false);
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
