#include "RouterControl/router-control/status/persistentStatus.h"

#include <cstdlib>
#include <cstring>

namespace rc {

PersistentStatus* PersistentStatus::Instance() {
  static PersistentStatus* instance = new PersistentStatus;
  return instance;
}

int PersistentStatus::Initialize(std::uint32_t crc, void** table, int levels, std::uint32_t outputs,
                                 std::size_t entryBytes) {
  crc_ = crc;
  for (int level = 0; level < levels; ++level) {
    if (table[level] == nullptr)
      table[level] = std::malloc(outputs * entryBytes);
    if (table[level] == nullptr)
      return -1;
    std::memset(table[level], 0, outputs * entryBytes);
  }
  dirty_ = false;
  return 0;
}

void PersistentStatus::Release(void** table, int levels) {
  for (int level = 0; level < levels; ++level) {
    std::free(table[level]);
    table[level] = nullptr;
  }
}

int PersistentStatus::SyncAll() {
  ++syncs_;
  dirty_ = false;
  return 0;
}

}  // namespace rc
