#pragma once
// What client code holds of a component: the synchronous proxy of one interface (ComPtr), its
// call with the status and error text of each answer, QueryInterface, and CreateInstance, which
// finds the class's server through the class table, starting it when none runs.

#include <capnp/capability.h>
#include <capnp/schema.h>

#include <functional>
#include <memory>
#include <mutex>
#include <optional>
#include <string>
#include <string_view>
#include <type_traits>

#include "platform/com/common/HResult.h"
#include "platform/com/activation/Runtime.h"
#include "platform/com/schema/com.capnp.h"

namespace platform::com {

namespace detail {

struct ClientConnection;

// What every proxy of one created component shares: the capability and its connection
// (both living on the RPC thread), and the proxy's last error text.
class ProxyCore {
 public:
  ProxyCore(std::shared_ptr<ClientConnection> connection, capnp::Capability::Client object, std::string what);
  ~ProxyCore();
  ProxyCore(const ProxyCore&) = delete;
  ProxyCore& operator=(const ProxyCore&) = delete;

  // Only on the RPC thread.
  capnp::Capability::Client& object() { return *object_; }
  const std::string& what() const { return what_; }
  // The connection that carries the component; a component that one of its calls answered
  // (a capability result) shares it: ProxyCore(connection(), capability, what) on the RPC thread.
  const std::shared_ptr<ClientConnection>& connection() const { return connection_; }

  void keepError(std::string text);
  std::optional<std::string> takeError();

 private:
  std::shared_ptr<ClientConnection> connection_;
  capnp::Capability::Client* object_;
  std::string what_;  // "class {clsid} at <endpoint>", for texts
  std::mutex mutex_;
  std::optional<std::string> lastError_;  // guarded by mutex_
};

std::shared_ptr<ProxyCore> createInstance(std::string_view clsidOrProgId, const std::optional<std::string>& host,
                                          std::uint64_t iid);

// Makes the interface known to a local connection's lane (Lane.h).
void knowInterface(capnp::InterfaceSchema schema);

// What one call of a ComPtr found, apart from the typed request and results: its code, and a
// failure's text. Kept out of ComPtr::call so that each call's instance holds only its own
// request and read.
class CallAnswer {
 public:
  // Takes the answer's status; true when the call succeeded and its results are to be read.
  bool take(schema::Status::Reader status);
  // Runs the call (`start`, on the RPC thread) for `core`: a ComError ends it with its code
  // and text, and a failure's text is kept in `core` (a failure without a text keeps the text
  // before). Gives the code; E_FAIL when no answer came.
  HRESULT run(ProxyCore& core, const std::function<kj::Promise<void>()>& start);

  // A callable's reference, for a function that calls it only before it returns: one pointer
  // to the callable and one to the function that calls it by its type.
  template <typename Signature>
  class Ref;
  template <typename R, typename... A>
  class Ref<R(A...)> {
   public:
    template <typename F>
    Ref(F& f) : target_(&f), call_([](void* t, A... a) -> R { return (*static_cast<F*>(t))(a...); }) {}
    R operator()(A... a) const { return call_(target_, a...); }

   private:
    void* target_;
    R (*call_)(void*, A...);
  };
  // Runs a call whose request `make(object)` builds unsent (on the RPC thread, `object` the
  // core's capability): sends it and hands its answer, untyped, to `read`, which takes the
  // status and reads the results; otherwise as run. One function for every request type, so
  // that a call's instance holds only its request's making and its results' read.
  HRESULT send(ProxyCore& core, Ref<kj::Own<capnp::RequestHook>(capnp::Capability::Client&)> make,
               Ref<void(capnp::Response<capnp::AnyPointer>&)> read);

 private:
  HRESULT hr_ = E_FAIL;
  std::string text_;
  // A failure that carries no text leaves the text kept before.
  bool withText_ = true;
};

// The results type of a request not yet sent; void for anything else (a promise sent).
template <typename T>
struct UnsentRequest {
  using Results = void;
};
template <typename P, typename R>
struct UnsentRequest<capnp::Request<P, R>> {
  using Results = R;
};

}  // namespace detail

// What the proxies of one component share, kept apart from a ComPtr by code that holds a
// component by its interface's id (a link, a failure's text); and its creation so.
using ProxyCore = detail::ProxyCore;
using detail::createInstance;

// A synchronous proxy of a component interface I. Copies share the component and its
// error text. Calls may be made from any thread except the RPC thread; each waits for
// its answer. Releasing the last copy releases the component.
template <typename I>
class ComPtr {
 public:
  ComPtr() = default;
  explicit ComPtr(std::shared_ptr<detail::ProxyCore> core) : core_(std::move(core)) {
    // Its methods may go by a local connection's lane (see Lane.h).
    static const bool known = (detail::knowInterface(capnp::Schema::from<I>().asInterface()), true);
    (void)known;
  }

