#pragma once

// The master-control control-panel defaults: per panel (a CP board) the channel
// it controls by default and the machine-control function of each of its eight
// buttons. On every panel that can reach a channel, by default or through its
// system delegation, a button number must mean one function.

#include <cstdint>

#include "Orin/TableModel/core/tables/IRow.h"
#include "Orin/TableModel/core/tables/TableDescription.h"

namespace orin::model {

// Button n (1 to 8) is MACHINECONTROL + n - 1; END_OF is button 8's own id.
enum ControlPanelDefaultRowProperties : int32_t {
  CONTROLPANELDEFAULT_PROP_NAME = 0,  // the panel board's name, read only
  CONTROLPANELDEFAULT_PROP_VANTORPANEL = 1,
  CONTROLPANELDEFAULT_PROP_CHANNEL = 2,
  CONTROLPANELDEFAULT_PROP_MACHINECONTROL = 3,
  CONTROLPANELDEFAULT_PROP_END_OF_MACHINECONTROL = 10,
};

enum MachineControlFunctionTypes : int32_t {
  MCFUNCTION_NONE = 0,
  MCFUNCTION_READY = 1,
  MCFUNCTION_STOP = 2,
  MCFUNCTION_PLAY = 3,
  MCFUNCTION_FF = 4,
  MCFUNCTION_REW = 5,
  MCFUNCTION_MARK = 6,
  MCFUNCTION_CUE = 7,
  MCFUNCTION_RECORD = 8,
  MCFUNCTION_END = 9,
};

constexpr int16_t kMachineControlButtons = 8;

const TableDescription& ControlPanelDefaultTableDescription();

// The function of button `button`; a number outside 1 to 8 records
// "nFunction=<n>" and reads MCFUNCTION_NONE.
int32_t MachineControl(const IRow& defaults, int16_t button);

}  // namespace orin::model
