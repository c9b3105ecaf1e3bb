#pragma once
// CommandDeckCtl::NotifySink: the one object a control hands to the control-center server
// for every purpose (requester of a selection or restoration, registered client, BOOTP
// client). It serves both notify interfaces on the RPC thread and hands each call to the
// user-interface loop, where the control raises the event. Once its control has gone it
// raises nothing and answers every call with a failure (0x80004005).

#include <atomic>
#include <memory>

#include "suite/clients/CommandDeckCtl/CommandDeckCtl.h"
#include "suite/schema/notifysink.capnp.h"

namespace suite::commanddeckctl {

// Shared by a control and its notify object.
struct CommandDeckCtl::Link {
  std::atomic<bool> detached{false};
  CommandDeckCtl* control = nullptr;  // read and cleared on the user-interface thread only
};

kj::Own<capnp::Capability::Server> MakeNotifySink(std::shared_ptr<CommandDeckCtl::Link> link);

}  // namespace suite::commanddeckctl
