#pragma once
// Small pieces the master-control set translators share.

#include <functional>
#include <optional>
#include <string>
#include <vector>

#include "Orin/ClassicSet/layouts/TableFamily.h"
#include "Orin/ClassicSet/table/Table.h"
#include "Orin/TableModel/core/document/Document.h"
#include "Orin/Translator/TranslationRun.h"
#include "Orin/Translator/describe/Description.h"

namespace orin::translator::mastercontrol {

// The category's position in its category set, from 0; none for no category or one that
// the set does not hold.
std::optional<int32_t> CategoryPosition(const orin::model::TablePtr& categories, const orin::model::RowPtr& category);
// The category at position `position` (from 0) of the set; none outside it.
orin::model::RowPtr CategoryAt(const orin::model::TablePtr& categories, int32_t position);
// The category set the trait "Category set" names (letter case ignored, any kind); the
// default for a blank trait, and for an unknown name with `warning`.
orin::model::TablePtr ChooseCategorySet(orin::model::Document& document, const orin::classic::Table& table,
                                        const orin::model::TablePtr& fallback, TranslationRun& run,
                                        const std::string& warning);
// The set named `name` of `type`, letter case ignored; none for a blank or unknown name.
orin::model::TablePtr FindSetIgnoringCase(orin::model::Document& document, orin::model::TableTypes type,
                                          const std::string& name);
// Reports that the family refused a set whose name another set holds in other letter case,
// and returns false (the export stops there).
bool RefuseName(TranslationRun& run, const std::string& kind, const std::string& name);
// A field read in the `order`-th place through `converter`, with a warning (without the
// row) `before` the text `after` for a non-blank text the converter does not know.
describe::FieldSpec CodedField(std::string_view field, int32_t column, describe::ConverterSpec converter,
                               std::string_view before, std::string_view after, int order);
// Writes every set of `type` into the family's table of the same name through `write`,
// taking a checkpoint after each set; refuses (RefuseName with `kind`) a name the family
// will not take. Returns false once a set was refused.
bool ExportSets(orin::model::Document& document, orin::model::TableTypes type, orin::classic::TableFamily& family,
                TranslationRun& run, const std::string& kind,
                const std::function<void(const orin::model::TablePtr& set, orin::classic::Table& out)>& write);
// The line of its device file a row was read from, kept in the hidden column `column`;
// 0 for a row without one.
int32_t LineOf(const orin::model::RowPtr& row, int32_t column);
// Keeps in the hidden column `column` the line of its device file the row was read from.
void KeepLine(const orin::model::RowPtr& row, int32_t column, int32_t line);
// Calls `write` for each row of `rows` with the line LineOf gives it, in ascending line
// order (rows of one line in their order in `rows`).
void WriteByLine(const std::vector<orin::model::RowPtr>& rows, int32_t column,
                 const std::function<void(const orin::model::RowPtr& row, int32_t line)>& write);

}  // namespace orin::translator::mastercontrol
