#include "RouterControl/router-control/persistentStatus.h"

namespace rc {

PersistentStatus* PersistentStatus::Instance() {
  static PersistentStatus* instance = new PersistentStatus;
  return instance;
}

int PersistentStatus::SyncAll() {
  ++syncs_;
  return 0;
}

}  // namespace rc
