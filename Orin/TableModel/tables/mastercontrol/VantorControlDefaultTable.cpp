#include "Orin/TableModel/tables/mastercontrol/VantorControlDefaultTable.h"

#include "Orin/TableModel/enums/EnumerationMaps.h"
#include "Orin/TableModel/rules/Rules.h"
#include "Orin/TableModel/tables/RowHelpers.h"
#include "Orin/TableModel/tables/mastercontrol/MasterControlDescTable.h"

namespace orin::model {

const TableDescription& VantorControlDefaultTableDescription() {
  static const TableDescription d{
      .type = TABLE_VANTORCONTROLDEFAULTS,
      .tableClass = "VantorControlDefaultTable",
      .rowClass = "VantorControlDefaultRow",
      .columns =
          {
              // Dropped silently when the channel is deleted (the channel then deletes the row).
              {VANTORCONTROLDEFAULT_PROP_MCS,
               "MCS",
               ColumnKind::Row,
               {},
               ChannelOnly,
               {},
               {},
               false,
               {.target = TABLE_MASTERCONTROLDESC, .namingProperty = MASTERCONTROLDESC_PROP_NAME, .blankAllowed = false}},
              CodedColumn(VANTORCONTROLDEFAULT_PROP_VIDEOSTANDARD, "VideoStandard", VANTORCONTROLDEFAULT_VS_NONE,
                      ENUM_VANTORCONTROLDEFAULT_VS),
              CodedColumn(VANTORCONTROLDEFAULT_PROP_OFFAIRLEVEL, "OffAirLevel", VANTORCONTROLDEFAULT_OFFAIRLEVEL_NEG_60_dB,
                      ENUM_VANTORCONTROLDEFAULT_OFFAIRLEVEL),
              CodedColumn(VANTORCONTROLDEFAULT_PROP_DIMLEVEL, "DimLevel", VANTORCONTROLDEFAULT_DIMLEVEL_NEG_40_dB,
                      ENUM_VANTORCONTROLDEFAULT_DIMLEVEL),
              CodedColumn(VANTORCONTROLDEFAULT_PROP_OVERRATIO, "OverRatio", VANTORCONTROLDEFAULT_OVERRATIO_12_dB,
                      ENUM_VANTORCONTROLDEFAULT_OVERRATIO),
              CodedColumn(VANTORCONTROLDEFAULT_PROP_AUDIOBALANCE, "AudioBalance",
                      VANTORCONTROLDEFAULT_AUDIOBALANCE_0_dB_CENTER, ENUM_VANTORCONTROLDEFAULT_AUDIOBALANCE),
              CodedColumn(VANTORCONTROLDEFAULT_PROP_AUDIOLEVEL, "AudioLevel", VANTORCONTROLDEFAULT_AUDIOLEVEL_0_dB,
                      ENUM_VANTORCONTROLDEFAULT_AUDIOLEVEL),
              CodedColumn(VANTORCONTROLDEFAULT_PROP_METERGAIN, "MeterGain", VANTORCONTROLDEFAULT_METERGAIN_4_dBu,
                      ENUM_VANTORCONTROLDEFAULT_METERGAIN),
          },
      // The row has no criteria of its own: every id is met.
      .otherCriteria = [](const DescribedRow&, int32_t) { return true; },
      .steps = {CreateIllegalValueRule(VANTORCONTROLDEFAULT_PROP_VIDEOSTANDARD, Value(int32_t{VANTORCONTROLDEFAULT_VS_NONE}),
                                       "The Video Standard cannot be left blank.")},
      .hooks = {.name = [](const DescribedRow& r) { return NameOfReferenced(r, VANTORCONTROLDEFAULT_PROP_MCS); }},
      .extra = ReadOnlyName(VANTORCONTROLDEFAULT_PROP_NAME),
  };
  return d;
}

}  // namespace orin::model
