#pragma once
// How a client reaches a class's server: a local server connected to, or started and waited for,
// when none listens; another PC's through its activator over TLS; and the creation of the class
// over the stream opened. Internal to the client side (CreateInstance, createOnLoop).

#include <kj/async-io.h>
#include <sys/types.h>

#include <functional>
#include <optional>
#include <string>

#include "platform/com/common/ClassTable.h"
#include "platform/com/activation/ComPtr.h"
#include "platform/com/common/ComSettings.h"
#include "platform/sys/Process.h"

namespace platform::com::detail {

class TlsSetup;

// How a server that this process started has ended; nothing while it runs or when
// this process did not start it. Every server this process starts is reaped as it ends.
std::optional<platform::sys::ProcessExit> startedServerExit(pid_t pid);

// Connects to the local server of the class, starting it when none listens (see
// CreateInstance); the connected descriptor. Blocks; throws ComError.
int connectOrStart(const ClassEntry& entry, const ComSettings& settings, const std::string& what);

// The text that names a class and its endpoint in errors.
std::string describeLocal(const ClassEntry& entry);

// Creates the class on the PC `host` through its activator (TLS). `name` is the class as
// the caller named it, for a class this PC's table does not hold.
std::shared_ptr<ProxyCore> createRemoteInstance(const std::string& name, const std::string& host,
                                                const ComSettings& settings, std::uint64_t iid);

// Opens a stream (on the RPC thread) and creates the class over it: the proxy of the
// new component, or ComError with the server's code (RPC_S_SERVER_UNAVAILABLE when the
// server was not reached or refused the connection). `tls` lives as long as the connection.
std::shared_ptr<ProxyCore> createOver(const std::function<kj::Promise<kj::Own<kj::AsyncIoStream>>()>& open,
                                      kj::Own<TlsSetup> tls, const std::string& clsid, std::uint64_t iid,
                                      const std::string& what, const ComSettings& settings);

}  // namespace platform::com::detail