  explicit operator bool() const { return core_ != nullptr; }
  void Release() { core_.reset(); }

  // Calls one method: `send(typename I::Client&)` builds and sends the request (on the RPC
  // thread) and `read(response)` copies what the caller needs out of the results, which
  // carry `status`. Returns the status code; a failure's text is kept for GetErrorInfo (a
  // failure without a text keeps the text before).
  // A broken connection gives RPC_E_DISCONNECTED. `send` may instead return the request
  // unsent (its `...Request()` with the fields set): the call then sends it by one untyped
  // path for every request type, and `read` is handed the results as before.
  template <typename Send, typename Read>
  HRESULT call(Send&& send, Read&& read) {
    detail::CallAnswer answer;
    using Results = typename detail::UnsentRequest<
        std::remove_cvref_t<std::invoke_result_t<Send&, typename I::Client&>>>::Results;
    if constexpr (!std::is_void_v<Results>) {
      auto make = [&](capnp::Capability::Client& object) {
        auto client = object.template castAs<I>();
        return capnp::RequestHook::from(send(client));
      };
      auto take = [&](capnp::Response<capnp::AnyPointer>& untyped) {
        // The untyped answer holds the message while `read` runs.
        capnp::Response<Results> response(untyped.getAs<Results>(), kj::Own<capnp::ResponseHook>());
        if (answer.take(response.getStatus()))
          read(response);
      };
      return answer.send(*core_, make, take);
    } else {
      return answer.run(*core_, [&]() -> kj::Promise<void> {
        auto client = core_->object().template castAs<I>();
        return send(client).then([&](auto&& response) {
          if (answer.take(response.getStatus()))
            read(response);
        });
      });
    }
  }
  template <typename Send>
  HRESULT call(Send&& send) {
    return call(std::forward<Send>(send), [](auto&) {});
  }

  // The text of this proxy's last failed call, handed out once; then nothing until the
  // next failure.
  std::optional<std::string> GetErrorInfo() { return core_->takeError(); }

  // Asks the component for interface J: a proxy of the same component (sharing its
  // error text), or an empty one with the code (E_NOINTERFACE when it has no J).
  template <typename J>
  ComPtr<J> QueryInterface(HRESULT* result = nullptr) {
    HRESULT hr = call([](auto& client) {
      auto req = client.template castAs<schema::Unknown>().queryInterfaceRequest();
      req.setIid(capnp::typeId<J>());
      return req;
    });
    if (result)
      *result = hr;
    if (FAILED(hr))
      return {};
    return ComPtr<J>(core_);
  }

  const std::shared_ptr<detail::ProxyCore>& core() const { return core_; }

 private:
  std::shared_ptr<detail::ProxyCore> core_;
};

// A PC's name as a component may be created on: a host name (labels of letters, digits and
// inner hyphens, at most 63 characters each and 253 in all) or an IPv4 or IPv6 address.
// Throws ComError(E_INVALIDARG) for anything else; a remote creation checks it first.
void CheckHostName(const std::string& host);

// Creates a component of the class named by a braced class id or a ProgID and gives its
// interface I. The class's server is found through the class table and started when
// none runs; `host` (or the class's RemoteServerName) creates it on that PC.
// Throws ComError: REGDB_E_CLASSNOTREG, CO_E_SERVER_EXEC_FAILURE, E_NOINTERFACE,
// E_ACCESSDENIED, RPC_S_SERVER_UNAVAILABLE or the server's own code.
template <typename I>
ComPtr<I> CreateInstance(std::string_view clsidOrProgId, const std::optional<std::string>& host = std::nullopt) {
  return ComPtr<I>(detail::createInstance(clsidOrProgId, host, capnp::typeId<I>()));
}

}  // namespace platform::com
