#pragma once

#include "Orin/ClassicSet/table/Value.h"

#include <cstdint>
#include <memory>
#include <string>

namespace orin::classic {

enum class FieldKind { String, Numeric, Boolean };

// One column of a fixed-column table file: its name, 0-based position, width (negative: to the
// end of the line) and the kind of value it holds. A field keeps no record values; it cuts its
// column out of a line, converts values into its kind and writes them back. Fields are shared:
// the members of a set family use their prototype's very field objects.
class Field {
public:
    static std::shared_ptr<Field> string(std::string name, std::int16_t position, std::int16_t size,
                                         bool trim = true);
    static std::shared_ptr<Field> numeric(std::string name, std::int16_t position, std::int16_t size);
    // The true and false texts are stored trimmed, so a false text given as one blank is empty.
    static std::shared_ptr<Field> boolean(std::string name, std::int16_t position, std::int16_t size,
                                          std::string_view trueText, std::string_view falseText,
                                          bool defaultValue = false);

    const std::string& name() const { return name_; }
    FieldKind kind() const { return kind_; }
    std::int16_t position() const { return position_; }
    std::int16_t size() const { return size_; }
    bool canTrim() const { return canTrim_; }
    const std::string& trueText() const { return trueText_; }
    const std::string& falseText() const { return falseText_; }

    // The value of a new record: the empty text, empty, or the Boolean default.
    Value defaultValue() const;
    // The value in this field's kind; what cannot be converted gives the kind's fallback
    // (empty for a number, the default for a truth value).
    Value convert(const Value& v) const;
    // As above; a text bound for a text field is moved, not copied.
    Value convert(Value&& v) const;
    // The column's text of a line, trimmed as can-trim says; never converted.
    std::string readValue(std::string_view line) const;
    // Writes the value into the line at this field's columns. Returns false when the value's
    // text is wider than the column and was cut to fit.
    bool writeValue(std::string& line, const Value& v) const;
    // The text that writeValue places in the column, before fitting.
    std::string textOf(const Value& v) const;

private:
    Field(std::string name, FieldKind kind, std::int16_t position, std::int16_t size)
        : name_(std::move(name)), kind_(kind), position_(position), size_(size) {}

    std::string name_;
    FieldKind kind_;
    std::int16_t position_;
    std::int16_t size_;
    bool canTrim_ = true;
    std::string trueText_ = "Y";
    std::string falseText_ = "N";
    bool default_ = false;
};

using FieldPtr = std::shared_ptr<const Field>;

// The column text of a line: at most `size` characters from `position` (all of the rest when
// size is negative), trimmed on both sides or on the right only.
std::string readColumn(std::string_view line, int position, int size, bool trim);
// Writes `value` into `line` at the column, left-aligned and blank-filled to a positive width,
// lengthening the line with blanks as needed. Returns false when the value was cut to fit.
bool writeColumn(std::string& line, int position, int size, std::string_view value);

}  // namespace orin::classic
