#include "Orin/SetCompiler/MappingCells.h"

#include <charconv>
#include <cmath>

#include "Orin/TableModel/core/tables/ITable.h"
#include "Orin/TableModel/core/values/ValueHelpers.h"
#include "Orin/TableModel/enums/EnumerationMap.h"

namespace orin::setcompiler::cells {

namespace {
std::string Trim(std::string text) {
  const auto first = text.find_first_not_of(" \t");
  if (first == std::string::npos)
    return {};
  const auto last = text.find_last_not_of(" \t");
  return text.substr(first, last - first + 1);
}
}  // namespace

std::string Text(const model::IRow& row, int32_t property) {
  const model::Value v = row.GetValue(property);
  if (v.IsEmpty() || v.IsNull() || v.IsObject())
    return {};
  return Trim(model::ToText(v));
}

std::optional<int64_t> Integer(const model::IRow& row, int32_t property) {
  const model::Value v = row.GetValue(property);
  if (v.IsText()) {
    const std::string text = Trim(v.Text());
    std::size_t at = text.empty() || text[0] != '+' ? 0 : 1;
    int64_t number = 0;
    const auto [end, ec] = std::from_chars(text.data() + at, text.data() + text.size(), number);
    if (text.empty() || ec != std::errc() || end != text.data() + text.size())
      return std::nullopt;
    return number;
  }
  if (!v.IsNumber())
    return std::nullopt;
  const double d = v.Number();
  if (!std::isfinite(d) || std::fabs(d) > 9.0e15)
    return std::nullopt;
  return static_cast<int64_t>(std::nearbyint(d));
}

model::RowPtr RowRef(const model::IRow& row, int32_t property) {
  const model::Value v = row.GetValue(property);
  return v.IsRow() ? v.Row() : nullptr;
}

std::string ExportText(model::Document& doc, int32_t map, const model::IRow& row, int32_t property) {
  const auto value = Integer(row, property);
  const auto enumeration = doc.EnumerationMap(map);
  if (!value || !enumeration || *value < INT32_MIN || *value > INT32_MAX)
    return {};
  const auto item = enumeration->ItemOf(static_cast<int32_t>(*value));
  return item ? item->ExportValue : std::string();
}

bool InRange(MappingContext& ctx, std::size_t index, const std::string& rowName, const std::string& field,
             int64_t value, int64_t low, int64_t high) {
  if (value >= low && value <= high)
    return true;
  ctx.Refuse(index, rowName, field, std::to_string(value),
             "outside " + std::to_string(low) + " to " + std::to_string(high));
  return false;
}

bool Fits(MappingContext& ctx, std::size_t index, const std::string& rowName, const std::string& field,
          const std::string& value, std::size_t width) {
  if (value.size() <= width)
    return true;
  ctx.Refuse(index, rowName, field, value, "longer than " + std::to_string(width) + " characters");
  return false;
}

std::optional<uint16_t> NumberOf(MappingContext& ctx, std::size_t index, const std::string& rowName,
                                 const std::string& field,
                                 const std::unordered_map<const model::IRow*, std::uint32_t>& numbers,
                                 const model::RowPtr& ref) {
  if (!ref)
    return std::uint16_t{0xFFFF};
  const auto found = numbers.find(ref.get());
  if (found == numbers.end()) {
    ctx.Refuse(index, rowName, field, ref->Name(), "not in the set");
    return std::nullopt;
  }
  if (found->second > 0xFFFE) {
    ctx.Refuse(index, rowName, field, ref->Name(), "numbered " + std::to_string(found->second) + ", beyond 65534");
    return std::nullopt;
  }
  return static_cast<uint16_t>(found->second);
}

std::vector<model::RowPtr> RowsOf(model::Document& doc, int32_t tableType) {
  const auto table = doc.Table(tableType);
  return table ? table->Rows() : std::vector<model::RowPtr>{};
}

}  // namespace orin::setcompiler::cells
