#include "Orin/crvtabs32/sets/TLevelSet.h"

#include "Orin/crvtabs32/io/CompositeFile.h"
#include "Orin/crvtabs32/io/Error.h"
#include "Orin/crvtabs32/io/Names.h"
#include "Orin/crvtabs32/tables/KPDDevices.h"
#include "Orin/crvtabs32/tables/SwitcherDescription.h"

namespace suite::crvtabs {
namespace {

// Byte 4 of a level record is the fifth mnemonic character of an 8-character record,
// or the high byte of the logical level of a 4-character one.
constexpr long kMnemonicProbe = 5;

std::uint16_t lengthFromFirstRecord(CompositeFile& file, const std::string& key) {
  const long length = file.FindList(key);
  if (length <= 0) {
    ShowMessage("Error", "Could not find the level set: <%s>.", key.c_str());
  }
  char probe[kMnemonicProbe] = {};
  file.Read(probe, std::min(length, kMnemonicProbe));
  return static_cast<signed char>(probe[4]) >= 32 ? 8 : 4;
}

}  // namespace

TLevelSet::TLevelSet(CompositeFile& file, std::string_view setName) {
  const std::string key = SetKey(setName);
  const std::string name(setName);
  if (!file.HasList(key)) {
    ShowMessage("Error", "Couldn't find set %s in TLevelSet::TLevelSet.", name.c_str());
  }
  const KPDDevices panels(file);
  if (panels.CountPanelsUsingSet(key, CP_LEVEL_SET) > 0) {
    std::uint16_t first = 0xFFFF;
    panels.GetPanelsUsingSet(key, &first, 1, CP_LEVEL_SET);
    mnemonicLength_ = static_cast<std::uint16_t>(panels.GetLevelLength(first));
  } else {
    mnemonicLength_ = lengthFromFirstRecord(file, key);
  }
  switch (mnemonicLength_) {
    case 4:
      levels_ = std::make_shared<LevelTable4>(file, key);
      break;
    case 8:
      levels_ = std::make_shared<LevelTable8>(file, key);
      break;
    default:
      ShowMessage("Error", "Invalid Mnemonic Length in TLevelSet::TLevelSet.");
  }
  if (file.HasList(key + ".FLG")) {
    flags_ = std::make_shared<LevelFlagsTable>(file, key + ".FLG");
  }
  valid_ = 1;
}

std::string TLevelSet::GetLevel(int level) const {
  Check(levels_ != nullptr, "mnem");
  return std::string(levels_->GetMnemonic(level), mnemonicLength_);
}

std::pair<std::string, std::string> TLevelSet::GetSwitcherName(const SwitcherDescription& switchers, int level) const {
  const int logical = GetLogLevel(level);
  return {std::string(switchers.GetSwitcherName(logical), 8), std::string(switchers.GetLevelName(logical), 8)};
}

}  // namespace suite::crvtabs
