#include "Orin/crvtabs32/sets/TOutputSet.h"

#include "Orin/crvtabs32/io/CompositeFile.h"
#include "Orin/crvtabs32/io/Names.h"

namespace suite::crvtabs {

TOutputSet::TOutputSet(CompositeFile& file, std::string_view setName, bool refuseCpio)
    : TIOSetBase(file, setName, CP_OUTPUT_SET, refuseCpio) {
  const auto stripped = Strip(setName);
  const std::string list = std::string(stripped.substr(0, stripped.find('.'))) + ".lst";
  if (SetFile().HasList(list)) {
    levels_ = std::make_shared<TOutputLevelSet>(SetFile(), list);
  }
}

std::string TOutputSet::GetLevelSetName(int category, int entry) const {
  if (!levels_) {
    return {};
  }
  return std::string(Strip(FieldText(levels_->GetSetName(CatEntry2Index(category, entry)), 8)));
}

std::uint16_t TOutputSet::GetButtonNumber(int category, int entry) const {
  return levels_ ? levels_->GetButtonNumber(CatEntry2Index(category, entry)) : 0xFFFF;
}

}  // namespace suite::crvtabs
