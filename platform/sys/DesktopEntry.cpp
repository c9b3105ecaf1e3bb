#include "platform/sys/DesktopEntry.h"

namespace platform::sys {

std::string desktopEntryString(std::string_view text) {
  std::string out;
  for (char c : text) {
    switch (c) {
      case '\\':
        out += "\\\\";
        break;
      case '\n':
        out += "\\n";
        break;
      case '\r':
        out += "\\r";
        break;
      case '\t':
        out += "\\t";
        break;
      default:
        out += c;
    }
  }
  return out;
}

std::string desktopEntryExec(std::string_view program) {
  std::string quoted = "\"";
  for (char c : program) {
    if (c == '"' || c == '`' || c == '$' || c == '\\')
      quoted += '\\';
    quoted += c;
    if (c == '%')
      quoted += '%';
  }
  quoted += '"';
  return desktopEntryString(quoted);
}

}  // namespace platform::sys
