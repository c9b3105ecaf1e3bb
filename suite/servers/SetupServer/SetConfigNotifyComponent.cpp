// GCC 12 reports kj's moves of a promised result holding a kj::Own as maybe-uninitialized.
#pragma GCC diagnostic ignored "-Wmaybe-uninitialized"
#include "suite/servers/SetupServer/SetConfigNotifyComponent.h"

#include <algorithm>

#include "platform/com/common/Log.h"
#include "platform/com/activation/RegisteredMessage.h"
#include "platform/com/server/ServerLoop.h"

namespace suite::setup {

using common::Check;
using platform::com::S_OK;

namespace {

struct Entry {
  std::uint64_t owner;  // the component that registered it (its serial number)
  schema::IConfigNotify::Client callback;
  std::int32_t cookie;
  bool ready = false;
};

struct Notifications {
  std::list<Entry> entries;
  std::int32_t lastCookie = 0;
  bool changing = false;
  int liveComponents = 0;
  std::uint64_t lastSerial = 0;
};

Notifications& list() {
  static Notifications n;
  return n;
}

void broadcastReady() {
  try {
    platform::com::RegisteredMessage::Broadcast(SetConfigNotifyComponent::kReady);
  } catch (const std::exception& e) {
    platform::com::logLine(std::string("could not broadcast CONFIG_NOTIFY_READY: ") + e.what());
  }
}

bool allReady() {
  return std::all_of(list().entries.begin(), list().entries.end(), [](const Entry& e) { return e.ready; });
}

// An entry whose client went away (a call to it fails) leaves the list; when it was the
// last one not ready during a change, the others are now all ready.
void dropGone(std::int32_t cookie) {
  auto& entries = list().entries;
  const auto before = entries.size();
  entries.remove_if([cookie](const Entry& e) { return e.cookie == cookie; });
  if (entries.size() == before)
    return;
  platform::com::logLine("notification " + std::to_string(cookie) + " dropped: its client went away");
  if (list().changing && !entries.empty() && allReady())
    broadcastReady();
}

template <typename Call>
void callEach(Call call) {
  for (auto& e : list().entries) {
    platform::com::ServerLoop::current().tasks().add(
        call(e).ignoreResult().catch_([cookie = e.cookie](kj::Exception&&) { dropGone(cookie); }));
  }
}

}  // namespace

SetConfigNotifyComponent::SetConfigNotifyComponent(common::CUnknown* outer)
    : ConfigComponent(outer), serial_(++list().lastSerial) {
  ++list().liveComponents;
}

SetConfigNotifyComponent::~SetConfigNotifyComponent() {
  if (--list().liveComponents == 0) {
    list().entries.clear();
    if (list().changing)
      broadcastReady();
    return;
  }
  // Its registrations stay; but a component also goes when its client's connection breaks:
  // once that has settled, ask each of them whether its client is still there.
  for (auto& e : list().entries) {
    if (e.owner != serial_)
      continue;
    auto callback = e.callback;
    platform::com::ServerLoop::current().tasks().add(
        kj::evalLater([callback, cookie = e.cookie]() mutable {
          auto req = callback.castAs<platform::com::schema::Unknown>().queryInterfaceRequest();
          req.setIid(capnp::typeId<schema::IConfigNotify>());
          return req.send().ignoreResult();
        }).catch_([cookie = e.cookie](kj::Exception&&) { dropGone(cookie); }));
  }
}

void SetConfigNotifyComponent::OnConfigNotifyStart() {
  list().changing = true;
  for (auto& e : list().entries) e.ready = false;
  callEach([](Entry& e) {
    auto req = e.callback.configNotifyStartRequest();
    req.setCookie(e.cookie);
    return req.send();
  });
}

void SetConfigNotifyComponent::OnConfigNotifyComplete() {
  list().changing = false;
  callEach([](Entry& e) {
    auto req = e.callback.configNotifyCompleteRequest();
    req.setCookie(e.cookie);
    return req.send();
  });
}

kj::Promise<void> SetConfigNotifyComponent::notifyStart(NotifyStartContext context) {
  auto p = context.getParams();
  auto fail = [context](const std::string& text) mutable {
    platform::com::setStatus(context.getResults().initStatus(), platform::com::E_FAIL, text);
    common::ReportFailure(text);
  };
  if (!p.hasNotifyIface()) {
    fail(common::ConditionText("notifyiface", nullptr));
    return kj::READY_NOW;
  }
  auto unknown = p.getNotifyIface();
  auto req = unknown.queryInterfaceRequest();
  req.setIid(capnp::typeId<schema::IConfigNotify>());
  return req.send().then(
      [this, context, unknown, fail](auto&& response) mutable {
        if (platform::com::FAILED(response.getStatus().getCode())) {
          fail(common::ConditionText("SUCCEEDED(notifyiface->QueryInterface(IID_IConfigNotify,(void **)&iface))",
                                     nullptr));
          return;
        }
        const auto cookie = ++list().lastCookie;
        list().entries.push_back({serial_, unknown.castAs<schema::IConfigNotify>(), cookie, false});
        auto results = context.getResults();
        platform::com::setStatus(results.initStatus(), S_OK);
        results.setCookie(cookie);
      },
      [fail](kj::Exception&&) mutable {
        fail(common::ConditionText("SUCCEEDED(notifyiface->QueryInterface(IID_IConfigNotify,(void **)&iface))",
                                   nullptr));
      });
}

kj::Promise<void> SetConfigNotifyComponent::isReady(IsReadyContext context) {
  auto results = context.getResults();
  common::Answer(results, [&] { results.setIsReady(list().changing ? 0 : 1); });
  return kj::READY_NOW;
}

kj::Promise<void> SetConfigNotifyComponent::readyForConfigChange(ReadyForConfigChangeContext context) {
  common::Answer(context.getResults(), [&] {
    const auto cookie = context.getParams().getCookie();
    auto& entries = list().entries;
    auto found = std::find_if(entries.begin(), entries.end(), [cookie](const Entry& e) { return e.cookie == cookie; });
    if (found == entries.end())
      throw common::FailureText("Could not find a notification in SetConfigNotifyComponent::ReadyForConfigChange.");
    found->ready = true;
    if (allReady())
      broadcastReady();
  });
  return kj::READY_NOW;
}

kj::Promise<void> SetConfigNotifyComponent::notifyStop(NotifyStopContext context) {
  common::Answer(context.getResults(), [&] {
    const auto cookie = context.getParams().getCookie();
    auto& entries = list().entries;
    auto found = std::find_if(entries.begin(), entries.end(), [cookie](const Entry& e) { return e.cookie == cookie; });
    if (found == entries.end())
      throw common::FailureText("Could not find a notification in SetConfigNotifyComponent::NotifyStop.");
    entries.erase(found);
  });
  return kj::READY_NOW;
}

}  // namespace suite::setup
