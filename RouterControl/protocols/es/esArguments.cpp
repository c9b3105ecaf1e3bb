#include "RouterControl/protocols/es/esArguments.h"

#include <cstring>

#include "RouterControl/protocols/es/esFormat.h"
#include "formats/bigEndian.h"

namespace rc::es {

namespace {

using PT = ProtocolTranslator;

constexpr std::uint8_t kEventTimeMark = 0x24;  // between an event's number and its time
constexpr std::uint8_t kPasswordLength = 6;
constexpr std::uint16_t kMaxAudioMode = 4;

// Two or three words in a row, all there or none taken.
bool TakeWords(BodyReader& in, PT::WordParameters& words, int count) {
  if (in.Left() < 2u * static_cast<std::size_t>(count))
    return false;
  in.Take16(words.first);
  in.Take16(words.second);
  if (count == 3)
    in.Take16(words.third);
  return true;
}

}  // namespace

bool BodyReader::Take8(std::uint16_t& value) {
  if (Left() < 1)
    return false;
  value = body[position++];
  return true;
}

bool BodyReader::Take16(std::uint16_t& value) {
  if (Left() < 2)
    return false;
  value = formats::readBigEndian16(body + position);
  position += 2;
  return true;
}

bool BodyReader::TakeTime(std::uint32_t& bcdTime, bool binary) {
  if (Left() < 4 || !GetTime(body + position, binary, bcdTime))
    return false;
  position += 4;
  return true;
}

bool BodyReader::TakeBytes(std::uint8_t* out, std::size_t n) {
  if (Left() < n)
    return false;
  std::memcpy(out, body + position, n);
  position += n;
  return true;
}

bool DecodeArguments(PT::PROTOCOL_COMMAND command, BodyReader& in, const Pointers& pointers, bool binaryTime,
                     PT::GenericDataType& arguments) {
  switch (command) {
    // matrix (1), level (1), source (2), destination (2)
    case PT::CONNECT:
    case PT::LOCK:
    case PT::UNLOCK:
    case PT::PROTECT:
    case PT::UNPROTECT:
    case PT::SET_EXCLUSION:
    case PT::CLEAR_EXCLUSION: {
      arguments.router = {};
      if (in.Left() < 6)
        return false;
      PT::RouterParameters& p = arguments.router;
      in.Take8(p.matrix);
      in.Take8(p.level);
      in.Take16(p.source);
      in.Take16(p.destination);
      return true;
    }
    // The reads, updates and mutes that ask at the preset pointers.
    case PT::STATUS_REQUEST:
    case PT::CHANGED_STATUS_REQUEST:
    case PT::CONFIGURATION_REQUEST:
    case PT::SOURCE_NAME_REQUEST:
    case PT::DEST_NAME_REQUEST:
    case PT::LEVEL_NAME_REQUEST:
    case PT::LOCKED_DEST_REQUEST:
    case PT::READ_EXCLUSIONS:
    case PT::LOCKED_BY_PANEL_REQUEST:
    case PT::PROTECTED_DEST_REQUEST:
    case PT::STATUS_WITH_AUDIO_MODES:
    case PT::OBSERVER_REQUEST:
    case PT::OBSERVER_DELETE:
    case PT::LOCKED_BY_PANEL_NAME_REQUEST:
    case PT::STATUS_LOCK_PROTECT_REQUEST:
      arguments.router = {0, pointers.matrix, pointers.level, pointers.source, pointers.destination};
      return true;
    case PT::SEQUENCE_NAME_REQUEST:
      arguments.index = {0, pointers.sequence, 0, 0};
      return true;
    // One word: a sequence, a category, a tie-line group.
    case PT::SEQUENCE_CONNECT:
    case PT::CATEGORY_INPUT_ELEMENT_REQUEST:
    case PT::CATEGORY_OUTPUT_ELEMENT_REQUEST:
    case PT::PATH_STATUS_REQUEST:
      arguments.index = {};
      return in.Take16(arguments.index.first);
    // override and destination; category and offset
    case PT::OVERRIDE_CONNECT:
    case PT::CATEGORY_INPUT_PACED_REQUEST:
    case PT::CATEGORY_OUTPUT_PACED_REQUEST:
      arguments.index = {};
      return TakeWords(in, arguments.index, 2);
    // group, connection, action
    case PT::PATH_MANAGE_COMMAND:
      arguments.index = {};
      return TakeWords(in, arguments.index, 3);
    // event (1), 0x24, time (4)
    case PT::DEFINE_EVENT: {
      arguments.event = {};
      std::uint16_t event = 0, mark = 0;
      std::uint32_t when = 0;
      if (in.Left() < 6 || !in.Take8(event) || !in.Take8(mark) || mark != kEventTimeMark ||
          !in.TakeTime(when, binaryTime))
        return false;
      arguments.event.event = static_cast<std::uint8_t>(event);
      arguments.event.argument = when;
      return true;
    }
    case PT::CLEAR_EVENT: {
      arguments.event = {};
      std::uint16_t event = 0;
      if (!in.Take8(event))
        return false;
      arguments.event.event = static_cast<std::uint8_t>(event);
      return true;
    }
    // mode (1), left matrix and level (2), right matrix and level (2), source (2), destination (2)
    case PT::CONNECT_WITH_AUDIO_MODE: {
      arguments.audioMode = {};
      if (in.Left() < 9 || in.Peek() > kMaxAudioMode)
        return false;
      PT::AudioModeParameters& a = arguments.audioMode;
      std::uint16_t mode = 0;
      in.Take8(mode);
      a.audioMode = mode;
      in.Take8(a.leftMatrix);
      in.Take8(a.leftLevel);
      in.Take8(a.rightMatrix);
      in.Take8(a.rightLevel);
      in.Take16(a.source);
      in.Take16(a.destination);
      return true;
    }
    // level (1), length (1, always 6), password (6)
    case PT::SET_PASSWORD_LEVEL: {
      arguments.password = {};
      if (in.Left() < 2u + kPasswordLength || in.Peek(1) != kPasswordLength)
        return false;
      PT::PasswordParameters& p = arguments.password;
      std::uint16_t level = 0, length = 0;
      in.Take8(level);
      in.Take8(length);
      p.level = static_cast<std::uint8_t>(level);
      p.length = static_cast<std::uint8_t>(length);
      in.TakeBytes(reinterpret_cast<std::uint8_t*>(p.password), kPasswordLength);
      p.password[kPasswordLength] = '\0';
      return true;
    }
    // code (1), count (2), then count destination words
    case PT::GANG_COMMAND: {
      arguments.gang = {};
      std::uint16_t code = 0, count = 0;
      if (in.Left() < 3 || !in.Take8(code) || !in.Take16(count) || count >= PT::kMaxGangWords || in.Left() < 2u * count)
        return false;
      PT::GangMessage& g = arguments.gang;
      g.commandType = code <= 1 ? 0 : code == 2 ? 2 : 3;
      g.count = count;
      for (std::uint16_t i = 0; i < count; ++i) in.Take16(g.destinations[i]);
      return true;
    }
    case PT::EXPANSION_BUTTON_REQUEST:
      arguments.expansion = {};
      return in.Take16(arguments.expansion.index);
    case PT::SWITCH_BREAKAWAY_REQUEST:
      arguments.breakaway = {};
      return in.Take16(arguments.breakaway.destination);
    default:
      return true;
  }
}

}  // namespace rc::es
