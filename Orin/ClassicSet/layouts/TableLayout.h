#pragma once

#include "Orin/ClassicSet/table/Field.h"
#include "Orin/ClassicSet/table/Table.h"

#include <cstdint>
#include <memory>
#include <span>
#include <string_view>

namespace orin::classic {

// One column of a table layout, as data: the engine makes the field from it.
struct Column {
    std::string_view name;
    FieldKind kind;
    std::int16_t position;
    std::int16_t width;
    bool trim = true;
    std::string_view trueText = {};
    std::string_view falseText = {};
    bool defaultValue = false;
};

// A trimmed string column.
constexpr Column text(std::string_view name, std::int16_t position, std::int16_t width)
{
    return {name, FieldKind::String, position, width};
}
// A string column that keeps the leading blanks of its text.
constexpr Column textKeepingLead(std::string_view name, std::int16_t position, std::int16_t width)
{
    return {name, FieldKind::String, position, width, false};
}
constexpr Column number(std::string_view name, std::int16_t position, std::int16_t width)
{
    return {name, FieldKind::Numeric, position, width};
}
constexpr Column flag(std::string_view name, std::int16_t position, std::int16_t width, std::string_view trueText,
                      std::string_view falseText, bool defaultValue)
{
    return {name, FieldKind::Boolean, position, width, true, trueText, falseText, defaultValue};
}

// Columns named by the file's first line: the k-th at first + k * between, `size` wide.
struct ExtraFields {
    std::int16_t first = 0;
    std::int16_t size = 0;
    std::int16_t between = 0;
};

// The layout of one kind of table file.
struct TableLayout {
    std::span<const Column> fields;
    std::span<const Column> traits = {};
    std::string_view header = {};  // CR LF separates header lines
    bool hasHeader = false;
    bool ignoreBlankLines = true;
    bool writeEmptyFile = true;
    bool hasExtraFields = false;
    ExtraFields extra = {};
};

std::shared_ptr<Field> makeField(const Column& column);
// A new empty table with the layout.
std::unique_ptr<Table> buildTable(const TableLayout& layout, std::string name = {});

}  // namespace orin::classic
