#include "suite/clients/controls/ServerLink.h"

#include "suite/lib/common/Failure.h"

namespace suite::controls {

using clientkit::AutomationError;
using clientkit::kInvalidPropertyValue;

void RaiseServerFailure(std::optional<std::string> serverText, const std::string& ownText) {
  if (serverText && !serverText->empty()) {
    if (serverText->size() > suite::common::kServerTextLimit)
      serverText->resize(suite::common::kServerTextLimit);
    throw AutomationError(kInvalidPropertyValue, *serverText);
  }
  throw AutomationError(kInvalidPropertyValue, ownText);
}

void RaiseCreationFailure(const std::string& serverName, const platform::com::ComError& e) {
  throw AutomationError(kInvalidPropertyValue, "Error creating a " + serverName + " object (" +
                                                   clientkit::codeText(e.code()) + "): " + e.what());
}

}  // namespace suite::controls
