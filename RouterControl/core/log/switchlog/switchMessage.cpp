#include "RouterControl/core/log/switchlog/switchMessage.h"

#include <algorithm>

#include "RouterControl/core/log/files/recordFile.h"

namespace rc {
namespace {

void Put16(std::uint8_t* at, std::uint16_t value) {
  at[0] = static_cast<std::uint8_t>(value);
  at[1] = static_cast<std::uint8_t>(value >> 8);
}

std::uint16_t Get16(const std::uint8_t* at) { return static_cast<std::uint16_t>(at[0] | at[1] << 8); }

}  // namespace

std::vector<std::vector<std::uint8_t>> SwitchMessage::Encode(const SwitchList& list) {
  std::vector<std::vector<std::uint8_t>> records;
  std::size_t next = 0;
  do {
    const std::size_t count = std::min(kMaxEntries, list.entries.size() - next);
    std::vector<std::uint8_t> record(kHeaderBytes + 8 * count);
    RecordFile::PutWord(record.data(), static_cast<std::uint32_t>(record.size()));
    RecordFile::PutWord(record.data() + 4, list.submitted.seconds);
    RecordFile::PutWord(record.data() + 8, list.submitted.frame);
    RecordFile::PutWord(record.data() + 12, list.executed.seconds);
    RecordFile::PutWord(record.data() + 16, list.executed.frame);
    Put16(record.data() + 20, list.cpid);
    Put16(record.data() + 22, static_cast<std::uint16_t>(count));
    for (std::size_t i = 0; i < count; ++i) {
      const SwitchEntry& e = list.entries[next + i];
      std::uint8_t* at = record.data() + kHeaderBytes + 8 * i;
      Put16(at, e.response);
      Put16(at + 2, e.input);
      Put16(at + 4, e.output);
      Put16(at + 6, e.level);
    }
    records.push_back(std::move(record));
    next += count;
  } while (next < list.entries.size());
  return records;
}

std::optional<SwitchList> SwitchMessage::Decode(std::span<const std::uint8_t> record) {
  if (record.size() < kHeaderBytes) return std::nullopt;
  const std::uint32_t length = RecordFile::Word(record.data());
  const std::uint16_t count = Get16(record.data() + 22);
  if (count > kMaxEntries || length != kHeaderBytes + 8u * count || record.size() < length) return std::nullopt;
  SwitchList list;
  list.submitted = {RecordFile::Word(record.data() + 4), RecordFile::Word(record.data() + 8)};
  list.executed = {RecordFile::Word(record.data() + 12), RecordFile::Word(record.data() + 16)};
  list.cpid = Get16(record.data() + 20);
  for (std::size_t i = 0; i < count; ++i) {
    const std::uint8_t* at = record.data() + kHeaderBytes + 8 * i;
    list.entries.push_back({Get16(at), Get16(at + 2), Get16(at + 4), Get16(at + 6)});
  }
  return list;
}

}  // namespace rc
