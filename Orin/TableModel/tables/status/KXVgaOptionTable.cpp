#include "Orin/TableModel/tables/status/KXVgaOptionTable.h"

namespace orin::model {

std::string_view KXVgaOptionName(int32_t option) {
  switch (option) {
    case Row_KX_VGA_Option_ConfigurationSetSwapping:
      return "Configuration Swapping";
    case Row_KX_VGA_Option_PMEMClear:
      return "PMEM Clear";
    case Row_KX_VGA_Option_LocalReboot:
      return "Local Reboot";
    case Row_KX_VGA_Option_GlobalReboot:
      return "Global Reboot";
    case Row_KX_VGA_Option_UserDefinedOptions:
      return "User-Defined Options";
    default:
      return {};
  }
}

const TableDescription& KXVgaOptionTableDescription() {
  static const TableDescription d = [] {
    FixedRows fixed{.createRefusal = "Rows cannot be created", .deleteRefusal = "Rows cannot be deleted"};
    for (int32_t option = Row_KX_VGA_Option_ConfigurationSetSwapping; option < Row_Last; ++option)
      fixed.rows.push_back({{KXVGAOPTION_PROP_NAME, Value(std::string(KXVgaOptionName(option)))}});
    return TableDescription{
        .type = TABLE_KXVGAOPTION,
        .tableClass = "KXVgaOptionTable",
        .rowClass = "KXVgaOptionRow",
        .columns = {{KXVGAOPTION_PROP_NAME, "Name", ColumnKind::Text},
                    {KXVGAOPTION_PROP_OPTIONBOOLEAN, "OptionBoolean", ColumnKind::Boolean, false},
                    {KXVGAOPTION_PROP_OPTIONTEXT, "OptionText", ColumnKind::Text}},
        .fixedRows = std::move(fixed),
    };
  }();
  return d;
}

RowPtr KXVgaOption(const TablePtr& options, KXVgaOptionType option) {
  if (!options || option <= Row_None || option >= Row_Last)
    return nullptr;
  return options->Item(Value(int32_t{option}));
}

}  // namespace orin::model
