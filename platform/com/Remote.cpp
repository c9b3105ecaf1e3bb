#include "platform/com/ServerExits.h"

namespace platform::com::detail {

std::shared_ptr<ProxyCore> createRemoteInstance(const ClassEntry& entry, const std::string& host,
                                                const ComSettings& settings, std::uint64_t) {
  if (!settings.remoteAccess)
    throw ComError(RPC_S_SERVER_UNAVAILABLE, "class " + entry.clsid + " on " + host +
                                                 ": remote access is off (setting \"Remote Access\")");
  throw ComError(RPC_S_SERVER_UNAVAILABLE, "class " + entry.clsid + " on " + host + ": no activator reached");
}

}  // namespace platform::com::detail
