// The persistent status's journal (status/Journal) of any bytes, found at a start of board 1 of
// the two-router set whose Version and CRC files match. The first byte's low bit asks the harness
// to seal the rest with the CRC the journal's record count calls for, so that inputs reach the
// records past the CRC as well as the refusal of a journal that does not read whole. Whatever the
// bytes: the start succeeds, every record the table keeps is one the set can have, the journal
// is left empty, and the level files hold the table the start kept.
#include <fcntl.h>
#include <unistd.h>

#include <algorithm>
#include <cstdio>
#include <cstdint>
#include <cstring>
#include <filesystem>
#include <vector>

#include "RouterControl/config/boardConfig.h"
#include "RouterControl/config/images/engine/crc32.h"
#include "RouterControl/config/images/switcher/switcherDescriptionImage.h"
#include "RouterControl/core/log/files/recordFile.h"
#include "RouterControl/routing/status/persistentStatus.h"
#include "RouterControl/routing/status/status.h"
#include "fuzz/fuzzBoard.h"
#include "fuzz/statusRecords.h"
#include "fuzz/twoRouterSet.h"

namespace {

using rc::PersistentStatus;
using rc::Status;

void PutJournal(const std::filesystem::path& path, const std::uint8_t* bytes, std::size_t size) {
  const int fd = ::open(path.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0644);
  fuzz::Require(fd >= 0 && ::pwrite(fd, bytes, size, 0) == static_cast<ssize_t>(size), "the journal is written");
  ::close(fd);
}

std::uint32_t JournalCount(const std::filesystem::path& path) {
  std::uint8_t bytes[4] = {};
  const int fd = ::open(path.c_str(), O_RDONLY);
  fuzz::Require(fd >= 0, "the journal is still there");
  const ssize_t n = ::pread(fd, bytes, sizeof bytes, 0);
  ::close(fd);
  return n == sizeof bytes ? rc::RecordFile::Word(bytes) : 0;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  Status& status = fuzz::StartedStatus();
  if (size == 0)
    return 0;
  static std::vector<std::uint8_t> journal;
  journal.assign(data + 1, data + std::min(size, PersistentStatus::JournalBytes(300)));
  if ((data[0] & 1) != 0 && journal.size() >= 4) {
    // Sealed: the CRC the record count asks for, where that count puts it.
    const std::uint32_t count = rc::RecordFile::Word(journal.data()) % 256;
    rc::RecordFile::PutWord(journal.data(), count);
    const std::size_t crcAt = PersistentStatus::JournalBytes(static_cast<int>(count)) - 4;
    if (journal.size() < crcAt + 4)
      journal.resize(crcAt + 4);
    rc::RecordFile::PutWord(journal.data() + crcAt, rc::GetBufCrc32(journal.data(), static_cast<std::uint32_t>(crcAt)));
  }
  const auto path = fuzz::Board() / "ata1" / "status" / "Journal";
  PutJournal(path, journal.data(), journal.size());
  fuzz::RestartStatus(status);
  const auto& set = *rc::BoardConfig::Instance().GetSwitcherDescriptionImage();
  for (int slot = 0; slot < PersistentStatus::kSlots; ++slot) {
    const Status::PhysicalStatusStruct* entries = status.GetTable()[slot];
    for (std::uint32_t output = 0; output < Status::kOutputs; ++output)
      fuzz::Require(fuzz::RecordPossible(set, slot, output, entries[output]), "every record kept is one the set can have");
  }
  fuzz::Require(JournalCount(path) == 0, "the journal is left empty");
  // What was completed is on the level files, so the next start loads the same table. Only the
  // board's level slots can keep a record.
  const int levels = std::min<int>(rc::RouterControlBase::NumberOfLevels(), PersistentStatus::kSlots);
  static std::vector<std::uint8_t> stored(PersistentStatus::kLevelBytes);
  for (int slot = 0; slot < levels; ++slot) {
    char name[32];
    std::snprintf(name, sizeof name, "stat_idx.%03d", slot);
    const int fd = ::open((fuzz::Board() / "ata1" / "status" / name).c_str(), O_RDONLY);
    fuzz::Require(fd >= 0 && ::pread(fd, stored.data(), stored.size(), 0) == static_cast<ssize_t>(stored.size()),
                  "the level file is whole");
    ::close(fd);
    fuzz::Require(std::memcmp(stored.data(), status.GetTable()[slot], PersistentStatus::kLevelBytes) == 0,
                  "the level files hold the table the start kept");
  }
  std::vector<PersistentStatus::Entry> written;
  static constexpr Status::PhysicalStatusStruct kEmpty{};
  for (int slot = 0; slot < levels; ++slot) {
    // The next input finds every level file empty again.
    Status::PhysicalStatusStruct* entries = status.GetTable()[slot];
    for (std::uint32_t output = 0; output < Status::kOutputs; ++output) {
      if (std::memcmp(&entries[output], &kEmpty, sizeof kEmpty) != 0) {
        entries[output] = kEmpty;
        written.push_back({slot, output});
      }
    }
  }
  PersistentStatus::Instance()->SaveEntries(written.data(), static_cast<int>(written.size()));
  return 0;
}
