#include "RouterControl/router-control/status.h"

namespace rc {

int Status::Initialize() {
  return 0;
}

Status* StatusFactory::GetStatus() {
  static Status* status = new Status;
  return status;
}

}  // namespace rc
