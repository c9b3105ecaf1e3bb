#include "platform/com/Activation.h"
#include "platform/com/Tls.h"

namespace platform::com::detail {

std::shared_ptr<ProxyCore> createRemoteInstance(const std::string& name, const std::string& host,
                                                const ComSettings& settings, std::uint64_t iid) {
  settings.requireUsable({"Remote Access", "Port"});
  const std::string what = "class " + name + " on " + host + ":" + std::to_string(settings.port);
  if (!settings.remoteAccess)
    throw ComError(RPC_S_SERVER_UNAVAILABLE, what + ": remote access is off (setting \"Remote Access\")");
  auto tls = kj::heap<TlsSetup>(settings, false);
  auto& client = tls->client();
  return createOver(
      [&]() -> kj::Promise<kj::Own<kj::AsyncIoStream>> {
        return Runtime::instance()
            .io()
            .provider->getNetwork()
            .parseAddress(host, settings.port)
            .then([](kj::Own<kj::NetworkAddress> address) { return address->connect().attach(kj::mv(address)); })
            .then([&client, host](kj::Own<kj::AsyncIoStream> stream) { return client.wrap(kj::mv(stream), host); });
      },
      kj::mv(tls), name, iid, what, settings);
}

}  // namespace platform::com::detail
