#include "RouterControl/core/log/events/logManagerState.h"

#include <algorithm>
#include <cstring>

#include "RouterControl/core/log/files/recordFile.h"

namespace rc {
namespace {

constexpr std::size_t kEntryBytes = 272;
constexpr std::size_t kEntriesAt = 4;
constexpr std::size_t kRevisionAt = kEntriesAt + LogManagerState::kFiles * kEntryBytes;

}  // namespace

std::array<std::uint8_t, LogManagerState::kBytes> LogManagerState::Encode() const {
  std::array<std::uint8_t, kBytes> bytes{};
  RecordFile::PutWord(bytes.data(), current);
  for (int i = 0; i < kFiles; ++i) {
    std::uint8_t* entry = bytes.data() + kEntriesAt + i * kEntryBytes;
    RecordFile::PutWord(entry, files[i].descriptor);
    RecordFile::PutWord(entry + 4, files[i].bytesUsed);
    RecordFile::PutText(entry + 8, files[i].name);
    RecordFile::PutWord(entry + 264, files[i].startTime);
    RecordFile::PutWord(entry + 268, files[i].endTime);
  }
  RecordFile::PutText(bytes.data() + kRevisionAt, revision);
  return bytes;
}

LogManagerState LogManagerState::Decode(const std::uint8_t* bytes, std::size_t length) {
  std::array<std::uint8_t, kBytes> full{};
  std::memcpy(full.data(), bytes, std::min(length, kBytes));
  LogManagerState state;
  state.current = RecordFile::Word(full.data());
  for (int i = 0; i < kFiles; ++i) {
    const std::uint8_t* entry = full.data() + kEntriesAt + i * kEntryBytes;
    state.files[i].descriptor = RecordFile::Word(entry);
    state.files[i].bytesUsed = RecordFile::Word(entry + 4);
    state.files[i].name = RecordFile::Text(entry + 8);
    state.files[i].startTime = RecordFile::Word(entry + 264);
    state.files[i].endTime = RecordFile::Word(entry + 268);
  }
  state.revision = RecordFile::Text(full.data() + kRevisionAt);
  return state;
}

}  // namespace rc
