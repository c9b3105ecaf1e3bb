#pragma once
// A failure of a call to another suite server: the client's text followed by the
// server's own.

#include <optional>
#include <source_location>
#include <string>

#include "platform/com/activation/ComPtr.h"
#include "suite/lib/clientkit/ServerLink.h"
#include "suite/lib/failure/Check.h"

namespace suite::common {

// The longest text a failure of another server's call carries.
inline constexpr std::size_t kServerTextLimit = clientkit::kServerTextLimit;

// The pending failure text of a proxy: its last failed call's text, else the component's
// kept text (ICvErrorInfo::GetErrorInfo); nothing when neither has one. Each is handed
// out once.
std::optional<std::string> LastErrorText(const std::shared_ptr<platform::com::ProxyCore>& proxy);
template <typename I>
std::optional<std::string> LastErrorText(platform::com::ComPtr<I>& proxy) {
  return proxy ? LastErrorText(proxy.core()) : std::nullopt;
}

// A server's check: the condition and message its failure text names, and where the check is
// (made where it is written: a constant's place, or the call's for one written in place). The
// one shape of a server's failure texts: the check that a call of another server, or the
// creation of its component, succeeds, and every check of the server's own.
struct ServerCheck {
  ServerCheck(const char* condition, const char* message, std::source_location where = std::source_location::current())
      : condition(condition), message(message), where(where) {}
  const char* condition;
  const char* message;
  std::source_location where;
};

// The raise function of a link to another server (clientkit::ServerLink): throws the check's
// failure text followed directly by the server's pending text (LastErrorText; for a failed
// creation, the component layer's reason), the whole cut to 511 characters.
struct RaiseWithServerText {
  using Why = ServerCheck;
  [[noreturn]] void operator()(const clientkit::CallFailure& failure, const ServerCheck& check) const;
};

// Ends a component's call with `text` as its failure, which the component layer answers.
[[noreturn]] void Fail(const std::string& text);

// The failure text of a check: its message and condition, at its place (ConditionText).
std::string FailureTextOf(const ServerCheck& check);
// Ends the component's call with the check's failure text (see Fail).
[[noreturn]] void FailWith(const ServerCheck& check);
// Fails the call with the check's failure text when `ok` is false.
inline void Require(bool ok, const ServerCheck& check) {
  if (!ok)
    FailWith(check);
}

// Whether another server's reply reports success: its status code is not negative.
template <typename Response>
bool Succeeded(const Response& response) {
  return response.getStatus().getCode() >= 0;
}

}  // namespace suite::common
