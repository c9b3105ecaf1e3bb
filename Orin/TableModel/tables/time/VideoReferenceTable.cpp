#include "Orin/TableModel/tables/time/VideoReferenceTable.h"

#include <string>

#include "Orin/TableModel/core/document/Trace.h"
#include "Orin/TableModel/enums/EnumerationMaps.h"
#include "Orin/TableModel/rules/Rules.h"
#include "Orin/TableModel/tables/network/NetworkDescriptionTable.h"

namespace orin::model {

const TableDescription& VideoReferenceTableDescription() {
  static const TableDescription d{
      .type = TABLE_VIDEOREFERENCE,
      .tableClass = "VideoReferenceTable",
      .rowClass = "VideoReferenceRow",
      .columns = {{VIDEOREFERENCE_PROP_SYNCSTANDARD, "SyncStandard", ColumnKind::Long, int32_t{SYNCSTANDARD_NTSC},
                   nullptr, {}, {}, false, {.enumerationMap = ENUM_SYNCSTANDARD}},
                  {VIDEOREFERENCE_PROP_HORIZONTAL, "Horizontal", ColumnKind::Long, int32_t{HORIZONTAL_105}, nullptr,
                   {}, {}, false, {.enumerationMap = ENUM_HORIZONTAL}}},
      // The row knows no criteria: every id is met, and any but 0 is recorded.
      .otherCriteria =
          [](const DescribedRow&, int32_t criteriaId) {
            trace::Assert(criteriaId == CRIT_NONE, "nCriteriaId=" + std::to_string(criteriaId));
            return true;
          },
      .steps = {CreateConditionalMinRowsRule(
          TableOf(TABLE_NETWORKDESCRIPTION), ThisTable(), NETDESC_CRIT_IS_RV_MX, CRIT_NONE, 1,
          "The Video Reference table must have an entry because there is an Ravelin or Matrix Controller board in the "
          "system.")},
      .hooks = {.name = [](const DescribedRow&) { return std::string("The one and only Video Standard row!"); }},
  };
  return d;
}

}  // namespace orin::model
