// A level file of the persistent status (status/stat_idx.0nn) of any bytes, loaded at a start of
// board 1 of the two-router set whose Version and CRC files match: the first byte chooses the
// level slot (of 24), the rest are the file's first 13-byte records from output 0 (the file is
// completed with empty records; every other slot's file is empty). Every record the start keeps
// must be one the set can have: on a level and output of the set, its input within the level or
// none, no status bit that does not exist; and the file the start leaves on the disk holds what
// it kept, so that the next start loads the same table.
#include <fcntl.h>
#include <unistd.h>

#include <algorithm>
#include <cstdint>
#include <cstdio>
#include <cstring>
#include <filesystem>
#include <vector>

#include "RouterControl/config/boardConfig.h"
#include "RouterControl/config/images/switcher/switcherDescriptionImage.h"
#include "RouterControl/routing/status/persistentStatus.h"
#include "RouterControl/routing/status/status.h"
#include "fuzz/fuzzBoard.h"
#include "fuzz/statusRecords.h"
#include "fuzz/twoRouterSet.h"

namespace {

using rc::PersistentStatus;
using rc::Status;

// The level file's bytes, written or read in one call each (the harness's own file work stays
// small beside the start it drives). A short read leaves the rest of `bytes` as it was.
void Put(const std::filesystem::path& path, const std::uint8_t* bytes, std::size_t size) {
  const int fd = ::open(path.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0644);
  fuzz::Require(fd >= 0 && ::pwrite(fd, bytes, size, 0) == static_cast<ssize_t>(size), "the level file is written");
  ::close(fd);
}

std::size_t Get(const std::filesystem::path& path, std::uint8_t* bytes, std::size_t size) {
  const int fd = ::open(path.c_str(), O_RDONLY);
  fuzz::Require(fd >= 0, "the level file is there");
  const ssize_t n = ::pread(fd, bytes, size, 0);
  ::close(fd);
  return n < 0 ? 0 : static_cast<std::size_t>(n);
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  Status& status = fuzz::StartedStatus();
  if (size == 0)
    return 0;
  // One buffer for the file written, one for the file read back, kept across inputs.
  static std::vector<std::uint8_t> file(PersistentStatus::kLevelBytes);
  static std::vector<std::uint8_t> stored(PersistentStatus::kLevelBytes + 1);
  const int slot = data[0] % PersistentStatus::kSlots;
  const std::size_t given = std::min(size - 1, file.size());
  std::memcpy(file.data(), data + 1, given);
  std::memset(file.data() + given, 0, file.size() - given);
  char name[32];
  std::snprintf(name, sizeof name, "stat_idx.%03d", slot);
  const auto path = fuzz::Board() / "ata1" / "status" / name;
  Put(path, file.data(), file.size());
  fuzz::RestartStatus(status);
  const auto& set = *rc::BoardConfig::Instance().GetSwitcherDescriptionImage();
  const Status::PhysicalStatusStruct* entries = status.GetTable()[slot];
  for (std::uint32_t output = 0; output < Status::kOutputs; ++output)
    fuzz::Require(fuzz::RecordPossible(set, slot, output, entries[output]), "every record kept is one the set can have");
  fuzz::Require(Get(path, stored.data(), stored.size()) == PersistentStatus::kLevelBytes &&
                    std::memcmp(stored.data(), entries, PersistentStatus::kLevelBytes) == 0,
                "the file left on the disk holds what the start kept");
  // The next input finds every slot's file empty again.
  std::memset(file.data(), 0, file.size());
  Put(path, file.data(), file.size());
  return 0;
}
