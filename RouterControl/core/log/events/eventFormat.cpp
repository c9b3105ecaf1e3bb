#include "RouterControl/core/log/events/eventFormat.h"

#include <cstdio>
#include <cstring>

namespace rc {

namespace {

template <typename T>
void Append(std::string& out, const std::string& spec, T value) {
  int size = std::snprintf(nullptr, 0, spec.c_str(), value);
  if (size <= 0)
    return;
  std::size_t at = out.size();
  out.resize(at + static_cast<std::size_t>(size) + 1);
  std::snprintf(out.data() + at, static_cast<std::size_t>(size) + 1, spec.c_str(), value);
  out.resize(at + static_cast<std::size_t>(size));
}

}  // namespace

std::string formatEventText(const char* format, std::span<const EventArg> args) {
  std::string out;
  std::size_t next = 0;
  for (const char* p = format; *p != '\0'; ++p) {
    if (*p != '%') {
      out += *p;
      continue;
    }
    const char* start = p++;
    std::string spec = "%";
    while (*p != '\0' && std::strchr("-+ #0123456789.", *p) != nullptr) spec += *p++;
    bool isLong = false;
    while (*p == 'l' || *p == 'h') isLong |= (*p++ == 'l');
    const char conversion = *p;
    if (conversion == '%') {
      out += '%';
      continue;
    }
    if (conversion == '\0' || std::strchr("diuxXocs", conversion) == nullptr) {
      out.append(start, p + (conversion == '\0' ? 0 : 1));
      if (conversion == '\0')
        break;
      continue;
    }
    if (next >= args.size())
      continue;
    const EventArg& arg = args[next++];
    switch (conversion) {
      case 's':
        Append(out, spec + 's', arg.IsText() ? arg.Text() : "(null)");
        break;
      case 'd':
      case 'i':
      case 'c': {
        auto value = static_cast<std::int32_t>(arg.Value());
        if (isLong && conversion != 'c') {
          Append(out, spec + 'l' + conversion, static_cast<long>(value));
        } else {
          Append(out, spec + conversion, static_cast<int>(value));
        }
        break;
      }
      default:
        if (isLong) {
          Append(out, spec + 'l' + conversion, static_cast<unsigned long>(arg.Value()));
        } else {
          Append(out, spec + conversion, static_cast<unsigned>(arg.Value()));
        }
        break;
    }
  }
  return out;
}

}  // namespace rc
