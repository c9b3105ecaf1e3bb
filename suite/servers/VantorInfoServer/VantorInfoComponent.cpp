#include "suite/servers/VantorInfoServer/VantorInfoComponent.h"

#include <chrono>
#include <ctime>

#include "suite/lib/common/Notification.h"
#include "suite/lib/failure/Check.h"

namespace suite::vantorinfo {

using namespace platform::com;
using suite::schema::IVantorInfoNotify;

namespace {

// Now as days since 1899-12-30, local time.
double Now() {
  const std::time_t t = std::time(nullptr);
  std::tm local{};
  ::localtime_r(&t, &local);
  return static_cast<double>(t + local.tm_gmtoff) / 86400.0 + 25569.0;
}

}  // namespace

VantorInfoState& VantorInfoState::Get() {
  // Made on the server's loop at first use; lasts for the process.
  static auto* state = new VantorInfoState;
  if (!state->list)
    state->list = std::make_unique<NotificationList<IVantorInfoNotify>>(
        ServerLoop::current().settings().outstandingCallLimit, "master-control information subscriber");
  return *state;
}

VantorInfoComponent::~VantorInfoComponent() {
  VantorInfoState::Get().list->MarkOwnerDead(this);
}

kj::Promise<void> VantorInfoComponent::advise(AdviseContext context) {
  auto params = context.getParams();
  if (!params.hasNotifyIface()) {
    suite::common::Answer(context.getResults(), [] { suite::common::Check(false, "notifyiface"); });
    return kj::READY_NOW;
  }
  auto self = thisCap();
  return suite::common::QuerySink<IVantorInfoNotify>(params.getNotifyIface())
      .then([this, self, context](kj::Maybe<IVantorInfoNotify::Client> sink) mutable {
        auto results = context.getResults();
        KJ_IF_MAYBE (s, sink) {
          results.setCookie(static_cast<std::int32_t>(VantorInfoState::Get().list->add(kj::mv(*s), this)));
          setStatus(results.initStatus(), S_OK);
        } else {
          suite::common::RefuseSink(results);
        }
      });
}

kj::Promise<void> VantorInfoComponent::unadvise(UnadviseContext context) {
  VantorInfoState::Get().list->MarkDead(static_cast<std::uint32_t>(context.getParams().getCookie()), this);
  setStatus(context.getResults().initStatus(), S_OK);
  return kj::READY_NOW;
}

kj::Promise<void> VantorInfoComponent::getSlots(GetSlotsContext context) {
  auto& s = VantorInfoState::Get();
  auto results = context.getResults();
  auto slots = results.initSlots(kSlots);
  auto it = s.slots.find(context.getParams().getBoard());
  for (int i = 0; i < kSlots; ++i) slots.set(i, it == s.slots.end() ? -1 : it->second[i]);
  setStatus(results.initStatus(), S_OK);
  return kj::READY_NOW;
}

kj::Promise<void> VantorInfoComponent::getDelegations(GetDelegationsContext context) {
  auto& s = VantorInfoState::Get();
  auto results = context.getResults();
  auto states = results.initStates(kPanels);
  for (int p = 0; p < kPanels; ++p) states.set(p, s.delegations[p]);
  setStatus(results.initStatus(), S_OK);
  return kj::READY_NOW;
}

kj::Promise<void> VantorInfoComponent::firstPassDone(FirstPassDoneContext context) {
  setStatus(context.getResults().initStatus(), S_OK);
  return kj::READY_NOW;
}

kj::Promise<void> VantorInfoComponent::setSlots(SetSlotsContext context) {
  auto params = context.getParams();
  suite::common::Answer(context.getResults(), [&] {
    auto values = params.getSlots();
    suite::common::Check(values.size() == kSlots, "slots.size() == 18");
    auto& s = VantorInfoState::Get();
    auto& kept = s.slots.try_emplace(params.getBoard()).first->second;
    for (int i = 0; i < kSlots; ++i) kept[i] = values[i];
    const std::int16_t board = params.getBoard();
    const double time = Now();
    s.list->fanOut([&](IVantorInfoNotify::Client& sink, const auto& entry) {
      auto request = sink.onSourcesChangedRequest();
      request.setBoard(board);
      request.setCookie(static_cast<std::int32_t>(entry.cookie));
      request.setTime(time);
      return request.send();
    });
  });
  return kj::READY_NOW;
}

kj::Promise<void> VantorInfoComponent::setDelegation(SetDelegationContext context) {
  auto params = context.getParams();
  suite::common::Answer(context.getResults(), [&] {
    const std::int16_t panel = params.getPanel();
    suite::common::Check(panel >= 0 && panel < kPanels, "panel >= 0 && panel < 15");
    auto& s = VantorInfoState::Get();
    s.delegations[panel] = params.getState();
    const double time = Now();
    s.list->fanOut([&](IVantorInfoNotify::Client& sink, const auto& entry) {
      auto request = sink.onDelegationChangedRequest();
      request.setCookie(static_cast<std::int32_t>(entry.cookie));
      request.setTime(time);
      return request.send();
    });
  });
  return kj::READY_NOW;
}

}  // namespace suite::vantorinfo
