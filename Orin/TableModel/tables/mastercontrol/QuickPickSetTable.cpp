#include "Orin/TableModel/tables/mastercontrol/QuickPickSetTable.h"

#include <string>

#include "Orin/TableModel/core/document/Trace.h"
#include "Orin/TableModel/core/tables/DescribedRow.h"
#include "Orin/TableModel/global/PanelSetLimits.h"
#include "Orin/TableModel/rules/Rules.h"
#include "Orin/TableModel/tables/RowHelpers.h"
#include "Orin/TableModel/tables/panelsets/CategorySetTable.h"
#include "Orin/TableModel/tables/panelsets/PanelSetColumns.h"

namespace orin::model {
namespace {

constexpr int16_t kBlankEntry = -1;

std::vector<std::vector<std::pair<int32_t, Value>>> BlankPicks() {
  return std::vector<std::vector<std::pair<int32_t, Value>>>(kQuickPicks);
}

}  // namespace

const TableDescription& QuickPickSetTableDescription() {
  static const TableDescription d{
      .type = TABLE_QUICKPICKSET,
      .tableClass = "QuickPickSetTable",
      .rowClass = "QuickPickSetRow",
      .columns = {RowReferenceColumn(QUICKPICKSET_PROP_CATEGORY, "Category", TABLE_CATEGORYSET,
                                     {.onDeleted = OnReferenceDeleted::Clear}, CATEGORYSET_PROP_NAME),
                  {QUICKPICKSET_PROP_ENTRY,
                   "Entry",
                   ColumnKind::Integer,
                   int16_t{kBlankEntry},
                   nullptr,
                   {},
                   BlankableNumberText()}},
      .criteria = {{QUICKPICK_CRIT_ISCATEGORYBLANK,
                    [](const DescribedRow& r) { return r.RowRef(QUICKPICKSET_PROP_CATEGORY) == nullptr; }},
                   {QUICKPICK_CRIT_ISENTRYBLANK,
                    [](const DescribedRow& r) { return r.Integer(QUICKPICKSET_PROP_ENTRY) == kBlankEntry; }}},
      .otherCriteria = [](const DescribedRow&, int32_t) { return true; },
      .steps = {CreateDependentCriteriaRule(QUICKPICK_CRIT_ISENTRYBLANK, QUICKPICK_CRIT_ISCATEGORYBLANK,
                                            {QUICKPICKSET_PROP_ENTRY},
                                            "If you specify a category, you must also specify an entry."),
                CreateDependentCriteriaRule(QUICKPICK_CRIT_ISCATEGORYBLANK, QUICKPICK_CRIT_ISENTRYBLANK,
                                            {QUICKPICKSET_PROP_CATEGORY},
                                            "If you specify an entry, you must also specify a category.")},
      .hooks = {.name =
                    [](const DescribedRow& r) {
                      auto category = r.RowRef(QUICKPICKSET_PROP_CATEGORY);
                      return category ? category->Name() : std::string("<none>");
                    }},
      .fixedRows = FixedRows{.rows = BlankPicks()},
      .namedSet =
          NamedSetDescription{
              .properties = {SetNameProperty(QUICKPICKSET_TPROP_NAME),
                             SetReferenceColumn(QUICKPICKSET_TPROP_CATEGORYSET, "CategorySet", TABLE_CATEGORYSET)},
              .categorySetProperty = QUICKPICKSET_TPROP_CATEGORYSET,
              // The eight picks by position, categories moved onto the copy's category set.
              .copy = {.refuse =
                           [](const DescribedMultiTable&, int32_t cpSetType) {
                             trace::Assert(cpSetType == 0, "eCPSetType=" + std::to_string(cpSetType));
                             return std::string();
                           },
                       .categoryProperty = QUICKPICKSET_PROP_CATEGORY,
                       .moveCategory = GetTransformedCategory,
                       .rowLimit = [](int32_t) { return int16_t{kQuickPicks}; }},
          },
  };
  return d;
}

}  // namespace orin::model
