#include "suite/lib/clientkit/ServerLink.h"

namespace suite::clientkit {

std::optional<std::string> CallFailure::serverText() const {
  return proxy ? proxy->takeError() : std::nullopt;
}

ServerAnswer CallFailure::answer() const {
  return {result, serverText()};
}

void RaiseAutomationError::operator()(const CallFailure& failure, const std::string& ownText) const {
  if (failure.step == CallFailure::Step::Create)
    throw AutomationError(kInvalidPropertyValue,
                          "Error creating a " + std::string(failure.server) + " object (" + codeText(failure.result) +
                              "): " + failure.reason,
                          ServerAnswer{failure.result, std::nullopt})
        .because({std::string(failure.server), failure.reason});
  ServerAnswer answer = failure.answer();
  const std::string text = answer.text && !answer.text->empty() ? answer.text->substr(0, kServerTextLimit) : ownText;
  throw AutomationError(kInvalidPropertyValue, text, std::move(answer));
}

}  // namespace suite::clientkit
