#pragma once
// The router control: switch lists, a physical take, security requests and restore lists
// from this PC to the routers, through the router control server (IMatrixControl). Every
// member checks its count and numbers against its message and the active set's levels,
// inputs and outputs first; a refused request raises 0x800A017C and sends nothing. A
// request the server refuses raises its text. Used on the user-interface thread.

#include <cstdint>
#include <optional>
#include <span>

#include "suite/lib/clientkit/Dispatch.h"
#include "suite/lib/clientkit/ServerLink.h"
#include "suite/schema/matrixcontrol.capnp.h"
#include "suite/schema/tables.capnp.h"

namespace suite::controls {

class MatrixControlCtl final : public clientkit::Dispatchable {
 public:
  static constexpr const char* kProgId = "MATRIXCONTROLCTL.MatrixControlCtlCtrl.1";
  static constexpr const char* kServerProgId = "Corvane.Router.Control.Server";

  MatrixControlCtl();
  ~MatrixControlCtl() override;

  // DISPID 1: the server's 16-bit value, kept there and changing nothing else.
  std::int16_t GetRestoreGuard();
  void SetRestoreGuard(std::int16_t value);
  // DISPID 2: entry k switches inputs[k] to outputs[k] on levels[k]; 1 to 18 entries.
  void Take(std::int16_t count, std::span<const std::int16_t> levels, std::span<const std::int16_t> inputs,
            std::span<const std::int16_t> outputs);
  // DISPID 3: one physical take; count is 1, the level is the switcher description's
  // index, input and output are numbers on that level's switcher.
  void PhysicalTake(std::int16_t count, std::int16_t level, std::int16_t input, std::int16_t output);
  // DISPID 4: 1 to 20 security requests; code 5 releases whatever panel holds the lock.
  void Security(std::int16_t count, std::span<const std::int16_t> codes, std::span<const std::int16_t> levels,
                std::span<const std::int16_t> outputs);
  // Not on the automation interface: the panel that the switch lists of Take and TakeWithModes
  // are sent for (a soft panel's own panel of the active set); -1, at first, leaves it to the
  // router control server's "Panel" setting.
  void SetPanel(std::int16_t panel) { panel_ = panel; }
  std::int16_t Panel() const { return panel_; }
  // DISPID 6: as Take with an audio mode per entry; `unused` (99 in every entry) is not sent.
  void TakeWithModes(std::int16_t count, std::span<const std::int16_t> levels, std::span<const std::int16_t> inputs,
                     std::span<const std::int16_t> outputs, std::span<const std::int16_t> modes,
                     std::span<const std::int16_t> unused);
  // DISPID 7: 1 to 18 restore entries with their security (0 none, 1 lock, 3 protect) held
  // for their panels; `constant` (99) is not sent.
  void Restore(std::int16_t count, std::span<const std::int16_t> levels, std::span<const std::int16_t> inputs,
               std::span<const std::int16_t> outputs, std::span<const std::int16_t> codes,
               std::span<const std::int16_t> panels, std::int16_t constant);

  clientkit::Dispatch dispatch() override;

 private:
  struct Ranges {
    std::int16_t levels = 0, inputs = 0, outputs = 0;
  };
  const Ranges& ranges();
  void checkNumbers(std::size_t n, std::span<const std::int16_t> levels, std::span<const std::int16_t> inputs,
                    std::span<const std::int16_t> outputs);

  clientkit::ServerLink<schema::IMatrixControl> server_;
  clientkit::ServerLink<schema::ISwitcherDescription> levels_;
  clientkit::ServerLink<schema::ISwitcherInput> inputs_;
  clientkit::ServerLink<schema::ISwitcherOutput> outputs_;
  std::optional<Ranges> ranges_;
  std::int16_t panel_ = -1;
};

}  // namespace suite::controls
