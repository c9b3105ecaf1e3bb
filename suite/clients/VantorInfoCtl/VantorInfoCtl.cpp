#include "suite/clients/VantorInfoCtl/VantorInfoCtl.h"

#include <atomic>
#include <functional>

#include <kj/debug.h>

#include "platform/com/common/Delivery.h"
#include "platform/com/lane/Sink.h"
#include "platform/com/server/Server.h"
#include "suite/lib/clientkit/SinkCapability.h"
#include "suite/lib/common/VantorInfoNames.h"

namespace suite::vantorinfo {

using clientkit::Variant;
using clientkit::VarType;

// Shared by the control and its notify object; `control` is cleared (on the UI thread)
// when the control goes, after which the object raises nothing and fails every call.
struct VantorInfoCtl::Link {
  std::atomic<bool> detached{false};
  VantorInfoCtl* control = nullptr;
};

namespace {

class InfoSink final : public schema::IVantorInfoNotify::Server {
 public:
  explicit InfoSink(std::shared_ptr<VantorInfoCtl::Link> link) : link_(std::move(link)) {}
  kj::Promise<void> queryInterface(QueryInterfaceContext c) override {
    const auto iid = c.getParams().getIid();
    const bool ok =
        iid == capnp::typeId<platform::com::schema::Unknown>() || iid == capnp::typeId<schema::IVantorInfoNotify>();
    platform::com::setStatus(c.getResults().initStatus(), ok ? platform::com::S_OK : platform::com::E_NOINTERFACE,
                             ok ? "" : "no such interface");
    return platform::com::SinkDone();
  }
  kj::Promise<void> onDelegationChanged(OnDelegationChangedContext c) override {
    auto p = c.getParams();
    return deliver([cookie = p.getCookie(), time = p.getTime()](VantorInfoCtl& control) {
      control.on.DelegationChanged(cookie, time);
      control.raised(1, {Variant::long_(cookie), Variant::date(time)});
    });
  }
  kj::Promise<void> onSourcesChanged(OnSourcesChangedContext c) override {
    auto p = c.getParams();
    return deliver([board = p.getBoard(), cookie = p.getCookie(), time = p.getTime()](VantorInfoCtl& control) {
      control.on.SourcesChanged(board, cookie, time);
      control.raised(2, {Variant::integer(board), Variant::long_(cookie), Variant::date(time)});
    });
  }

 private:
  kj::Promise<void> deliver(std::function<void(VantorInfoCtl&)> raise) {
    if (link_->detached)
      return KJ_EXCEPTION(FAILED, "0x80004005: the master-control information control has gone");
    platform::com::deliver([link = link_, raise = std::move(raise)] {
      if (link->control)
        raise(*link->control);
    });
    return platform::com::SinkDone();
  }
  std::shared_ptr<VantorInfoCtl::Link> link_;
};

}  // namespace

VantorInfoCtl::VantorInfoCtl() : server_(kProgId, "VantorInfoServer"), link_(std::make_shared<Link>()) {
  link_->control = this;
}

VantorInfoCtl::~VantorInfoCtl() {
  sink_.reset();
  link_->detached = true;
  link_->control = nullptr;
}

std::int32_t VantorInfoCtl::StartNotify() {
  server_.get();
  if (!sink_)
    sink_ = std::make_unique<clientkit::SinkCapability>([link = link_] { return kj::heap<InfoSink>(link); });
  return server_.advise("Failed to start the master-control notifications.", [&] { return sink_->client(); });
}

void VantorInfoCtl::StopNotify(std::int32_t cookie) {
  server_.unadvise("Failed to stop the master-control notifications.", cookie);
}

void VantorInfoCtl::GetSlots(std::int16_t board, std::span<std::int16_t, kSlotCount> slots) {
  server_.call(
      "Failed to get the sources of the board.",
      [&](auto& c) {
        auto r = c.getSlotsRequest();
        r.setBoard(board);
        return r;
      },
      [&](auto& r) {
        auto values = r.getSlots();
        for (int i = 0; i < kSlotCount; ++i) slots[i] = i < static_cast<int>(values.size()) ? values[i] : -1;
      });
}

void VantorInfoCtl::GetDelegations(std::span<std::int16_t, kPanelCount> states) {
  server_.call(
      "Failed to get the panel delegations.", [&](auto& c) { return c.getDelegationsRequest(); },
      [&](auto& r) {
        auto values = r.getStates();
        for (int p = 0; p < kPanelCount; ++p) states[p] = p < static_cast<int>(values.size()) ? values[p] : 0;
      });
}

void VantorInfoCtl::FirstPassDone() {
  server_.call(
      "Failed to report the first pass.", [&](auto& c) { return c.firstPassDoneRequest(); }, [](auto&) {});
}

void VantorInfoCtl::SetSlots(std::int16_t board, std::span<const std::int16_t, kSlotCount> slots) {
  server_.call(
      "Failed to set the sources of the board.",
      [&](auto& c) {
        auto r = c.setSlotsRequest();
        r.setBoard(board);
        auto list = r.initSlots(kSlotCount);
        for (int i = 0; i < kSlotCount; ++i) list.set(i, slots[i]);
        return r;
      },
      [](auto&) {});
}

void VantorInfoCtl::SetDelegation(std::int16_t panel, std::int16_t state) {
  server_.call(
      "Failed to set the panel delegation.",
      [&](auto& c) {
        auto r = c.setDelegationRequest();
        r.setPanel(panel);
        r.setState(state);
        return r;
      },
      [](auto&) {});
}

clientkit::Dispatch VantorInfoCtl::dispatch() {
  using Args = std::span<const Variant>;
  using clientkit::MemberKind;
  return clientkit::Dispatch(
      {
          {1,
           "StartNotify",
           MemberKind::Method,
           {},
           VarType::Long,
           [this](Args) { return Variant::long_(StartNotify()); }},
          {2,
           "StopNotify",
           MemberKind::Method,
           {{"cookie", VarType::Long}},
           VarType::Empty,
           clientkit::noResult([this](Args a) { StopNotify(a[0].toLong()); })},
          {3,
           "GetSources",
           MemberKind::Method,
           {{"board", VarType::Integer}, {"slots", VarType::IntegerArray, true}},
           VarType::Empty,
           nullptr,
           clientkit::withOut([this](std::span<Variant> a) {
             std::array<std::int16_t, kSlotCount> slots{};
             GetSlots(a[0].toInteger(), slots);
             a[1] = Variant::integers({slots.begin(), slots.end()});
           })},
          {4,
           "GetDelegations",
           MemberKind::Method,
           {{"delegations", VarType::IntegerArray, true}},
           VarType::Empty,
           nullptr,
           clientkit::withOut([this](std::span<Variant> a) {
             std::array<std::int16_t, kPanelCount> states{};
             GetDelegations(states);
             a[0] = Variant::integers({states.begin(), states.end()});
           })},
          {5, "FirstPassDone", MemberKind::Method, {}, VarType::Empty, clientkit::noResult([this](Args) {
             FirstPassDone();
           })},
      },
      {
          {1, "DelegationChanged", {{"cookie", VarType::Long}, {"time", VarType::Date}}},
          {2, "SourcesChanged", {{"board", VarType::Integer}, {"cookie", VarType::Long}, {"time", VarType::Date}}},
      });
}

}  // namespace suite::vantorinfo
