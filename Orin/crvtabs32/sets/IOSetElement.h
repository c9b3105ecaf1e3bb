#pragma once
// One entry record of a panel set list in its 8-character form (selection, I/O name,
// alias, logical number), read from a positioned composite file.

#include <array>
#include <cstdint>
#include <string_view>

namespace suite::crvtabs {

class CompositeFile;

class IOSetElement {
 public:
  static constexpr std::size_t kSize = 20;

  IOSetElement() = default;
  // Reads one record; throws "Error reading set element." when the file ends first.
  explicit IOSetElement(CompositeFile& file);

  std::uint16_t GetSelection() const { return selection_; }
  // 8 bytes each, not terminated.
  const char* GetName() const { return name_.data(); }
  const char* GetAlias() const { return alias_.data(); }
  // The logical input or output number.
  std::uint16_t GetIndex() const { return logical_; }
  // The record as the file holds it (big-endian numbers).
  std::array<std::uint8_t, kSize> GetInfo() const;

  bool operator==(const IOSetElement& other) const;
  // The alias matches `alias` (no case, no surrounding blanks).
  bool operator==(std::string_view alias) const;
  bool operator==(int logical) const { return logical_ == logical; }

 private:
  std::uint16_t selection_ = 0;
  std::array<char, 8> name_{};
  std::array<char, 8> alias_{};
  std::uint16_t logical_ = 0;
};

using InputSetElement = IOSetElement;

// An output entry carries the level record of its level list (zero until loaded).
class OutputSetElement : public IOSetElement {
 public:
  static constexpr std::size_t kLevelSize = 12;

  using IOSetElement::IOSetElement;
  using IOSetElement::operator==;

  // Reads the 12-byte level record; throws "Error reading level flags." when short.
  void LoadLevel(CompositeFile& file);
  // The level record: level set name (8 bytes), button number (big-endian), 2 bytes.
  const std::uint8_t* GetLevSetName() const { return level_.data(); }

 private:
  std::array<std::uint8_t, kLevelSize> level_{};
};

}  // namespace suite::crvtabs
