#pragma once
// What the router-system translators share: the switcher levels and the tie-line groups by
// name or position, each found through one index per translator instead of a walk per
// record, and the fields that cross in code.

#include <cstdint>
#include <map>
#include <memory>
#include <string>
#include <string_view>
#include <unordered_map>
#include <utility>

#include "Orin/TableModel/core/document/Document.h"
#include "Orin/Translator/TranslationRun.h"
#include "Orin/Translator/describe/Description.h"

namespace orin::translator::router {

using orin::model::RowPtr;

// The switcher levels by (switcher name, level name), compared exactly; of two equal pairs
// the first in table order.
class LevelLookup {
 public:
  explicit LevelLookup(const orin::model::Document& document);
  RowPtr Find(const std::string& switcher, const std::string& level) const;

 private:
  std::map<std::pair<std::string, std::string>, RowPtr> levels_;
};

// The tie-line groups in table order: a position to its row and a row to its position.
class GroupPositions {
 public:
  explicit GroupPositions(const orin::model::Document& document);
  // nullptr outside 0..count-1.
  RowPtr At(int64_t position) const;
  // -1 for a row that is not a group of the table.
  int32_t PositionOf(const RowPtr& row) const;
  size_t Count() const { return rows_.size(); }

 private:
  std::vector<RowPtr> rows_;
  std::unordered_map<const orin::model::IRow*, int32_t> positions_;
};

// A switcher level named by two fields. Import: the level, or the warning `before` "level"
// " couldn't be found in the Switcher Description Table." and none. Export: both fields
// only when the level is set, in the given order.
struct LevelPair {
  std::string_view switcherField;
  std::string_view levelField;
  int32_t property;
  std::string_view warning;  // the text before the quoted level
  bool levelFirst = false;   // export writes the level field first
  bool namesSet = false;     // the warning names the set (upper case) after `warning`, then ":  Level "
};
std::function<std::shared_ptr<describe::CodeField>(const orin::model::Document&)> LevelPairField(LevelPair pair);

// A whole number (0 for a blank field) that export writes only while `whenSet`, a reference
// of the row, is set.
std::function<std::shared_ptr<describe::CodeField>(const orin::model::Document&)> NumberWhenSet(std::string_view field,
                                                                                                int32_t property,
                                                                                                int32_t whenSet);

// A whole number, 0 for a blank field (the set files leave a zero-less number blank).
describe::ConverterSpec ZeroWhenBlank();

// The text of a record's field; the empty text for an empty field.
std::string FieldText(const orin::classic::Record& record, std::string_view field);
// Whether a row property holds a row.
RowPtr RowOf(const orin::model::IRow& row, int32_t property);

}  // namespace orin::translator::router
