#include "suite/clients/controls/ServerLink.h"

#include "suite/lib/common/Failure.h"

namespace suite::controls {

using clientkit::AutomationError;
using clientkit::kInvalidPropertyValue;

void RaiseServerFailure(std::int32_t result, std::optional<std::string> serverText, const std::string& ownText) {
  clientkit::ServerAnswer answer{result, serverText};
  if (serverText && !serverText->empty()) {
    if (serverText->size() > suite::common::kServerTextLimit)
      serverText->resize(suite::common::kServerTextLimit);
    throw AutomationError(kInvalidPropertyValue, *serverText, std::move(answer));
  }
  throw AutomationError(kInvalidPropertyValue, ownText, std::move(answer));
}

void RaiseCreationFailure(const std::string& serverName, const platform::com::ComError& e) {
  throw AutomationError(kInvalidPropertyValue,
                        "Error creating a " + serverName + " object (" + clientkit::codeText(e.code()) + "): " + e.what(),
                        clientkit::ServerAnswer{e.code(), std::nullopt});
}

}  // namespace suite::controls
