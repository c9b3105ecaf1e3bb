#pragma once
// A control-panel level set of a compiled set, opened by name: its level mnemonics with
// their logical levels and, when the set has a flags list, which levels may be switched
// and broken away. Copies share the tables.

#include <cstdint>
#include <memory>
#include <string>
#include <string_view>
#include <utility>

#include "Orin/crvtabs32/sets/LevelFlagsTable.h"
#include "Orin/crvtabs32/sets/LevelTable.h"

namespace suite::crvtabs {

class SwitcherDescription;

class TLevelSet {
 public:
  // Throws the reason when the set cannot be opened. A set that no panel uses takes its
  // mnemonic length from its first record.
  TLevelSet(CompositeFile& file, std::string_view setName);
  virtual ~TLevelSet() = default;

  int IsValid() const { return valid_; }
  std::uint16_t GetNumLevels() const { return levels_ ? levels_->GetNumLevels() : 0; }
  std::uint16_t GetMnemonicLength() const { return mnemonicLength_; }
  std::uint16_t GetLogLevel(int level) const { return levels_->GetLogLevel(level); }
  // The mnemonic, GetMnemonicLength() characters.
  std::string GetLevel(int level) const;
  // 1 without a flags list.
  int CanSwitch(int level) const { return flags_ ? flags_->CanSwitch(level) : 1; }
  int CanBreak(int level) const { return flags_ ? flags_->CanBreak(level) : 1; }
  // The switcher and level names (8 characters each) of the level's logical level.
  std::pair<std::string, std::string> GetSwitcherName(const SwitcherDescription& switchers, int level) const;

 private:
  std::shared_ptr<LevelTableBase> levels_;
  std::shared_ptr<LevelFlagsTable> flags_;
  std::uint16_t mnemonicLength_ = 0;
  int valid_ = 0;
};

}  // namespace suite::crvtabs
