#include "Orin/ClassicSet/table/FieldArray.h"

#include <algorithm>

#include "Orin/ClassicSet/Trace.h"

namespace orin::classic {

std::int32_t FieldArray::add()
{
    // Whole blocks, at least doubling, so that filling a large table copies each value a few times only.
    if (values_.size() == values_.capacity()) values_.reserve(values_.capacity() + std::max(kGrowth, values_.capacity()));
    values_.push_back(field_->defaultValue());
    return count();
}

Value FieldArray::value(std::int32_t index) const
{
    const bool valid = index > 0 && index <= count();
    trace::check(valid, "Invalid nIndex");
    return valid ? values_[static_cast<std::size_t>(index - 1)] : Value();
}

void FieldArray::setValue(std::int32_t index, const Value& v)
{
    const bool valid = index > 0 && index <= count();
    trace::check(valid, "Invalid nIndex");
    if (valid) values_[static_cast<std::size_t>(index - 1)] = field_->convert(v);
}

void FieldArray::setValue(std::int32_t index, Value&& v)
{
    const bool valid = index > 0 && index <= count();
    trace::check(valid, "Invalid nIndex");
    if (valid) values_[static_cast<std::size_t>(index - 1)] = field_->convert(std::move(v));
}

}  // namespace orin::classic
