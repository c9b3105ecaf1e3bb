#pragma once
// One connection of the console to a suite server: the suite server's client class over an
// instance of clsTKS_Server, created on this PC or on the file server, with the console's
// handlers on its two events, which run on the loop of the UI services after the call that
// brought them has returned. UI thread only; every member that asks the suite server raises
// clientkit::AutomationError with the call's result and the server's text when the call
// fails (the console skips that step).

#include <cstdint>
#include <functional>
#include <memory>
#include <optional>
#include <string>

#include "platform/com/activation/ComPtr.h"
#include "suite/clients/controls/tks/TKSServerCtl.h"

namespace suite::console {

class SuiteServerLink final : public controls::TKSServerCtl {
 public:
  using ServerChange = std::function<void(std::int16_t idxServer)>;
  using Message = std::function<void(std::int16_t intMessage, std::int16_t intVar, const std::string& strVar)>;

  // Creates the instance ("TKS_Server.clsTKS_Server"; on `host` when given) and advises the
  // sink. Raises AutomationError.
  static std::shared_ptr<SuiteServerLink> Create(const std::optional<std::string>& host, ServerChange onChange,
                                                 Message onMessage);

 private:
  explicit SuiteServerLink(const std::optional<std::string>& host) : TKSServerCtl(host) {}
};

// The console's number of a failure of the component layer: 70 access denied; 429 a class
// that is not registered, a server that cannot be started or reached; 91 a broken
// connection; 5 an invalid argument (a name that is no host); any other code as itself, a
// negative number.
int ConsoleErrorNumber(std::int32_t hresult);

}  // namespace suite::console
