// A level file of the persistent status (status/stat_idx.0nn) of any bytes, loaded at a start of
// board 1 of the two-router set whose Version and CRC files match: the first byte chooses the
// level slot (of 24), the rest are the file's first 13-byte records from output 0 (the file is
// completed with empty records). Every record the start keeps must be one the set can have:
// on a level and output of the set, its input within the level or none, no status bit that
// does not exist; and a second start keeps the table as the first left it.
#include <cstdint>
#include <cstdio>
#include <cstring>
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
  fuzz::WriteFile(fuzz::Board() / "ata1" / "status" / name, file);
  Restart(status);
  const auto& set = *rc::BoardConfig::Instance().GetSwitcherDescriptionImage();
  Status::PhysicalStatusStruct* const* table = status.GetTable();
  for (int s = 0; s < PersistentStatus::kSlots; ++s) {
    for (std::uint32_t output = 0; output < Status::kOutputs; ++output)
      fuzz::Require(Possible(set, s, output, table[s][output]), "every record kept is one the set can have");
  }
  const std::vector<std::uint8_t> kept(reinterpret_cast<const std::uint8_t*>(table[slot]),
                                       reinterpret_cast<const std::uint8_t*>(table[slot]) + PersistentStatus::kLevelBytes);
  Restart(status);
  fuzz::Require(std::memcmp(kept.data(), status.GetTable()[slot], kept.size()) == 0,
                "a second start keeps what the first kept");
  return 0;
}
