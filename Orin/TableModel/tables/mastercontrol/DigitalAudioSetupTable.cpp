#include "Orin/TableModel/tables/mastercontrol/DigitalAudioSetupTable.h"

#include "Orin/TableModel/enums/EnumerationMaps.h"
#include "Orin/TableModel/tables/RowHelpers.h"
#include "Orin/TableModel/tables/network/NetworkDescriptionTable.h"

namespace orin::model {

const TableDescription& DigitalAudioSetupTableDescription() {
  static const TableDescription d{
      .type = TABLE_DIGITALAUDIOSETUP,
      .tableClass = "DigitalAudioSetupTable",
      .rowClass = "DigitalAudioSetupRow",
      .columns =
          {
              // Dropped silently when the board is deleted (the board's smart edit deletes the row).
              {DIGITALAUDIOSETUP_PROP_DIGITALAUDIOPROCESSOR,
               "DigitalAudioProcessor",
               ColumnKind::Row,
               {},
               BoardOnly,
               {},
               {},
               false,
               {.target = TABLE_NETWORKDESCRIPTION,
                .namingProperty = NETDESC_PROP_NAME,
                .criterion = NETDESC_CRIT_IS_DA,
                .blankAllowed = false}},
              CodedColumn(DIGITALAUDIOSETUP_PROP_REFERENCEMODE, "ReferenceMode", DAP_REFERENCEMODE_48kHz_AES_AUTO,
                      ENUM_DAP_REFERENCEMODES),
              CodedColumn(DIGITALAUDIOSETUP_PROP_INRESOLUTION, "InResolution", DAP_INRESOLUTION_AUTO_24BIT,
                      ENUM_DAP_INRESOLUTIONS),
              {DIGITALAUDIOSETUP_PROP_VBITENABLE, "VBitEnable", ColumnKind::Boolean, false},
              CodedColumn(DIGITALAUDIOSETUP_PROP_RATECONVERT, "RateConvert", DAP_RATECONVERT_AUTO_SENSE,
                      ENUM_DAP_RATECONVERTS),
              CodedColumn(DIGITALAUDIOSETUP_PROP_OUTRESOLUTION, "OutResolution", DAP_OUTRESOLUTION_20SIG_20SENT,
                      ENUM_DAP_OUTRESOLUTIONS),
              CodedColumn(DIGITALAUDIOSETUP_PROP_VUMETERREFERENCE, "VUMeterReference", DAP_METERREFERENCE_NEG_20dB,
                      ENUM_DAP_METERREFERENCES),
              CodedColumn(DIGITALAUDIOSETUP_PROP_PPMMETERREFERENCE, "PPMMeterReference", DAP_METERREFERENCE_NEG_20dB,
                      ENUM_DAP_METERREFERENCES),
          },
      // The row has no criteria of its own: every id is met.
      .otherCriteria = [](const DescribedRow&, int32_t) { return true; },
      .hooks = {.name =
                    [](const DescribedRow& r) {
                      return NameOfReferenced(r, DIGITALAUDIOSETUP_PROP_DIGITALAUDIOPROCESSOR);
                    }},
      .extra = ReadOnlyName(DIGITALAUDIOSETUP_PROP_NAME),
  };
  return d;
}

}  // namespace orin::model
