#pragma once

// Fill/key sets: the companion of each master-control input set, always named
// as its input set is. Each row pairs a fill source (a fixed source, or an
// entry of the input set) with a key source (likewise). A set is made and
// deleted only by its input set, and is never copied.

#include <cstdint>

#include "Orin/TableModel/core/tables/TableDescription.h"

namespace orin::model {

enum FillTypes : int32_t {
  FILL_NONE = 0,
  FILL_KEY1DIR = 1,
  FILL_KEY2DIR = 2,
  FILL_INPUTROW = 3,  // the fill is an input set row
};

enum KeyTypes : int32_t {
  KEY_NONE = 0,
  KEY_ISO1DIR = 1,
  KEY_ISO2DIR = 2,
  KEY_ISO3DIR = 3,
  KEY_ISO4DIR = 4,
  KEY_INPUTROW = 5,  // the key is an input set row
};

// Each reads as the input set row it names, or as the number of its fixed source.
enum VantorFillKeySetRowProperties : int32_t {
  VANTORFILLKEYSET_PROP_FILL = 0,
  VANTORFILLKEYSET_PROP_KEY = 1,
};

enum VantorFillKeySetTableProperties : int32_t {
  VANTORFILLKEYSET_TPROP_NAME = 0,  // the input set's name, read only
  VANTORFILLKEYSET_TPROP_VANTORINPUTSET = 1,
};

const TableDescription& VantorFillKeySetTableDescription();

}  // namespace orin::model
