#include "RouterControl/protocols/tnp/npArguments.h"

#include <algorithm>
#include <cstring>

namespace rc::tnp {

namespace {

using PT = ProtocolTranslator;

// Copies a parsed name into a record's 9-character field, cut to the 8 characters it holds.
void CopyName(char (&to)[9], const char* from) {
  std::memset(to, 0, sizeof to);
  std::memcpy(to, from, std::min(sizeof to - 1, std::strlen(from)));
}

}  // namespace

bool DecodeArguments(PT::PROTOCOL_COMMAND command, const NpCommandParser& parsed, PT::GenericDataType& arguments) {
  constexpr int kSources = std::min<int>(NpCommandParser::kMaxSources, PT::kMaxTakeSources);
  switch (command) {
    case PT::CONNECT:
    case PT::STATUS_REQUEST:
    case PT::STATUS_BY_INDEX_REQUEST: {
      const NpCommandParser::IndexParameters& p = parsed.GetIndexParameters();
      arguments.router.matrix = 0;
      arguments.router.level = static_cast<std::uint16_t>(p.level);
      arguments.router.source = static_cast<std::uint16_t>(p.source);
      arguments.router.destination = static_cast<std::uint16_t>(p.destination);
      return true;
    }
    case PT::SUBSCRIBE_BY_INDEX:
    case PT::UNSUBSCRIBE_BY_INDEX:
      // One destination, or every destination when the command names none.
      arguments.index.first = parsed.GetSubscription().destination;
      arguments.index.second = NpCommandParser::kNoIndex;
      return true;
    case PT::SUBSCRIBE_BY_NAME:
    case PT::UNSUBSCRIBE_BY_NAME:
      arguments.name.levelSelector = -1;
      CopyName(arguments.name.name, parsed.GetSubscription().name);
      return true;
    case PT::CONNECT_BY_NAME:
    case PT::PROTECT_BY_NAME:
    case PT::UNPROTECT_BY_NAME: {
      // A protect names no source: its one entry carries the level mask with source index 0.
      const NpCommandParser::TakeByName& t = parsed.GetTakeByName();
      PT::ByNameParameters& p = arguments.byName;
      const int count = std::min<int>(t.count, kSources);
      p.count = static_cast<std::uint16_t>(count);
      CopyName(p.destination, t.destination);
      for (int i = 0; i < count; ++i) {
        p.sources[i].index = 0;
        p.sources[i].levelMask = t.sources[i].mask;
        CopyName(p.sources[i].name, t.sources[i].name);
      }
      return true;
    }
    case PT::CONNECT_BY_INDEX:
    case PT::PROTECT_BY_INDEX:
    case PT::UNPROTECT_BY_INDEX: {
      const NpCommandParser::TakeByIndex& t = parsed.GetTakeByIndex();
      PT::ByIndexParameters& p = arguments.byIndex;
      const int count = std::min<int>(t.count, kSources);
      p.destination = t.destination;
      p.count = static_cast<std::uint16_t>(count);
      for (int i = 0; i < count; ++i) {
        p.sources[i].index = t.sources[i].index;
        p.sources[i].levelMask = t.sources[i].mask;
      }
      return true;
    }
    case PT::SEQUENCE_CONNECT_BY_NAME:
      arguments.name.levelSelector = -1;
      CopyName(arguments.name.name, parsed.GetSalvoName());
      return true;
    case PT::STATUS_BY_NAME_REQUEST: {
      // The empty name asks for every destination.
      std::int32_t selector = -1;
      const char* name = parsed.GetNameParameters(selector);
      arguments.name.levelSelector = selector;
      CopyName(arguments.name.name, name);
      return true;
    }
    default:
      return false;
  }
}

}  // namespace rc::tnp
