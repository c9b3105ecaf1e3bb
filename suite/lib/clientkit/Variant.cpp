#include "suite/lib/clientkit/Variant.h"

#include <charconv>
#include <cmath>
#include <cstdio>
#include <optional>

#include "platform/sys/NameLookup.h"
#include "suite/lib/clientkit/AutomationError.h"

namespace suite::clientkit {

namespace {

[[noreturn]] void mismatch() {
  throw AutomationError(kTypeMismatch, "Type mismatch");
}

std::string_view trim(std::string_view s) {
  while (!s.empty() && (s.front() == ' ' || s.front() == '\t')) s.remove_prefix(1);
  while (!s.empty() && (s.back() == ' ' || s.back() == '\t')) s.remove_suffix(1);
  return s;
}

// A whole number of `bits` bits: decimal in the signed range, or hexadecimal after "&H" or
// "0x" in the unsigned range, read as two's complement.
std::optional<std::int64_t> parseWhole(std::string_view text, int bits) {
  text = trim(text);
  const std::int64_t low = -(std::int64_t{1} << (bits - 1)), high = (std::int64_t{1} << (bits - 1)) - 1;
  if (text.size() > 2 && (text.substr(0, 2) == "&H" || text.substr(0, 2) == "&h" || text.substr(0, 2) == "0x" ||
                          text.substr(0, 2) == "0X")) {
    std::uint64_t v = 0;
    auto digits = text.substr(2);
    auto [end, ec] = std::from_chars(digits.data(), digits.data() + digits.size(), v, 16);
    if (ec != std::errc() || end != digits.data() + digits.size() || v > (std::uint64_t{1} << bits) - 1)
      return std::nullopt;
    auto signedValue = static_cast<std::int64_t>(v);
    return signedValue > high ? signedValue - (std::int64_t{1} << bits) : signedValue;
  }
  if (!text.empty() && text.front() == '+')
    text.remove_prefix(1);
  std::int64_t v = 0;
  auto [end, ec] = std::from_chars(text.data(), text.data() + text.size(), v, 10);
  if (text.empty() || ec != std::errc() || end != text.data() + text.size() || v < low || v > high)
    return std::nullopt;
  return v;
}

std::optional<double> parseNumber(std::string_view text) {
  text = trim(text);
  double v = 0;
  auto [end, ec] = std::from_chars(text.data(), text.data() + text.size(), v);
  if (text.empty() || ec != std::errc() || end != text.data() + text.size() || !std::isfinite(v))
    return std::nullopt;
  return v;
}

// Days from 1970-01-01 of a civil date (proleptic Gregorian).
std::int64_t daysFromCivil(std::int64_t y, unsigned m, unsigned d) {
  y -= m <= 2;
  const std::int64_t era = (y >= 0 ? y : y - 399) / 400;
  const unsigned yoe = static_cast<unsigned>(y - era * 400);
  const unsigned doy = (153 * (m > 2 ? m - 3 : m + 9) + 2) / 5 + d - 1;
  const unsigned doe = yoe * 365 + yoe / 4 - yoe / 100 + doy;
  return era * 146097 + static_cast<std::int64_t>(doe) - 719468;
}

void civilFromDays(std::int64_t z, std::int64_t& y, unsigned& m, unsigned& d) {
  z += 719468;
  const std::int64_t era = (z >= 0 ? z : z - 146096) / 146097;
  const unsigned doe = static_cast<unsigned>(z - era * 146097);
  const unsigned yoe = (doe - doe / 1460 + doe / 36524 - doe / 146096) / 365;
  const unsigned doy = doe - (365 * yoe + yoe / 4 - yoe / 100);
  const unsigned mp = (5 * doy + 2) / 153;
  d = doy - (153 * mp + 2) / 5 + 1;
  m = mp < 10 ? mp + 3 : mp - 9;
  y = static_cast<std::int64_t>(yoe) + era * 400 + (m <= 2);
}

// Days between 1899-12-30 and 1970-01-01.
constexpr std::int64_t kEpochOffset = 25569;
// The range of dates a Date holds: years 100 to 9999.
constexpr double kFirstDay = -657434, kLastDay = 2958465;

std::optional<double> parseDate(std::string_view text) {
  text = trim(text);
  if (auto days = parseNumber(text))
    return *days >= kFirstDay && *days <= kLastDay ? days : std::nullopt;
  unsigned y = 0, mo = 0, d = 0, h = 0, mi = 0, s = 0;
  char tail = 0;
  std::string copy(text);
  int n = std::sscanf(copy.c_str(), "%4u-%2u-%2u %2u:%2u:%2u%c", &y, &mo, &d, &h, &mi, &s, &tail);
  if (!(n == 3 || n == 6) || y < 100 || mo < 1 || mo > 12 || d < 1 || h > 23 || mi > 59 || s > 59)
    return std::nullopt;
  // Shapes sscanf lets through with other text between the fields.
  if (copy.size() != (n == 3 ? 10u : 19u) || copy[4] != '-' || copy[7] != '-')
    return std::nullopt;
  std::int64_t back = 0;
  unsigned bm = 0, bd = 0;
  std::int64_t days = daysFromCivil(y, mo, d);
  civilFromDays(days, back, bm, bd);
  if (bm != mo || bd != d)
    return std::nullopt;  // 31 February and the like
  return static_cast<double>(days + kEpochOffset) + (h * 3600.0 + mi * 60.0 + s) / 86400.0;
}

std::string printDate(double value) {
  if (!(value >= kFirstDay && value <= kLastDay)) {
    char text[40];
    std::snprintf(text, sizeof text, "%g", value);
    return text;
  }
  double whole = std::floor(value);
  auto seconds = static_cast<long>(std::lround((value - whole) * 86400.0));
  if (seconds >= 86400) {
    whole += 1;
    seconds -= 86400;
  }
  std::int64_t y = 0;
  unsigned m = 0, d = 0;
  civilFromDays(static_cast<std::int64_t>(whole) - kEpochOffset, y, m, d);
  char text[40];
  std::snprintf(text, sizeof text, "%04lld-%02u-%02u %02ld:%02ld:%02ld", static_cast<long long>(y), m, d,
                seconds / 3600, seconds / 60 % 60, seconds % 60);
  return text;
}

}  // namespace

bool sameName(std::string_view a, std::string_view b) {
  return platform::sys::equalsIgnoringCase(a, b);
}

std::string_view typeName(VarType type) {
  switch (type) {
    case VarType::Empty:
      return "Empty";
    case VarType::Integer:
      return "Integer";
    case VarType::Long:
      return "Long";
    case VarType::Boolean:
      return "Boolean";
    case VarType::String:
      return "String";
    case VarType::Date:
      return "Date";
    case VarType::IntegerArray:
      return "Integer()";
    case VarType::StringArray:
      return "String()";
    case VarType::Any:
      return "Variant";
  }
  return "?";
}

VarType Variant::type() const {
  static constexpr VarType kinds[] = {VarType::Empty,  VarType::Integer, VarType::Long,         VarType::Boolean,
                                      VarType::String, VarType::Date,    VarType::IntegerArray, VarType::StringArray};
  return kinds[value_.index()];
}

Variant Variant::as(VarType want) const {
  const VarType have = type();
  if (want == have || want == VarType::Any)
    return *this;
  // The scalar value as a whole number, where it is one.
  std::optional<std::int64_t> whole;
  if (auto* i = std::get_if<std::int16_t>(&value_))
    whole = *i;
  else if (auto* l = std::get_if<std::int32_t>(&value_))
    whole = *l;
  else if (auto* b = std::get_if<Boolean>(&value_))
    whole = b->value ? -1 : 0;
  switch (want) {
    case VarType::Integer:
    case VarType::Long: {
      const int bits = want == VarType::Integer ? 16 : 32;
      if (auto* t = std::get_if<std::string>(&value_))
        whole = parseWhole(*t, bits);
      if (!whole || *whole < -(std::int64_t{1} << (bits - 1)) || *whole >= (std::int64_t{1} << (bits - 1)))
        mismatch();
      return want == VarType::Integer ? integer(static_cast<std::int16_t>(*whole))
                                      : long_(static_cast<std::int32_t>(*whole));
    }
    case VarType::Boolean:
      if (auto* t = std::get_if<std::string>(&value_))
        return parse(*t, VarType::Boolean);
      if (!whole)
        mismatch();
      return boolean(*whole != 0);
    case VarType::String:
      if (whole || have == VarType::Date)
        return text(print());
      mismatch();
    case VarType::Date:
      if (auto* t = std::get_if<std::string>(&value_))
        return parse(*t, VarType::Date);
      if (!whole)
        mismatch();
      return date(static_cast<double>(*whole));
    default:
      mismatch();
  }
}

std::int16_t Variant::toInteger() const {
  if (auto* v = std::get_if<std::int16_t>(&value_))
    return *v;
  mismatch();
}
std::int32_t Variant::toLong() const {
  if (auto* v = std::get_if<std::int32_t>(&value_))
    return *v;
  mismatch();
}
bool Variant::toBoolean() const {
  if (auto* v = std::get_if<Boolean>(&value_))
    return v->value;
  mismatch();
}
const std::string& Variant::toText() const {
  if (auto* v = std::get_if<std::string>(&value_))
    return *v;
  mismatch();
}
double Variant::toDate() const {
  if (auto* v = std::get_if<Date>(&value_))
    return v->days;
  mismatch();
}
std::span<const std::int16_t> Variant::toIntegers() const {
  if (auto* v = std::get_if<std::vector<std::int16_t>>(&value_))
    return *v;
  mismatch();
}
const std::vector<std::string>& Variant::toTexts() const {
  if (auto* v = std::get_if<std::vector<std::string>>(&value_))
    return *v;
  mismatch();
}

Variant Variant::parse(std::string_view text, VarType want) {
  switch (want) {
    case VarType::Empty:
      if (!trim(text).empty())
        mismatch();
      return {};
    case VarType::Integer:
    case VarType::Long:
      return Variant::text(std::string(text)).as(want);
    case VarType::Boolean: {
      auto t = trim(text);
      if (sameName(t, "true"))
        return boolean(true);
      if (sameName(t, "false"))
        return boolean(false);
      if (auto v = parseWhole(t, 32))
        return boolean(*v != 0);
      mismatch();
    }
    case VarType::String:
    case VarType::Any:
      return Variant::text(std::string(text));
    case VarType::Date:
      if (auto days = parseDate(text))
        return date(*days);
      mismatch();
    case VarType::IntegerArray: {
      std::vector<std::int16_t> values;
      if (trim(text).empty())
        return integers({});
      std::size_t start = 0;
      for (;;) {
        auto comma = text.find(',', start);
        auto v = parseWhole(text.substr(start, comma == std::string_view::npos ? text.npos : comma - start), 16);
        if (!v)
          mismatch();
        values.push_back(static_cast<std::int16_t>(*v));
        if (comma == std::string_view::npos)
          break;
        start = comma + 1;
      }
      return integers(std::move(values));
    }
    case VarType::StringArray:
      mismatch();
  }
  mismatch();
}

std::string Variant::print() const {
  struct Printer {
    std::string operator()(std::monostate) const { return ""; }
    std::string operator()(std::int16_t v) const { return std::to_string(v); }
    std::string operator()(std::int32_t v) const { return std::to_string(v); }
    std::string operator()(Boolean v) const { return v.value ? "True" : "False"; }
    std::string operator()(const std::string& v) const { return v; }
    std::string operator()(Date v) const { return printDate(v.days); }
    std::string operator()(const std::vector<std::int16_t>& v) const {
      std::string out;
      for (auto x : v) out += (out.empty() ? "" : "\n") + std::to_string(x);
      return out;
    }
    std::string operator()(const std::vector<std::string>& v) const {
      std::string out;
      for (std::size_t i = 0; i < v.size(); ++i) out += (i ? "\n" : "") + v[i];
      return out;
    }
  };
  return std::visit(Printer{}, value_);
}

}  // namespace suite::clientkit
