#pragma once

#include <sys/types.h>

#include <optional>
#include <string>

#include "platform/com/ClassTable.h"
#include "platform/com/ComPtr.h"
#include "platform/com/ComSettings.h"
#include "platform/sys/Process.h"

namespace platform::com::detail {

// How a server that this process started has ended; nothing while it runs or when
// this process did not start it.
std::optional<platform::sys::ProcessExit> startedServerExit(pid_t pid);

// Creates the class on the PC `host` through its activator (TLS).
std::shared_ptr<ProxyCore> createRemoteInstance(const ClassEntry& entry, const std::string& host,
                                                const ComSettings& settings, std::uint64_t iid);

}  // namespace platform::com::detail
