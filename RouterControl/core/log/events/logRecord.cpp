#include "RouterControl/core/log/events/logRecord.h"

#include "RouterControl/core/log/files/recordFile.h"

namespace rc {

std::vector<std::uint8_t> LogRecord::Encode(const LogEvent& event) {
  const auto length = static_cast<std::uint32_t>(event.Length() + 8);
  std::vector<std::uint8_t> record(length);
  RecordFile::PutWord(record.data(), length);
  std::copy(event.Data(), event.Data() + event.Length(), record.begin() + 4);
  RecordFile::PutWord(record.data() + length - 4, length);
  return record;
}

std::optional<LogEvent> LogRecord::Decode(std::span<const std::uint8_t> record) {
  if (record.size() < kMinBytes || record.size() > kMaxBytes) return std::nullopt;
  const std::uint32_t length = RecordFile::Word(record.data());
  if (length != record.size() || RecordFile::Word(record.data() + length - 4) != length) return std::nullopt;
  auto event = LogEvent::FromBytes(record.data() + 4, length - 8);
  if (!event || event->Word().Number() > kMaxMessage) return std::nullopt;
  return event;
}

std::optional<LogEvent> LogRecord::FromSlot(const Slot& slot) {
  const std::uint32_t length = RecordFile::Word(slot.data());
  if (length > slot.size()) return std::nullopt;
  return Decode({slot.data(), length});
}

}  // namespace rc
