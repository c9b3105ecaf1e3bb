#pragma once
// A component of another server that a server keeps for all its clients: made by the first
// call that needs it and kept while the server wants it, so that the server's calls cost that
// server no connection each (it admits a bounded number of connections of one peer a minute,
// and the peer is this process, shared by every client). Calls that come while it is being
// made wait for that one creation; a failed creation (which fails the calls waiting with the
// link's failure text) is tried again by the next call. Lives on the server's loop.

#include <kj/async.h>

#include <cstdint>
#include <optional>
#include <string>
#include <utility>

#include "platform/com/activation/AsyncInstance.h"
#include "suite/lib/failure/Failure.h"

namespace suite::links {

template <typename I>
class KeptLink {
 public:
  KeptLink(const char* clsid, const char* failure) : clsid_(clsid), failure_(failure) {}

  kj::Promise<typename I::Client> Get() {
    KJ_IF_MAYBE (client, client_) {
      return typename I::Client(*client);
    }
    if (making_ == nullptr)
      making_ = platform::com::CreateInstanceAsync<I>(clsid_)
                    .then([this](platform::com::AsyncInstance<I> made) {
                      if (platform::com::FAILED(made.code))
                        common::Fail(failure_);
                      client_ = kj::mv(made.client);
                      connection_ = kj::mv(made.connection);
                      ++made_;
                      // What the component answered holds while its connection does.
                      if (connection_.get() != nullptr)
                        watching_ = connection_->network.onDisconnect()
                                        .then([this] { kept.reset(); })
                                        .eagerlyEvaluate([](kj::Exception&&) {});
                    })
                    .fork();
    KJ_IF_MAYBE (making, making_) {
      return making->addBranch().then(
          [this]() -> typename I::Client {
            KJ_IF_MAYBE (client, client_) {
              return typename I::Client(*client);
            }
            common::Fail(failure_);  // dropped meanwhile
          },
          [this](kj::Exception&& e) -> typename I::Client {
            making_ = nullptr;
            kj::throwFatalException(kj::mv(e));
          });
    }
    KJ_UNREACHABLE;
  }
  // Forgets the component (its connection ended, or the server wants it no longer).
  void Drop() {
    kept.reset();
    watching_ = nullptr;
    client_ = nullptr;
    connection_ = nullptr;
    making_ = nullptr;
  }

  // Whether the component is made (and not dropped since).
  bool Holds() const { return client_ != nullptr; }
  // Which making the component handed out now is of: each making counts one.
  std::uint64_t Made() const { return made_; }
  // Forgets the component when it is still the one of making `made`: the calls that found its
  // connection ended make one new component between them, not one each.
  void DropMade(std::uint64_t made) {
    if (made == made_ && client_ != nullptr)
      Drop();
  }

  // An answer of this component that cannot change while the server holds it (the
  // registry's root, say: the configuration server reads it once for all the components it
  // has out), kept so that each call costs no question; forgotten with the component or its
  // connection.
  std::optional<std::string> kept;

 private:
  const char* clsid_;
  const char* failure_;
  kj::Maybe<typename I::Client> client_;
  kj::Own<platform::com::ClientConnection> connection_;
  kj::Maybe<kj::ForkedPromise<void>> making_;
  std::uint64_t made_ = 0;
  kj::Promise<void> watching_ = nullptr;  // the connection's end
};

namespace detail {
template <typename T>
struct ResultsOf;
template <typename R>
struct ResultsOf<capnp::RemotePromise<R>> {
  using Type = R;
};
template <typename P, typename R>
struct ResultsOf<capnp::Request<P, R>> {
  using Type = R;
};
// A call sent: a request's own helpers (suite/lib/requests) give it unsent.
template <typename R>
capnp::RemotePromise<R> Sent(capnp::RemotePromise<R>&& sent) {
  return kj::mv(sent);
}
template <typename P, typename R>
capnp::RemotePromise<R> Sent(capnp::Request<P, R>&& request) {
  return request.send();
}
}  // namespace detail

// Asks the kept component: `ask(client)` sends the call, or gives its request unsent. When the
// component's connection has ended (its server ended or was replaced), makes it once more and
// asks again.
template <typename I, typename Ask>
auto AskKept(KeptLink<I>& kept, Ask ask) {
  using Answer = kj::Promise<
      capnp::Response<typename detail::ResultsOf<decltype(ask(std::declval<typename I::Client&>()))>::Type>>;
  return kept.Get().then([&kept, ask](typename I::Client client) mutable -> Answer {
    Answer asked = detail::Sent(ask(client));
    return asked.catch_([&kept, ask, made = kept.Made()](kj::Exception&& e) mutable -> Answer {
      if (e.getType() != kj::Exception::Type::DISCONNECTED)
        return kj::mv(e);
      kept.DropMade(made);
      return kept.Get().then([ask](typename I::Client client) mutable { return detail::Sent(ask(client)); });
    });
  });
}

}  // namespace suite::links
