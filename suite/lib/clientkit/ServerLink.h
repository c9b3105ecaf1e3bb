#pragma once
// A client's way to one component of a suite server: the component is created on first
// use (by ProgID, through activation) and kept for the client's life. A failed creation
// raises 0x800A017C "Error creating a <server> object (0x...): <reason>"; a failed call
// raises 0x800A017C with the server's own text (at most 511 characters), or the member's
// own text when the server gives none. A link is used by one thread at a time.

#include <cstddef>
#include <cstdint>
#include <optional>
#include <string>
#include <utility>

#include "platform/com/ComPtr.h"
#include "suite/lib/clientkit/AutomationError.h"

namespace suite::clientkit {

// The longest text of a server that a failure carries.
inline constexpr std::size_t kServerTextLimit = 511;

// Raises the server's text (cut to 511 characters) or, without one, `ownText`; the error
// carries the call's result and the server's text as answered.
[[noreturn]] void RaiseServerFailure(std::int32_t result, std::optional<std::string> serverText,
                                     const std::string& ownText);
// Raises the failure to create a server's component.
[[noreturn]] void RaiseCreationFailure(const std::string& serverName, const platform::com::ComError& e);

// The fields of a request that has none beyond those its caller sets.
struct NoFields {
  template <typename R>
  void operator()(R&) const {}
};

template <typename I>
class ServerLink {
 public:
  ServerLink(std::string progId, std::string serverName)
      : progId_(std::move(progId)), serverName_(std::move(serverName)) {}

  platform::com::ComPtr<I>& get() {
    if (!proxy_) {
      try {
        proxy_ = platform::com::CreateInstance<I>(progId_);
      } catch (const platform::com::ComError& e) {
        RaiseCreationFailure(serverName_, e);
      }
    }
    return proxy_;
  }
  // Another interface of the same component; raises the member's text when it has none.
  template <typename J>
  platform::com::ComPtr<J> other(const std::string& ownText) {
    auto j = get().template QueryInterface<J>();
    if (!j)
      RaiseServerFailure(platform::com::E_NOINTERFACE, get().GetErrorInfo(), ownText);
    return j;
  }

  // One call of the component (see ComPtr::call); raises its failure.
  template <typename Send, typename Read>
  void call(const std::string& ownText, Send&& send, Read&& read) {
    call(get(), ownText, std::forward<Send>(send), std::forward<Read>(read));
  }
  template <typename J, typename Send, typename Read>
  static void call(platform::com::ComPtr<J>& proxy, const std::string& ownText, Send&& send, Read&& read) {
    const platform::com::HRESULT hr = proxy.call(std::forward<Send>(send), std::forward<Read>(read));
    if (platform::com::FAILED(hr))
      RaiseServerFailure(hr, proxy.GetErrorInfo(), ownText);
  }

  // Subscribes a notify object with the component's advise request and returns the cookie
  // (-1 when the answer carries none). `notify` gives the object's capability and runs
  // inside the call's send; `fill` sets the request's other fields.
  template <typename Notify, typename Fill = NoFields>
  std::int32_t advise(const std::string& ownText, Notify&& notify, Fill&& fill = {}) {
    std::int32_t cookie = -1;
    call(
        ownText,
        [&](auto& c) {
          auto r = c.adviseRequest();
          r.setNotifyIface(notify());
          fill(r);
          return r.send();
        },
        [&](auto& r) { cookie = r.getCookie(); });
    return cookie;
  }
  // Ends the subscription of `cookie`; `fill` sets the request's other fields.
  template <typename Fill = NoFields>
  void unadvise(const std::string& ownText, std::int32_t cookie, Fill&& fill = {}) {
    call(
        ownText,
        [&](auto& c) {
          auto r = c.unadviseRequest();
          fill(r);
          r.setCookie(cookie);
          return r.send();
        },
        [](auto&) {});
  }

  void reset() { proxy_.Release(); }
  void adopt(platform::com::ComPtr<I> proxy) { proxy_ = std::move(proxy); }
  const std::string& progId() const { return progId_; }
  const std::string& serverName() const { return serverName_; }

 private:
  std::string progId_;
  std::string serverName_;
  platform::com::ComPtr<I> proxy_;
};

// One question to the link's component: `send(client)` builds and sends the request and
// `read(response)` gives the answer; a failure raises as the link's calls do.
template <typename T, typename I, typename Send, typename Read>
T Ask(ServerLink<I>& link, const std::string& ownText, Send&& send, Read&& read) {
  T value{};
  link.call(ownText, std::forward<Send>(send), [&](auto& r) { value = read(r); });
  return value;
}

}  // namespace suite::clientkit
