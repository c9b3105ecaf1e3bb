#pragma once

#include "Orin/ClassicSet/table/Field.h"

#include <cstdint>
#include <vector>

namespace orin::classic {

// The column store of one field of one table: the field's value for every record, addressed
// by the record's 1-based index. Every value is stored already converted into the field's kind.
class FieldArray {
public:
    // No storage until the first record: a configuration holds many tables whose fields stay
    // empty, and the first add takes the first block as a reservation here would have.
    explicit FieldArray(FieldPtr field) : field_(std::move(field)) {}

    const FieldPtr& field() const { return field_; }
    std::int32_t count() const { return static_cast<std::int32_t>(values_.size()); }

    // Appends the field's default value; returns the new element's index (the new count).
    std::int32_t add();
    // The element at `index`; empty (and an assertion report) outside 1..count.
    Value value(std::int32_t index) const;
    // The element at `index`, which must be within 1..count; no copy.
    const Value& at(std::int32_t index) const { return values_[static_cast<std::size_t>(index - 1)]; }
    // Stores the field's conversion of `v` at `index`; outside 1..count nothing changes.
    void setValue(std::int32_t index, const Value& v);
    // As above; a text bound for a text field is moved in, not copied.
    void setValue(std::int32_t index, Value&& v);
    // Makes room for `n` elements in all, so that adding up to them moves nothing.
    void reserve(std::size_t n) { values_.reserve(n); }

private:
    static constexpr std::size_t kGrowth = 100;  // storage grows by whole blocks of this size

    FieldPtr field_;
    std::vector<Value> values_;
};

}  // namespace orin::classic
