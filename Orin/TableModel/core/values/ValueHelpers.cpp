#include "Orin/TableModel/core/values/ValueHelpers.h"

#include <charconv>
#include <cmath>
#include <cstdlib>
#include <limits>

#include "Orin/TableModel/core/document/Trace.h"

namespace orin::model {
namespace {

constexpr std::string_view kValueHelpersModule = "modUtility";

// A plain decimal number with optional blanks around it: [+-]digits[.digits][e[+-]digits].
std::optional<double> ParseNumber(const std::string& text) {
  size_t b = text.find_first_not_of(" \t");
  size_t e = text.find_last_not_of(" \t");
  if (b == std::string::npos)
    return std::nullopt;
  std::string s = text.substr(b, e - b + 1);
  size_t i = 0;
  if (s[i] == '+' || s[i] == '-')
    ++i;
  size_t digits = 0;
  while (i < s.size() && std::isdigit(static_cast<unsigned char>(s[i]))) ++i, ++digits;
  if (i < s.size() && s[i] == '.') {
    ++i;
    while (i < s.size() && std::isdigit(static_cast<unsigned char>(s[i]))) ++i, ++digits;
  }
  if (digits == 0)
    return std::nullopt;
  if (i < s.size() && (s[i] == 'e' || s[i] == 'E')) {
    ++i;
    if (i < s.size() && (s[i] == '+' || s[i] == '-'))
      ++i;
    size_t exp = 0;
    while (i < s.size() && std::isdigit(static_cast<unsigned char>(s[i]))) ++i, ++exp;
    if (exp == 0)
      return std::nullopt;
  }
  if (i != s.size())
    return std::nullopt;
  return std::strtod(s.c_str(), nullptr);
}

std::optional<double> NumberOf(const Value& v) {
  if (v.IsEmpty())
    return 0.0;
  if (v.IsNumber())
    return v.Number();
  if (v.IsText())
    return ParseNumber(v.Text());
  return std::nullopt;
}

std::optional<int64_t> RoundedInRange(const Value& v, double lo, double hi) {
  auto n = NumberOf(v);
  if (!n || !std::isfinite(*n))
    return std::nullopt;
  double r = std::nearbyint(*n);  // the default rounding mode: halves to the even neighbour
  if (r < lo || r > hi)
    return std::nullopt;
  return static_cast<int64_t>(r);
}

int Category(const Value& v) {
  if (v.IsEmpty())
    return 0;
  if (v.IsNull())
    return 1;
  if (v.IsNumber())
    return 2;
  if (v.IsText())
    return 3;
  if (v.IsObject())
    return 4;
  return 5;
}

}  // namespace

std::optional<bool> ValueEquals(const Value& a, const Value& b) {
  if (a.IsNull() || b.IsNull())
    return std::nullopt;
  if (a.IsObject() || b.IsObject())
    return a.IsObject() && b.IsObject() && a.Object() == b.Object();
  if (a.IsArray() || b.IsArray())
    return false;  // lists have no value equality; VariantsEqual walks them
  if (a.IsEmpty() && b.IsEmpty())
    return true;
  if (a.IsEmpty())
    return b.IsText() ? b.Text().empty() : b.Number() == 0;
  if (b.IsEmpty())
    return a.IsText() ? a.Text().empty() : a.Number() == 0;
  if (a.IsText() != b.IsText())
    return false;
  if (a.IsText())
    return a.Text() == b.Text();
  return a.Number() == b.Number();
}

void SetVariant(Value& destination, const Value& source) {
  trace::Guard(kValueHelpersModule, "Sub SetVariant", [&] { destination = source; });
}

bool VariantsEqual(const Value& v1, const Value& v2) {
  return trace::Guard(kValueHelpersModule, "Function VariantsEqual", false, [&]() -> bool {
    if (v1.IsObject())
      return v2.IsObject() && v1.Object() == v2.Object();
    if (!v1.IsArray()) {
      if (v2.IsArray() || v2.IsObject())
        return false;
      if (v1.IsEmpty() != v2.IsEmpty())
        return false;
      auto eq = ValueEquals(v1, v2);
      if (!eq)
        throw std::invalid_argument("Invalid use of Null");
      return *eq;
    }
    if (!v2.IsArray())
      return false;
    const auto& a = v1.Elements();
    const auto& b = v2.Elements();
    if (a.size() != b.size())
      return false;
    for (size_t i = 0; i < a.size(); ++i) {
      if (ValueEquals(a[i], b[i]) == false)
        return false;  // no truth value does not count as different
    }
    return true;
  });
}

bool IsEqual(const Value& propValue, const Value& illegalValue) {
  return trace::Guard(kValueHelpersModule, "Function IsEqual", false,
                      [&] { return ValueEquals(propValue, illegalValue).value_or(false); });
}

bool IsValidValue(const Value& value, const std::vector<Value>& validValues) {
  return trace::Guard(kValueHelpersModule, "Function IsValidValue", false, [&] {
    for (const auto& v : validValues) {
      if (ValueEquals(value, v).value_or(false))
        return true;
    }
    return false;
  });
}

int32_t CLong(const Value& value) {
  auto r = RoundedInRange(value, INT32_MIN, INT32_MAX);
  return r ? static_cast<int32_t>(*r) : 0;
}

Value CData(const Value& value) {
  auto r = RoundedInRange(value, INT32_MIN, INT32_MAX);
  return r ? Value(static_cast<int32_t>(*r)) : Value();
}

std::string ToText(const Value& value) {
  if (value.IsText())
    return value.Text();
  if (value.IsEmpty())
    return {};
  if (auto p = std::get_if<bool>(&value.Raw()))
    return *p ? "True" : "False";
  if (auto p = std::get_if<double>(&value.Raw())) {
    char buf[64];
    auto res = std::to_chars(buf, buf + sizeof buf, *p);
    return std::string(buf, res.ptr);
  }
  if (value.IsNumber())
    return std::to_string(static_cast<int64_t>(value.Number()));
  if (value.IsNull())
    throw ConversionError("Invalid use of Null");
  throw ConversionError("Type mismatch: no text form");
}

template <class T>
T ToRounded(const Value& value) {
  if (value.IsNull())
    throw ConversionError("Invalid use of Null");
  auto r = RoundedInRange(value, std::numeric_limits<T>::min(), std::numeric_limits<T>::max());
  if (!r)
    throw ConversionError(NumberOf(value) ? "Overflow" : "Type mismatch");
  return static_cast<T>(*r);
}

int16_t ToInteger(const Value& value) {
  return ToRounded<int16_t>(value);
}
int32_t ToLong(const Value& value) {
  return ToRounded<int32_t>(value);
}

double ToDouble(const Value& value) {
  if (value.IsNull())
    throw ConversionError("Invalid use of Null");
  auto n = NumberOf(value);
  if (!n)
    throw ConversionError("Type mismatch");
  return *n;
}

bool ToBoolean(const Value& value) {
  if (value.IsText()) {
    std::string t = value.Text();
    for (auto& c : t) c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
    if (t == "true")
      return true;
    if (t == "false")
      return false;
  }
  return ToDouble(value) != 0;
}

bool ValueKeyLess::operator()(const Value& a, const Value& b) const {
  int ca = Category(a), cb = Category(b);
  if (ca != cb)
    return ca < cb;
  switch (ca) {
    case 2:
      return a.Number() < b.Number();
    case 3:
      return a.Text() < b.Text();
    case 4:
      return std::less<const void*>()(a.Object(), b.Object());
    case 5:
      return std::lexicographical_compare(a.Elements().begin(), a.Elements().end(), b.Elements().begin(),
                                          b.Elements().end(), *this);
    default:
      return false;
  }
}

void AddToDictionaryCollection(DictionaryCollection& dictionary, const Value& key, const Value& item) {
  trace::Guard(kValueHelpersModule, "Sub AddToDictionaryCollection", [&] { dictionary[key].push_back(item); });
}

std::string Append_i(std::string& name) {
  return trace::Guard(kValueHelpersModule, "Function Append_i", std::string(), [&] {
    trace::Assert(name.size() <= 8, "nLen=" + std::to_string(name.size()));
    if (name.size() > 8)
      name.resize(8);
    return name + std::string(8 - name.size(), ' ') + " i";
  });
}

std::string TrimLeadingZeroes(const std::string& text) {
  size_t i = text.find_first_not_of('0');
  return i == std::string::npos ? std::string() : text.substr(i);
}

}  // namespace orin::model

namespace orin::model {

std::optional<int32_t> DecimalKey(const std::string& text) {
  int32_t value = 0;
  auto [end, ec] = std::from_chars(text.data(), text.data() + text.size(), value);
  if (ec != std::errc() || end != text.data() + text.size() || std::to_string(value) != text)
    return std::nullopt;
  return value;
}

}  // namespace orin::model
