#include "Orin/ClassicSet/table/Value.h"

#include <cmath>
#include <limits>

namespace orin::classic {

std::string Value::toText() const
{
    if (isText()) return asText();
    if (isNumber()) return std::to_string(asNumber());
    if (isBool()) return asBool() ? "True" : "False";
    return {};
}

namespace {

// Reads [blanks][sign]digits[.digits][blanks]; anything else is no number.
std::optional<std::int32_t> parseDecimal(const std::string& text)
{
    std::size_t i = 0;
    const std::size_t n = text.size();
    while (i < n && text[i] == ' ') ++i;
    bool negative = false;
    if (i < n && (text[i] == '+' || text[i] == '-')) negative = text[i++] == '-';
    long double whole = 0;
    std::size_t digits = 0;
    while (i < n && text[i] >= '0' && text[i] <= '9') {
        whole = whole * 10 + (text[i++] - '0');
        ++digits;
        if (whole > 1e12L) return std::nullopt;
    }
    long double fraction = 0;
    if (i < n && text[i] == '.') {
        ++i;
        long double scale = 0.1L;
        while (i < n && text[i] >= '0' && text[i] <= '9') {
            fraction += (text[i++] - '0') * scale;
            scale /= 10;
            ++digits;
        }
    }
    while (i < n && text[i] == ' ') ++i;
    if (digits == 0 || i != n) return std::nullopt;
    long double rounded = whole;
    if (fraction > 0.5L || (fraction == 0.5L && std::fmod(whole, 2.0L) != 0)) rounded += 1;
    if (negative) rounded = -rounded;
    if (rounded < std::numeric_limits<std::int32_t>::min() || rounded > std::numeric_limits<std::int32_t>::max())
        return std::nullopt;
    return static_cast<std::int32_t>(rounded);
}

}  // namespace

std::optional<std::int32_t> Value::toNumber() const
{
    if (isNumber()) return asNumber();
    if (isBool()) return asBool() ? -1 : 0;
    if (isText()) return parseDecimal(asText());
    return std::nullopt;
}

}  // namespace orin::classic
