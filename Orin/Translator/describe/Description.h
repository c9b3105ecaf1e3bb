#pragma once
// A translator written as data: which set-file field crosses to which model column,
// through which converter, in which order, how records meet rows and where the translator
// yields. The engine (FieldsTranslator) does the walking, converting, messages and guards.
//
//   const Description& d = ...{
//       .type = TRANSLATOR_TALLYRELAYS, .className = "CreateTallyRelayTranslator",
//       .legacy = LegacyTable::TallyRelay, .table = TABLE_TALLYRELAY,
//       .fields = {{"Name", TALLYRELAY_PROP_TALLYDEVICE, RowBy(TABLE_KPDDEVICES, KPDDEVICES_PROP_NAME)},
//                  {"Relay", TALLYRELAY_PROP_RELAYNUMBER}}};
//
// A field without a converter takes the one its column's facts give: an enumeration map
// with its case rule, a reference with its target, naming property, criterion and blank
// rule, or the plain converter.

#include <cstdint>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "Orin/ClassicSet/layouts/SetSchema.h"
#include "Orin/ClassicSet/table/Record.h"
#include "Orin/TableModel/core/document/Document.h"
#include "Orin/TableModel/core/document/ProcessListener.h"
#include "Orin/Translator/IValueConverter.h"

namespace orin::translator {
class TranslationRun;
}

namespace orin::translator::describe {

// Code beside a description for what its data cannot say. One object per translator, made
// when the translator is built, so it may keep state for that translator's one import or
// export.
class Hooks {
 public:
  // Each record the walk read, in file order, with the row it filled.
  using Imported = std::vector<std::pair<orin::classic::Record, orin::model::RowPtr>>;
  virtual ~Hooks() = default;
  // Import: whether the walk reads the record (false: no row, no message).
  virtual bool TakesRecord(const orin::classic::Record&) { return true; }
  // Import by key: the row the record fills, or nullptr (the record is skipped; the hook
  // reports it).
  virtual orin::model::RowPtr FindRow(TranslationRun&, const orin::classic::Record&) { return nullptr; }
  virtual void AfterRecord(TranslationRun&, const orin::classic::Record&, const orin::model::RowPtr&) {}
  // After the walk; false ends the translator as not finished.
  virtual bool AfterImport(TranslationRun&, const Imported&) { return true; }
  // Export: after the row's record was written.
  virtual void AfterExportRow(TranslationRun&, orin::classic::Record&, const orin::model::RowPtr&) {}
  // After the last row; false ends the translator as not finished.
  virtual bool AfterExport(TranslationRun&) { return true; }
};

// A field that crosses in code: two fields naming one row, a value whose form depends on
// another of the row's values. Made with its translator, like the converters.
class CodeField {
 public:
  virtual ~CodeField() = default;
  virtual void Import(TranslationRun&, const orin::classic::Record&, const orin::model::RowPtr&) = 0;
  virtual void Export(TranslationRun&, orin::classic::Record&, const orin::model::RowPtr&) = 0;
};

}  // namespace orin::translator::describe

namespace orin::translator::describe {

enum class ConverterRule {
  FromColumn,   // what the column's facts give
  Plain,        // the value passes unchanged
  Enumeration,  // an enumeration map of the Document
  Row,          // a row of another table, by its naming property
  Custom,       // built by `make`
};

struct ConverterSpec {
  ConverterRule rule = ConverterRule::FromColumn;
  int32_t map = -1;
  bool caseSensitive = false;
  orin::model::TableTypes target = orin::model::TABLE_NONE;
  int32_t namingProperty = orin::model::PROP_NONE;
  int32_t criterion = orin::model::CRIT_NONE;
  bool allowBlanks = false;
  std::function<ConverterPtr(const orin::model::Document&)> make = nullptr;
  std::string_view label = {};  // how describe names a custom converter or a criterion

