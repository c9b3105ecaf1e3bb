#include "Orin/ClassicSet/table/Table.h"

#include "Orin/ClassicSet/folder/FileIo.h"
#include "Orin/ClassicSet/Trace.h"
#include "Orin/ClassicSet/table/Text.h"

#include <algorithm>
#include <cstdio>
#include <system_error>

namespace orin::classic {

namespace {

// The checks of a record's use: it has a table and an index.
bool usable(const Table* table, std::int32_t index)
{
    trace::check(table != nullptr, "Table is Nothing");
    trace::check(index != 0, "Index=0");
    return table != nullptr;
}

}  // namespace

Value Record::field(std::string_view name) const
{
    return usable(table_, index_) ? table_->fieldValue(name, index_) : Value();
}

void Record::setField(std::string_view name, const Value& v)
{
    if (usable(table_, index_)) table_->setFieldValue(name, index_, v);
}

Value Record::fieldAt(std::int32_t column) const
{
    return usable(table_, index_) ? table_->fieldValueAt(column, index_) : Value();
}

void Record::setFieldAt(std::int32_t column, const Value& v)
{
    if (usable(table_, index_)) table_->setFieldValueAt(column, index_, v);
}

std::optional<Record> Table::item(std::int32_t position)
{
    if (position < 1 || position > count()) return std::nullopt;
    return Record(this, order_[static_cast<std::size_t>(position - 1)]);
}

std::vector<Record> Table::records()
{
    std::vector<Record> list;
    list.reserve(order_.size());
    for (auto index : order_) list.emplace_back(this, index);
    return list;
}

Record Table::createRecord(std::int32_t location)
{
    std::int32_t index = 0;
    for (auto& array : arrays_) index = array.add();
    if (location > 0 && location <= count())
        order_.insert(order_.begin() + (location - 1), index);
    else
        order_.push_back(index);
    return Record(this, index);
}

void Table::reserve(std::size_t more)
{
    for (auto& array : arrays_) array.reserve(static_cast<std::size_t>(array.count()) + more);
    order_.reserve(order_.size() + more);
}

std::vector<std::string> Table::fields() const
{
    std::vector<std::string> names;
    for (const auto& array : arrays_) names.push_back(array.field()->name());
    return names;
}

std::vector<std::string> Table::traits() const
{
    std::vector<std::string> names;
    for (const auto& t : traitFields_) names.push_back(t->name());
    return names;
}

namespace {
template <typename Fields>
std::ptrdiff_t findTrait(const Fields& fields, std::string_view name)
{
    for (std::size_t i = 0; i < fields.size(); ++i)
        if (fields[i]->name() == name) return static_cast<std::ptrdiff_t>(i);
    return -1;
}
}  // namespace

Value Table::trait(std::string_view name) const
{
    const auto i = findTrait(traitFields_, name);
    return i < 0 ? Value() : traitValues_[static_cast<std::size_t>(i)];
}

void Table::setTrait(std::string_view name, const Value& v)
{
    const auto i = findTrait(traitFields_, name);
    if (i >= 0) traitValues_[static_cast<std::size_t>(i)] = traitFields_[static_cast<std::size_t>(i)]->convert(v);
}

bool Table::addField(FieldPtr field)
{
    if (!field || count() > 0 || findArray(field->name())) return false;
    arrays_.emplace_back(std::move(field));
    return true;
}

void Table::addTrait(FieldPtr trait)
{
    trace::check(count() == 0, "Count=" + std::to_string(count()));
    const auto i = findTrait(traitFields_, trait->name());
    trace::check(i < 0, "oTrait.Name=" + trait->name());
    Value initial = trait->defaultValue();
    if (i >= 0) {
        traitFields_[static_cast<std::size_t>(i)] = std::move(trait);
        traitValues_[static_cast<std::size_t>(i)] = std::move(initial);
    } else {
        traitFields_.push_back(std::move(trait));
        traitValues_.push_back(std::move(initial));
    }
}

int Table::headerSize() const
{
    if (!header_) return 0;
    int lines = 1;
    for (std::size_t at = header_->find("\r\n"); at != std::string::npos; at = header_->find("\r\n", at + 2)) ++lines;
    return lines;
}

void Table::defineExtraFields(std::int16_t firstPosition, std::int16_t size, std::int16_t between)
{
    hasExtraFields_ = true;
    extraFirst_ = firstPosition;
    extraSize_ = size;
    extraBetween_ = between;
    extraNext_ = firstPosition;
}

bool Table::addExtraField(std::string name)
{
    if (!hasExtraFields_) return false;
    if (!addField(Field::string(name, extraNext_, extraSize_, true))) return false;
    if (header_ && !writeColumn(*header_, extraNext_, extraSize_, name) && cutExtraName_.empty())
        cutExtraName_ = name;
    extraNext_ = static_cast<std::int16_t>(extraNext_ + extraBetween_);
    return true;
}

std::unique_ptr<Table> Table::copy() const
{
    trace::check(count() == 0, "Count=" + std::to_string(count()));
    auto t = std::make_unique<Table>();
    t->ignoreBlankLines_ = ignoreBlankLines_;
    t->writeEmptyFile_ = writeEmptyFile_;
    for (const auto& array : arrays_) t->addField(array.field());
    t->traitFields_ = traitFields_;
    t->traitValues_ = traitValues_;
    t->header_ = header_;
    if (hasExtraFields_) t->defineExtraFields(extraFirst_, extraSize_, extraBetween_);
    return t;
}

FieldArray* Table::findArray(std::string_view name)
{
    for (auto& array : arrays_)
        if (txt::equalsIgnoringCase(array.field()->name(), name)) return &array;
    return nullptr;
}

const FieldArray* Table::findArray(std::string_view name) const
{
    return const_cast<Table*>(this)->findArray(name);
}

Value Table::fieldValue(std::string_view name, std::int32_t index) const
{
    const FieldArray* array = findArray(name);
    return array ? array->value(index) : Value();
}

void Table::setFieldValue(std::string_view name, std::int32_t index, const Value& v)
{
    if (FieldArray* array = findArray(name)) array->setValue(index, v);
}

std::int32_t Table::fieldColumn(std::string_view name) const
{
    const FieldArray* array = findArray(name);
    return array ? static_cast<std::int32_t>(array - arrays_.data()) : -1;
}

Value Table::fieldValueAt(std::int32_t column, std::int32_t index) const
{
    if (column < 0 || static_cast<std::size_t>(column) >= arrays_.size()) return Value();
    return arrays_[static_cast<std::size_t>(column)].value(index);
}

void Table::setFieldValueAt(std::int32_t column, std::int32_t index, const Value& v)
{
    if (column >= 0 && static_cast<std::size_t>(column) < arrays_.size())
        arrays_[static_cast<std::size_t>(column)].setValue(index, v);
}

void Table::readTrait(std::string_view line, std::string_view name)
{
    const auto i = findTrait(traitFields_, name);
    trace::check(i >= 0, "Trait does not exist");
    if (i >= 0) setTrait(name, traitFields_[static_cast<std::size_t>(i)]->readValue(line));
}

bool Table::writeTrait(std::string& line, std::string_view name) const
{
    const auto i = findTrait(traitFields_, name);
    trace::check(i >= 0, "Trait does not exist");
    if (i < 0) return true;
    return traitFields_[static_cast<std::size_t>(i)]->writeValue(line, traitValues_[static_cast<std::size_t>(i)]);
}

Status Table::readExtraFields(std::string_view namesLine)
{
    if (namesLine.size() <= static_cast<std::size_t>(std::max<std::int16_t>(extraFirst_, 0))) return Status::success();
    std::string_view rest = namesLine.substr(static_cast<std::size_t>(std::max<std::int16_t>(extraFirst_, 0)));
    const auto size = static_cast<std::size_t>(std::max<std::int16_t>(extraSize_, 0));
    const auto step = static_cast<std::size_t>(std::max<std::int16_t>(extraBetween_, 1));
    while (!txt::isBlank(rest)) {
        // Each name takes the next columns: a name the table refuses (one it already has, case
        // ignored) would leave every later column read from the wrong place.
        const std::string name = txt::trim(rest.substr(0, size));
        if (!addExtraField(name))
            return Status::failure("The column name \"" + name + "\" of the table " +
                                   (name_.empty() ? "without name" : "\"" + name_ + "\"") + " is used twice.");
        rest.remove_prefix(std::min(step, rest.size()));
    }
    return Status::success();
}

Status Table::parse(std::string_view bytes)
{
    const auto lines = fileio::splitLines(bytes);
    std::size_t first = 0;
    if (hasExtraFields_) {
        if (!lines.empty()) {
            Status st = readExtraFields(lines.front());
            if (!st) return st;
        }
        first = 1;
    } else {
        first = static_cast<std::size_t>(headerSize());
    }
    if (lines.size() > first) reserve(lines.size() - first);
    for (std::size_t i = first; i < lines.size(); ++i) {
        const std::string& line = lines[i];
        if (ignoreBlankLines_ && txt::isBlank(line)) continue;
        std::vector<Value> values;
        values.reserve(arrays_.size());
        for (auto& array : arrays_) values.push_back(array.field()->convert(Value(array.field()->readValue(line))));
        // A line whose fields hold nothing that is written back (its text lies between the
        // columns, or no field's kind takes it) is written as a blank line: it is one already.
        if (ignoreBlankLines_ && !values.empty()) {
            std::string written;
            for (std::size_t f = 0; f < arrays_.size(); ++f) arrays_[f].field()->writeValue(written, values[f]);
            if (txt::isBlank(written)) continue;
        }
        const Record r = createRecord(0);
        for (std::size_t f = 0; f < arrays_.size(); ++f) arrays_[f].setValue(r.index(), std::move(values[f]));
    }
    return Status::success();
}

Status Table::load(const std::filesystem::path& file)
{
    std::error_code ec;
    if (!std::filesystem::is_regular_file(file, ec)) {
        trace::message("Load filename=" + file.string() + " (File Non-existent)");
        return Status::success();
    }
    trace::message("Load filename=" + file.string() + " (File Exists)");
    std::string bytes;
    Status st = fileio::readFile(file, bytes);
    if (!st) {
        trace::error("Table", "Sub Load", st.reason);
        return st;
    }
    // A table file is text: control bytes other than line ends and tabs mean the file is
    // not one (cut, overwritten or of another kind), and its rows would be nonsense.
    for (std::size_t at = 0; at < bytes.size(); ++at) {
        const auto c = static_cast<unsigned char>(bytes[at]);
        if ((c < 0x20 && c != '\r' && c != '\n' && c != '\t' && c != 0x1a) || c == 0x7f) {
            char shown[8];
            std::snprintf(shown, sizeof shown, "\\x%02X", c);
            st = Status::failure("The table " + (name_.empty() ? std::string() : "\"" + name_ + "\" ") + "could not be read from " +
                                 file.string() + ": byte " + std::to_string(at + 1) + " (" + shown + ") is not text.");
            trace::error("Table", "Sub Load", st.reason);
            return st;
        }
    }
    st = parse(bytes);
    if (!st) trace::error("Table", "Sub Load", st.reason);
    return st;
}

Status Table::render(std::string& bytes) const
{
    bytes.clear();
    if (order_.empty()) return Status::success();
    if (!cutExtraName_.empty())
        return Status::failure("The column name \"" + cutExtraName_ + "\" of the table \"" + name_ +
                               "\" is wider than its " + std::to_string(extraSize_) + " columns.");
    if (header_) {
        bytes += *header_;
        bytes += fileio::kLineEnd;
    }
    for (std::size_t pos = 0; pos < order_.size(); ++pos) {
        std::string line;
        for (const auto& array : arrays_) {
            const FieldPtr& field = array.field();
            if (!field->writeValue(line, array.at(order_[pos]))) {
                return Status::failure("The value of \"" + field->name() + "\" in record " + std::to_string(pos + 1) +
                                       " of the table " + (name_.empty() ? "without name" : "\"" + name_ + "\"") +
                                       " is wider than its " + std::to_string(field->size()) + " columns.");
            }
        }
        bytes += line;
        bytes += fileio::kLineEnd;
    }
    return Status::success();
}

Status Table::save(const std::filesystem::path& file) const
{
    trace::message("Save filename=" + file.string());
    if (order_.empty() && !writeEmptyFile_) return Status::success();
    std::string bytes;
    Status st = render(bytes);
    if (st) st = fileio::writeFile(file, bytes);
    if (!st) trace::error("Table", "Sub Save", st.reason);
    return st;
}

}  // namespace orin::classic
