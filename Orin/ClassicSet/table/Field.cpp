#include "Orin/ClassicSet/table/Field.h"

#include "Orin/ClassicSet/table/Text.h"

namespace orin::classic {

std::shared_ptr<Field> Field::string(std::string name, std::int16_t position, std::int16_t size, bool trim)
{
    std::shared_ptr<Field> f(new Field(std::move(name), FieldKind::String, position, size));
    f->canTrim_ = trim;
    return f;
}

std::shared_ptr<Field> Field::numeric(std::string name, std::int16_t position, std::int16_t size)
{
    return std::shared_ptr<Field>(new Field(std::move(name), FieldKind::Numeric, position, size));
}

std::shared_ptr<Field> Field::boolean(std::string name, std::int16_t position, std::int16_t size,
                                      std::string_view trueText, std::string_view falseText, bool defaultValue)
{
    std::shared_ptr<Field> f(new Field(std::move(name), FieldKind::Boolean, position, size));
    f->trueText_ = txt::trim(trueText);
    f->falseText_ = txt::trim(falseText);
    f->default_ = defaultValue;
    return f;
}

Value Field::defaultValue() const
{
    switch (kind_) {
    case FieldKind::String: return Value(std::string());
    case FieldKind::Numeric: return Value();
    case FieldKind::Boolean: return Value(default_);
    }
    return {};
}

Value Field::convert(const Value& v) const
{
    switch (kind_) {
    case FieldKind::String: return Value(v.toText());
    case FieldKind::Numeric: {
        const auto n = v.toNumber();
        return n ? Value(*n) : Value();
    }
    case FieldKind::Boolean: {
        if (v.isBool()) return v;
        const std::string t = txt::upper(txt::trim(v.toText()));
        if (t == txt::upper(trueText_)) return Value(true);
        if (t == txt::upper(falseText_)) return Value(false);
        return Value(default_);
    }
    }
    return {};
}

Value Field::convert(Value&& v) const
{
    if (kind_ == FieldKind::String && v.isText()) return std::move(v);
    return convert(static_cast<const Value&>(v));
}

std::string Field::readValue(std::string_view line) const { return readColumn(line, position_, size_, canTrim_); }

std::string Field::textOf(const Value& v) const
{
    if (kind_ == FieldKind::Boolean) {
        const Value b = convert(v);
        return b.asBool() ? trueText_ : falseText_;
    }
    if (kind_ == FieldKind::Numeric) {
        const Value n = convert(v);
        return n.isEmpty() ? std::string() : std::to_string(n.asNumber());
    }
    return v.toText();
}

bool Field::writeValue(std::string& line, const Value& v) const { return writeColumn(line, position_, size_, textOf(v)); }

std::string readColumn(std::string_view line, int position, int size, bool trim)
{
    if (position < 0 || static_cast<std::size_t>(position) >= line.size()) return {};
    std::string_view column = line.substr(static_cast<std::size_t>(position));
    if (size >= 0) column = column.substr(0, static_cast<std::size_t>(size));
    return trim ? txt::trim(column) : txt::trimRight(column);
}

bool writeColumn(std::string& line, int position, int size, std::string_view value)
{
    if (position < 0) return false;
    const auto pos = static_cast<std::size_t>(position);
    bool fits = true;
    std::string fitted(value);
    if (size > 0) {
        if (fitted.size() > static_cast<std::size_t>(size)) {
            fitted.resize(static_cast<std::size_t>(size));
            fits = false;
        } else {
            fitted.append(static_cast<std::size_t>(size) - fitted.size(), ' ');
        }
    }
    if (line.size() < pos) {
        line.append(pos - line.size(), ' ');
        line += fitted;
    } else if (size <= 0) {
        line.resize(pos);
        line += fitted;
    } else {
        const std::size_t end = pos + static_cast<std::size_t>(size);
        std::string rest = line.size() > end ? line.substr(end) : std::string();
        line.resize(pos);
        line += fitted;
        line += rest;
    }
    return fits;
}

}  // namespace orin::classic
