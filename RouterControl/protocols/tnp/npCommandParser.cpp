#include "RouterControl/protocols/tnp/npCommandParser.h"

#include <cstring>

namespace rc {

const NpCommandParser::Handler NpCommandParser::handlers[kCommands] = {
    /* AS */ &NpCommandParser::NotImplemented,
    /* BK */ &NpCommandParser::Background,
    /* CH */ &NpCommandParser::NotImplemented,
    /* CT */ &NpCommandParser::NotImplemented,
    /* DA */ &NpCommandParser::NotImplemented,
    /* PR */ &NpCommandParser::ProtectDest,
    /* QA */ &NpCommandParser::NotImplemented,
    /* QC */ &NpCommandParser::QueryDestName,
    /* QD */ &NpCommandParser::QueryDestName,
    /* Qd */ &NpCommandParser::QueryDestName,
    /* QE */ &NpCommandParser::QueryErrorDefs,
    /* QI */ &NpCommandParser::QueryDestI,
    /* Qi */ &NpCommandParser::QueryDestI,
    /* QJ */ &NpCommandParser::QueryJustIndex,
    /* Qj */ &NpCommandParser::QueryJustIndex,
    /* QL */ &NpCommandParser::NotImplemented,
    /* Ql */ &NpCommandParser::NotImplemented,
    /* QN */ &NpCommandParser::QueryNames,
    /* QT */ &NpCommandParser::NotImplemented,
    /* QV */ &NpCommandParser::NotImplemented,
    /* ST */ &NpCommandParser::NotImplemented,
    /* TA */ &NpCommandParser::TakeA,
    /* TD */ &NpCommandParser::TakeD,
    /* TI */ &NpCommandParser::TakeI,
    /* TJ */ &NpCommandParser::TakeJ,
    /* TM */ &NpCommandParser::NotImplemented,
    /* TS */ &NpCommandParser::TakeS,
    /* UP */ &NpCommandParser::UnProtectDest,
    /* PI */ &NpCommandParser::ProtectByIndex,
    /* UI */ &NpCommandParser::UnProtectByIndex,
    /* SB */ &NpCommandParser::Subscribe,
    /* UB */ &NpCommandParser::UnSubscribe,
    /* YN */ &NpCommandParser::NotImplemented,
    /* RE */ &NpCommandParser::NotImplemented,
};

namespace {

bool hasField(const char* text) {
  return std::strchr(text, NpProtocol::TAB) != nullptr;
}

}  // namespace

NpCommandParser::Request NpCommandParser::ParseCommand(char* frame, int length) {
  const int count = length - 3;
  if (count < 2)
    return ProtocolTranslator::NO_COMMAND;
  frame[count] = '\0';  // the fields end where the checksum begins
  const int found = count >= 5 ? FindCommand(frame + 3) : -1;
  if (found < 0)
    return ProtocolTranslator::NO_COMMAND;
  command = found;
  const char* text = frame + 5;
  return (this->*handlers[found])(text);
}

NpCommandParser::Request NpCommandParser::TakeA(const char*& text) {
  byName.count = 0;
  if (ParseName(byName.destination, kMaxNameField, text) != 0)
    return ProtocolTranslator::NO_COMMAND;
  const std::int32_t declared = ParseNum(text);
  int stored = 0;
  for (std::int32_t i = 0; i < declared; ++i) {
    NamedSource dropped;
    NamedSource& source = stored < kMaxSources ? byName.sources[stored] : dropped;
    if (ParseName(source.name, kMaxNameField, text) != 0)
      break;
    source.mask = static_cast<std::uint32_t>(ParseNum(text));
    if (stored < kMaxSources)
      ++stored;
  }
  // Only the sources read are handed on, whatever count the command declared.
  byName.count = static_cast<std::uint16_t>(stored);
  return stored > 0 ? ProtocolTranslator::CONNECT_BY_NAME : ProtocolTranslator::NO_COMMAND;
}

NpCommandParser::Request NpCommandParser::TakeD(const char*& text) {
  byName.count = 0;
  if (ParseName(byName.destination, kMaxNameField, text) != 0)
    return ProtocolTranslator::NO_COMMAND;
  if (ParseName(byName.sources[0].name, kMaxNameField, text) != 0)
    return ProtocolTranslator::NO_COMMAND;
  byName.sources[0].mask = static_cast<std::uint32_t>(ParseNum(text));
  byName.count = 1;
  return ProtocolTranslator::CONNECT_BY_NAME;
}

NpCommandParser::Request NpCommandParser::TakeI(const char*& text) {
  index.destination = ParseNum(text);
  index.source = ParseNum(text);
  index.level = ParseNum(text);
  return ProtocolTranslator::CONNECT;
}

NpCommandParser::Request NpCommandParser::TakeJ(const char*& text) {
  byIndex.destination = static_cast<std::uint16_t>(ParseNum(text));
  const std::int32_t declared = ParseNum(text);
  int stored = 0;
  for (std::int32_t i = 0; i < declared && hasField(text); ++i) {
    const std::int32_t source = ParseNum(text);
    const std::int32_t mask = ParseNum(text);
    if (stored < kMaxSources)
      byIndex.sources[stored++] = {static_cast<std::uint16_t>(source), static_cast<std::uint32_t>(mask)};
  }
  byIndex.count = static_cast<std::uint16_t>(stored);
  return ProtocolTranslator::CONNECT_BY_INDEX;
}

NpCommandParser::Request NpCommandParser::TakeS(const char*& text) {
  return ParseName(salvo, kMaxNameField, text) == 0 ? ProtocolTranslator::SEQUENCE_CONNECT_BY_NAME
                                                    : ProtocolTranslator::NO_COMMAND;
}

bool NpCommandParser::NameAndMask(const char*& text) {
  byName.count = 0;
  if (ParseName(byName.destination, kMaxNameField, text) != 0)
    return false;
  byName.sources[0].mask = static_cast<std::uint32_t>(ParseNum(text));
  byName.sources[0].name[0] = '\0';
  byName.count = 1;
  return true;
}

NpCommandParser::Request NpCommandParser::ProtectDest(const char*& text) {
  return NameAndMask(text) ? ProtocolTranslator::PROTECT_BY_NAME : ProtocolTranslator::NO_COMMAND;
}

NpCommandParser::Request NpCommandParser::UnProtectDest(const char*& text) {
  return NameAndMask(text) ? ProtocolTranslator::UNPROTECT_BY_NAME : ProtocolTranslator::NO_COMMAND;
}

void NpCommandParser::IndexAndMask(const char*& text) {
  byIndex.destination = static_cast<std::uint16_t>(ParseNum(text));
  byIndex.sources[0] = {0, static_cast<std::uint32_t>(ParseNum(text))};
  byIndex.count = 1;
}

NpCommandParser::Request NpCommandParser::ProtectByIndex(const char*& text) {
  IndexAndMask(text);
  return ProtocolTranslator::PROTECT_BY_INDEX;
}

NpCommandParser::Request NpCommandParser::UnProtectByIndex(const char*& text) {
  IndexAndMask(text);
  return ProtocolTranslator::UNPROTECT_BY_INDEX;
}

NpCommandParser::Request NpCommandParser::QueryDestName(const char*& text) {
  queryLevel = -1;
  const bool named = ParseName(queryName, kMaxNameField, text) == 0 && queryName[0] != '\0';
  if (!named)
    queryName[0] = '\0';
  argument = named ? 0 : -1;
  return ProtocolTranslator::STATUS_BY_NAME_REQUEST;
}

NpCommandParser::Request NpCommandParser::QueryJustIndex(const char*& text) {
  const std::int32_t d = ParseNum(text);
  argument = d;
  index = {-1, kNoIndex, d};
  return ProtocolTranslator::STATUS_BY_INDEX_REQUEST;
}

NpCommandParser::Request NpCommandParser::QueryDestI(const char*& text) {
  index.destination = ParseNum(text);
  index.level = ParseNum(text);
  index.source = kNoIndex;
  return ProtocolTranslator::STATUS_REQUEST;
}

NpCommandParser::Request NpCommandParser::QueryErrorDefs(const char*& text) {
  errorCode = ParseNum(text);
  Reply(ProtocolTranslator::ERROR_DEFINITIONS);
  return ProtocolTranslator::NO_COMMAND;
}

NpCommandParser::Request NpCommandParser::QueryNames(const char*& text) {
  argument = ParseParameter(NpQNArgs, text);
  switch (argument) {
    case QnS:
    case QnIS:
    case QnXS:
      return ProtocolTranslator::SOURCE_NAME_ALL_REQUEST;
    case QnD:
    case QnID:
    case QnXD:
      return ProtocolTranslator::DEST_NAME_ALL_REQUEST;
    case QnL:
    case QnXL:
      return ProtocolTranslator::LEVEL_NAME_ALL_REQUEST;
    case QnV:
      return ProtocolTranslator::SEQUENCE_NAME_ALL_REQUEST;
    case QnR:
    case QnT:
      Reply(ProtocolTranslator::NOT_IMPLEMENTED);
      return ProtocolTranslator::NO_COMMAND;
    default:
      return ProtocolTranslator::NO_COMMAND;
  }
}

NpCommandParser::Request NpCommandParser::Background(const char*& text) {
  argument = ParseParameter(NpBKArgs, text);
  Request result = ProtocolTranslator::NO_COMMAND;
  switch (argument) {
    case BkF: {
      const std::int32_t v = ParseNum(text);
      if (v >= 0)
        flags = static_cast<std::uint16_t>(v);
      break;
    }
    case Bkf:
      flags = static_cast<std::uint16_t>(flags & ~static_cast<std::uint32_t>(ParseNum(text)));
      break;
    case BkD:
      changed = true;
      break;
    case BkA:
    case BkP:
      errorCode = 5;
      Reply(ProtocolTranslator::ERROR_DEFINITIONS);
      return ProtocolTranslator::NO_COMMAND;
    case BkI: {
      const std::int32_t v = ParseNum(text);
      if (v >= 0)
        interval = v;
      break;
    }
    case BkE: {
      char value[kMaxNameField + 1];
      const bool read = ParseName(value, kMaxNameField, text) == 0;
      if (read && std::strcmp(value, "ON") == 0) {
        echo = true;
      } else if (read && std::strncmp(value, "OFF", 3) == 0) {
        echo = false;
      } else {
        result = ProtocolTranslator::COMMAND_ERROR;
      }
      break;
    }
    case Bkd:
      return ProtocolTranslator::PANEL_NAME_REQUEST;
    case Bk2:
      return ProtocolTranslator::NO_COMMAND;
    case kBkArgs:
      return ProtocolTranslator::END_OF_MESSAGE;
    default:
      break;
  }
  Reply(ProtocolTranslator::BACKGROUND);
  return result;
}

int NpCommandParser::SubscriptionFields(const char*& text) {
  argument = ParseParameter(NpSBArgs, text);
  if (argument == SbDS)
    return ParseName(subscription.name, kMaxNameField, text) == 0 ? 0 : -1;
  if (argument != SbDJ)
    return -1;
  const std::int32_t d = ParseNum(text);
  const std::int32_t l = ParseNum(text);
  subscription.destination = d == -1 ? kNoIndex : static_cast<std::uint16_t>(d);
  subscription.level = d == -1 || l == -1 ? kNoIndex : static_cast<std::uint16_t>(l);
  return 1;
}

NpCommandParser::Request NpCommandParser::Subscribe(const char*& text) {
  const int kind = SubscriptionFields(text);
  if (argument == SbDS)
    return ProtocolTranslator::SUBSCRIBE_BY_NAME;
  return kind == 1 ? ProtocolTranslator::SUBSCRIBE_BY_INDEX : ProtocolTranslator::COMMAND_ERROR;
}

NpCommandParser::Request NpCommandParser::UnSubscribe(const char*& text) {
  switch (SubscriptionFields(text)) {
    case 0:
      return ProtocolTranslator::UNSUBSCRIBE_BY_NAME;
    case 1:
      return ProtocolTranslator::UNSUBSCRIBE_BY_INDEX;
    default:
      return ProtocolTranslator::COMMAND_ERROR;
  }
}

NpCommandParser::Request NpCommandParser::NotImplemented(const char*&) {
  Reply(ProtocolTranslator::NOT_IMPLEMENTED);
  return ProtocolTranslator::NO_COMMAND;
}

}  // namespace rc
