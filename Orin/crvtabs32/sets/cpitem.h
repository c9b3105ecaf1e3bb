#pragma once
// One control-panel model of the text file "cp_info": how long its mnemonics, category
// names and level names are, and how many category keys it has.

#include <cstdint>
#include <string>
#include <string_view>

namespace suite::crvtabs {

class cpitem {
 public:
  static constexpr std::size_t kNameLength = 8;

  cpitem() = default;
  // Parses one model line (see init).
  explicit cpitem(std::string_view line) { init(line); }
  cpitem(std::string_view name, std::uint16_t mnemonicLength, std::uint16_t categoryLength, std::uint16_t numCategories,
         std::uint16_t modelNo, std::uint16_t levelLength);

  // "name mnemonic-length category-length categories model-number(hex) level-length
  // input-category output-category"; a category written "none" is stored empty. Names
  // keep their first 8 characters; fields missing at the end of the line stay 0 or empty.
  void init(std::string_view line);

  const std::string& GetName() const { return name_; }
  const std::string& GetInCatName() const { return inCatName_; }
  const std::string& GetOutCatName() const { return outCatName_; }
  std::uint16_t GetMnemonicLength() const { return mnemonicLength_; }
  std::uint16_t GetCategoryLength() const { return categoryLength_; }
  std::uint16_t GetNumCategories() const { return numCategories_; }
  std::uint16_t GetModelNo() const { return modelNo_; }
  std::uint16_t GetLevelLength() const { return levelLength_; }

  // Model names compare without regard to case.
  bool operator==(std::string_view name) const;
  bool operator==(std::uint16_t modelNo) const { return modelNo_ == modelNo; }

 private:
  std::string name_;
  std::uint16_t mnemonicLength_ = 0;
  std::uint16_t categoryLength_ = 0;
  std::uint16_t numCategories_ = 0;
  std::uint16_t modelNo_ = 0;
  std::uint16_t levelLength_ = 0;
  std::string inCatName_;
  std::string outCatName_;
};

}  // namespace suite::crvtabs
