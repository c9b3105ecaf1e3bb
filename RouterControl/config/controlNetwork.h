#pragma once
// The board's start on the control network: the BOOTP information, the control-center
// link (which brings the code and configuration up to date and restores the set), the
// configuration-version responder and the board-information responder, in that order.
//
// The start runs only when the boot line names a network interface that this host
// has; a board without one sends nothing and opens no port.

namespace rc {

// Registers the shell commands of the control network (bootpShow, enetInterfaceName,
// doReboot).
void controlNetworkCommandsAdd();

// 1 when the board has no network interface (nothing started); 0 when started;
// -1 when a fatal step failed (reported with its event; the board keeps running
// without the failed parts).
int controlNetworkStart();

}  // namespace rc
