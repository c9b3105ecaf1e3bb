#pragma once
// A control-panel input set (see TIOSetBase).

#include "Orin/crvtabs32/sets/TIOSetBase.h"

namespace suite::crvtabs {

class TInputSet : public TIOSetBase {
 public:
  TInputSet(CompositeFile& file, std::string_view setName, bool refuseCpio = false)
      : TIOSetBase(file, setName, CP_INPUT_SET, refuseCpio) {}
};

}  // namespace suite::crvtabs
