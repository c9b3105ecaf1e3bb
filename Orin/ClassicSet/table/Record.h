#pragma once

#include "Orin/ClassicSet/table/Value.h"

#include <cstdint>
#include <string_view>

namespace orin::classic {

class Table;

// One line of a table: a handle made of its table and its index into the table's field arrays.
// A record stays valid as long as its table lives.
class Record {
public:
    Record(Table* table, std::int32_t index) : table_(table), index_(index) {}

    // The value of the field `name` (case ignored); empty for a name that is no field.
    Value field(std::string_view name) const;
    // Stores the field's conversion of `v`; does nothing for a name that is no field.
    void setField(std::string_view name, const Value& v);
    // As above, for the field at `column` of the record's table (Table::fieldColumn).
    Value fieldAt(std::int32_t column) const;
    void setFieldAt(std::int32_t column, const Value& v);

    Table* table() const { return table_; }
    std::int32_t index() const { return index_; }

private:
    Table* table_;
    std::int32_t index_;
};

}  // namespace orin::classic
