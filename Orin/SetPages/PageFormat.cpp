#include "Orin/SetPages/PageFormat.h"

#include <cstdarg>
#include <cstdio>

namespace suite::display::page {

std::string format(const char* pattern, ...) {
  va_list args;
  va_start(args, pattern);
  va_list again;
  va_copy(again, args);
  const int size = std::vsnprintf(nullptr, 0, pattern, args);
  va_end(args);
  std::string text;
  if (size > 0) {
    text.resize(static_cast<std::size_t>(size) + 1);
    std::vsnprintf(text.data(), text.size(), pattern, again);
    text.resize(static_cast<std::size_t>(size));
  }
  va_end(again);
  return text;
}

std::string pageNumberLine(int page) {
  return format("P#%02d\r\n", page);
}

std::string bannerLine(std::string_view title) {
  const int length = static_cast<int>(title.size());
  const int before = (kBannerWidth - length) / 2;
  const int after = kBannerWidth - length - before;
  std::string line = "T0";
  line += kMaker;
  line += '\xF6';
  if (before > 0)
    line.append(static_cast<std::size_t>(before), ' ');
  line += title;
  if (after > 0)
    line.append(static_cast<std::size_t>(after), ' ');
  line += "Page:\tp0\r\n";
  return line;
}

}  // namespace suite::display::page
