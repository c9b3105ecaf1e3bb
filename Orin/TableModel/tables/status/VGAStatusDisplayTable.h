#pragma once

// The status display pages: per LX or SB board, the page file it shows and the
// display's video mode. The page file must exist in the saved set folder.

#include <cstdint>

#include "Orin/TableModel/core/tables/TableDescription.h"

namespace orin::model {

enum VGAStatusDisplayRowProperties : int32_t {
  VGASTAT_PROP_BOARD = 0,
  VGASTAT_PROP_PAGENAME = 1,  // the page file's name without folder and extension
  VGASTAT_PROP_VIDEOMODE = 2,
};

enum VGADisplays : int32_t {
  VGASTAT_VIDMODE_VC8 = 1,  // colour, 80 columns
  VGASTAT_VIDMODE_VB8 = 2,  // black and white, 80 columns
  VGASTAT_VIDMODE_END = 3,
};

const TableDescription& VGAStatusDisplayTableDescription();

}  // namespace orin::model
