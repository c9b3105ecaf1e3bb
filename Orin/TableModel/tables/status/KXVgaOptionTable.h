#pragma once

// The five options of the control processor's system command page, one fixed
// row each, made with the table in KXVgaOptionType order and addressed by
// position. Rows can be neither created nor deleted.

#include <cstdint>

#include "Orin/TableModel/core/tables/ITable.h"
#include "Orin/TableModel/core/tables/TableDescription.h"

namespace orin::model {

enum KXVgaOptionType : int32_t {
  Row_None = 0,
  Row_KX_VGA_Option_ConfigurationSetSwapping = 1,
  Row_KX_VGA_Option_PMEMClear = 2,
  Row_KX_VGA_Option_LocalReboot = 3,
  Row_KX_VGA_Option_GlobalReboot = 4,
  Row_KX_VGA_Option_UserDefinedOptions = 5,
  Row_Last = 6,
};

enum KXVgaOptionRowProperties : int32_t {
  KXVGAOPTION_PROP_NAME = 0,
  KXVGAOPTION_PROP_OPTIONBOOLEAN = 1,
  KXVGAOPTION_PROP_OPTIONTEXT = 2,  // the command of the user-defined option
};

const TableDescription& KXVgaOptionTableDescription();

// The option's row name ("PMEM Clear"); the empty text for any other value.
std::string_view KXVgaOptionName(int32_t option);
// The row of that option: the table's row at that position; none outside 1 to 5.
RowPtr KXVgaOption(const TablePtr& options, KXVgaOptionType option);

}  // namespace orin::model
