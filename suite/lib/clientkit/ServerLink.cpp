#include "suite/lib/clientkit/ServerLink.h"

namespace suite::clientkit {

void RaiseServerFailure(std::int32_t result, std::optional<std::string> serverText, const std::string& ownText) {
  ServerAnswer answer{result, serverText};
  if (serverText && !serverText->empty()) {
    if (serverText->size() > kServerTextLimit)
      serverText->resize(kServerTextLimit);
    throw AutomationError(kInvalidPropertyValue, *serverText, std::move(answer));
  }
  throw AutomationError(kInvalidPropertyValue, ownText, std::move(answer));
}

void RaiseCreationFailure(const std::string& serverName, const platform::com::ComError& e) {
  throw AutomationError(kInvalidPropertyValue,
                        "Error creating a " + serverName + " object (" + codeText(e.code()) + "): " + e.what(),
                        ServerAnswer{e.code(), std::nullopt});
}

}  // namespace suite::clientkit
