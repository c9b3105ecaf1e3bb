#include "Orin/TableModel/tables/panelsets/SequenceSetTable.h"

#include "Orin/TableModel/core/tables/DescribedMultiTable.h"
#include "Orin/TableModel/core/values/ValueHelpers.h"
#include "Orin/TableModel/enums/EnumerationMaps.h"
#include "Orin/TableModel/global/PanelSetLimits.h"
#include "Orin/TableModel/rules/Rules.h"
#include "Orin/TableModel/tables/panelsets/LevelYNString.h"
#include "Orin/TableModel/tables/panelsets/PanelSetColumns.h"
#include "Orin/TableModel/tables/switchers/LogicalTables.h"

namespace orin::model {

const TableDescription& SequenceSetTableDescription() {
  static const TableDescription d{
      .type = TABLE_SEQUENCESET,
      .tableClass = "SequenceSetTable",
      // The row class is SequenceSEtRow; its instances count under this name.
      .rowClass = "SequenceSetRow",
      .columns = {MnemonicColumn(SEQUENCESET_PROP_NAME, GetSequenceSetMnemonicLength),
                  RowReferenceColumn(SEQUENCESET_PROP_LOGICALINPUT, "LogicalInput", TABLE_LOGICALINPUT,
                                     {.onDeleted = OnReferenceDeleted::DeleteSelf}, LOGINP_PROP_NAME),
                  RowReferenceColumn(SEQUENCESET_PROP_LOGICALOUTPUT, "LogicalOutput", TABLE_LOGICALOUTPUT,
                                     {.onDeleted = OnReferenceDeleted::DeleteSelf}, LOGOUT_PROP_NAME),
                  LevelsColumn(SEQUENCESET_PROP_LEVELS)},
      .steps = {CreateIllegalValueRule(SEQUENCESET_PROP_NAME, Value(std::string()), std::string(kBlankMnemonic)),
                CreateIllegalValueRule(SEQUENCESET_PROP_LOGICALINPUT, Value(Value::RowRef()), std::string(kNoInput)),
                CreateIllegalValueRule(SEQUENCESET_PROP_LOGICALOUTPUT, Value(Value::RowRef()),
                                       std::string(kNoOutput)),
                CreateYNSelectedRule(SEQUENCESET_PROP_LEVELS, CRIT_NONE, "At least one level must be selected.")},
      .namedSet = NamedSetDescription{
          .properties = {SetNameProperty(SEQUENCESET_TPROP_NAME),
                         SetTypeProperty(SEQUENCESET_TPROP_CPSETTYPE, ENUM_SEQSET_CPTYPES)},
          .setTypeProperty = SEQUENCESET_TPROP_CPSETTYPE,
          .meetsCriteria =
              [](const DescribedTable& table, int32_t criteriaId) {
                if (criteriaId != CPSEQSET_CRIT_IS_8_CHAR)
                  return true;
                const auto& set = dynamic_cast<const DescribedMultiTable&>(table);
                return GetSequenceSetMnemonicLength(CLong(set.Property(SEQUENCESET_TPROP_CPSETTYPE))) == 8;
              },
          .copy = {.mnemonicProperty = SEQUENCESET_PROP_NAME, .mnemonicLength = GetSequenceSetMnemonicLength},
      }};
  return d;
}

}  // namespace orin::model
