#pragma once
// A control-panel output set (see TIOSetBase), with the level set name and button number
// of each entry when the set has a level list ("<SET>.lst").

#include <memory>
#include <string>

#include "Orin/crvtabs32/sets/TIOSetBase.h"
#include "Orin/crvtabs32/sets/TOutputLevelSet.h"

namespace suite::crvtabs {

class TOutputSet : public TIOSetBase {
 public:
  TOutputSet(CompositeFile& file, std::string_view setName, bool refuseCpio = false);

  // Empty without a level list.
  std::string GetLevelSetName(int category, int entry) const;
  // 0xFFFF without a level list.
  std::uint16_t GetButtonNumber(int category, int entry) const;

 private:
  std::shared_ptr<TOutputLevelSet> levels_;
};

}  // namespace suite::crvtabs
