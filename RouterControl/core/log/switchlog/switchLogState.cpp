#include "RouterControl/core/log/switchlog/switchLogState.h"

#include <algorithm>
#include <cstring>

#include "RouterControl/core/log/files/recordFile.h"

namespace rc {
namespace {

constexpr std::size_t kEntryBytes = 268;
constexpr std::size_t kEntriesAt = 4;
constexpr std::size_t kRevisionAt = kEntriesAt + SwitchLogState::kFiles * kEntryBytes;

}  // namespace

std::array<std::uint8_t, SwitchLogState::kBytes> SwitchLogState::Encode() const {
  std::array<std::uint8_t, kBytes> bytes{};
  RecordFile::PutWord(bytes.data(), current);
  for (int i = 0; i < kFiles; ++i) {
    std::uint8_t* entry = bytes.data() + kEntriesAt + i * kEntryBytes;
    RecordFile::PutText(entry + 4, files[i].name);
    RecordFile::PutWord(entry + 260, files[i].startTime);
    RecordFile::PutWord(entry + 264, files[i].endTime);
  }
  RecordFile::PutText(bytes.data() + kRevisionAt, revision);
  return bytes;
}

SwitchLogState SwitchLogState::Decode(const std::uint8_t* bytes, std::size_t length) {
  std::array<std::uint8_t, kBytes> full{};
  std::memcpy(full.data(), bytes, std::min(length, kBytes));
  SwitchLogState state;
  state.current = RecordFile::Word(full.data());
  for (int i = 0; i < kFiles; ++i) {
    const std::uint8_t* entry = full.data() + kEntriesAt + i * kEntryBytes;
    state.files[i].name = RecordFile::Text(entry + 4);
    state.files[i].startTime = RecordFile::Word(entry + 260);
    state.files[i].endTime = RecordFile::Word(entry + 264);
  }
  state.revision = RecordFile::Text(full.data() + kRevisionAt);
  return state;
}

}  // namespace rc
