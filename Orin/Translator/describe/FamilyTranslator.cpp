// The engine of the table families: one model set per set-file table.
#include "Orin/ClassicSet/layouts/TableFamily.h"
#include "Orin/Common/Procedure.h"
#include "Orin/TableModel/core/tables/IRow.h"
#include "Orin/TableModel/core/tables/ITable.h"
#include "Orin/TableModel/core/values/ValueHelpers.h"
#include "Orin/Translator/FieldsTranslator.h"
#include "Orin/Translator/TranslationRun.h"
#include "Orin/Translator/TranslatorTypes.h"
#include "Orin/Translator/ValueBridge.h"
#include "Orin/Translator/describe/FamilyDescription.h"
#include "Orin/Translator/modConverters.h"
#include "Orin/Translator/modStartup.h"
#include "Orin/Translator/panels/PanelDescriptions.h"

namespace orin::translator::describe {

using orin::model::EVENTSOURCE_TRANSLATOR;
using orin::model::Value;

namespace {

class FamilyTranslator final : public ITranslator {
 public:
  FamilyTranslator(const FamilyDescription& d, std::unique_ptr<FieldsTranslator> rows,
                   std::shared_ptr<const PairedValueConverter> types)
      : d_(d), rows_(std::move(rows)), types_(std::move(types)) {}

  std::string ClassName() const override { return std::string(d_.rows.className); }

  bool Import(orin::model::Document& document, orin::classic::LegacyConfiguration& legacy,
              TranslationRun& run) override {
    orin::common::Procedure proc(TraceFilter(), ClassName(), "ITranslator_Import");
    return proc.guarded(
        [&] {
          auto* family = legacy.tables(d_.family);
          if (!family)
            return false;
          const bool eachRow = d_.rows.checkpoints == Checkpoints::AfterEachRecord;
          for (const auto& member : family->members()) {
            auto& source = *member;
            if (d_.yieldBeforeEachSet)
              run.Checkpoint();
            const std::string text = d_.typeText ? d_.typeText(source) : source.trait("Set type").toText();
            bool error = false;
            const int32_t type = orin::model::CLong(types_->Import(Value(text), error));
            orin::model::TablePtr set;
            if (d_.ownType != 0) {
              // A kind of its own: only its sets, in the tables the family's first translator made.
              if (type != d_.ownType)
                continue;
              set = document.Table(d_.rows.table, Value(source.name()));
              if (!set) {
                run.Message(std::string(TranslatorName(d_.rows.type)) + ": the set \"" + source.name() +
                                "\" was not made by the translator of its family; its rows were not read.",
                            Message_Error);
                continue;
              }
            } else {
              if (type == 0) {
                run.Message(std::string(d_.skipped.before) + source.name() + std::string(d_.skipped.after),
                            Message_Warning);
                continue;
              }
              if (const auto other = d_.otherKind ? d_.otherKind(type) : std::nullopt) {
                auto empty = document.CreateTable(*other);
                empty->SetValue(0, Value(source.name()));
                document.AddTable(empty, EVENTSOURCE_TRANSLATOR);
                continue;
              }
              set = document.CreateTable(d_.rows.table);
              set->SetValue(d_.typeProperty, Value(type));
              set->SetValue(d_.nameProperty, Value(source.name()));
              document.AddTable(set, EVENTSOURCE_TRANSLATOR);
              set = document.Table(d_.rows.table, Value(source.name()));
              if (d_.afterSetMade)
                d_.afterSetMade(run, source, set);
            }
            const auto records = source.records();
            const auto columns = rows_->ColumnsOf(source);
            if (const auto fixed = d_.fixedRows ? d_.fixedRows(type) : std::nullopt) {
              for (int32_t k = 0; k < *fixed; ++k) {
                auto row = set->CreateRow();
                if (static_cast<size_t>(k) < records.size())
                  rows_->ImportRecord(row, records[static_cast<size_t>(k)], columns, source.name(), run);
                set->AddRow(row, EVENTSOURCE_TRANSLATOR);
              }
            } else {
              for (const auto& record : records) {
                auto row = set->CreateRow();
                rows_->ImportRecord(row, record, columns, source.name(), run);
                set->AddRow(row, EVENTSOURCE_TRANSLATOR);
                if (eachRow && run.Checkpoint())
                  return true;
              }
            }
            if (run.Checkpoint())
              return true;
          }
          return true;
        },
        false);
  }

