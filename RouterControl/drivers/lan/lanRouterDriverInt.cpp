#include "RouterControl/drivers/lan/lanRouterDriverInt.h"

#include <atomic>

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
