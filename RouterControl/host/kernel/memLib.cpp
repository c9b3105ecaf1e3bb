#include "RouterControl/host/kernel/memLib.h"

#include <unistd.h>

#include <algorithm>
#include <atomic>
#include <climits>

namespace rtos {
namespace {

std::atomic<long> memoryLimit{0};

}  // namespace

int memFindMax() {
  long available = sysconf(_SC_AVPHYS_PAGES) * sysconf(_SC_PAGESIZE);
  if (available <= 0) {
    available = LONG_MAX;
  }
  if (const long limit = memoryLimit.load(); limit > 0) {
    available = std::min(available, limit);
  }
  return static_cast<int>(std::min<long>(available, INT_MAX));
}

void memLimitSet(long bytes) {
  memoryLimit = bytes;
}

}  // namespace rtos
