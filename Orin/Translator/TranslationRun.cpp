#include "Orin/Translator/TranslationRun.h"

#include <typeinfo>

#include "Orin/TableModel/core/tables/CellStore.h"
#include "Orin/TableModel/core/tables/DescribedRow.h"
#include "Orin/TableModel/core/values/ValueHelpers.h"

namespace orin::translator {

namespace {

const orin::model::Column* ColumnOf(const orin::model::Document& document, const orin::model::IRow& row,
                                    int32_t property) {
  auto table = row.GetTable();
  if (!table)
    return nullptr;
  const auto* description = document.Catalog().Description(table->TableType());
  return description ? description->FindColumn(property) : nullptr;
}

// The row as a described row whose table the Document's catalog describes with the row's own
// description (nearly every row): its columns are the catalog's. nullptr otherwise.
orin::model::DescribedRow* CatalogRow(const orin::model::Document& document, orin::model::IRow& row) {
  if (typeid(row) != typeid(orin::model::DescribedRow))
    return nullptr;
  auto& described = static_cast<orin::model::DescribedRow&>(row);
  const auto* table = described.TableObject();
  return table && document.Catalog().Description(table->TableType()) == &described.Description() ? &described : nullptr;
}

bool Refused(const orin::model::ConversionError& e, std::string* reason) {
  if (reason)
    *reason = e.what();
  return false;
}

}  // namespace

TranslationRun::TranslationRun(std::shared_ptr<orin::model::Document> document,
                               orin::classic::LegacyConfiguration& legacy, orin::model::ProcessListener& listener,
                               bool& cancel, Yield yield)
    : document_(std::move(document)), legacy_(legacy), listener_(listener), cancel_(cancel), yield_(std::move(yield)) {}

bool TranslationRun::Checkpoint() {
  if (yield_)
    yield_();
  return cancel_;
}

void TranslationRun::Message(const std::string& text, Message_Types type, const orin::model::RowPtr& row) const {
  listener_.Message(text, type, row);
}

bool TranslationRun::Store(const orin::model::RowPtr& row, int32_t property, const orin::model::Value& value,
                           std::string* reason) const {
  if (!row) {
    if (reason)
      *reason = "no row";
    return false;
  }
  // The column's own conversion is tried first, so that a refused value is a warning on
  // this record and field and never an error report of the object model. Where the row
  // converts the same way, the converted value is what it stores.
  if (auto* described = CatalogRow(*document_, *row)) {
    const auto* column = described->Description().FindColumn(property);
    if (column && !column->hidden && !column->access.writeInRow) {
      orin::model::Value stored;
      try {
        stored = orin::model::ConvertOutside(*column, value);
      } catch (const orin::model::ConversionError& e) {
        return Refused(e, reason);
      }
      described->SetConverted(*column, std::move(stored));
      return true;
    }
  }
  if (const auto* column = ColumnOf(*document_, *row, property); column && !column->hidden) {
    try {
      (void)orin::model::ConvertOutside(*column, value);
    } catch (const orin::model::ConversionError& e) {
      return Refused(e, reason);
    }
  }
  row->SetValue(property, value);
  return true;
}

bool TranslationRun::IsSecret(const orin::model::IRow& row, int32_t property) const {
  const auto* column = ColumnOf(*document_, row, property);
  return column && column->facts.secret;
}

}  // namespace orin::translator
