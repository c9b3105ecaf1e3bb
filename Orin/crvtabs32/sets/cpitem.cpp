#include "Orin/crvtabs32/sets/cpitem.h"

#include <sstream>

#include "Orin/crvtabs32/io/Names.h"

namespace suite::crvtabs {
namespace {

std::string boundName(std::string_view text) {
  return std::string(text.substr(0, cpitem::kNameLength));
}

std::string categoryName(const std::string& text) {
  return text == "none" ? std::string() : boundName(text);
}

}  // namespace

cpitem::cpitem(std::string_view name, std::uint16_t mnemonicLength, std::uint16_t categoryLength,
               std::uint16_t numCategories, std::uint16_t modelNo, std::uint16_t levelLength)
    : name_(boundName(name)),
      mnemonicLength_(mnemonicLength),
      categoryLength_(categoryLength),
      numCategories_(numCategories),
      modelNo_(modelNo),
      levelLength_(levelLength) {}

void cpitem::init(std::string_view line) {
  *this = cpitem();
  std::istringstream in{std::string(line)};
  std::string name, inCat, outCat;
  unsigned mnemonic = 0, category = 0, categories = 0, model = 0, level = 0;
  if (in >> name)
    name_ = boundName(name);
  if (in >> mnemonic)
    mnemonicLength_ = static_cast<std::uint16_t>(mnemonic);
  if (in >> category)
    categoryLength_ = static_cast<std::uint16_t>(category);
  if (in >> categories)
    numCategories_ = static_cast<std::uint16_t>(categories);
  if (in >> std::hex >> model >> std::dec)
    modelNo_ = static_cast<std::uint16_t>(model);
  if (in >> level)
    levelLength_ = static_cast<std::uint16_t>(level);
  if (in >> inCat)
    inCatName_ = categoryName(inCat);
  if (in >> outCat)
    outCatName_ = categoryName(outCat);
}

bool cpitem::operator==(std::string_view name) const {
  return EqualsIgnoringCase(name_, name);
}

}  // namespace suite::crvtabs
