#pragma once
// The master-control information server's component: IVantorInfo. It keeps, for the whole
// server process, the 18 slot values of each board's channels and the delegation state of
// panels 0 to 14, as its driver last set them, and announces every change to every
// subscriber: onSourcesChanged with the board when slots change, onDelegationChanged when a
// delegation changes. It models nothing of the switcher beyond these values.
// Components live on the server's loop.

#include <array>
#include <cstdint>
#include <map>
#include <memory>

#include "platform/com/server/NotificationList.h"
#include "suite/lib/common/CUnknown.h"
#include "suite/schema/vantorinfo.capnp.h"

namespace suite::vantorinfo {

inline constexpr int kSlots = 18;
inline constexpr int kPanels = 15;

// What the server process keeps; lives on the loop.
struct VantorInfoState {
  std::map<std::int16_t, std::array<std::int16_t, kSlots>> slots;
  std::array<std::int16_t, kPanels> delegations{};
  std::unique_ptr<platform::com::NotificationList<suite::schema::IVantorInfoNotify>> list;

  static VantorInfoState& Get();
};

class VantorInfoComponent final : public suite::common::CvComponent<suite::schema::IVantorInfo> {
 public:
  ~VantorInfoComponent() override;

  kj::Promise<void> advise(AdviseContext context) override;
  kj::Promise<void> unadvise(UnadviseContext context) override;
  kj::Promise<void> getSlots(GetSlotsContext context) override;
  kj::Promise<void> getDelegations(GetDelegationsContext context) override;
  kj::Promise<void> firstPassDone(FirstPassDoneContext context) override;
  kj::Promise<void> setSlots(SetSlotsContext context) override;
  kj::Promise<void> setDelegation(SetDelegationContext context) override;
};

}  // namespace suite::vantorinfo
