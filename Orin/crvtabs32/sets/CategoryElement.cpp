#include "Orin/crvtabs32/sets/CategoryElement.h"

#include <algorithm>
#include <string_view>

#include "Orin/crvtabs32/io/CompositeFile.h"
#include "Orin/crvtabs32/io/Error.h"
#include "Orin/crvtabs32/io/Names.h"
#include "formats/listContainer.h"

namespace suite::crvtabs {

CategoryElement::CategoryElement(CompositeFile& file) {
  std::array<std::uint8_t, kSize> record;
  if (file.Read(record.data(), static_cast<long>(kSize)) != static_cast<long>(kSize)) {
    ReportError("Error reading categories.");
  }
  std::copy_n(record.begin(), name_.size(), name_.begin());
  index_ = formats::readBigEndian16(record.data() + 8);
  entries_ = formats::readBigEndian16(record.data() + 10);
}

bool CategoryElement::operator==(const CategoryElement& other) const {
  return index_ == other.index_ && entries_ == other.entries_ &&
         EqualsIgnoringCase(std::string_view(name_.data(), 8), std::string_view(other.name_.data(), 8));
}

}  // namespace suite::crvtabs
