#include "RouterControl/routing/switching/legacyTaskInt.h"

#include <atomic>

namespace rc {

namespace {
std::atomic<LegacyTaskInt*> registered{nullptr};
}

LegacyTaskInt* LegacyTaskInt::Instance() {
  return registered.load();
}

void LegacyTaskInt::Register(LegacyTaskInt* link) {
  registered = link;
}

}  // namespace rc
