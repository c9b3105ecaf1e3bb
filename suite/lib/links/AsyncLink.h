#pragma once
// A server's link to one component of another suite server, from the server's own loop: the
// asynchronous counterpart of clientkit::ServerLink. The link creates the component by its
// class id when asked and keeps it, with the connection that carries it, until the link is
// reset or goes. A step that can fail is named by a ServerCheck that the caller keeps as
// data (its condition and message, and its place in the caller's source): the step's failure
// text is the check's. A link lives on the loop and outlives the promises it hands out.

#include <kj/async.h>

#include <cstdint>
#include <optional>
#include <string>
#include <utility>

#include "platform/com/activation/AsyncInstance.h"
#include "suite/lib/failure/Failure.h"

namespace suite::links {

using common::ServerCheck;

// How a creation came out: its code and, when it failed, the component layer's text.
struct Creation {
  platform::com::HRESULT code = platform::com::E_FAIL;
  std::string errorText;
  bool Succeeded() const { return platform::com::SUCCEEDED(code); }
};

using common::FailureTextOf;
using common::FailWith;

template <typename I>
class AsyncLink {
 public:
  using Interface = I;
  using Client = typename I::Client;

  explicit AsyncLink(std::string clsid) : clsid_(std::move(clsid)) {}
  AsyncLink(const AsyncLink&) = delete;
  AsyncLink& operator=(const AsyncLink&) = delete;

  // Creates the component on this PC (replacing one the link holds); never rejects: the
  // creation's code and text.
  kj::Promise<Creation> Create() {
    return platform::com::CreateInstanceAsync<I>(clsid_).then([this](platform::com::AsyncInstance<I> made) {
      Creation creation{made.code, kj::mv(made.errorText)};
      Reset();
      if (creation.Succeeded()) {
        client_ = kj::mv(made.client);
        connection_ = kj::mv(made.connection);
      }
      return creation;
    });
  }
  // Creates the component; a failed creation fails the promise with the check's text.
  kj::Promise<void> Create(ServerCheck check) {
    return Create().then([check](Creation creation) {
      if (!creation.Succeeded())
        FailWith(check);
    });
  }

  // Whether the link holds its component.
  bool Created() const { return client_.has_value(); }
  // The component's client; the link must hold it.
  Client& client() {
    common::Check(client_.has_value(), "link.Created()", "The link holds no component");
    return *client_;
  }
  // The connection that carries the component (none while the link holds none).
  platform::com::ClientConnection* Connection() { return connection_.get(); }
  // Hands the connection over: the component lives while the client does, the connection
  // while its new owner keeps it.
  kj::Own<platform::com::ClientConnection> TakeConnection() { return kj::mv(connection_); }
  // Drops the component and its connection.
  void Reset() {
    client_.reset();
    connection_ = nullptr;
  }
  const std::string& Clsid() const { return clsid_; }

 private:
  std::string clsid_;
  std::optional<Client> client_;
  kj::Own<platform::com::ClientConnection> connection_;
};

// The reply of a call once the server answered with success (a status that is not
// negative); a refusal fails with the check's text. A call that broke fails as it broke.
template <typename R>
kj::Promise<capnp::Response<R>> Require(capnp::RemotePromise<R>&& sent, ServerCheck check) {
  return sent.then([check](capnp::Response<R>&& reply) -> capnp::Response<R> {
    if (!common::Succeeded(reply))
      FailWith(check);
    return kj::mv(reply);
  });
}

// A component of another server created by its class id for the interface of schema id
// `iid`, for a server that hands it on without calling it; never rejects.
kj::Promise<platform::com::LoopInstance> CreateForInterface(std::string clsid, std::uint64_t iid);

}  // namespace suite::links
