#pragma once
// Registers the maintenance commands of the target shell: file dumps and paging, the
// clocks, directory listing and disk formatting, the boot image copy, the help table, the
// data logger, and the TCP work-task limit variable "tcpWorkTaskLimit".

namespace rc {

void maintenanceCommandsAdd();

}  // namespace rc
