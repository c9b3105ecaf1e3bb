#pragma once
// The creation of a class from a server's own loop, without blocking it (CreateInstance's
// asynchronous form): the component's promise client and the connection that carries it.

#include <kj/async.h>

#include <string>
#include <string_view>

#include "platform/com/activation/ClientConnection.h"
#include "platform/com/common/HResult.h"
#include "platform/com/lane/Lane.h"

namespace platform::com {

// A component created from a server's own loop: the asynchronous (kj::Promise) client of
// its interface and the connection that carries it. Both belong to the loop; the
// component lives while either the client or a copy of it does, the connection while
// this object does.
template <typename I>
struct AsyncInstance {
  HRESULT code = E_FAIL;
  std::string errorText;                // on failure
  typename I::Client client = nullptr;  // on success
  kj::Own<detail::ClientConnection> connection;
};

namespace detail {

struct LoopInstance {
  HRESULT code = E_FAIL;
  std::string errorText;
  kj::Maybe<capnp::Capability::Client> object;
  kj::Own<ClientConnection> connection;
};

// Creates the class on this PC from the server's loop (ServerLoop::current()): a server
// start waits on a worker thread, never on the loop. Never rejects: failures come as codes.
// `remotePeer`: the client PC the creation is for (the activator's), counted by the server
// against that PC; empty for the loop's own creations.
kj::Promise<LoopInstance> createOnLoop(std::string clsidOrProgId, std::uint64_t iid, std::string remotePeer = {});

// How many of this process's creations have a thread connecting that has not yet handed what
// it connected back to its loop.
std::size_t creationsConnecting();

}  // namespace detail

// The same for code that creates a class by its interface's id, not its type.
using LoopInstance = detail::LoopInstance;
using detail::createOnLoop;

// The asynchronous form of CreateInstance, for server code on its loop.
template <typename I>
kj::Promise<AsyncInstance<I>> CreateInstanceAsync(std::string_view clsidOrProgId) {
  // Its methods may go by a local connection's lane (see Lane.h), as a ComPtr's do.
  static const bool known = (detail::knowInterface(capnp::Schema::from<I>().asInterface()), true);
  (void)known;
  return detail::createOnLoop(std::string(clsidOrProgId), capnp::typeId<I>()).then([](detail::LoopInstance made) {
    AsyncInstance<I> result;
    result.code = made.code;
    result.errorText = kj::mv(made.errorText);
    KJ_IF_MAYBE (object, made.object) {
      result.client = object->template castAs<I>();
    }
    result.connection = kj::mv(made.connection);
    return result;
  });
}

}  // namespace platform::com
