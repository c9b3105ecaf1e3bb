#include "RouterControl/drivers/lan/lanRouterDriverInt.h"

#include <atomic>

#include "RouterControl/host/shell/shell.h"

namespace rc {

namespace {

constexpr char kLetters[] = {'e', 'f', 'l'};
std::atomic<LanRouterDriverInt*> controls[3] = {};

int Slot(char letter) {
  for (int i = 0; i < 3; ++i) {
    if (kLetters[i] == letter)
      return i;
  }
  return -1;
}

}  // namespace

LanRouterDriverInt::LanRouterDriverInt()
    : takeList(std::make_unique<TakeList>()),
      statusList(std::make_unique<StatusList>()),
      watchList(std::make_unique<WatchList>()),
      securityList(std::make_unique<SecurityList>()) {}

int LanRouterDriverInt::WatchListShow() const {
  for (int i = 0; i < watchList->count; ++i) {
    const WatchElement& w = watchList->element[i];
    if (w.output == 0xFFFF) {
      rtos::shellPrintf("Logical Level = %d Physical Output = ALL_OUTPUTS\n", w.level);
    } else {
      rtos::shellPrintf("Logical Level = %d Physical Output = %d\n", w.level, w.output);
    }
  }
  return 0;
}

LanRouterDriverInt* LanRouterDriverInt::ForLetter(char letter) {
  const int slot = Slot(letter);
  return slot >= 0 ? controls[slot].load() : nullptr;
}

void LanRouterDriverInt::Register(char letter, LanRouterDriverInt* control) {
  const int slot = Slot(letter);
  if (slot >= 0)
    controls[slot] = control;
}

}  // namespace rc
