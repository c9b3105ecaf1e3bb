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
// beside the password table): its machine's type "Sony Mch" shows status.
constexpr const char* kSampleMachineTypes = "Sony Mch  1            1\r\nDefault   0            0\r\n";

}  // namespace orin::classic
