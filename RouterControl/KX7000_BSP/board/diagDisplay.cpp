// The front-panel diagnostic display: the lowest pending code shows, the
// others wait in the priority queue. Tasks and interrupt code both post and
// remove codes, so every change of the queue and display runs under the
// interrupt lock.

#include "RouterControl/KX7000_BSP/board/hostSeam.h"
#include "RouterControl/KX7000_BSP/board/kx7000State.h"
#include "RouterControl/KX7000_BSP/board/priorityQ.h"

namespace bsp {

using namespace detail;

namespace {

int displayed() {
  return cm.control & 0xFF;
}

void showNextOrBlank() {
  if (!priorityQ().IsEmpty()) {
    kx7000DisplaySet(priorityQ().Remove());
  } else {
    kx7000DisplaySet(0);
    kx7000DisplayVisible(0);
  }
}

}  // namespace

int kx7000DiagDisplayInit() {
  {
    IntGuard lock;
    showNextOrBlank();
    cm.diag = 1;
  }
  etherMonitorStart();
  return 0;
}

int kx7000DiagDisplayAdd(int code) {
  IntGuard lock;
  if (!cm.diag) {
    return priorityQ().Insert(code & 0xFF);
  }
  if (displayed() != 0) {
    int a = priorityQ().Insert(displayed());
    int b = priorityQ().Insert(code & 0xFF);
    kx7000DisplaySet(priorityQ().Remove());
    return (a == 0 && b == 0) ? 0 : -1;
  }
  kx7000DisplaySet(code);
  return 0;
}

int kx7000DiagDisplayRemove(int code) {
  IntGuard lock;
  if (cm.diag && displayed() == (code & 0xFF) && displayed() != 0) {
    showNextOrBlank();
    return 0;
  }
  return priorityQ().Eradicate(code & 0xFF);
}

int kx7000DiagDisplayPost(int code) {
  IntGuard lock;
  if (priorityQ().HasMatch(code & 0xFF)) {
    return 0;
  }
  return kx7000DiagDisplayAdd(code);
}

}  // namespace bsp
