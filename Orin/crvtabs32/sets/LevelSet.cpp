#include "Orin/crvtabs32/sets/LevelSet.h"

#include <algorithm>

#include "Orin/crvtabs32/io/CompositeFile.h"
#include "Orin/crvtabs32/io/Error.h"
#include "Orin/crvtabs32/tables/KPDDevices.h"
#include "Orin/crvtabs32/tables/SwitcherDescription.h"
#include "formats/listContainer.h"

namespace suite::crvtabs {

LevelSet::LevelSet(CompositeFile& file, std::string_view setName) : name_(setName) {
  const long length = file.FindList(setName);
  if (length == -1) {
    ShowMessage("ERROR", "Couldn't find set %s in LevelSet::LevelSet.", name_.c_str());
  }
  const KPDDevices panels(file);
  if (panels.CountPanelsUsingSet(setName, CP_LEVEL_SET) == 0) {
    ShowMessage("ERROR", "There were no panels using set %s. Can't determine set type in LevelSet::LevelSet.",
                name_.c_str());
  }
  std::uint16_t first = 0xFFFF;
  panels.GetPanelsUsingSet(setName, &first, 1, CP_LEVEL_SET);
  mnemonicLength_ = static_cast<std::uint16_t>(panels.GetLevelLength(first));

  if ((mnemonicLength_ == 4 || mnemonicLength_ == 8) && SeekSet(file, setName)) {
    const std::size_t recordSize = mnemonicLength_ + 2u;
    levels_.resize(static_cast<std::size_t>(length) / recordSize);
    for (auto& level : levels_) {
      std::array<std::uint8_t, 10> record{};
      if (file.Read(record.data(), static_cast<long>(recordSize)) != static_cast<long>(recordSize)) {
        ReportError("Error reading level element.");
      }
      std::copy_n(record.begin(), mnemonicLength_, level.mnemonic.begin());
      level.logical = formats::readBigEndian16(record.data() + mnemonicLength_);
    }
  }
  CompositeFile& root = *file.GetRoot();
  if (!levels_.empty() && root.FindList(Companion(setName, ".flg")) != -1) {
    for (auto& level : levels_) {
      if (root.Read(level.flags.data(), 4L) != 4) {
        ReportError("Error reading level flags.");
      }
    }
  }
}

std::optional<std::string> LevelSet::GetLevel(int level) const {
  if (level < 0 || level >= GetNumEntries()) {
    return std::nullopt;
  }
  return std::string(levels_[static_cast<std::size_t>(level)].mnemonic.data(), mnemonicLength_);
}

std::optional<std::array<std::uint8_t, 4>> LevelSet::GetLevelFlags(int level) const {
  if (level < 0 || level >= GetNumEntries()) {
    return std::nullopt;
  }
  return levels_[static_cast<std::size_t>(level)].flags;
}

std::uint16_t LevelSet::GetLogLevel(int level) const {
  Check(level >= 0, "index >= 0");
  Check(level < GetNumEntries(), "index < llist.size()");
  return levels_[static_cast<std::size_t>(level)].logical;
}

std::pair<std::string, std::string> LevelSet::GetSwitcherName(const SwitcherDescription& switchers, int level) const {
  const int logical = GetLogLevel(level);
  return {std::string(switchers.GetSwitcherName(logical), 8), std::string(switchers.GetLevelName(logical), 8)};
}

}  // namespace suite::crvtabs
