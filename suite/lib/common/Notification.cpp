#include "suite/lib/common/Notification.h"

#include "suite/lib/failure/Failure.h"

namespace suite::common {

std::string SinkQueryFailure() {
  return ConditionText("SUCCEEDED(rawInterface->QueryInterface(iType,(void **)&notify_iface))", nullptr);
}

}  // namespace suite::common
