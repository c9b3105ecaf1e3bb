#pragma once

// The facility's video reference: the sync standard of the reference signal and
// a horizontal timing step. The board smart edit adds its one row when the first
// RV, SB or MX board arrives; a set with an RV or MX board must have it.

#include <cstdint>

#include "Orin/TableModel/core/tables/TableDescription.h"

namespace orin::model {

enum VideoReferenceRowProperties : int32_t {
  VIDEOREFERENCE_PROP_SYNCSTANDARD = 0,
  VIDEOREFERENCE_PROP_HORIZONTAL = 1,
};

enum SyncStandards : int32_t {
  SYNCSTANDARD_NTSC = 1,
  SYNCSTANDARD_PAL = 2,
  SYNCSTANDARD_1080i60Hz = 3,
  SYNCSTANDARD_1080i50Hz = 4,
  SYNCSTANDARD_1080i5994Hz = 5,
};

enum HorizontalValues : int32_t {
  HORIZONTAL_095 = 1,
  HORIZONTAL_100 = 2,
  HORIZONTAL_105 = 3,
  HORIZONTAL_110 = 4,
  HORIZONTAL_115 = 5,
  HORIZONTAL_120 = 6,
  HORIZONTAL_125 = 7,
  HORIZONTAL_130 = 8,
};

const TableDescription& VideoReferenceTableDescription();

}  // namespace orin::model
