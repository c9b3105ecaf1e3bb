#include "Orin/crvtabs32/sets/IOSetElement.h"

#include <algorithm>

#include "Orin/crvtabs32/io/CompositeFile.h"
#include "Orin/crvtabs32/io/Error.h"
#include "Orin/crvtabs32/io/Names.h"
#include "formats/listContainer.h"

namespace suite::crvtabs {

IOSetElement::IOSetElement(CompositeFile& file) {
  std::array<std::uint8_t, kSize> record;
  if (file.Read(record.data(), static_cast<long>(kSize)) != static_cast<long>(kSize)) {
    ReportError("Error reading set element.");
  }
  selection_ = formats::readBigEndian16(record.data());
  std::copy_n(record.begin() + 2, 8, name_.begin());
  std::copy_n(record.begin() + 10, 8, alias_.begin());
  logical_ = formats::readBigEndian16(record.data() + 18);
}

std::array<std::uint8_t, IOSetElement::kSize> IOSetElement::GetInfo() const {
  std::array<std::uint8_t, kSize> record{};
  formats::writeBigEndian16(record.data(), selection_);
  std::copy(name_.begin(), name_.end(), record.begin() + 2);
  std::copy(alias_.begin(), alias_.end(), record.begin() + 10);
  formats::writeBigEndian16(record.data() + 18, logical_);
  return record;
}

bool IOSetElement::operator==(const IOSetElement& other) const {
  const auto field = [](const std::array<char, 8>& f) { return std::string_view(f.data(), f.size()); };
  return selection_ == other.selection_ && logical_ == other.logical_ &&
         EqualsIgnoringCase(field(name_), field(other.name_)) && EqualsIgnoringCase(field(alias_), field(other.alias_));
}

bool IOSetElement::operator==(std::string_view alias) const {
  return NamesEqual(std::string_view(alias_.data(), alias_.size()), alias);
}

void OutputSetElement::LoadLevel(CompositeFile& file) {
  if (file.Read(level_.data(), static_cast<long>(kLevelSize)) != static_cast<long>(kLevelSize)) {
    ReportError("Error reading level flags.");
  }
}

}  // namespace suite::crvtabs
