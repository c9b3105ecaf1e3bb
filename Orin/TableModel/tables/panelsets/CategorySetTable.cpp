#include "Orin/TableModel/tables/panelsets/CategorySetTable.h"

#include "Orin/TableModel/core/tables/DescribedRow.h"
#include "Orin/TableModel/core/document/Trace.h"
#include "Orin/TableModel/core/tables/ITable.h"
#include "Orin/TableModel/core/values/ValueHelpers.h"
#include "Orin/TableModel/enums/EnumerationMaps.h"
#include "Orin/TableModel/global/PanelSetLimits.h"

namespace orin::model {
namespace {

// An empty category reads as one blank wherever its name is read.
std::string Shown(const std::string& name) {
  return name.empty() ? std::string(" ") : name;
}

}  // namespace

const TableDescription& CategorySetTableDescription() {
  static const TableDescription d{
      .type = TABLE_CATEGORYSET,
      .tableClass = "CategorySetTable",
      .rowClass = "CategorySetRow",
      .columns = {{CATEGORYSET_PROP_NAME,
                   "Name",
                   ColumnKind::Text,
                   {},
                   nullptr,
                   {},
                   {.read = [](const Value& stored) { return Value(Shown(ToText(stored))); }},
                   false,
                   {.maxLengthBySetType = GetCategorySetMnemonicLength}}},
      // Category sets have no validation steps of their own.
      .hooks = {.name = [](const DescribedRow& r) { return Shown(r.Text(CATEGORYSET_PROP_NAME)); }},
      .namedSet = NamedSetDescription{
          .properties = {{CATEGORYSET_TPROP_NAME, "Name", ColumnKind::Text},
                         {CATEGORYSET_TPROP_CPSETTYPE,
                          "CPSetType",
                          ColumnKind::Long,
                          {},
                          nullptr,
                          {},
                          {},
                          false,
                          {.enumerationMap = ENUM_CATSET_CPTYPES}}},
          .setTypeProperty = CATEGORYSET_TPROP_CPSETTYPE,
          // A copy holds exactly the new type's category limit: the first
          // categories cut to its mnemonic length, then " " rows; limit 0 copies all.
          .copy = {.mnemonicProperty = CATEGORYSET_PROP_NAME,
                   .mnemonicLength = GetCategorySetMnemonicLength,
                   .rowLimit = GetCategoryLimit,
                   .fillMnemonic = " "},
      }};
  return d;
}

int32_t CategoryIndex(const std::shared_ptr<ITable>& categorySet, const std::shared_ptr<IRow>& category) {
  return trace::Guard("CategorySetTable", "Property (Get) index", 0, [&] {
    if (!categorySet || !category)
      return 0;
    int32_t n = 0;
    for (const auto& row : categorySet->Rows()) {
      ++n;
      if (row == category)
        return n;
    }
    return 0;
  });
}

int32_t CategoryIndex(const std::shared_ptr<IRow>& category) {
  return category ? CategoryIndex(category->GetTable(), category) : 0;
}

}  // namespace orin::model
