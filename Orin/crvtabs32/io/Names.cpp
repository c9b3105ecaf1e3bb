#include "Orin/crvtabs32/io/Names.h"

#include <algorithm>
#include <cctype>
#include <cstring>

namespace suite::crvtabs {
namespace {

char upper(char c) {
  return static_cast<char>(std::toupper(static_cast<unsigned char>(c)));
}

}  // namespace

std::string_view FieldText(const char* field, std::size_t width) {
  return {field, strnlen(field, width)};
}

std::string_view Strip(std::string_view text) {
  const auto first = text.find_first_not_of(' ');
  if (first == std::string_view::npos) {
    return {};
  }
  const auto last = text.find_last_not_of(' ');
  return text.substr(first, last - first + 1);
}

void tstrstrip(std::string& text) {
  text = std::string(Strip(text));
}

int tstricmp(std::string_view str1, std::string_view str2, int len) {
  if (len == 0) {
    return 0;
  }
  const auto cut = [len](std::string_view s) {
    s = s.substr(0, std::min(s.find('\0'), s.size()));
    return Strip(len < 0 ? s : s.substr(0, static_cast<std::size_t>(len)));
  };
  const auto a = cut(str1);
  const auto b = cut(str2);
  for (std::size_t i = 0; i < std::min(a.size(), b.size()); ++i) {
    const int d = upper(a[i]) - upper(b[i]);
    if (d != 0) {
      return d;
    }
  }
  return static_cast<int>(a.size()) - static_cast<int>(b.size());
}

bool EqualsIgnoringCase(std::string_view a, std::string_view b) {
  return a.size() == b.size() &&
         std::equal(a.begin(), a.end(), b.begin(), [](char x, char y) { return upper(x) == upper(y); });
}

std::string ToUpper(std::string_view text) {
  std::string result(text);
  std::transform(result.begin(), result.end(), result.begin(), upper);
  return result;
}

std::string SetKey(std::string_view setName) {
  return ToUpper(setName.substr(0, setName.find('.')));
}

}  // namespace suite::crvtabs
