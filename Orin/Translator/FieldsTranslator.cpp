#include "Orin/Translator/FieldsTranslator.h"

#include <algorithm>
#include <numeric>

#include "Orin/Common/Procedure.h"
#include "Orin/Common/Secret.h"
#include "Orin/TableModel/core/tables/IRow.h"
#include "Orin/TableModel/core/tables/ITable.h"
#include "Orin/Translator/RowConverter.h"
#include "Orin/Translator/SimpleConverter.h"
#include "Orin/Translator/TranslationRun.h"
#include "Orin/Translator/ValueBridge.h"
#include "Orin/Translator/modConverters.h"
#include "Orin/Translator/modStartup.h"

namespace orin::translator {

using orin::model::EVENTSOURCE_TRANSLATOR;
using orin::model::RowPtr;

namespace {

ConverterPtr MakeConverter(const describe::ConverterSpec& spec, const orin::model::Document& document) {
  using describe::ConverterRule;
  switch (spec.rule) {
    case ConverterRule::FromColumn:
    case ConverterRule::Plain:
      return std::make_shared<SimpleConverter>();
    case ConverterRule::Enumeration:
      return CreateEnumerationConverter(document, spec.map, spec.caseSensitive);
    case ConverterRule::Row: {
      // The referenced table is taken for granted; without it no name resolves and each
      // record gets the field's warning.
      auto target = const_cast<orin::model::Document&>(document).Table(spec.target);
      auto converter =
          target ? std::make_shared<RowConverter>(spec.namingProperty, spec.allowBlanks, *target, spec.criterion)
                 : std::make_shared<RowConverter>(spec.namingProperty, spec.allowBlanks);
      return converter;
    }
    case ConverterRule::Custom:
      return spec.make ? spec.make(document) : nullptr;
  }
  return nullptr;
}

std::vector<size_t> Ordered(const std::vector<describe::FieldSpec>& fields, bool import) {
  std::vector<size_t> order(fields.size());
  std::iota(order.begin(), order.end(), size_t{0});
  auto key = [&](size_t i) {
    const int o = import ? fields[i].importOrder : fields[i].exportOrder;
    return o < 0 ? static_cast<int>(i) : o;
  };
  std::stable_sort(order.begin(), order.end(), [&](size_t a, size_t b) { return key(a) < key(b); });
  return order;
}

}  // namespace

std::unique_ptr<FieldsTranslator> FieldsTranslator::Build(const describe::Description& description,
                                                          const orin::model::Document& document) {
  orin::common::Procedure proc(TraceFilter(), "TranslatorFactory", description.className);
  return proc.guarded(
      [&]() -> std::unique_ptr<FieldsTranslator> {
        std::unique_ptr<FieldsTranslator> t(new FieldsTranslator(description));
        const auto* table = document.Catalog().Description(description.table);
        if (description.hooks)
          t->hooks_ = description.hooks(document);
        for (const auto& f : description.fields) {
          t->code_.push_back(f.code ? f.code(document) : nullptr);
          if (f.code) {
            t->fields_.push_back(
                CreateFieldConverter(std::string(f.field), f.column, std::make_shared<SimpleConverter>()));
            continue;
          }
          const auto* column = table ? table->FindColumn(f.column) : nullptr;
          auto converter = MakeConverter(describe::EffectiveConverter(f, column), document);
          if (!converter) {
            TraceAssert(false, "No converter for field " + std::string(f.field));
            return nullptr;
          }
          t->fields_.push_back(CreateFieldConverter(std::string(f.field), f.column, std::move(converter)));
        }
        t->importOrder_ = Ordered(description.fields, true);
        t->exportOrder_ = Ordered(description.fields, false);
        return t;
      },
      nullptr);
}

FieldsTranslator::Columns FieldsTranslator::ColumnsOf(const orin::classic::Table& table) const {
  Columns columns;
  columns.reserve(fields_.size());
  for (const auto& field : fields_) columns.push_back(table.fieldColumn(field.FieldName));
  return columns;
}

void FieldsTranslator::ImportField(size_t i, const RowPtr& row, const orin::classic::Record& record, int32_t column,
                                   const std::string& table, TranslationRun& run) const {
  const auto& spec = description_.fields[i];
  const auto& field = fields_[i];
  if (code_[i]) {
    code_[i]->Import(run, record, row);
    return;
  }
  const orin::classic::Value legacy = record.fieldAt(column);
  bool error = false;
  const Value converted = field.ValueConverter->Import(FromLegacy(legacy), error);
  auto warn = [&] {
    const std::string shown =
        run.IsSecret(*row, field.PropertyId) ? std::string(orin::common::Secret::kMask) : LegacyText(legacy);
    const auto* own = spec.warning ? &*spec.warning : nullptr;
    const std::string set = own && !own->set.empty() ? std::string(own->set) + "\"" + table + "\"" : std::string();
    run.Message(own ? set + std::string(own->before) + "\"" + shown + "\"" + std::string(own->after)
                    : table + " - Couldn't convert field \"" + field.FieldName + "\" with value: " + shown,
                spec.messageType, spec.warningCarriesRow ? row : nullptr);
  };
  const bool blankText = legacy.isEmpty() || (legacy.isText() && legacy.asText().empty());
  if (error &&
      (spec.warn == describe::WarnWhen::Always || (spec.warn == describe::WarnWhen::NonEmptyText && !blankText)))
    warn();
  // The field guard: a value the row refuses is the same warning, the field keeps what it had.
  if (!run.Store(row, field.PropertyId, converted) && !error)
    warn();
}

void FieldsTranslator::ExportField(size_t i, orin::classic::Record& record, int32_t column, const RowPtr& row,
                                   TranslationRun& run) const {
  const auto& spec = description_.fields[i];
  const auto& field = fields_[i];
  if (code_[i]) {
    code_[i]->Export(run, record, row);
    return;
  }
  bool error = false;
  const Value out = field.ValueConverter->Export(row->GetValue(field.PropertyId), error);
  if (spec.writeOnlyWhenSet && IsBlank(out))
    return;
  record.setFieldAt(column, ToLegacy(out));
}

void FieldsTranslator::ImportRecord(const RowPtr& row, const orin::classic::Record& record, const std::string& table,
                                    TranslationRun& run) const {
  ImportRecord(row, record, record.table() ? ColumnsOf(*record.table()) : Columns(fields_.size(), -1), table, run);
}

void FieldsTranslator::ImportRecord(const RowPtr& row, const orin::classic::Record& record, const Columns& columns,
                                    const std::string& table, TranslationRun& run) const {
  for (size_t i : importOrder_) ImportField(i, row, record, columns[i], table, run);
}

void FieldsTranslator::ExportRow(orin::classic::Record& record, const RowPtr& row, TranslationRun& run) const {
  ExportRow(record, record.table() ? ColumnsOf(*record.table()) : Columns(fields_.size(), -1), row, run);
}

void FieldsTranslator::ExportRow(orin::classic::Record& record, const Columns& columns, const RowPtr& row,
                                 TranslationRun& run) const {
  for (size_t i : exportOrder_) ExportField(i, record, columns[i], row, run);
}

RowPtr FieldsTranslator::RowFor(orin::model::ITable& target, const orin::classic::Record& record, size_t position,
                                TranslationRun& run, bool& made) const {
  using describe::Matching;
  switch (description_.matching) {
    case Matching::FirstRow:
      if (target.Count() > 0)
        return target.Rows().front();
      break;
    case Matching::ByKey:
      return hooks_ ? hooks_->FindRow(run, record) : nullptr;
    case Matching::ByPosition: {
      const auto rows = target.Rows();
      return position < rows.size() ? rows[position] : nullptr;
    }
    case Matching::Append:
      break;
  }
  made = true;
  return target.CreateRow();
}

bool FieldsTranslator::Import(orin::model::Document& document, orin::classic::LegacyConfiguration& legacy,
                              TranslationRun& run) {
  orin::common::Procedure proc(TraceFilter(), ClassName(), "ITranslator_Import");
  return proc.guarded(
      [&] {
        auto* source = legacy.table(description_.legacy);
        auto target = document.Table(description_.table);
        if (!source || !target) {
          run.Message(std::string(description_.className) + " - the table " +
                          (source ? "of the object model" : "of the set files") + " is missing.",
                      Message_Error);
          return false;
        }
        if (description_.beforeWalk && !description_.beforeWalk(run))
          return false;
        const std::string name = source->name();
        const Columns columns = ColumnsOf(*source);
        describe::Hooks::Imported imported;
        size_t position = 0;
        for (const auto& record : source->records()) {
          if (description_.recordLimit > 0 && position >= static_cast<size_t>(description_.recordLimit))
            break;
          if (hooks_ && !hooks_->TakesRecord(record))
            continue;
          bool made = false;
          RowPtr row = RowFor(*target, record, position++, run, made);
          if (!row) {
            if (description_.matching == describe::Matching::ByPosition)
              break;
            continue;
          }
          ImportRecord(row, record, columns, name, run);
          if (made)
            target->AddRow(row, EVENTSOURCE_TRANSLATOR);
          else if (description_.updateFoundRow)
            row->Update(EVENTSOURCE_TRANSLATOR);
          if (description_.afterRecord)
            description_.afterRecord(run, record, row);
          if (hooks_) {
            hooks_->AfterRecord(run, record, row);
            imported.emplace_back(record, row);
          }
          if (description_.checkpoints == describe::Checkpoints::AfterEachRecord && run.Checkpoint())
            return true;
        }
        if (hooks_ && !hooks_->AfterImport(run, imported))
          return false;
        return description_.afterWalk ? description_.afterWalk(run) : true;
      },
      false);
}

bool FieldsTranslator::Export(orin::classic::LegacyConfiguration& legacy, orin::model::Document& document,
                              TranslationRun& run) {
  orin::common::Procedure proc(TraceFilter(), ClassName(), "ITranslator_Export");
  return proc.guarded(
      [&] {
        auto source = document.Table(description_.table);
        auto* target = legacy.table(description_.legacy);
        if (!source || !target) {
          run.Message(std::string(description_.className) + " - the table " +
                          (target ? "of the object model" : "of the set files") + " is missing.",
                      Message_Error);
          return false;
        }
        size_t written = 0;
        const Columns columns = ColumnsOf(*target);
        auto rows = source->Rows();
        target->reserve(description_.recordLimit > 0 ? std::min(rows.size(), static_cast<size_t>(description_.recordLimit))
                                                     : rows.size());
        for (auto& row : rows) {
          if (description_.recordLimit > 0 && written++ >= static_cast<size_t>(description_.recordLimit))
            break;
          auto record = target->createRecord(0);
          ExportRow(record, columns, row, run);
          if (hooks_)
            hooks_->AfterExportRow(run, record, row);
          // Each row's share is dropped while the row is still in the cache, not in a later
          // pass over a large table.
          row.reset();
          if (description_.checkpoints == describe::Checkpoints::AfterEachRecord && run.Checkpoint())
            return true;
        }
        return hooks_ ? hooks_->AfterExport(run) : true;
      },
      false);
}

}  // namespace orin::translator
