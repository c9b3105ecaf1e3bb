#pragma once

#include "Orin/ClassicSet/table/FieldArray.h"
#include "Orin/ClassicSet/table/Record.h"
#include "Orin/ClassicSet/table/Status.h"

#include <cstdint>
#include <filesystem>
#include <memory>
#include <optional>
#include <string>
#include <vector>

namespace orin::classic {

// One fixed-column text table file in memory: its layout (fields in order, traits, optional
// header lines, optional extra fields named by the file's first line) and its records, stored
// column by column. Layout comes first, while the table has no records. Not thread-safe: a
// table is used by the thread that uses its configuration.
class Table {
public:
    Table() = default;
    Table(const Table&) = delete;
    Table& operator=(const Table&) = delete;

    const std::string& name() const { return name_; }
    void setName(std::string name) { name_ = std::move(name); }

    // Records in line order; positions count from 1.
    std::int32_t count() const { return static_cast<std::int32_t>(order_.size()); }
    std::optional<Record> item(std::int32_t position);
    std::vector<Record> records();
    // A new record holding every field's default. `location` 1..count inserts it at that
    // position; 0 or beyond the end appends it. Its index is always the next free one.
    Record createRecord(std::int32_t location = 0);
    // Makes room for `more` new records, so that creating them moves no stored value.
    void reserve(std::size_t more);

    std::vector<std::string> fields() const;
    std::vector<std::string> traits() const;
    // The trait's current value; empty when `name` (matched exactly) is no trait.
    Value trait(std::string_view name) const;
    void setTrait(std::string_view name, const Value& v);

    // Adds a trimmed string field at the next extra position; false without an extra-field
    // definition, once records exist, or when the name is taken (case ignored).
    bool addExtraField(std::string name);

    // --- layout, used by the set schema ---
    // False once records exist or when a field of that name (case ignored) exists.
    bool addField(FieldPtr field);
    void addTrait(FieldPtr trait);
    void setIgnoreBlankLines(bool ignore) { ignoreBlankLines_ = ignore; }
    void setWriteEmptyFile(bool write) { writeEmptyFile_ = write; }
    bool writesEmptyFile() const { return writeEmptyFile_; }
    // Header text; a CR LF inside it separates header lines. Once set it stays.
    void setHeader(std::string header) { header_ = std::move(header); }
    const std::optional<std::string>& header() const { return header_; }
    int headerSize() const;
    void defineExtraFields(std::int16_t firstPosition, std::int16_t size, std::int16_t between);
    bool hasExtraFields() const { return hasExtraFields_; }
    // A new table without records or name with this table's layout, sharing its field objects.
    std::unique_ptr<Table> copy() const;

    // --- values ---
    Value fieldValue(std::string_view name, std::int32_t index) const;
    void setFieldValue(std::string_view name, std::int32_t index, const Value& v);
    // The place of the field `name` (case ignored) among the fields, as fields() lists them;
    // -1 when it is no field. A place stays the field's for as long as the table lives, so
    // a caller that reads or writes one field of many records looks its name up once.
    std::int32_t fieldColumn(std::string_view name) const;
    // As fieldValue and setFieldValue, for the field at `column`; a column that is no
    // field's reads empty and writes nothing.
    Value fieldValueAt(std::int32_t column, std::int32_t index) const;
    void setFieldValueAt(std::int32_t column, std::int32_t index, const Value& v);
    void readTrait(std::string_view line, std::string_view name);
    // Writes the trait into the line; false when it was cut to fit its columns.
    bool writeTrait(std::string& line, std::string_view name) const;

    // --- files ---
    // Appends the records of the file's lines. A missing file is no error and changes nothing;
    // a file that exists but cannot be read is.
    Status load(const std::filesystem::path& file);
    // Appends the records of the given file content. Refuses, reading no record, a first line
    // that names an extra column twice.
    Status parse(std::string_view bytes);
    // Writes the table's file (nothing when it is empty and writes no empty file). Fails,
    // writing nothing, when a value is wider than its column.
    Status save(const std::filesystem::path& file) const;
    // The file content that save writes.
    Status render(std::string& bytes) const;

private:
    FieldArray* findArray(std::string_view name);
    const FieldArray* findArray(std::string_view name) const;
    Status readExtraFields(std::string_view namesLine);

    std::string name_;
    std::vector<FieldArray> arrays_;
    std::vector<std::int32_t> order_;  // record indexes in line order
    std::vector<FieldPtr> traitFields_;
    std::vector<Value> traitValues_;
    std::optional<std::string> header_;
    bool hasExtraFields_ = false;
    std::int16_t extraFirst_ = 0;
    std::int16_t extraSize_ = 0;
    std::int16_t extraBetween_ = 0;
    std::int16_t extraNext_ = 0;
    std::string cutExtraName_;  // first extra field whose name did not fit the header
    bool ignoreBlankLines_ = true;
    bool writeEmptyFile_ = true;
};

}  // namespace orin::classic
