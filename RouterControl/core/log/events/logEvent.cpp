#include "RouterControl/core/log/events/logEvent.h"

#include <algorithm>
#include <cstring>
#include <vector>

#include "RouterControl/core/log/events/eventFormat.h"
#include "RouterControl/core/log/events/logMessages.h"
#include "RouterControl/core/util/littleEndian.h"

namespace rc {

namespace {

const LogMessage* CatalogueRecord(EventWord word) {
  auto messages = getLogMessages();
  return word.Number() < messages.size() ? &messages[word.Number()] : nullptr;
}

}  // namespace

LogEvent LogEvent::Make(VideoStamp stamp, EventWord word, std::span<const EventArg> args) {
  LogEvent event;
  const std::size_t count = std::min(args.size(), kMaxArgs);
  const LogMessage* record = CatalogueRecord(word);
  event.Put32(0, stamp.seconds);
  event.Put32(4, stamp.frame);
  event.Put32(8, word.Value());
  std::size_t end = kHeaderBytes + 4 * count;
  std::size_t copied = 0;  // characters and terminators, across all strings
  for (std::size_t i = 0; i < count; ++i) {
    const std::size_t at = kHeaderBytes + 4 * i;
    if (record == nullptr || record->argTypes[i] != ARG_STRING) {
      event.Put32(at, args[i].IsText() ? 0 : args[i].Value());
      continue;
    }
    event.Put32(at, static_cast<std::uint32_t>(end - at));
    for (const char* text = args[i].IsText() ? args[i].Text() : ""; *text != '\0' && copied <= 250; ++text) {
      event.bytes_[end++] = static_cast<std::uint8_t>(*text);
      ++copied;
    }
    event.bytes_[end++] = 0;
    ++copied;
  }
  event.length_ = end;
  return event;
}

std::optional<LogEvent> LogEvent::FromBytes(const void* bytes, std::size_t length) {
  if (length < kHeaderBytes || length > kMaxBytes)
    return std::nullopt;
  LogEvent event;
  std::memcpy(event.bytes_.data(), bytes, length);
  event.length_ = length;
  return event;
}

std::uint32_t LogEvent::Arg(std::size_t i) const {
  const std::size_t at = kHeaderBytes + 4 * i;
  return i < kMaxArgs && at + 4 <= length_ ? Word32(at) : 0;
}

const char* LogEvent::String(std::size_t i) const {
  const std::size_t at = kHeaderBytes + 4 * i;
  if (i >= kMaxArgs || at + 4 > length_)
    return nullptr;
  const std::size_t text = at + Word32(at);
  if (text < at + 4 || text >= length_)
    return nullptr;
  const void* zero = std::memchr(bytes_.data() + text, 0, length_ - text);
  return zero ? reinterpret_cast<const char*>(bytes_.data() + text) : nullptr;
}

std::string LogEvent::Text() const {
  const LogMessage* record = CatalogueRecord(Word());
  if (record == nullptr)
    return {};
  std::vector<EventArg> args;
  for (std::size_t i = 0; i < record->argCount; ++i) {
    if (record->argTypes[i] == ARG_STRING) {
      args.emplace_back(String(i));
    } else {
      args.emplace_back(Arg(i));
    }
  }
  return formatEventText(record->text, args);
}

std::uint32_t LogEvent::Word32(std::size_t offset) const {
  le_dword word;
  std::memcpy(&word, bytes_.data() + offset, sizeof word);
  return word;
}

void LogEvent::Put32(std::size_t offset, std::uint32_t value) {
  le_dword word(value);
  std::memcpy(bytes_.data() + offset, &word, sizeof word);
}

}  // namespace rc
