#pragma once
// A panel level set read whole into memory: per level its mnemonic (4 or 8 characters,
// from the model of the first panel using the set), its logical level and its flag bytes
// (0xFF each when the set has no flags list). Read once, never written.

#include <array>
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "Orin/crvtabs32/sets/IOSet.h"

namespace suite::crvtabs {

class SwitcherDescription;

class LevelSet : protected IOSetReader {
 public:
  // Throws when the file has no such list or no panel uses it as a level set.
  LevelSet(CompositeFile& file, std::string_view setName);

  std::uint16_t GetNumEntries() const { return static_cast<std::uint16_t>(levels_.size()); }
  std::uint16_t GetMnemonicLength() const { return mnemonicLength_; }
  // The mnemonic (GetMnemonicLength() characters), or nothing when out of range.
  std::optional<std::string> GetLevel(int level) const;
  std::optional<std::array<std::uint8_t, 4>> GetLevelFlags(int level) const;
  std::uint16_t GetLogLevel(int level) const;
  std::pair<std::string, std::string> GetSwitcherName(const SwitcherDescription& switchers, int level) const;
  // The name of the set as it was opened.
  const std::string& GetLevSetName() const { return name_; }

 private:
  struct Level {
    std::array<char, 8> mnemonic{};
    std::uint16_t logical = 0;
    std::array<std::uint8_t, 4> flags{0xFF, 0xFF, 0xFF, 0xFF};
  };

  std::vector<Level> levels_;
  std::uint16_t mnemonicLength_ = 0;
  std::string name_;
};

}  // namespace suite::crvtabs
