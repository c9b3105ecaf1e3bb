#include "suite/programs/TKSConsole/SuiteServerLink.h"

#include "platform/com/common/HResult.h"

namespace suite::console {

std::shared_ptr<SuiteServerLink> SuiteServerLink::Create(const std::optional<std::string>& host,
                                                         ServerChange onChange, Message onMessage) {
  std::shared_ptr<SuiteServerLink> link(new SuiteServerLink(host));
  if (onChange)
    link->on.TKSServerChange.connect(std::move(onChange));
  if (onMessage)
    link->on.TKSMessage.connect(std::move(onMessage));
  return link;
}

int ConsoleErrorNumber(std::int32_t hresult) {
  switch (static_cast<std::uint32_t>(hresult)) {
    case static_cast<std::uint32_t>(platform::com::E_ACCESSDENIED):
      return 70;
    case static_cast<std::uint32_t>(platform::com::REGDB_E_CLASSNOTREG):
    case static_cast<std::uint32_t>(platform::com::CO_E_SERVER_EXEC_FAILURE):
    case static_cast<std::uint32_t>(platform::com::RPC_S_SERVER_UNAVAILABLE):
      return 429;
    case static_cast<std::uint32_t>(platform::com::RPC_E_DISCONNECTED):
      return 91;
    case static_cast<std::uint32_t>(platform::com::E_INVALIDARG):
      return 5;
    default:
      return hresult;
  }
}

}  // namespace suite::console
