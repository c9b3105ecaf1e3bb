#pragma once

#include "Orin/ClassicSet/folder/LegacyConfiguration.h"

namespace orin::classic {

// The sample facility: an active/standby pair of control boards with other board types, a
// studio router and a master-control router with several levels, a tie-line path, panel sets,
// a control panel, a machine, time and video reference, display options, a Y-line, the
// master-control tables and the common password table.
constexpr const char* kSampleSetName = "STUDIO";
void fillSampleFacility(LegacyConfiguration& config);
// The installation's machine type table of the sample ("dev_type" of the common folder,
// beside the password table): its machine's type "Sony Mch" shows status; "DXC1-MI" is the
// type of its DXC panel.
constexpr const char* kSampleMachineTypes =
    "Sony Mch  1            1\r\nDefault   0            0\r\nDXC1-MI   2            0\r\n";
// The installation's control-panel models of the sample ("cp_info" of the common folder): the
// CP-7100 a wide Cp7100 panel (0xEEE8, 98 categories), the CP-ESLAN a Cp7100 panel of 20
// categories (0xEEEA) whose sets the soft panels open, the other models with numbers of panels whose sets the
// control processor does not read.
constexpr const char* kSampleControlPanels =
    "7\r\nCP-7100 8 8 98 EEE8 8 SOURCES DESTS\r\nCP-ESLAN 8 8 20 EEEA 8 SOURCES DESTS\r\nCP6350/8 4 4 20 6358 4 none none\r\n"
    "TALLY_EX 4 4 0 0E01 4 none none\r\nMI6140/T 4 4 0 6140 4 none none\r\nUMD7C 8 8 0 07C0 8 none none\r\n"
    "TSL-UMD 8 8 0 0751 8 none none\r\n";

}  // namespace orin::classic
