#pragma once
// A client's way to one component of a suite server: the component is created on first
// use (by ProgID or class id, through activation) and kept for the link's life. How a
// failure is raised is the link's raise function: every step names its failure by the raise
// function's `Why` (the member's own text, by default), and a failed step hands the raise
// function what went wrong together with that Why. The default raise function is the
// controls' (RaiseAutomationError). A link is used by one thread at a time.

#include <cstddef>
#include <cstdint>
#include <memory>
#include <optional>
#include <stdexcept>
#include <string>
#include <string_view>
#include <utility>

#include "platform/com/activation/ComPtr.h"
#include "suite/lib/clientkit/AutomationError.h"

namespace suite::clientkit {

// The longest text of a server that a failure carries.
inline constexpr std::size_t kServerTextLimit = 511;

// What went wrong in one step of a link: the creation of its component, or a call (a
// question for another of the component's interfaces included).
struct CallFailure {
  enum class Step { Create, Call };
  Step step = Step::Call;
  std::int32_t result = 0;  // the creation's or the call's code
  std::string_view server;  // the link's server name
  std::string reason;       // Create: the component layer's text
  // Call: the proxy whose call failed.
  std::shared_ptr<platform::com::ProxyCore> proxy;

  // The server's text of the failed call, handed out once; nothing for a creation.
  std::optional<std::string> serverText() const;
  // The result with the server's text (handed out as serverText does).
  ServerAnswer answer() const;
};

// A raise function: `raise(failure, why)` throws the caller's error and never returns.
template <typename R>
concept RaiseFunction = requires(const R& raise, const CallFailure& failure, const typename R::Why& why) {
  raise(failure, why);
};

// The controls' raise function. A failed creation raises 0x800A017C "Error creating a
// <server> object (0x...): <reason>"; a failed call raises 0x800A017C with the server's own
// text (cut to 511 characters) or, when the server gives none, the member's own text. Both
// carry the server's answer (its text as answered).
struct RaiseAutomationError {
  using Why = std::string;  // the member's own text
  [[noreturn]] void operator()(const CallFailure& failure, const std::string& ownText) const;
};

// One call of `proxy` whose failure is an answer, not an error (see ComPtr::call): false when
// it failed, and then its text is dropped, so that no later failure shows it.
template <typename J, typename Send, typename Read>
bool Attempt(platform::com::ComPtr<J>& proxy, Send&& send, Read&& read) {
  if (platform::com::SUCCEEDED(proxy.call(std::forward<Send>(send), std::forward<Read>(read))))
    return true;
  proxy.GetErrorInfo();
  return false;
}

// The fields of a request that has none beyond those its caller sets.
struct NoFields {
  template <typename R>
  void operator()(R&) const {}
};

template <typename I, RaiseFunction Raise = RaiseAutomationError>
class ServerLink {
 public:
  using Why = typename Raise::Why;

  ServerLink(std::string progId, std::string serverName, Raise raise = {})
      : progId_(std::move(progId)), serverName_(std::move(serverName)), raise_(std::move(raise)) {}
  // A link whose component is made on another PC, `host` (on this one when empty).
  ServerLink(std::string progId, std::string serverName, std::optional<std::string> host, Raise raise = {})
      : progId_(std::move(progId)),
        serverName_(std::move(serverName)),
        host_(std::move(host)),
        raise_(std::move(raise)) {}

  // The component, created when there is none; a failed creation raises with `why`.
  platform::com::ComPtr<I>& get(const Why& why = Why{}) {
    if (!proxy_) {
      try {
        proxy_ = platform::com::CreateInstance<I>(progId_, host_);
      } catch (const platform::com::ComError& e) {
        fail({CallFailure::Step::Create, e.code(), serverName_, e.what(), nullptr}, why);
      }
    }
    return proxy_;
  }
  // Whether the component is there (created and not reset).
  bool created() const { return static_cast<bool>(proxy_); }

  // Another interface of the same component; its refusal raises with `why` (E_NOINTERFACE).
  template <typename J>
  platform::com::ComPtr<J> other(const Why& why) {
    auto j = get(why).template QueryInterface<J>();
    if (!j)
      fail({CallFailure::Step::Call, platform::com::E_NOINTERFACE, serverName_, {}, proxy_.core()}, why);
    return j;
  }
  // Another interface of the same component when it offers one, else an empty proxy: the
  // refusal is no failure (its text is dropped).
  template <typename J>
  platform::com::ComPtr<J> offered() {
    auto j = get().template QueryInterface<J>();
    if (!j)
      proxy_.GetErrorInfo();
    return j;
  }

  // One call of the component (see ComPtr::call); a failure raises with `why`.
  template <typename Send, typename Read>
  void call(const Why& why, Send&& send, Read&& read) {
    call(get(why), why, std::forward<Send>(send), std::forward<Read>(read));
  }
  // One call of another interface of the component (from other or offered).
  template <typename J, typename Send, typename Read>
  void call(platform::com::ComPtr<J>& proxy, const Why& why, Send&& send, Read&& read) {
    const platform::com::HRESULT hr = proxy.call(std::forward<Send>(send), std::forward<Read>(read));
    if (platform::com::FAILED(hr))
      fail({CallFailure::Step::Call, hr, serverName_, {}, proxy.core()}, why);
  }
  // One call whose failure is an answer (see Attempt); only a failed creation raises.
  template <typename Send, typename Read>
  bool attempt(Send&& send, Read&& read) {
    return Attempt(get(), std::forward<Send>(send), std::forward<Read>(read));
  }

  // Subscribes a notify object with the component's advise request and returns the cookie
  // (-1 when the answer carries none). `notify` gives the object's capability and runs
  // inside the call's send; `fill` sets the request's other fields.
  template <typename Notify, typename Fill = NoFields>
  std::int32_t advise(const Why& why, Notify&& notify, Fill&& fill = {}) {
    std::int32_t cookie = -1;
    call(
        why,
        [&](auto& c) {
          auto r = c.adviseRequest();
          r.setNotifyIface(notify());
          fill(r);
          return r;
        },
        [&](auto& r) { cookie = r.getCookie(); });
    return cookie;
  }
  // Ends the subscription of `cookie`; `fill` sets the request's other fields.
  template <typename Fill = NoFields>
  void unadvise(const Why& why, std::int32_t cookie, Fill&& fill = {}) {
    call(
        why,
        [&](auto& c) {
          auto r = c.unadviseRequest();
          fill(r);
          r.setCookie(cookie);
          return r;
        },
        [](auto&) {});
  }

  void reset() { proxy_.Release(); }
  void adopt(platform::com::ComPtr<I> proxy) { proxy_ = std::move(proxy); }
  const std::string& progId() const { return progId_; }
  const std::string& serverName() const { return serverName_; }

 private:
  [[noreturn]] void fail(const CallFailure& failure, const Why& why) const {
    raise_(failure, why);
    throw std::logic_error("the raise function of a link to " + serverName_ + " returned");
  }

  std::string progId_;
  std::string serverName_;
  std::optional<std::string> host_;
  Raise raise_;
  platform::com::ComPtr<I> proxy_;
};

// One question to the link's component: `send(client)` builds and sends the request and
// `read(response)` gives the answer; a failure raises as the link's calls do.
template <typename T, typename I, typename Raise, typename Send, typename Read>
T Ask(ServerLink<I, Raise>& link, const typename ServerLink<I, Raise>::Why& why, Send&& send, Read&& read) {
  T value{};
  link.call(why, std::forward<Send>(send), [&](auto& r) { value = read(r); });
  return value;
}

}  // namespace suite::clientkit
