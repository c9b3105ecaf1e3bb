#pragma once
// A table family written as data: one set-file table per named set, one model table (a
// named set) per set-file table, its set type read from the table's traits through an
// enumeration map, and its rows crossing field by field as in a single-table description.
//
// Set types the map has no text for (the kinds the set files cannot name) are written with
// an empty set type and a warning naming the set, so the user hears at the save that the
// next load will skip it.

#include <cstdint>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "Orin/ClassicSet/layouts/SetSchema.h"
#include "Orin/ClassicSet/table/Table.h"
#include "Orin/TableModel/core/document/Document.h"
#include "Orin/Translator/ITranslator.h"
#include "Orin/Translator/describe/Description.h"

namespace orin::translator::describe {

struct FamilyDescription {
  // The rows: type, class name, the model table type (a named-set kind), the fields,
  // checkpoints (after each record of a set); `legacy` is not used.
  Description rows;
  orin::classic::LegacyTables family = orin::classic::LegacyTables::CategorySets;
  int32_t nameProperty = 0;  // the set's name, a property of the model table
  int32_t typeProperty = 1;  // its set type
  int32_t typeMap = -1;      // the enumeration map of the set type (case ignored)
  // The text the set type is read from; none: the trait "Set type".
  std::function<std::string(orin::classic::Table&)> typeText = nullptr;
  // Writes the set type's traits from the map's text; none: "Set type" = the text.
  std::function<void(orin::classic::Table&, int32_t type, const std::string& text)> writeType = nullptr;
  // The warning for a set whose type is 0: before, the set's name, after.
  WarningText skipped = {};
  // The rows a set of a type always holds (made empty, then named by the records in
  // order); none: one row per record.
  std::function<std::optional<int32_t>(int32_t type)> fixedRows = nullptr;
  // A set type that another kind of the same family fills: its empty table is made here
  // (named, nothing else) and filled by that kind's translator later in the same import.
  std::function<std::optional<orin::model::TableTypes>(int32_t type)> otherKind = nullptr;
  // A kind that takes only the sets of one type, in the tables its family's first
  // translator made; its sets are written with this set-type text.
  int32_t ownType = 0;
  std::string_view ownTypeText = {};
  bool yieldBeforeEachSet = false;  // a yield before each set-file table is looked at
  // After a set is made on import (its traits beyond the set type), and before its rows
  // are written on export.
  std::function<void(TranslationRun&, orin::classic::Table&, const orin::model::TablePtr&)> afterSetMade = nullptr;
  std::function<void(TranslationRun&, orin::classic::Table&, const orin::model::TablePtr&)> beforeRowsWritten = nullptr;
};

// Every registered family description, by type; nullptr for a type without one.
const FamilyDescription* FindFamilyDescription(int32_t type);
std::vector<const FamilyDescription*> FamilyDescriptions();

// The translator of a family description; nullptr (traced) when its rows' converters
// cannot be built.
std::unique_ptr<ITranslator> BuildFamilyTranslator(const FamilyDescription& description,
                                                   const orin::model::Document& document);

std::string DescribeFamilyText(const FamilyDescription& description, const orin::model::TableCatalog& catalog);

}  // namespace orin::translator::describe