  bool Export(orin::classic::LegacyConfiguration& legacy, orin::model::Document& document,
              TranslationRun& run) override {
    orin::common::Procedure proc(TraceFilter(), ClassName(), "ITranslator_Export");
    return proc.guarded(
        [&] {
          auto* family = legacy.tables(d_.family);
          if (!family)
            return false;
          const bool eachRow = d_.rows.checkpoints == Checkpoints::AfterEachRecord;
          for (const auto& name : document.TableNames(d_.rows.table).value_or(std::vector<std::string>{})) {
            auto set = document.Table(d_.rows.table, Value(name));
            if (!set)
              continue;
            const bool own = d_.ownType != 0;
            const int32_t type = own ? d_.ownType : orin::model::CLong(set->GetValue(d_.typeProperty));
            bool error = false;
            const std::string text = own         ? std::string(d_.ownTypeText)
                                     : type == 0 ? std::string()
                                                 : orin::model::ToText(types_->Export(Value(type), error));
            auto* out =
                family->hasVariations() ? family->createTable(name, std::string_view(text)) : family->createTable(name);
            if (!out) {
              run.Message(std::string(TranslatorName(d_.rows.type)) + ": the set \"" + name +
                              "\" cannot be written: another set of its family has that name in other letter case, "
                              "or it is no plain set name.",
                          Message_Error);
              return false;
            }
            if (type != 0 && text.empty())
              run.Message(std::string(TranslatorName(d_.rows.type)) + ": the set \"" + name +
                              "\" has a set type that the set files cannot name. It is written without one, and the "
                              "next load will skip it.",
                          Message_Warning);
            if (!text.empty()) {
              if (d_.writeType)
                d_.writeType(*out, type, text);
              else
                out->setTrait("Set type", text);
            }
            if (d_.beforeRowsWritten)
              d_.beforeRowsWritten(run, *out, set);
            const auto columns = rows_->ColumnsOf(*out);
            for (const auto& row : set->Rows()) {
              auto record = out->createRecord(0);
              rows_->ExportRow(record, columns, row, run);
              if (eachRow && run.Checkpoint())
                return true;
            }
            if (run.Checkpoint())
              return true;
          }
          return true;
        },
        false);
  }

 private:
  const FamilyDescription& d_;
  std::unique_ptr<FieldsTranslator> rows_;
  std::shared_ptr<const PairedValueConverter> types_;
};

}  // namespace

const FamilyDescription* FindFamilyDescription(int32_t type) {
  for (const auto* d : panels::PanelFamilies())
    if (d->rows.type == type)
      return d;
  return nullptr;
}

std::vector<const FamilyDescription*> FamilyDescriptions() {
  return panels::PanelFamilies();
}

std::unique_ptr<ITranslator> BuildFamilyTranslator(const FamilyDescription& description,
                                                   const orin::model::Document& document) {
  auto rows = FieldsTranslator::Build(description.rows, document);
  auto types = CreateEnumerationConverter(document, description.typeMap, false);
  if (!rows || !types) {
    TraceAssert(false, "No translator for the family " + std::string(description.rows.className));
    return nullptr;
  }
  return std::make_unique<FamilyTranslator>(description, std::move(rows), std::move(types));
}

std::string DescribeFamilyText(const FamilyDescription& d, const orin::model::TableCatalog& catalog) {
  std::string text = DescribeText(d.rows, catalog);
  const auto& spec = orin::classic::familySpec(d.family);
  // The rows' own set file is the family's member, one per set.
  const auto first = text.find("  set file:");
  const auto end = text.find('\n', first);
  if (first != std::string::npos && end != std::string::npos)
    text.replace(first, end - first,
                 "  set files: one per set, extension \"" + std::string(spec.extension) + "\"; set type by " +
                     EnumerationMapName(d.typeMap) + (d.fixedRows ? "; a fixed number of rows per set type" : ""));
  return text;
}

}  // namespace orin::translator::describe
