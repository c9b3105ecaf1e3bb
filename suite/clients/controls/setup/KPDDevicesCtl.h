#pragma once
// The panel devices table control: the control panels of the active set with their names,
// and the input, output and level set names that the panels use, with whether the soft
// panels support each. Used on the user-interface thread.

#include <cstdint>
#include <string>

#include "suite/lib/clientkit/Dispatch.h"
#include "suite/lib/clientkit/ServerLink.h"
#include "suite/schema/tables.capnp.h"

namespace suite::controls {

class KPDDevicesCtl final : public clientkit::Dispatchable {
 public:
  static constexpr const char* kProgId = "KPDDEVICESCTL.KPDDevicesCtlCtrl.1";

  KPDDevicesCtl();

  std::int16_t NumInputSets();                    // 1
  std::int16_t NumOutputSets();                   // 2
  std::int16_t NumLevelSets();                    // 3
  std::int16_t NumPanels();                       // 4
  std::string InputSetName(std::int16_t index);   // 6
  std::string OutputSetName(std::int16_t index);  // 7
  std::string LevelSetName(std::int16_t index);   // 8
  bool InputSetSupported(std::int16_t index);     // 9
  bool OutputSetSupported(std::int16_t index);    // 10
  bool LevelSetSupported(std::int16_t index);     // 11
  std::string PanelName(std::int16_t panel);      // 13

  // Not on the automation interface: for the programs that read the panels through this
  // control.
  // Creates the server's component now rather than at the first call; raises its failure.
  void Connect();
  std::int32_t PanelId(std::int16_t panel);
  std::int16_t MnemonicLength(std::int16_t panel);
  // The names of the sets the panel uses.
  std::string PanelInputSetName(std::int16_t panel);
  std::string PanelOutputSetName(std::int16_t panel);
  std::string PanelLevelSetName(std::int16_t panel);

  clientkit::Dispatch dispatch() override;

 private:
  clientkit::ServerLink<schema::IKPDDevices> table_;
};

}  // namespace suite::controls
