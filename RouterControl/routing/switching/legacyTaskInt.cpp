#include "RouterControl/routing/switching/legacyTaskInt.h"

#include <atomic>

namespace rc {

void LegacyTaskInt::Register(LegacyTaskInt* link) {
  registered = link;
}

}  // namespace rc
