#pragma once
// The master-control information control: a client program's view of the master-control
// switcher's slot values (the 16 bus sources and two keys of each channel a board serves)
// and of the delegation state of panels 0 to 14, over the master-control information
// server. Event 2 tells that a board's slots changed, event 1 that a delegation changed;
// both are raised on the user-interface loop (the process's Delivery), one at a time. A
// failed call raises AutomationError 0x800A017C with the server's text or the member's own.
// Used on the user-interface thread.

#include <cstdint>
#include <memory>
#include <span>

#include "platform/ui/Event.h"
#include "suite/lib/clientkit/Dispatch.h"
#include "suite/lib/clientkit/ServerLink.h"
#include "suite/lib/clientkit/SinkCapability.h"
#include "suite/schema/vantorinfo.capnp.h"

namespace suite::vantorinfo {

inline constexpr int kSlotCount = 18;
inline constexpr int kPanelCount = 15;

class VantorInfoCtl final : public clientkit::Dispatchable {
 public:
  static constexpr const char* kControlProgId = "VANTORINFOCTL.VantorInfoCtlCtrl.1";

  VantorInfoCtl();
  ~VantorInfoCtl() override;
  VantorInfoCtl(const VantorInfoCtl&) = delete;
  VantorInfoCtl& operator=(const VantorInfoCtl&) = delete;

  std::int32_t StartNotify();            // 1
  void StopNotify(std::int32_t cookie);  // 2
  // 3: the board's 18 slot values into slots[0..17].
  void GetSlots(std::int16_t board, std::span<std::int16_t, kSlotCount> slots);
  // 4: the delegation states of panels 0..14 into states[0..14].
  void GetDelegations(std::span<std::int16_t, kPanelCount> states);
  void FirstPassDone();  // 5: accepted, does nothing

  // The driver's side (vantorsim): sets a board's slots or a panel's delegation state.
  void SetSlots(std::int16_t board, std::span<const std::int16_t, kSlotCount> slots);
  void SetDelegation(std::int16_t panel, std::int16_t state);

  struct Events {
    platform::ui::Event<std::int32_t, double> DelegationChanged;             // 1: cookie, time
    platform::ui::Event<std::int16_t, std::int32_t, double> SourcesChanged;  // 2: board, cookie, time
  } on;

  clientkit::Dispatch dispatch() override;

  struct Link;

 private:
  clientkit::ServerLink<schema::IVantorInfo> server_;
  std::shared_ptr<Link> link_;
  std::unique_ptr<clientkit::SinkCapability> sink_;
};

}  // namespace suite::vantorinfo
