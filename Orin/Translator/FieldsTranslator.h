#pragma once
// The engine's single-table translator: one set-file table, one model table, a list of
// field converters built from a description when the translator is made (so that its row
// converters see the rows the lower types have imported).

#include <memory>
#include <string>
#include <vector>

#include "Orin/Translator/FieldConverter.h"
#include "Orin/Translator/ITranslator.h"
#include "Orin/Translator/describe/Description.h"

namespace orin::translator {

class FieldsTranslator final : public ITranslator {
 public:
  // Builds the converters from `document`; nullptr (traced) when one cannot be built.
  static std::unique_ptr<FieldsTranslator> Build(const describe::Description& description,
                                                 const orin::model::Document& document);

  bool Export(orin::classic::LegacyConfiguration& legacy, orin::model::Document& document,
              TranslationRun& run) override;
  bool Import(orin::model::Document& document, orin::classic::LegacyConfiguration& legacy,
              TranslationRun& run) override;
  std::string ClassName() const override { return std::string(description_.className); }

  const std::vector<FieldConverter>& Fields() const { return fields_; }

  // Where each field is in a set-file table (Table::fieldColumn), in the description's order:
  // looked up once for all the records of that table.
  using Columns = std::vector<int32_t>;
  Columns ColumnsOf(const orin::classic::Table& table) const;

  // One record into one row, field by field in the import order; `table` names the set-file
  // table in warnings. The row itself is neither added nor updated.
  void ImportRecord(const orin::model::RowPtr& row, const orin::classic::Record& record, const std::string& table,
                    TranslationRun& run) const;
  void ImportRecord(const orin::model::RowPtr& row, const orin::classic::Record& record, const Columns& columns,
                    const std::string& table, TranslationRun& run) const;
  // One row into one record, field by field in the export order.
  void ExportRow(orin::classic::Record& record, const orin::model::RowPtr& row, TranslationRun& run) const;
  void ExportRow(orin::classic::Record& record, const Columns& columns, const orin::model::RowPtr& row,
                 TranslationRun& run) const;

 private:
  explicit FieldsTranslator(const describe::Description& description) : description_(description) {}
  void ImportField(size_t field, const orin::model::RowPtr& row, const orin::classic::Record& record,
                   int32_t column, const std::string& table, TranslationRun& run) const;
  void ExportField(size_t field, orin::classic::Record& record, int32_t column, const orin::model::RowPtr& row,
                   TranslationRun& run) const;
  // The row a record fills, or nullptr to skip it; `made` tells a new row.
  orin::model::RowPtr RowFor(orin::model::ITable& target, const orin::classic::Record& record, size_t position,
                             TranslationRun& run, bool& made) const;

  const describe::Description& description_;
  std::vector<FieldConverter> fields_;                      // in the description's order
  std::vector<std::shared_ptr<describe::CodeField>> code_;  // per field; nullptr for a converted one
  std::shared_ptr<describe::Hooks> hooks_;
  std::vector<size_t> importOrder_, exportOrder_;
};

}  // namespace orin::translator
