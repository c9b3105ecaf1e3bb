// A level file of the persistent status (status/stat_idx.0nn) of any bytes, loaded at a start of
// board 1 of the two-router set whose Version and CRC files match: the first byte chooses the
// level slot (of 24), the rest are the file's first 13-byte records from output 0 (the file is
// completed with empty records; every other slot's file is empty). Every record the start keeps
// must be one the set can have: on a level and output of the set, its input within the level or
// none, no status bit that does not exist; and the file the start leaves on the disk holds what
// it kept, so that the next start loads the same table.
#include <cstdint>
#include <cstdio>
#include <cstring>
#include <fstream>
#include <vector>

#include "RouterControl/config/boardConfig.h"
#include "RouterControl/config/images/switcher/switcherDescriptionImage.h"
#include "RouterControl/routing/status/persistentStatus.h"
#include "RouterControl/routing/status/status.h"
#include "fuzz/fuzzBoard.h"
#include "fuzz/twoRouterSet.h"

namespace {

using rc::PersistentStatus;
using rc::Status;

Status& Started() {
  static Status* status = [] {
    fuzz::RestoreTwoRouterSet();
    Status* s = rc::StatusFactory::GetStatus();
    fuzz::Require(s->Initialize() == 0, "the status starts");
    return s;
  }();
  return *status;
}

std::uint32_t Crc() {
  return rc::BoardConfig::Instance().GetSwitcherDescriptionImage()->GetCurrentCrc();
}

// The persistent status started again from its files, as at a restart of the board.
void Restart(Status& status) {
  PersistentStatus::Forget();
  fuzz::Require(PersistentStatus::Instance(&status)->Initialize(Crc()) == 0, "the status files load");
  fuzz::Require(status.Initialize() == 0, "the status starts");
}

bool Possible(const rc::SwitcherDescriptionImage& set, int slot, std::uint32_t output, const Status::PhysicalStatusStruct& e) {
  static constexpr Status::PhysicalStatusStruct kEmpty{};
  if (std::memcmp(&e, &kEmpty, sizeof e) == 0)
    return true;
  if (slot >= rc::RouterControlBase::NumberOfLevels())
    return false;
  const std::uint16_t level = set.GetLogicalLevel(rc::RouterControlBase::LevelUnTranslate(static_cast<std::uint16_t>(slot)));
  const auto input = static_cast<std::uint16_t>(e.input);
  return level != 0xFFFF && output < set.GetNoOfOutp(level) && (input == 0xFFFF || input < set.GetNoOfInp(level)) &&
         (e.status & (0x0010 | 0x0040)) == 0;
}

// The level file as the disk holds it (a level file's size; a shorter file reads short).
std::vector<std::uint8_t> Read(const std::filesystem::path& path) {
  std::vector<std::uint8_t> bytes(PersistentStatus::kLevelBytes + 1);
  std::ifstream in(path, std::ios::binary);
  in.read(reinterpret_cast<char*>(bytes.data()), static_cast<std::streamsize>(bytes.size()));
  bytes.resize(static_cast<std::size_t>(in.gcount()));
  return bytes;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  Status& status = Started();
  if (size == 0)
    return 0;
  const int slot = data[0] % PersistentStatus::kSlots;
  std::vector<std::uint8_t> file(PersistentStatus::kLevelBytes, 0);
  std::memcpy(file.data(), data + 1, std::min(size - 1, file.size()));
  char name[32];
  std::snprintf(name, sizeof name, "stat_idx.%03d", slot);
  const auto path = fuzz::Board() / "ata1" / "status" / name;
  fuzz::WriteFile(path, file);
  Restart(status);
  const auto& set = *rc::BoardConfig::Instance().GetSwitcherDescriptionImage();
  const Status::PhysicalStatusStruct* entries = status.GetTable()[slot];
  for (std::uint32_t output = 0; output < Status::kOutputs; ++output)
    fuzz::Require(Possible(set, slot, output, entries[output]), "every record kept is one the set can have");
  const auto* kept = reinterpret_cast<const std::uint8_t*>(entries);
  fuzz::Require(Read(path) == std::vector<std::uint8_t>(kept, kept + PersistentStatus::kLevelBytes),
                "the file left on the disk holds what the start kept");
  // The next input finds every slot's file empty again.
  std::fill(file.begin(), file.end(), 0);
  fuzz::WriteFile(path, file);
  return 0;
}
