#pragma once
// Reading the cells of the Document's rows for the mapping, and range checks that refuse a
// value before it is narrowed to a list's field.

#include <cstdint>
#include <optional>
#include <string>

#include "Orin/SetCompiler/SetMapping.h"
#include "Orin/TableModel/core/tables/IRow.h"

namespace orin::setcompiler::cells {

// The cell as text, blanks trimmed at both ends.
std::string Text(const model::IRow& row, int32_t property);
// The cell as a whole number: a number rounded, or a text of digits (with an optional
// sign, blanks around); none for an empty cell or any other text.
std::optional<int64_t> Integer(const model::IRow& row, int32_t property);
// The row the cell refers to; none.
model::RowPtr RowRef(const model::IRow& row, int32_t property);
// The export text of a coded cell in its enumeration map; empty when the value has none.
std::string ExportText(model::Document& doc, int32_t map, const model::IRow& row, int32_t property);

// A checked field: refuses (once) and answers false when `value` lies outside [low, high].
bool InRange(MappingContext& ctx, std::size_t index, const std::string& rowName, const std::string& field,
             int64_t value, int64_t low, int64_t high);
// A text field of at most `width` characters; refuses longer texts.
bool Fits(MappingContext& ctx, std::size_t index, const std::string& rowName, const std::string& field,
          const std::string& value, std::size_t width);
// The number the compiled set gives a referenced row, 0xFFFF for none; nullopt (after a
// refusal) when the row is not one of `numbers`.
std::optional<uint16_t> NumberOf(MappingContext& ctx, std::size_t index, const std::string& rowName,
                                 const std::string& field,
                                 const std::unordered_map<const model::IRow*, std::uint32_t>& numbers,
                                 const model::RowPtr& ref);
// The rows of a single table in table order; none when the Document lacks it.
std::vector<model::RowPtr> RowsOf(model::Document& doc, int32_t tableType);

}  // namespace orin::setcompiler::cells