  bool operator==(const ConverterSpec& o) const {
    return rule == o.rule && map == o.map && caseSensitive == o.caseSensitive && target == o.target &&
           namingProperty == o.namingProperty && criterion == o.criterion && allowBlanks == o.allowBlanks;
  }
};

ConverterSpec Plain();
ConverterSpec Enumeration(int32_t map, bool caseSensitive = false);
ConverterSpec RowBy(orin::model::TableTypes target, int32_t namingProperty, int32_t criterion = orin::model::CRIT_NONE,
                    bool allowBlanks = false, std::string_view criterionName = {});

// When a field's conversion failure is reported.
enum class WarnWhen {
  Always,        // every failure (the field lists' rule)
  NonEmptyText,  // only for a non-empty field text (the rule of FindValidImportValue)
  Never,         // the table reports it in its own way, or not at all
};

// A warning of the table's own: `before`, the field's text in double quotes, `after`. With
// `set`, the warning begins with `set` and the set-file table's name in double quotes.
struct WarningText {
  std::string_view before;
  std::string_view after;
  std::string_view set = {};
};

struct FieldSpec {
  std::string_view field;                                 // the set-file field
  int32_t column;                                         // the model column (property id)
  std::optional<ConverterSpec> converter = std::nullopt;  // none: from the column's facts
  int importOrder = -1;                                   // -1: the field's place in the list
  int exportOrder = -1;
  bool writeOnlyWhenSet = false;  // export writes nothing for a blank value
  WarnWhen warn = WarnWhen::Always;
  orin::model::Message_Types messageType = orin::model::Message_Warning;
  bool warningCarriesRow = true;
  std::optional<WarningText> warning = std::nullopt;  // none: the engine's warning
  // A field crossing in code; `column` and `converter` then only describe it.
  std::function<std::shared_ptr<CodeField>(const orin::model::Document&)> code = nullptr;
};

// How records meet rows.
enum class Matching {
  Append,      // one new row per record, its properties set before AddRow
  FirstRow,    // every record fills the table's first row, made when the table is empty
  ByKey,       // the hooks find the row each record fills; no row is made
  ByPosition,  // record n fills row n; records past the last row are not read
};

// Where the translator yields to the caller and reads Cancel.
enum class Checkpoints {
  AfterEachRecord,
  Never,
};

struct Description {
  int32_t type = -1;                // the translator type
  std::string_view className = {};  // the builder or class name the type goes by
  orin::classic::LegacyTable legacy = orin::classic::LegacyTable::Password;
  orin::model::TableTypes table = orin::model::TABLE_NONE;
  std::vector<FieldSpec> fields = {};
  Matching matching = Matching::Append;
  Checkpoints checkpoints = Checkpoints::AfterEachRecord;
  // Plain code where a table needs it: before and after the walk (false ends the
  // translator as not finished), and after each record with its row.
  std::function<bool(TranslationRun&)> beforeWalk = nullptr;
  std::function<bool(TranslationRun&)> afterWalk = nullptr;
  std::function<void(TranslationRun&, const orin::classic::Record&, const orin::model::RowPtr&)> afterRecord = nullptr;
  // Code beside the description, made with the translator.
  std::function<std::shared_ptr<Hooks>(const orin::model::Document&)> hooks = nullptr;
  bool updateFoundRow = true;  // a row the record did not make gets Update
  int32_t recordLimit = 0;     // the most records an import reads and an export writes; 0: all
  // Further set-file tables the translator writes (beside `legacy`).
  std::vector<orin::classic::LegacyTable> companions = {};
};

// The converter a field uses: its own, else the one its column's facts give.
ConverterSpec EffectiveConverter(const FieldSpec& field, const orin::model::Column* column);
// What the column's facts give.
ConverterSpec ConverterFromFacts(const orin::model::Column& column);

// Every registered description, by type; nullptr for a type without one.
const Description* FindDescription(int32_t type);
std::vector<const Description*> Descriptions();

// Whether a file of a set folder is written by a translator that is built: a description's
// tables, or a member of a family whose translator is built (by its extension).
bool IsTranslatedFile(const std::string& fileName);

// The text `orin-translate describe` prints.
std::string DescribeText(const Description& description, const orin::model::TableCatalog& catalog);

}  // namespace orin::translator::describe
